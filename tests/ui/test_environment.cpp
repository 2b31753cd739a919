// SPDX-License-Identifier: GPL-3.0-or-later
// The environment dialog (colours of the lesson windows and the start-up options),
// the about window and the games' instructions window.
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "core/settings.h"
#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/midi_input.h"
#include "platform/user_options.h"
#include "platform/window_helpers.h"
#include "settings/environment_dialog.h"
#include "shell/about_window.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "shell/title_pages.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

using cn::test::save_shot;

// Opens the environment dialog; `act` works the open dialog as a user would.
void run_environment(test::UiFixture& fx, const std::function<void(Environn&)>& act) {
    // The hook stands in for running the dialog modally: showing it first gives its widgets real
    // geometry for act to click, hiding it afterwards closes it, and returning Accepted stands for
    // the user's OK.
    fx.on_modal = [&](QDialog& d) {
        d.show();
        act(static_cast<Environn&>(d));
        d.hide();
        return static_cast<int>(QDialog::Accepted);
    };
    // act reaches the dialog only through the hook set above, which the fixture calls when the
    // dialog is run modally.
    show_environment_dialog();
    // Cleared because the hook captures act by reference; a later modal run on the same fixture
    // would otherwise call an act that no longer exists.
    fx.on_modal = nullptr;
}

// The six values follow the item order 0 to 5 used by item_swatch, so a stored set can be compared
// with the dialog's swatches, e.g. the fixed bass sight reading colours read as 13 10 9 15 15 14.
std::array<int, 6> as_array(const ActivityColours& c) {
    return {c.background, c.foreground, c.note, c.staff, c.clef, c.clef_indicator};
}

// Empty when no child widget reaches outside its parent, no label's text is cut
// (too wide for one line, or more lines than the label's height holds) and no two
// labels with text overlap; otherwise what is wrong.
QString layout_faults(QWidget& top) {
    QString faults;
    const auto children = top.findChildren<QWidget*>();
    std::vector<QLabel*> texts;
    for (QWidget* w : children) {
        // Hidden widgets take no room, and a widget with no parent has nothing to stick out of;
        // findChildren reaches every descendant, so each widget is checked against its own parent.
        if (w->isHidden() || !w->parentWidget()) continue;
        // geometry() is in the parent's coordinates and rect() starts at 0,0, so any edge past the
        // parent's size is a fault.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults += w->objectName() + "/" + w->metaObject()->className() + " sticks out; ";
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || l->text().isEmpty()) continue;
        const QString quoted = "\"" + l->text() + "\"";
        // Only a label that does not wrap can be clipped sideways; for example, text 100 px wide
        // in a label with a 1 px frame needs 102 px, so a label 101 px wide is reported.
        if (!l->wordWrap()) {
            const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2 * l->frameWidth();
            if (needed > l->width()) faults += quoted + " is clipped; ";
        }
        // heightForWidth gives the height the text needs at the label's present width, so a
        // wrapped label that is too short is reported here.
        if (l->heightForWidth(l->width()) > l->height()) faults += quoted + " is cut off below; ";
        // Each label is compared only with earlier labels, so a pair is reported once; only labels
        // with the same parent are compared, because their geometries share coordinates.
        for (QLabel* other : texts)
            if (other->parentWidget() == l->parentWidget() && other->geometry().intersects(l->geometry()))
                faults += quoted + " overlaps \"" + other->text() + "\"; ";
        texts.push_back(l);
    }
    return faults;
}

}  // namespace

class EnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before each test function, so settings changed by one test do not reach the next.
        test::reset_program_state();
    }

    // Runs first: nothing has chosen an active colour in this run yet.
    void items_take_white_before_a_colour_is_chosen() {
        test::UiFixture fx;
        run_environment(fx, [](Environn& d) {
            // The dialog must not leave the busy pointer showing while it waits for the user.
            QVERIFY(!platform::pointer_is_busy());
            // With no colour chosen yet, the active swatch shows palette index 15.
            QCOMPARE(Environn::shown_index(d.active_swatch()), 15);
            // Clicking an item's label applies the active colour just as clicking its swatch does;
            // both ways are tried.
            QTest::mouseClick(d.item_label(colours_bass_sight_reading, item_note), Qt::LeftButton);
            QTest::mouseClick(d.item_swatch(colours_treble_chords, item_background), Qt::LeftButton);
        });
        QCOMPARE(fx.modals, std::vector<QString>{"Environment"});
        QCOMPARE(app_settings().colours[colours_bass_sight_reading].note, 15);
        QCOMPARE(app_settings().colours[colours_treble_chords].background, 15);
        // Nothing else changed.
        QCOMPARE(app_settings().colours[colours_bass_sight_reading].background, 13);
    }

    void palette_then_item_sets_the_colour() {
        test::UiFixture fx;
        // Stored before the dialog opens, so the dialog has to read the setting rather than show a
        // default.
        app_settings().colours[colours_treble_piano_keys].staff = 3;
        run_environment(fx, [](Environn& d) {
            // The swatches show the stored colours.
            QCOMPARE(Environn::shown_index(d.item_swatch(colours_treble_piano_keys, item_staff)), 3);
            QTest::mouseClick(d.palette_swatch(6), Qt::LeftButton);
            QCOMPARE(Environn::shown_index(d.active_swatch()), 6);
            // Palette index 6 is drawn as QColor(128, 128, 0) in the active swatch.
            QCOMPARE(d.active_swatch()->palette().color(QPalette::Window), QColor(128, 128, 0));
            // An item's label and its swatch both take the colour.
            QTest::mouseClick(d.item_label(colours_treble_piano_keys, item_staff), Qt::LeftButton);
            QTest::mouseClick(d.item_swatch(colours_bass_chords, item_clef_indicator), Qt::LeftButton);
            QCOMPARE(Environn::shown_index(d.item_swatch(colours_treble_piano_keys, item_staff)), 6);
            // A new active colour changes only items clicked afterwards; the two items already set
            // keep 6.
            QTest::mouseClick(d.palette_swatch(0), Qt::LeftButton);
            QTest::mouseClick(d.item_swatch(colours_bass_piano_keys, item_foreground), Qt::LeftButton);
        });
        QCOMPARE(app_settings().colours[colours_treble_piano_keys].staff, 6);
        QCOMPARE(app_settings().colours[colours_bass_chords].clef_indicator, 6);
        QCOMPARE(app_settings().colours[colours_bass_piano_keys].foreground, 0);

        // The next opening keeps the active colour (0) and shows the stored colours.
        run_environment(fx, [](Environn& d) {
            // The active colour chosen at the end of the last opening is still active here, as
            // environment_active_colour confirms below.
            QCOMPARE(Environn::shown_index(d.active_swatch()), 0);
            QCOMPARE(Environn::shown_index(d.item_swatch(colours_bass_chords, item_clef_indicator)), 6);
            QTest::mouseClick(d.item_label(colours_treble_sight_reading, item_clef), Qt::LeftButton);
        });
        QCOMPARE(environment_active_colour(), 0);
        QCOMPARE(app_settings().colours[colours_treble_sight_reading].clef, 0);
    }

    void reset_gives_the_fixed_colours_data() {
        // One row per colour set: its index, the title the dialog shows, the object name of its
        // Reset button, and the six fixed values in as_array order.
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reset_name");
        QTest::addColumn<QString>("values");
        // The Reset button names do not follow the set order: set 0 uses Command3 and set 1 uses
        // Command2.
        QTest::newRow("bass sight reading") << 0 << "Bass Sight Reading" << "Command3" << "13 10 9 15 15 14";
        QTest::newRow("treble sight reading") << 1 << "Treble Sight Reading" << "Command2" << "1 12 2 15 15 14";
        QTest::newRow("bass piano keys") << 2 << "Bass Piano Keys" << "Command4" << "13 10 9 15 15 14";
        QTest::newRow("treble piano keys") << 3 << "Treble Piano Keys" << "Command5" << "1 12 2 15 15 14";
        QTest::newRow("bass chords") << 4 << "Chord Dict/Read Bass" << "Command6" << "13 10 9 15 15 12";
        QTest::newRow("treble chords") << 5 << "Chord Dict/Read Treble" << "Command7" << "1 12 2 15 15 12";
    }
    void reset_gives_the_fixed_colours() {
        QFETCH(int, set);
        QFETCH(QString, values);
        test::UiFixture fx;
        // Every set scrambled; Reset puts back only its own.
        for (ActivityColours& c : app_settings().colours) c = ActivityColours{7, 7, 7, 7, 7, 7};
        run_environment(fx, [&](Environn& d) {
            // QTEST compares with the named column of the current data row.
            QTEST(d.set_title(set)->text(), "title");
            QTEST(d.reset_button(set)->objectName(), "reset_name");
            d.reset_button(set)->click();
            QStringList shown;
            // The swatches must show the fixed colours at once, while the dialog is still open.
            for (int item = 0; item < 6; ++item)
                shown << QString::number(Environn::shown_index(d.item_swatch(set, item)));
            QCOMPARE(shown.join(' '), values);
        });
        // The stored values are checked after the dialog has closed, so the reset is kept and not
        // just drawn.
        QStringList stored;
        for (int v : as_array(app_settings().colours[set])) stored << QString::number(v);
        QCOMPARE(stored.join(' '), values);
        for (int other = 0; other < 6; ++other)
            if (other != set) QCOMPARE(as_array(app_settings().colours[other]), (std::array<int, 6>{7, 7, 7, 7, 7, 7}));
    }

    void dialog_layout() {
        test::UiFixture fx;
        run_environment(fx, [](Environn& d) {
            // The dialog takes the fixed size that platform::px gives for its design dimensions.
            QCOMPARE(d.size(), QSize(platform::px(8880), platform::px(6795)));
            const char* names[6] = {"Background", "Foreground", "Note", "Staff", "Clef", "Clef indicator"};
            for (int set = 0; set < 6; ++set)
                for (int item = 0; item < 6; ++item) {
                    QCOMPARE(d.item_label(set, item)->text(), QString(names[item]));
                    // Label and swatch of an item stand on one row.
                    QVERIFY(qAbs(d.item_label(set, item)->geometry().center().y() -
                                 d.item_swatch(set, item)->geometry().center().y()) <= 2);
                }
            // Palette swatches in two rows of eight along the top edge.
            for (int k = 0; k < 16; ++k) {
                QCOMPARE(d.palette_swatch(k)->y(), 0);
                // Each palette swatch is drawn in the colour palette_colour gives for its index.
                QCOMPARE(d.palette_swatch(k)->palette().color(QPalette::Window),
                         platform::to_qcolor(palette_colour(k)));
            }
            QCOMPARE(d.hint_label()->text(), QString("Click color to set Active Color - then click item to change."));
            QCOMPARE(d.warning_label()->text(),
                     QString("Choosing the same colors for different items on the same window may cause "
                             "display problems!"));
            QCOMPARE(d.music_entry_box()->text(), QString("Display Music Entry Screen"));
            QCOMPARE(d.piano_box()->text(), QString("Display Piano on Main Menu"));
            // An empty string means no layout faults; on failure QCOMPARE prints the fault list
            // itself.
            QCOMPARE(layout_faults(d), QString());
            save_shot(d, "environment_dialog");
        });
    }

    void options_change_the_settings() {
        test::UiFixture fx;
        // The music entry option starts off, so the first click must turn it on.
        app_settings().show_music_entry_screen = flag_false;
        run_environment(fx, [](Environn& d) {
            QVERIFY(!d.music_entry_box()->isChecked());
            // The piano option is on after the state reset.
            QVERIFY(d.piano_box()->isChecked());
            d.music_entry_box()->click();
        });
        QCOMPARE(app_settings().show_music_entry_screen, flag_true);
        // A second opening and click turns the option off again; the box state is saved each time.
        run_environment(fx, [](Environn& d) { d.music_entry_box()->click(); });
        QCOMPARE(app_settings().show_music_entry_screen, flag_false);
    }

    // A new user folder starts engraved; the dialog's choice is kept in the
    // options file (not in the lesson settings) and read at the next start.
    void notation_style_is_chosen_and_kept() {
        test::UiFixture fx;
        // Classic is set in memory first, so the Engraved read by load can only come from the new
        // user folder.
        set_notation_style(NotationStyle::Classic);
        {
            MainWindow w;
            w.load();
            QCOMPARE(notation_style(), NotationStyle::Engraved);
        }
        run_environment(fx, [](Environn& d) {
            QCOMPARE(d.engraved_button()->text(), QString("Engraved"));
            QCOMPARE(d.classic_button()->text(), QString("Classic"));
            QVERIFY(d.engraved_button()->isChecked());
            d.classic_button()->click();
            QCOMPARE(notation_style(), NotationStyle::Classic);
        });
        // The choice is stored as the text "Classic" under display/notation in the options file.
        QCOMPARE(platform::user_option("display/notation").toString(), QString("Classic"));
        // Engraved is set in memory, so the Classic seen after load must have been read from the
        // options file.
        set_notation_style(NotationStyle::Engraved);
        {
            MainWindow w;
            w.load();
            QCOMPARE(notation_style(), NotationStyle::Classic);
        }
        run_environment(fx, [](Environn& d) { QVERIFY(d.classic_button()->isChecked()); });
        // A value the program does not know reads as the default.
        QVERIFY(platform::set_user_option("display/notation", "<b>Fancy</b>"));
        QCOMPARE(platform::load_notation_style(), NotationStyle::Engraved);
        set_notation_style(NotationStyle::Classic);
    }

    // The look of the lessons: the colour sets until the Paper look is chosen, in
    // the dialog or on the first start's title window; the choice is kept in the
    // options file, never in the lesson settings, and read at the next start.
    void the_paper_look_is_chosen_and_kept() {
        test::UiFixture fx;
        {
            MainWindow w;
            w.load();
            QCOMPARE(colour_scheme(), ColourScheme::ColourSets);
        }
        // Opening the main window chose no scheme, so the options file still holds none and the
        // optional is empty.
        QVERIFY(!platform::load_colour_scheme());  // nothing chosen yet
        run_environment(fx, [](Environn& d) {
            QCOMPARE(d.paper_button()->text(), QString("Paper"));
            QVERIFY(d.colour_sets_button()->isChecked());
            d.paper_button()->click();
            QCOMPARE(colour_scheme(), ColourScheme::Paper);
        });
        QCOMPARE(platform::user_option("display/colours").toString(), QString("Paper"));
        // The in-memory scheme is changed, so the Paper seen after load comes from the options
        // file.
        set_colour_scheme(ColourScheme::ColourSets);
        {
            MainWindow w;
            w.load();
            QCOMPARE(colour_scheme(), ColourScheme::Paper);
        }
        run_environment(fx, [](Environn& d) {
            QVERIFY(d.paper_button()->isChecked());
            d.colour_sets_button()->click();
        });
        QCOMPARE(colour_scheme(), ColourScheme::ColourSets);
        // Choosing colour sets in the dialog stores that choice, so the optional now holds a value
        // instead of being empty.
        QCOMPARE(platform::load_colour_scheme(), std::optional<ColourScheme>(ColourScheme::ColourSets));

        // The title window of a first start offers both looks with a preview.
        TitlePage title(TitlePage::Kind::start_and_end, nullptr);
        // The look buttons exist only after offer_looks.
        title.offer_looks();
        QCOMPARE(title.look_button(0)->text(), QString("Colour sets"));
        QVERIFY(title.look_button(0)->isChecked());
        // The Paper button carries a preview picture as its icon.
        QVERIFY(!title.look_button(1)->icon().isNull());
        // The title window applies and stores the choice straight away, with no dialog.
        title.look_button(1)->click();
        QCOMPARE(colour_scheme(), ColourScheme::Paper);
        QCOMPARE(platform::user_option("display/colours").toString(), QString("Paper"));
        set_colour_scheme(ColourScheme::ColourSets);
    }

    void piano_option_updates_the_start_screen() {
        test::UiFixture fx;
        MainWindow w;
        w.load();
        // Shown maximised so the start screen lays out and centres the piano picture before its
        // position is recorded.
        w.showMaximized();
        QLabel* piano = w.piano_picture();
        QVERIFY(!piano->pixmap().isNull());
        const QPoint centred = piano->pos();
        run_environment(fx, [&](Environn& d) {
            d.piano_box()->click();
            QCOMPARE(app_settings().show_piano_picture, flag_false);
            // Unchecking clears the picture at once, while the dialog is still open.
            QVERIFY(piano->pixmap().isNull());
            // Moved away meanwhile: checking the box lays the start screen out again.
            piano->move(0, 0);
            d.piano_box()->click();
            QCOMPARE(app_settings().show_piano_picture, flag_true);
            QVERIFY(!piano->pixmap().isNull());
            QCOMPARE(piano->pos(), centred);
        });
    }

    void about_window_shows_licence_system_and_sound() {
        test::UiFixture fx;
        // Waits for the engine to finish starting, so the status line compared below is final.
        platform::audio_engine().wait_until_ready(60);
        const QString sound = platform::audio_engine().status_line();
        QVERIFY(!sound.isEmpty());
        HelpAbout* seen = nullptr;
        bool visible_while_modal = false;
        // The hook inspects the window and returns without waiting for a user.
        fx.on_modal = [&](QDialog& d) {
            seen = qobject_cast<HelpAbout*>(&d);
            d.show();
            visible_while_modal = d.isVisible();
            save_shot(d, "about_window");
            return static_cast<int>(QDialog::Accepted);
        };
        show_about_window();
        QVERIFY(seen);
        QVERIFY(visible_while_modal);
        QCOMPARE(fx.modals, std::vector<QString>{"About \"CN Quaverly\""});
        // The sound line, then the MIDI keyboard's.
        QCOMPARE(seen->sound_label()->text(), sound + "\n" + platform::midi_input().status_line());
        // Plain text, so status lines holding markup characters are shown exactly as written.
        QCOMPARE(seen->sound_label()->textFormat(), Qt::PlainText);
        QCOMPARE(seen->name_label()->text(), QString("CN Quaverly 1.0"));
        QCOMPARE(seen->licence_label()->text().simplified(),
                 QString("Free software under the GNU General Public License, version 3 or later"));
        // This check holds only on Linux, where the system line starts with the kernel version.
        QVERIFY(seen->system_label()->text().startsWith("Linux " + QSysInfo::kernelVersion()));
        QVERIFY(!(seen->windowFlags() & Qt::WindowCloseButtonHint));
        for (int i = 0; i < 4; ++i) QVERIFY(!seen->note_icon(i)->pixmap().isNull());
        QCOMPARE(layout_faults(*seen), QString());
        // OK hides the window; a close request hides it too, and it stays the one window.
        seen->ok_button()->click();
        QVERIFY(!seen->isVisible());
        seen->show();
        // close() returns false: the window refuses to close and only hides.
        QVERIFY(!seen->close());
        QVERIFY(!seen->isVisible());
        // The window is the same object about_window() returns, not a new one.
        QCOMPARE(seen, &about_window());
    }

    void instructions_are_plain_text_lines() {
        test::UiFixture fx;
        // The tags and the ampersand check that instructions are printed as plain characters, not
        // read as markup.
        const QString text = "GAME INSTRUCTIONS\n\n<b>Drag</b> the car & drop it.\nTHINGS TO KNOW\nA <i>x</i> line.";
        std::vector<Instruct::PrintedLine> printed;
        QImage page;
        bool ok_closes = false;
        fx.on_modal = [&](QDialog& d) {
            auto& w = static_cast<Instruct&>(d);
            d.show();
            printed = w.printed();
            page = w.canvas()->grab().toImage();
            w.ok_button()->click();
            // OK must both hide the window and leave Accepted as its result.
            ok_closes = !d.isVisible() && d.result() == QDialog::Accepted;
            return static_cast<int>(d.result());
        };
        show_instructions("Drive Game", text);
        QCOMPARE(fx.modals, std::vector<QString>{"Drive Game"});
        QVERIFY(ok_closes);

        const Rgb white = palette_colour(15), yellow{255, 255, 0};
        // A blank line is printed before the text and each line is indented by five spaces; the
        // two heading lines are yellow and the rest white.
        const std::vector<std::pair<std::string, Rgb>> expected = {
            {"     ", white},
            {"     GAME INSTRUCTIONS", yellow},
            {"     ", white},
            {"     <b>Drag</b> the car & drop it.", white},
            {"     THINGS TO KNOW", yellow},
            {"     A <i>x</i> line.", white},
        };
        QCOMPARE(printed.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(printed[i].text, expected[i].first);
            QVERIFY(printed[i].colour == expected[i].second);
        }
        // The tags are drawn as characters: the white ink of the fourth line
        // reaches as far right as the whole line with its tags.
        const QFontMetricsF m(platform::to_qfont(FontSpec{"MS Sans Serif", 9.75, true, false}));
        const qreal dpr = page.devicePixelRatio();
        // The fourth printed line, index 3, spans rows 3 to 4 line heights down, in device pixels.
        const int row_top = static_cast<int>(3 * m.height() * dpr), row_bottom = static_cast<int>(4 * m.height() * dpr);
        int rightmost = 0;
        for (int y = row_top; y < row_bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y) == QColor(Qt::white)) rightmost = std::max(rightmost, x);
        // The width of the line with its tags written out; had the tags been read as markup, the
        // ink would end about the width of the tag characters short of this.
        const double full = m.horizontalAdvance(QString::fromStdString(expected[3].first)) * dpr;
        // Allows two average character widths for the space left after the last glyph.
        QVERIFY2(rightmost > full - 2 * m.averageCharWidth() * dpr,
                 qPrintable(QString("%1 of %2").arg(rightmost).arg(full)));
    }

    void long_instructions_fit_the_page() {
        test::UiFixture fx;
        // A page longer and wider than the design size: OK stands clear of the text.
        QStringList lines{"GAME INSTRUCTIONS", ""};
        // Twenty long lines make the page taller and wider than the design size.
        for (int i = 0; i < 20; ++i)
            lines << "Be on the look-out for the BONUS and PENALTY indicators. Click the";
        lines << "(Click Beethoven's picture to immediately start game.) and some more words here";
        QRect ok, page;
        std::size_t line_count = 0;
        fx.on_modal = [&](QDialog& d) {
            auto& w = static_cast<Instruct&>(d);
            d.show();
            ok = w.ok_button()->geometry();
            page = w.canvas()->rect();
            line_count = w.printed().size();
            save_shot(w, "instructions_window");
            return static_cast<int>(QDialog::Accepted);
        };
        show_instructions("Instructions", lines.join('\n'));
        const QFontMetricsF m(platform::to_qfont(FontSpec{"MS Sans Serif", 9.75, true, false}));
        // One printed line more than the text has, for the leading blank line: 23 lines give 24.
        QCOMPARE(line_count, static_cast<std::size_t>(lines.size() + 1));
        // OK must start below every printed line, e.g. 24 lines of the font's height.
        QVERIFY(ok.top() >= line_count * m.height());
        QVERIFY(page.contains(ok));
        // The page is at least as wide as the longest line, the last one, with its five-space
        // indent.
        QVERIFY(page.width() >= m.horizontalAdvance("     " + lines.last()));
    }
};

// QtTest runs the private slots in the order they are declared, which lets the first test see no
// colour chosen yet.
QTEST_MAIN(EnvironmentTest)
#include "test_environment.moc"
