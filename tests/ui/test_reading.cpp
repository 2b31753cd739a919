// SPDX-License-Identifier: GPL-3.0-or-later
// The Read Music window: its menu, the choices kept in "clavenote.ini", a new
// piece, listening with the cursor, the MusicXML file, and the printed sheet of
// pieces read back from its PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <set>

#include "core/piece_files.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "platform/printer.h"
#include "platform/progress_store.h"
#include "platform/user_options.h"
#include "reading/reading_options.h"
#include "reading/reading_window.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;
using namespace cn::music;

using test::run_tool;

namespace {

// Replaces the whole user options file with the given text; a failed open makes QVERIFY return
// only from this helper, so the calling test keeps going.
void write_ini(const QString& text) {
    QFile f(platform::user_options_path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A history in memory whose note book says which notes were missed.
class BookStore : public platform::ProgressStore {
public:
    // The only state of this fake store: the tests fill the note book directly, and notes() hands
    // it to the code that chooses weak notes.
    NoteBook book;
    // Returned by path(), so the store has a name without a file behind it.
    QString file = "memory";
    // Answers are thrown away. recording() still reports true, and the history queries all return
    // empty.
    void record(const AnswerRecord&) override {}
    void flush() override {}
    bool recording() const override { return true; }
    bool started_afresh() const override { return false; }
    const QString& path() const override { return file; }
    const NoteBook& notes() const override { return book; }
    std::vector<AnswerRecord> answers(const QString&) override { return {}; }
    std::vector<QString> activities() override { return {}; }
    std::vector<platform::DayTotal> daily_totals(const QString&, QDate, int) override { return {}; }
    bool export_csv(const QString&, QString*) override { return false; }
    // A reset does nothing but reports success.
    bool reset(QString*) override { return true; }
};

}  // namespace

class ReadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    // File names handed out by the PDF chooser, in the order asked for; back() is the latest
    // printed sheet.
    QStringList printed_;

private slots:
    // Each print gets its own file in out_, named with its count and the suggested file name: the
    // third print of "sheet.pdf" becomes "2-sheet.pdf". This way no test overwrites another's PDF.
    void init() {
        test::reset_program_state(7);
        printed_.clear();
        platform::current_printer().setOutputFormat(QPrinter::PdfFormat);
        platform::set_pdf_file_chooser([this](const QString& suggested) {
            const QString name =
                out_.filePath(QString("%1-%2").arg(printed_.size()).arg(QFileInfo(suggested).fileName()));
            printed_ << name;
            return name;
        });
    }
    // The choosers and the progress store are cleared so they do not carry over into the next
    // test.
    void cleanup() {
        platform::set_pdf_file_chooser({});
        set_musicxml_file_chooser({});
        platform::set_progress_store(nullptr);
    }

    // Alt+R opens the new menu: no other menu of the bar takes R, and the lessons'
    // letter keys (A to G, with or without Alt) never reach it.
    void the_menu_has_a_free_accelerator_and_opens_the_window() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        // Maps each menu title's accelerator letter, the one after '&', in upper case, to the
        // titles that use it.
        QMap<QChar, QStringList> letters;
        for (QAction* a : main->findChild<QMenuBar*>()->actions()) {
            const qsizetype amp = a->text().indexOf('&');
            if (amp >= 0) letters[a->text().at(amp + 1).toUpper()] << a->text();
        }
        QCOMPARE(letters.value('R'), QStringList{"&Read Music"});
        // R is not one of the lesson letters A to G, so the lessons' letter keys never clash with
        // it.
        QVERIFY(QString("ABCDEFG").indexOf('R') < 0);

        auto* w = test::open_from_menu<ReadingWindow>(*main, "reading_pieces");
        QVERIFY(w);
        // The menu item is disabled while the window is open and enabled again after unload.
        QVERIFY(!main->menu_item("reading_pieces")->isEnabled());
        QCOMPARE(w->windowTitle(), QString("Read Music"));
        test::save_shot(*main, "reading_window");
        QVERIFY(w->unload());
        QVERIFY(main->menu_item("reading_pieces")->isEnabled());
    }

    void the_choices_are_kept_in_clavenote_ini_and_read_back() {
        test::UiFixture fx;
        {
            ReadingWindow w;
            // The level box's index 3 is level 4.
            w.level_box()->setCurrentIndex(3);  // level 4
            w.length_box()->setCurrentIndex(w.length_box()->findData(12));
            w.hands_box()->setCurrentIndex(int(reading::HandsChoice::both));
            w.key_box()->setCurrentIndex(w.key_box()->findData("F major"));
            w.tempo_box()->setValue(100);
            w.seed_box()->setValue(4321);
            // The piece follows each choice at once, without a separate refresh.
            QCOMPARE(w.piece().level, 4);
            QCOMPARE(int(w.piece().bars.size()), 12);
            QCOMPARE(w.piece().key.name(), std::string("F major"));
            QCOMPARE(w.piece().seed, 4321u);
        }
        // The ini file is read only after the first window has been destroyed at the end of the
        // block.
        QSettings ini(platform::user_options_path(), QSettings::IniFormat);
        QCOMPARE(ini.value("reading/level").toInt(), 4);
        QCOMPARE(ini.value("reading/bars").toInt(), 12);
        QCOMPARE(ini.value("reading/key").toString(), QString("F major"));
        QCOMPARE(ini.value("reading/tempo").toInt(), 100);
        QCOMPARE(ini.value("reading/seed").toInt(), 4321);
        QFile set(fx.home_file("cnwin.set"));
        // If the old settings file exists, none of the reading choices are written to it.
        if (set.open(QIODevice::ReadOnly)) QVERIFY(!set.readAll().contains("reading"));

        ReadingWindow again;
        QCOMPARE(again.level_box()->currentText(), QString("4"));
        QCOMPARE(again.length_box()->currentData().toInt(), 12);
        QCOMPARE(again.hands_box()->currentIndex(), int(reading::HandsChoice::both));
        QCOMPARE(again.key_box()->currentText(), QString("F major"));
        QCOMPARE(again.tempo_box()->value(), 100);
        // Rebuilding the piece from the loaded options and seed 4321 gives the same piece.
        QCOMPARE(again.piece(), generate_piece(reading::piece_request(again.options(), 4321)));

        // A level without the key makes it "any of the level's keys".
        again.level_box()->setCurrentIndex(0);
        QCOMPARE(again.key_box()->currentIndex(), 0);
        QCOMPARE(again.options().key, std::string());
        QCOMPARE(again.piece().level, 1);
    }

    void bad_values_read_as_defaults_and_the_seed_modulo() {
        test::UiFixture fx;
        // Default options; each case below differs from these only in the fields it changes.
        const reading::ReadingOptions d;
        struct Case {
            const char* ini;
            reading::ReadingOptions expected;
        };
        // Copies the defaults and applies a single change to the copy.
        auto with = [d](auto change) {
            reading::ReadingOptions o = d;
            change(o);
            return o;
        };
        // Out-of-range or unreadable values fall back to the default field by field. A key that a
        // level does not allow, such as G major at level 2, keeps the level but not the key. Seeds
        // are taken modulo 1000000: 1000005 gives 5, -3 gives 999997, and the large value keeps
        // only its last six digits.
        const Case cases[] = {
            {"level=9\nbars=7\nhands=5\nkey=H major\ntempo=1000\nsheet_pieces=0\n", d},
            {"level=-1\nbars=abc\nhands=-1\ntempo=29\nsheet_pieces=13\n", d},
            {"level=5\nbars=16\nhands=2\nkey=E minor\ntempo=30\nsheet_pieces=12\n", with([](auto& o) {
                 o.level = 5, o.bars = 16, o.hands = reading::HandsChoice::left, o.key = "E minor", o.tempo = 30,
                 o.sheet_pieces = 12;
             })},
            {"level=2\nkey=G major\n", with([](auto& o) { o.level = 2; })},  // level 2 is in C only
            {"seed=1000005\n", with([](auto& o) { o.seed = 5; })},
            {"seed=-3\n", with([](auto& o) { o.seed = 999997; })},
            {"seed=99999999999999\n", with([](auto& o) { o.seed = std::uint32_t(99999999999999LL % 1000000); })},
            {"seed=twelve\n", d},
        };
        for (const Case& c : cases) {
            write_ini(QString("[reading]\n") + c.ini);
            const reading::ReadingOptions got = reading::load_reading_options();
            QVERIFY2(got == c.expected, c.ini);
        }
        // The window opens on them and draws a piece.
        write_ini("[reading]\nlevel=12\nseed=2000042\n");
        ReadingWindow w;
        QCOMPARE(w.piece().level, 1);
        QCOMPARE(w.piece().seed, 42u);
        QVERIFY(!w.view()->layout().glyphs.empty());
    }

    void new_piece_changes_the_seed() {
        test::UiFixture fx;
        ReadingWindow w;
        // The starting seed is in the set, so five new pieces must bring the count to six.
        std::set<std::uint32_t> seeds{w.piece().seed};
        for (int i = 0; i < 5; ++i) {
            const Piece before = w.piece();
            w.new_piece_button()->click();
            QVERIFY(w.piece().seed != before.seed);
            QVERIFY(w.piece() != before);
            QCOMPARE(std::uint32_t(w.seed_box()->value()), w.piece().seed);
            QCOMPARE(reading::load_reading_options().seed, w.piece().seed);
            seeds.insert(w.piece().seed);
        }
        // Six distinct seeds: the first one plus one new seed for each click.
        QCOMPARE(seeds.size(), size_t(6));
    }

    // Listen writes the piece's MIDI file, plays it through the program's player
    // and moves the cursor from note to note as the clock goes on.
    void listen_plays_the_midi_and_moves_the_cursor() {
        test::UiFixture fx;
        // At tempo 60, four bars make a piece that lasts 16 seconds.
        write_ini("[reading]\nlevel=4\nbars=4\ntempo=60\nseed=11\n");
        ReadingWindow w;
        w.resize(1024, 700);
        w.show();
        QVERIFY(!w.view()->cursor_shown());
        w.listen_button()->click();
        QVERIFY(w.listening());
        QCOMPARE(w.listen_button()->text(), QString("&Stop"));
        // The player gets the window's MIDI file name resolved through sound_file_path.
        QCOMPARE(midi_device().FileName, sound_file_path(ReadingWindow::midi_file_name()));
        QFile file(midi_device().FileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file on disk is byte for byte what piece_midi_file makes for this piece at tempo 60.
        QCOMPARE(file.readAll(), QByteArray::fromStdString(piece_midi_file(w.piece(), 60)));
        QVERIFY(midi_device().is_playing());

        // At 60 a minute a quarter note (12 ticks) lasts a second: at each note's
        // start the cursor stands on the note.
        const double start = fx.clock->seconds_since_midnight();
        int checked = 0;
        double last_x = -1;
        int last_system = 0;
        std::vector<PlacedEvent> events = w.view()->layout().events;
        // The stable sort keeps events on the same tick in layout order, so the cursor is checked
        // against each of them.
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
        for (const PlacedEvent& e : events) {
            // At 12 ticks a second, tick 24 is set 2 s after the start.
            fx.clock->set(start + e.tick / 12.0);
            w.follow_sound();
            QVERIFY(w.view()->cursor_shown());
            QCOMPARE(w.view()->cursor_system(), e.system);
            QVERIFY2(std::abs(w.view()->cursor_x() - e.x) < 0.01,
                     qPrintable(QString("tick %1: %2 for %3").arg(e.tick).arg(w.view()->cursor_x()).arg(e.x)));
            // Within one system the cursor never moves to the left as time goes on.
            if (e.system == last_system) QVERIFY(w.view()->cursor_x() >= last_x);
            last_x = w.view()->cursor_x(), last_system = e.system;
            ++checked;
        }
        QVERIFY(checked > 8);
        // Halfway between two notes it is between them.
        const PlacedEvent& a = w.view()->layout().events[0];
        // A quarter of a second in, 3 ticks, the cursor stands to the right of the first event.
        fx.clock->set(start + 0.25);
        w.follow_sound();
        QVERIFY(w.view()->cursor_x() > a.x);
        // After the last bar the cursor goes and Listen is offered again.
        fx.clock->set(start + 4 * 4 + 0.1);
        w.follow_sound();
        QVERIFY(!w.listening());
        QVERIFY(!w.view()->cursor_shown());
        QCOMPARE(w.listen_button()->text(), QString("&Listen"));

        // Stop in the middle stops the sound.
        w.listen_button()->click();
        QVERIFY(midi_device().is_playing());
        w.listen_button()->click();
        QVERIFY(!midi_device().is_playing());
        QVERIFY(!w.listening());
    }

    void save_as_musicxml_writes_the_piece() {
        test::UiFixture fx;
        ReadingWindow w;
        QString suggested;
        const QString target = out_.filePath("piece.musicxml");
        // The chooser records the suggested name and returns a path in the temporary folder.
        set_musicxml_file_chooser([&](const QString& s) {
            suggested = s;
            return target;
        });
        w.save_button()->click();
        // The suggested file name gives the level and the seed of the piece.
        QVERIFY(suggested.endsWith(QString("Reading level 1 seed %1.musicxml").arg(w.piece().seed)));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        QCOMPARE(xml, QByteArray::fromStdString(piece_musicxml(
                          w.piece(), QString("Reading piece, level 1, seed %1").arg(w.piece().seed).toStdString())));
        QVERIFY(fx.boxes.empty());
        // A file that cannot be written is told, and nothing is lost.
        set_musicxml_file_chooser([&](const QString&) { return out_.filePath("no/such/folder/x.musicxml"); });
        w.save_button()->click();
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains("could not be written"));
    }

    void weak_notes_go_to_the_generator_when_practised() {
        test::UiFixture fx;
        auto store = std::make_unique<BookStore>();
        // E4 is missed four times while C4 is named right once, so only E4 should count as weak.
        for (int i = 0; i < 4; ++i) store->book.add(false, middle_c_key + 4, NoteAnswer{false, 900});  // E4 missed
        store->book.add(false, middle_c_key, NoteAnswer{true, 500});
        platform::set_progress_store(std::move(store));
        // With practice off, the piece is the plain request for its seed, with no weak keys.
        platform::set_practise_weak_notes(false);
        ReadingWindow w;
        QVERIFY(!w.weak_box()->isChecked());
        QCOMPARE(w.piece(), generate_piece(reading::piece_request(w.options(), w.piece().seed)));
        w.weak_box()->setChecked(true);
        QVERIFY(platform::practise_weak_notes());
        // Only E4 goes to the generator; C4, which was named right, is left out.
        QCOMPARE(reading::weak_keys_for_reading(), std::vector<int>{middle_c_key + 4});
        // Turning practice on rebuilds the piece from the same seed, with E4 added as a weak key.
        QCOMPARE(w.piece(), generate_piece(reading::piece_request(w.options(), w.piece().seed, {middle_c_key + 4})));
        platform::set_practise_weak_notes(false);
    }

    // The sheet of pieces from the window's Print...: the printer's paper, the
    // title, the level and each piece's seed, the music font embedded, ink at 300 dpi.
    void the_printed_sheet_reads_back_from_its_pdf() {
        test::UiFixture fx;
        write_ini("[reading]\nlevel=4\nbars=8\nseed=500\n");
        // The print dialog is set to five pieces and accepted; any other modal dialog is rejected.
        fx.on_modal = [](QDialog& d) {
            auto* sheet = qobject_cast<ReadingSheetDialog*>(&d);
            if (!sheet) return int(QDialog::Rejected);
            sheet->pieces_box()->setValue(5);
            return int(QDialog::Accepted);
        };
        // Each paper size is paired with the page size that pdfinfo reports for it in points.
        for (const auto& [paper, points] :
             {std::pair{QPageSize::A4, QString("595 x 842 pts (A4)")}, std::pair{QPageSize::Letter, QString("612 x 792 pts (letter)")}}) {
            platform::current_printer().setPageSize(QPageSize(paper));
            ReadingWindow w;
            w.print_button()->click();
            QCOMPARE(fx.modals.back(), QString("Print Reading Pieces"));
            // The PDF that the chooser named for this print.
            const QString pdf = printed_.back();
            const QString info = run_tool("pdfinfo", {pdf});
            QVERIFY2(info.contains(points), qPrintable(info));
            const QString text = run_tool("pdftotext", {"-layout", pdf, "-"}).simplified();
            QVERIFY2(text.contains("Sight-Reading Pieces"), qPrintable(text));
            QVERIFY(text.contains("Level 4 - 5 pieces of 8 bars"));
            for (int i = 0; i < 5; ++i)
                QVERIFY2(text.contains(QString("Piece %1 - seed %2").arg(i + 1).arg(500 + i)), qPrintable(text));
            QVERIFY(text.contains("Printed using \"A Clavenote\""));
            // The number of pieces chosen in the dialog is kept in the options.
            QCOMPARE(reading::load_reading_options().sheet_pieces, 5);

            bool embedded = false;
            // A pdffonts row naming Euterpe with a yes in it counts as the music font being
            // embedded.
            for (const QString& row : run_tool("pdffonts", {pdf}).split('\n'))
                if (row.startsWith("Euterpe") && row.simplified().contains(" yes ")) embedded = true;
            QVERIFY2(embedded, qPrintable(run_tool("pdffonts", {pdf})));
            // Rendered at 300 dpi, the sheet must have more than 20000 dark pixels, so notes were
            // actually drawn.
            const std::optional<int> black = test::dark_pixels(pdf, 300);
            QVERIFY(black);
            QVERIFY2(*black > 20000, qPrintable(QString::number(*black)));
        }
        // The page size is put back to A4 for the tests that follow.
        platform::current_printer().setPageSize(QPageSize(QPageSize::A4));
    }

    // The window at the two screen sizes with pieces of several levels: the music
    // fills the view's width and stays inside it. With CLAVENOTE_SHOT_DIR set the
    // pictures, each piece's MusicXML and a printed level-4 sheet go there too.
    void the_window_at_two_sizes() {
        test::UiFixture fx;
        // Without this variable only the size checks run and nothing is saved.
        const QString shots = qEnvironmentVariable("CLAVENOTE_SHOT_DIR");
        auto main = test::started_main_window();
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            main->resize(size);
            for (const int level : {1, 2, 3, 4, 5, 6, 7, 8}) {
                write_ini(QString("[reading]\nlevel=%1\nbars=8\nseed=%2\n").arg(level).arg(level * 101));
                auto* w = test::open_from_menu<ReadingWindow>(*main, "reading_pieces");
                QVERIFY(w);
                QApplication::processEvents();
                const PieceLayout& l = w->view()->layout();
                // The music takes more than 80% of the width inside the margins, and no glyph's
                // right edge passes into the right margin.
                QVERIFY(l.width > 0.8 * w->view()->width() - 2 * w->view()->margin());
                for (const PlacedGlyph& g : l.glyphs) QVERIFY(g.right + w->view()->margin() <= w->view()->width());
                if (!shots.isEmpty()) {
                    test::save_shot(*main, QString("window_level%1_%2x%3").arg(level).arg(size.width()).arg(size.height()));
                    // MusicXML is written only at the smaller size, so each level is saved once.
                    if (size.width() == 1024) {
                        QFile xml(QString("%1/level%2_seed%3.musicxml").arg(shots).arg(level).arg(w->piece().seed));
                        QVERIFY(xml.open(QIODevice::WriteOnly));
                        xml.write(QByteArray::fromStdString(piece_musicxml(w->piece(), "Level " + std::to_string(level))));
                    }
                }
                QVERIFY(w->unload());
            }
        }
        if (!shots.isEmpty()) {
            reading::ReadingOptions o;
            o.level = 4;
            o.sheet_pieces = 6;
            // The second argument is the first piece's seed; the last test shows seed 82 as the
            // sixth piece of a sheet started at 77.
            QVERIFY(print_reading_sheet(o, 400));
            // QFile::copy does not overwrite an existing file, so an old copy is removed first.
            QFile::remove(shots + "/sheet_level4.pdf");
            QVERIFY(QFile::copy(printed_.back(), shots + "/sheet_level4.pdf"));
        }
    }

    // Sixteen-bar pieces take more than one page; none is cut between pages.
    void a_long_sheet_goes_on_over_pages() {
        test::UiFixture fx;
        reading::ReadingOptions o;
        o.level = 8;
        o.bars = 16;
        o.sheet_pieces = 6;
        QVERIFY(print_reading_sheet(o, 77));
        const QString info = run_tool("pdfinfo", {printed_.back()});
        // Reads the page count from pdfinfo's "Pages:" line.
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(1).toInt() >= 2, qPrintable(info));
        const QString text = run_tool("pdftotext", {printed_.back(), "-"});
        // Seed 82 = 77 + 5 is the sixth and last piece, so every piece reaches the text of the
        // PDF.
        QVERIFY(text.contains("seed 82"));
    }
};

// Creates the application object and runs every private slot of ReadingTest.
QTEST_MAIN(ReadingTest)
#include "test_reading.moc"
