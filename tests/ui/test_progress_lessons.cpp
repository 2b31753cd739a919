// SPDX-License-Identifier: GPL-3.0-or-later
// The answer history from the lessons: recording from the lessons, the Progress
// window, the practice of weak notes, and the lessons without the progress plug-in.
#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QBarSeries>
#include <QBarSet>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "core/notation_style.h"
#include "core/weak_notes.h"
#include "lessons/sight_read.h"
#include "lessons/sr_drill.h"
#include "platform/midi_input.h"
#include "platform/progress_store.h"
#include "platform/window_helpers.h"
#include "progress/progress_window.h"
#include "progress/sqlite_progress_store.h"
#include "settings/setup_dialog.h"
#include "shell/main_window.h"
#include "state/program_state.h"
#include "progress_test_support.h"
#include "ui_test_support.h"

using namespace cn;
using platform::ProgressStore;
using platform::SqliteProgressStore;

namespace {

// Maps a point in the canvas's logical coordinates to the backing image by scaling with the
// image's device pixel ratio, so at a ratio of 2 the point (10.5, 20) reads pixel (21, 40); the
// fraction is cut off by the int conversion.
QColor pixel_at(platform::Canvas& c, QPointF p) {
    const QImage& img = c.surface().image();
    const qreal dpr = img.devicePixelRatio();
    return img.pixelColor(QPoint(int(p.x() * dpr), int(p.y() * dpr)));
}

}  // namespace

// Each private slot runs as one test between init and cleanup; the notices list is shared by the
// setup and the checks on how many messages the student was given.
class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    // The notices list is handed to the shared progress setup before every slot, and the last test
    // expects exactly one entry in it after a failed plug-in load.
    void init() { start_progress_test(notices); }
    void cleanup() { end_progress_test(); }

    // What the student types, clicks or plays while an answer's pause runs
    // answers nothing and is not recorded; the menus still open at once, and
    // the next note's response time starts when it is shown.
    void answers_during_the_pause_are_dropped() {
        test::UiFixture fx;
        // Kept so the end of this test can put the notation style back for the tests that follow.
        const NotationStyle style = notation_style();  // the main window loads its own
        // Weak-note practice is off, so the notes shown do not depend on the history this test
        // writes.
        platform::set_practise_weak_notes(false);
        // A MIDI input must be installed for the key_down and key_up signals below to reach the
        // lesson; it is removed again at the end of the test.
        platform::set_midi_input(std::make_unique<platform::MidiInput>());
        auto main = test::started_main_window();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        auto* w = test::open_from_menu<SightReadWindow>(*main, "treble_sight_read");
        QVERIFY(w);
        w->activate();
        // Keys and clicks as the window system brings them: to the window first.
        QWindow* window = main->windowHandle();
        // Letters count from 0 for A up to 6 for G, matching letter_of; the key goes to the window
        // handle so it passes through the window's own key dispatch.
        auto type = [&](int letter, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(window, Qt::Key(Qt::Key_A + letter), mods);
        };
        // The click position is the widget's centre mapped into the main window, since the event
        // is sent to the window and not to the widget.
        auto click = [&](QWidget* on) {
            QTest::mouseClick(window, Qt::LeftButton, {}, on->mapTo(main.get(), on->rect().center()));
        };
        // The first note and its letter index are kept to build the right answer, which must be
        // ignored while the pause runs.
        const ChosenNote first = w->note();
        const int right = letter_of(first);

        int pauses = 0;
        bool menu_opened = false;
        // While this hook is set, every wait that falls inside a pause replays all kinds of input;
        // waits outside a pause return at once.
        fx.watching->on_wait = [&] {
            if (!platform::pausing()) return;
            ++pauses;
            // Every letter, the right one with Alt and Shift, a click on the right button and the
            // right MIDI key are all sent; the comparison after them shows that the lesson stayed
            // on the first note.
            for (int letter = 0; letter < 7; ++letter) type(letter);
            type(right);
            type(right, Qt::AltModifier);
            type(right, Qt::ShiftModifier);
            click(w->but[std::size_t(right)]);
            emit platform::midi_input().key_down(first.key, platform::midi_clock_ms());
            emit platform::midi_input().key_up(first.key, platform::midi_clock_ms());
            QCOMPARE(w->note().key, first.key);
            // The Bass menu is opened only once, by clicking its title in the menu bar, to show
            // that menus still open during the pause; Escape closes it so no popup is left for the
            // next wait.
            if (!menu_opened) {
                QMenuBar* bar = main->findChild<QMenuBar*>();
                QAction* bass = nullptr;
                for (QAction* a : bar->actions())
                    if (a->text() == "&Bass") bass = a;
                QTest::mouseClick(window, Qt::LeftButton, {}, bar->mapTo(main.get(), bar->actionGeometry(bass).center()));
                menu_opened = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
                if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
                QVERIFY(!QApplication::activePopupWidget());
            }
        };
        // After two seconds a wrong letter is typed, so the first row gets 2000 ms, and the 1.2 s
        // shake that follows is the pause in which the hook fires.
        fx.clock->advance(2.0);
        type((right + 1) % 7);  // wrong: the faces shake for 1.2 s
        // The hook is cleared before the checks so that no further waits send input.
        fx.watching->on_wait = {};
        // Six or more waits must have fallen inside the pause, so the dropped input was tried
        // several times.
        QVERIFY(pauses >= 6);
        QVERIFY(menu_opened);
        // Only the wrong answer counts: one treble attempt, none correct, and the lesson still on
        // its first note.
        QCOMPARE(session().counters.treble_attempts, 1);
        QCOMPARE(session().counters.treble_correct, 0);
        QCOMPARE(w->note_position(), 1);

        // Once the pause is over, keys answer again.
        // The test platform makes every window it shows the active one, menus
        // too, and leaves the closed menu so.
        QApplication::setActiveWindow(main.get());
        // Half a second after the pause the right letter answers: 2 s before the wrong answer plus
        // 1.2 s of shaking plus 0.5 s gives the 3700 ms checked below.
        fx.clock->advance(0.5);
        type(right);
        QCOMPARE(session().counters.treble_attempts, 2);
        QCOMPARE(w->note_position(), 2);
        const ChosenNote second = w->note();
        // The second note is answered 0.7 s after it appears, through MIDI alone; a key_down is
        // enough to answer, and the row gets 700 ms.
        fx.clock->advance(0.7);
        emit platform::midi_input().key_down(second.key, platform::midi_clock_ms());
        QCOMPARE(w->note_position(), 3);

        // The store is flushed before its rows are read back.
        ProgressStore& store = platform::progress_store();
        store.flush();
        const std::vector<AnswerRecord> rows = store.answers();
        // Three rows: the wrong answer, the late right one, and the MIDI answer. Nothing sent
        // during the pause is recorded.
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].correct, false);
        QCOMPARE(rows[0].response_ms, 2000);
        QCOMPARE(rows[1].correct, true);
        QCOMPARE(rows[1].response_ms, 3700);  // the same note, shown 2 + 1.2 + 0.5 s before
        QCOMPARE(QString::fromStdString(rows[2].asked), QString::fromStdString(second.name));
        QCOMPARE(rows[2].correct, true);
        QCOMPARE(rows[2].response_ms, 700);
        // The window must unload, and the MIDI input and the notation style are put back so the
        // next test starts as this one did.
        QVERIFY(w->unload());
        platform::set_midi_input(nullptr);
        set_notation_style(style);
    }

    void answers_in_the_lessons_are_recorded() {
        test::UiFixture fx;
        platform::set_practise_weak_notes(false);
        // The beginner level chosen here is checked on every row below.
        app_settings().user_level = level_beginner;
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        const ChosenNote first = w.note();
        // The wrong answer comes at 2.5 s and then the shake takes 1.2 s. The right answer 1.0 s
        // later therefore records 2.5 + 1.2 + 1.0 = 4.7 s.
        fx.clock->advance(2.5);
        w.answer((letter_of(first) + 1) % 7);  // wrong: the faces shake for 1.2 s
        fx.clock->advance(1.0);
        w.answer(letter_of(first));
        const ChosenNote second = w.note();
        fx.clock->advance(0.8);
        // Skip records a wrong answer with an empty answered text and the 0.8 s that the second
        // note was on screen.
        w.but[8]->click();  // Skip

        // The row expected for this drill has the bass clef.
        SightReadDrillWindow drill(true);
        drill.show_drill();
        const ChosenNote third = drill.note();
        fx.clock->advance(0.4);
        // The button at the note's letter index gives a right answer 0.4 s after the drill's note
        // is shown.
        drill.but[std::size_t(letter_of(third))]->click();

        ProgressStore& store = platform::progress_store();
        store.flush();
        // The history file lives in the fixture's home folder.
        QCOMPARE(store.path(), fx.home_file("progress.sqlite"));
        const std::vector<AnswerRecord> rows = store.answers();
        // A wrong answer is the next letter, wrapping from G to A with % 7; a right answer is the
        // first character of the note's name.
        struct Expected { const char* activity; const char* clef; const ChosenNote* asked; std::string answered;
                          bool correct; int ms; };
        const Expected expected[] = {
            {"Sight Reading", "Treble", &first, std::string(1, char('A' + (letter_of(first) + 1) % 7)), false, 2500},
            {"Sight Reading", "Treble", &first, first.name.substr(0, 1), true, 4700},
            {"Sight Reading", "Treble", &second, "", false, 800},
            {"Sight Reading Drill", "Bass", &third, third.name.substr(0, 1), true, 400},
        };
        QCOMPARE(rows.size(), std::size(expected));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const AnswerRecord& r = rows[i];
            const Expected& e = expected[i];
            QVERIFY2(r.activity == e.activity, r.activity.c_str());
            QCOMPARE(QString::fromStdString(r.kind), QString("note"));
            QCOMPARE(QString::fromStdString(r.clef), QString(e.clef));
            QCOMPARE(r.key, e.asked->key);
            QCOMPARE(QString::fromStdString(r.asked), QString::fromStdString(e.asked->name));
            QCOMPARE(QString::fromStdString(r.answered), QString::fromStdString(e.answered));
            QCOMPARE(r.correct, e.correct);
            QCOMPARE(r.response_ms, e.ms);
            QCOMPARE(r.level, int(level_beginner));
            // Every row carries the date of the fixture clock.
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.time_ms).date(), QDate(2026, 12, 13));
        }
        // The note book follows the answers as they are made.
        QVERIFY(store.notes().box(false, first.key) == 0);
        QCOMPARE(store.notes().stats(true, third.key).correct, 1);
        // Recording went through without any message to the student.
        QVERIFY(notices.isEmpty());
        drill.hide();
    }

    void progress_window_shows_a_fixture_history() {
        test::UiFixture fx;
        // The settings are changed and then copied, so the end of the test can check that
        // resetting the history leaves them alone.
        app_settings().drill_best_treble = 17;
        app_settings().hall_of_fame[fame_piano][0] = HallOfFameEntry{"Ann", 230};
        const AppSettings before = app_settings();
        ProgressStore& store = platform::progress_store();
        const int g4 = 46, c4 = 39, f3 = 32, c3 = 27;
        // Treble G4 right once in four (red-orange), C4 always right (green), bass C3 half right (yellow).
        for (bool right : {false, true, false, false}) store.record(note_answer("Treble", g4, right, 1000));
        for (int i = 0; i < 3; ++i) store.record(note_answer("Treble", c4, true, 700));
        for (bool right : {true, false}) store.record(note_answer("Bass", c3, right, 2000));
        AnswerRecord interval;
        // 86400000 ms is one day, so this single interval answer lands on yesterday's bar of the
        // chart.
        interval.time_ms = platform::clock_now_ms() - 86400000;  // yesterday
        interval.activity = "Intervals";
        interval.kind = answer_kind_interval;
        interval.asked = "Perfect 5th";
        interval.answered = "Perfect 5th";
        interval.correct = true;
        store.record(interval);

        ProgressWindow w;
        w.resize(1024, 720);
        w.show();
        QCoreApplication::processEvents();
        test::save_shot(w, "progress_window");

        struct Colour { bool bass; int key; std::optional<double> accuracy; };
        // The accuracies follow from the records above: 1/4 = 0.25, 3/3 = 1.0, 1/2 = 0.5; F3 was
        // never asked, so it has no accuracy.
        const Colour colours[] = {{false, g4, 0.25}, {false, c4, 1.0}, {true, c3, 0.5}, {false, f3, std::nullopt}};
        for (const Colour& c : colours) {
            qInfo() << "case" << c.key;
            ProgressStaff* staff = w.staff(c.bass);
            const Rgb want = accuracy_colour(c.accuracy);
            QCOMPARE(platform::to_qcolor(staff->head_colour(c.key)), platform::to_qcolor(want));
            // The head as drawn: between the hole and the rim, left of the centre.
            const std::vector<int>& keys = staff->keys();
            const auto at = std::find(keys.begin(), keys.end(), c.key);
            QVERIFY(at != keys.end());
            // The test places the heads 620 canvas units apart from 1250, in the order of keys();
            // the third key would sit at 1250 + 2 × 620 = 2490.
            const int x = 1250 + int(at - keys.begin()) * 620;
            // (above the middle, clear of a ledger line through the note)
            const QPointF p = staff->canvas()->surface().to_pixels(x - 290, note_staff_y(c.bass, c.key) - 60);
            QCOMPARE(pixel_at(*staff->canvas(), p), platform::to_qcolor(want));
            const QPointF centre = staff->canvas()->surface().to_pixels(x, note_staff_y(c.bass, c.key));
            // Hovering over the head's centre gives a tip that starts with the key's name.
            QVERIFY(staff->tip_at(centre.toPoint()).startsWith(QString::fromStdString(key_name(c.key))));
        }
        // A point away from every head gives an empty tip.
        QCOMPARE(w.staff(false)->tip_at(QPoint(0, 0)), QString());
        {
            const QPointF centre = w.staff(false)->canvas()->surface().to_pixels(
                1250 + int(std::find(w.staff(false)->keys().begin(), w.staff(false)->keys().end(), g4) -
                           w.staff(false)->keys().begin()) * 620,
                note_staff_y(false, g4));
            // The full tip for G4: one right out of the four kept answers, and the median of four
            // answers of 1000 ms each is 1.0 s.
            QCOMPARE(w.staff(false)->tip_at(centre.toPoint()),
                     QString("G4 (treble): 1 of the last 4 right, median time 1.0 s"));
        }

        QTableWidget* weakest = w.weakest_table();
        // Only keys that have answers are listed, weakest first: G4 at 0.25, then C3 at 0.5, then
        // C4 at 1.0; F3 is left out.
        QCOMPARE(weakest->rowCount(), 3);
        const char* order[] = {"G4 (treble)", "C3 (bass)", "C4 (treble)"};
        for (int i = 0; i < 3; ++i) QCOMPARE(weakest->item(i, 0)->text(), QString(order[i]));
        // The best scores come from the settings set at the start of the test and not from the
        // history.
        QVERIFY(w.best_scores()->text().contains("Sight Reading Drill, treble: 17"));
        QVERIFY(w.best_scores()->text().contains("Piano Game: 230 (Ann)"));

        // The chart: today's bar and point, yesterday's for the intervals.
        QCOMPARE(w.activity_picker()->count(), 3);
        // Returns the first bar set of the first bar series in the chart, or null if the chart has
        // no bar series.
        auto bars_of = [&w] {
            for (QAbstractSeries* s : w.chart()->series())
                if (auto* b = qobject_cast<QBarSeries*>(s)) return b->barSets().value(0);
            return static_cast<QBarSet*>(nullptr);
        };
        // Returns the first line series in the chart, or null if there is none.
        auto line_of = [&w] {
            for (QAbstractSeries* s : w.chart()->series())
                if (s->type() == QAbstractSeries::SeriesTypeLine) return static_cast<QLineSeries*>(s);
            return static_cast<QLineSeries*>(nullptr);
        };
        struct ChartCase { QString activity; int today, yesterday; QList<QPointF> points; };
        // The chart has 30 days, with index 29 for today and 28 for yesterday. Points appear only
        // on days with answers: yesterday's one interval gives 100 and today's 5 right out of 9
        // gives about 55.6.
        const ChartCase charts[] = {
            {"All activities", 9, 1, {{28, 100}, {29, 100.0 * 5 / 9}}},
            {"Intervals", 0, 1, {{28, 100}}},
            {"Sight Reading", 9, 0, {{29, 100.0 * 5 / 9}}},
        };
        for (const ChartCase& c : charts) {
            qInfo() << "case" << c.activity;
            w.activity_picker()->setCurrentText(c.activity);
            QBarSet* bars = bars_of();
            QVERIFY(bars);
            QCOMPARE(bars->count(), 30);
            QCOMPARE(bars->at(29), double(c.today));
            QCOMPARE(bars->at(28), double(c.yesterday));
            QCOMPARE(line_of()->points(), c.points);
        }
        // The answers axis: ticks on whole numbers, some room above the highest bar.
        const std::pair<int, int> tops[] = {{0, 8}, {6, 8}, {7, 8}, {9, 20}, {45, 80}, {180, 200}, {1000, 2000}};
        for (auto [most, top] : tops) QCOMPARE(answers_axis_top(most), top);

        // The export: every answer with its columns.
        const QString csv = fx.home_file("for teacher.csv");
        QVERIFY(w.export_to(csv));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // One header line plus the ten recorded answers.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], QString("time,activity,kind,clef,level,note type,key,asked,answered,correct,response ms"));
        // The first data line is today's first G4 answer, a wrong one at 1000 ms.
        QVERIFY(lines[1].endsWith(",Sight Reading,note,Treble,Novice,Natural,G4,G,A,no,1000"));
        // The interval row leaves the note columns empty; its response time was never set and is
        // written as 0.
        QVERIFY(lines[10].endsWith(",Intervals,interval,,,,,Perfect 5th,Perfect 5th,yes,0"));
        // The time column begins with the date, which for the interval is yesterday's.
        QCOMPARE(lines[10].left(10), QDate(2026, 12, 12).toString("yyyy-MM-dd"));
        // Exporting into a folder that does not exist fails and shows one message box, counted
        // below.
        QVERIFY(!w.export_to(fx.home_file("no such folder/x.csv")));

        // Reset asks first; No keeps everything, Yes empties the history only.
        fx.answers = {platform::answer_no};
        QVERIFY(!w.reset_progress());
        QCOMPARE(int(store.answers().size()), 10);
        fx.answers = {platform::answer_yes};
        QVERIFY(w.reset_progress());
        // Three boxes in all: the failed export and the two reset questions.
        QCOMPARE(int(fx.boxes.size()), 3);  // the export failure and the two questions
        QCOMPARE(int(store.answers().size()), 0);
        QCOMPARE(weakest->rowCount(), 0);
        // After the reset, G4's head takes the colour for no accuracy at all.
        QCOMPARE(platform::to_qcolor(w.staff(false)->head_colour(g4)), platform::to_qcolor(accuracy_colour({})));
        // A reset clears the answers only; the settings stay equal to the copy made at the start.
        QVERIFY(app_settings() == before);
    }

    void weak_note_practice_is_off_by_default_and_changes_nothing_then() {
        test::UiFixture fx;
        QVERIFY(!platform::practise_weak_notes());
        SetupDialog& setup = setup_dialog();
        setup.activate();
        // The setup dialog's check box is found by its object name.
        auto* weak_box = setup.findChild<QCheckBox*>("weak_notes");
        QVERIFY(weak_box);
        QVERIFY(!weak_box->isChecked());

        // Off: the same notes as the plain choice for the same seed.
        Random same(7);
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        for (int i = 0; i < 20; ++i) {
            qInfo() << "case" << i;
            bool naturals = true;
            // naturals is a plain variable passed by reference, so it is made afresh on each
            // round.
            const ChosenNote expected = choose_note(false, 0, 0, naturals, 0, same);
            QCOMPARE(QString::fromStdString(w.note().name), QString::fromStdString(expected.name));
            QCOMPARE(w.note().key, expected.key);
            // A wrong answer first shows that misses do not take extra draws while weak-note
            // practice is off.
            w.answer((letter_of(w.note()) + 1) % 7);  // wrong first: it must not change the draws
            w.answer(letter_of(w.note()));
        }

        // The check box turns it on and keeps it beside the history.
        weak_box->setChecked(true);
        QVERIFY(platform::practise_weak_notes());
        QVERIFY(QFile::exists(fx.home_file("progress.ini")));
        weak_box->setChecked(false);
        QVERIFY(!platform::practise_weak_notes());
    }

    void missed_notes_come_back_with_weak_note_practice() {
        test::UiFixture fx;
        platform::set_practise_weak_notes(true);
        app_settings().user_level = level_advanced;  // 21 naturals on the treble staff
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        // The first note is missed, every other one named right at once.
        const int missed = w.note().key;
        w.answer((letter_of(w.note()) + 1) % 7);
        w.answer(letter_of(w.note()));
        int again = 0;
        const int questions = 60;
        for (int i = 0; i < questions; ++i) {
            if (w.note().key == missed) ++again;
            const KeyRange range = level_key_range(false, level_advanced);
            QVERIFY(w.note().key >= range.lowest && w.note().key <= range.highest);
            QCOMPARE(int(w.note().name.size()), 1);
            // Missing the note each time it comes back keeps it weak for the rest of the run.
            if (w.note().key == missed) {
                // Still missed every time it comes.
                w.answer((letter_of(w.note()) + 1) % 7);
            }
            w.answer(letter_of(w.note()));
        }
        // Equal odds would bring it about three times in sixty.
        QVERIFY2(again >= 10, qPrintable(QString::number(again)));
        platform::set_practise_weak_notes(false);
    }

    void without_the_plug_in_the_lessons_go_on_unrecorded_and_the_user_is_told_once() {
        test::UiFixture fx;
        QTemporaryDir no_plugins;
        // An empty temporary folder as the plug-in folder makes the progress plug-in fail to load.
        qputenv("CLAVENOTE_PLUGIN_DIR", no_plugins.path().toLocal8Bit());
        platform::set_practise_weak_notes(true);  // the choice of notes reads the (empty) note book
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        for (int i = 0; i < 3; ++i) {
            w.answer((letter_of(w.note()) + 1) % 7);
            w.answer(letter_of(w.note()));
        }
        QCoreApplication::processEvents();
        // Three notes were named right, so the lesson has gone on to its fourth note although
        // nothing is recorded.
        QCOMPARE(w.note_position(), 4);
        QVERIFY(!platform::progress_store().recording());
        QVERIFY(platform::progress_store().answers().empty());
        QVERIFY(!QFile::exists(fx.home_file("progress.sqlite")));
        // The student is told only once, even after several answers.
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains("libclavenote_progress.so could not be loaded"), qPrintable(notices[0]));
        QVERIFY(notices[0].contains("The lessons go on as usual."));

        // Options > Progress says why instead of a window.
        MainWindow main;
        // Options > Progress shows a message box rather than opening a window, and it adds no
        // further notice.
        main.menu_item("progress")->trigger();
        QCOMPARE(int(fx.boxes.size()), 1);
        QVERIFY(fx.boxes[0].text.startsWith("Your progress history is unavailable: the progress plug-in "));
        QVERIFY(fx.modals.empty());
        QCOMPARE(notices.size(), 1);
        platform::set_practise_weak_notes(false);
        w.hide();
    }

private:
    // Messages for the student collected while a test runs; the checks count them and read their
    // text.
    QStringList notices;
};

// Creates the application object and runs every private slot of ProgressTest.
QTEST_MAIN(ProgressTest)
#include "test_progress_lessons.moc"
