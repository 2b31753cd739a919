// SPDX-License-Identifier: GPL-3.0-or-later
// Sight reading driven through its buttons, and the menu commands around it.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include "core/notation_style.h"

#include "core/notation.h"
#include "lessons/sight_read.h"
#include "notation/drill_framework.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// An answer is a letter index counted from A, taken from the first character of the note's name: a
// name starting with 'C' gives 2.
int letter_of(const SightReadWindow& w) { return w.note().name[0] - 'A'; }
// This is the next letter round the seven, so it is never the right one: G (6) wraps to A (0).
int wrong_letter_of(const SightReadWindow& w) { return (letter_of(w) + 1) % 7; }

// Opens the lesson through the main window's menu item, found by its object name. The tests check
// the result for null.
SightReadWindow* open_sight_read(MainWindow& main, bool bass) {
    return test::open_from_menu<SightReadWindow>(main, bass ? "bass_sight_read" : "treble_sight_read");
}

}  // namespace

// Qt Test case for the sight reading windows and the menu commands around them. Before each test,
// init resets the program state with the argument 7.
class SightReadTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(7);
    }

    // The window title is the prefix given to the constructor followed by "Sight Reading", so
    // "Treble " gives "Treble Sight Reading".
    void right_and_wrong_answers() {
        test::UiFixture fx;
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        QCOMPARE(w.windowTitle(), QString("Treble Sight Reading"));
        // but holds the answer buttons, with letter buttons in order from A at index 0.
        QCOMPARE(w.but[0]->text(), QString("A"));

        // Novice treble: only C4..G4, plain letters.
        QVERIFY(w.note().key >= 39 && w.note().key <= 46);
        // Waiting is measured from this point, so only the feedback for the answers below is
        // counted.
        const double waited = fx.clock->total_waited();
        // Each wrong answer counts a treble attempt with no correct answer, and the note stays at
        // position 1. Each one also shows the faces for at least 1.2 seconds on the fixture's
        // clock, and they are hidden again afterwards.
        w.answer(wrong_letter_of(w));
        w.answer(wrong_letter_of(w));
        QCOMPARE(session().counters.treble_attempts, 2);
        QCOMPARE(session().counters.treble_correct, 0);
        QCOMPARE(w.note_position(), 1);
        QVERIFY(fx.clock->total_waited() - waited >= 2 * 1.2 - 1e-9);  // the faces, twice
        QVERIFY(w.face_left->isHidden() && w.face_right->isHidden());

        // A right answer counts as correct and moves on to position 2. The answered note's picture
        // Image1[0] is shown, and the bass counters are left untouched.
        w.answer(letter_of(w));
        QCOMPARE(session().counters.treble_attempts, 3);
        QCOMPARE(session().counters.treble_correct, 1);
        QCOMPARE(w.note_position(), 2);
        QVERIFY(w.Image1[0]->isVisible());
        QCOMPARE(session().counters.bass_attempts, 0);
    }

    // Eight right answers fill a line. After the eighth answer every Image1 picture is hidden,
    // lines_done becomes 1, and the position starts again at 1.
    void a_line_flies_up_and_the_next_starts_at_the_left() {
        test::UiFixture fx;
        SightReadWindow w("Bass ");
        w.open_in_main_window();
        for (int i = 0; i < 8; ++i) w.answer(letter_of(w));
        QCOMPARE(w.note_position(), 1);
        QCOMPARE(w.lines_done(), 1);
        for (int i = 0; i < 8; ++i) QVERIFY(w.Image1[i]->isHidden());
        QCOMPARE(session().counters.bass_correct, 8);
        // Bass novice range C3..G3.
        QVERIFY(w.note().key >= 27 && w.note().key <= 34);
    }

    void skipping_every_note_runs_the_whole_session() {
        test::UiFixture fx;
        SightReadWindow w("Treble ");
        w.open_in_main_window();
        // Each click on but[8] counts an attempt but never a correct answer, and 64 of these
        // clicks end the session.
        for (int i = 0; i < 64; ++i) w.but[8]->click();
        QCOMPARE(session().counters.treble_attempts, 64);
        QCOMPARE(session().counters.treble_correct, 0);
        QVERIFY(w.finished());
        // Once the session ends, buttons 0 to 9 are disabled while but[10] stays enabled, and
        // Timer1 runs the celebration.
        for (int i = 0; i <= 9; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[10]->isEnabled());
        QVERIFY(w.Timer1.isActive());
        // The celebration pauses while another window is in front.
        w.deactivate();
        QVERIFY(!w.Timer1.isActive());
        w.activate();
        QVERIFY(w.Timer1.isActive());
        // Quit still asks.
        fx.answers = {platform::answer_cancel};
        w.but[10]->click();
        QCOMPARE(fx.boxes.back().text, QString("This will end your Treble Sight Reading session."));
        QCOMPARE(fx.boxes.back().title, QString("Quit Treble Sight Reading"));
        QVERIFY(w.isVisible());
    }

    void nothing_is_clipped_on_small_or_wide_screens() {
        test::UiFixture fx;
        // The three sizes run from small to wide. After three answers each button must lie inside
        // the window and must not overlap any other button.
        for (QSize size : {QSize(1016, 680), QSize(1920, 1000), QSize(632, 400)}) {
            SightReadWindow w("Treble ");
            w.open_in_main_window();
            w.resize(size);
            // Processing events lets the resize lay the window out again before the geometry is
            // read.
            QCoreApplication::processEvents();
            for (int i = 0; i < 3; ++i) w.answer(letter_of(w));
            const QRect inside = w.rect();
            for (QPushButton* b : w.but) {
                QVERIFY2(inside.contains(b->geometry()), qPrintable(b->text()));
                for (QPushButton* other : w.but)
                    if (other != b) QVERIFY(!b->geometry().intersects(other->geometry()));
            }
            // The staff keeps its shape: line spacing equals a head's height.
            const double spacing = w.canvas()->surface().to_pixels(0, 1890).y() - w.canvas()->surface().to_pixels(0, 1470).y();
            const double head = 2 * w.canvas()->surface().to_pixels(390, 0).x() - 2 * w.canvas()->surface().to_pixels(0, 0).x();
            QVERIFY(std::abs(spacing * 2 - head * 1.0) / head < 0.1);
            // This part runs only when CLAVENOTE_SHOT_DIR is set. It saves one screenshot, then
            // makes 61 skips, which with the three answers above make the 64 that end the session.
            // It then runs 400 celebration ticks before saving a second screenshot.
            if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty()) {
                w.grab().save(QString("%1/sight_read_%2x%3.png").arg(QString(dir)).arg(size.width()).arg(size.height()));
                for (int i = 0; i < 61; ++i) w.but[8]->click();
                for (int i = 0; i < 400; ++i) celebration_tick(false, w);
                w.grab().save(QString("%1/celebration_%2x%3.png").arg(QString(dir)).arg(size.width()).arg(size.height()));
            }
        }
    }

    void the_staff_clef_and_pictures_keep_clear_of_the_window_edges() {
        // Seven answered notes with their names and progress pictures, on windows
        // of both shapes: nothing drawn or shown comes within 2 pixels of an edge.
        test::UiFixture fx;
        // Four sizes for each of the two clefs gives eight windows. margin_fault returns an empty
        // string when nothing comes within the margin; otherwise its description goes into the
        // failure message.
        for (QSize size : {QSize(1016, 640), QSize(1024, 768), QSize(1912, 950), QSize(632, 400)}) {
            for (const bool bass : {false, true}) {
                SightReadWindow w(bass ? "Bass " : "Treble ");
                w.open_in_main_window();
                w.resize(size);
                QCoreApplication::processEvents();
                // Seven answers leave the line full of notes and names, one short of the eighth
                // that would clear it.
                for (int i = 0; i < 7; ++i) w.answer(letter_of(w));
                const QString fault = test::margin_fault(*w.canvas(), 2);
                QVERIFY2(fault.isEmpty(), qPrintable(QString("%1x%2 %3: %4").arg(size.width()).arg(size.height())
                                                         .arg(bass ? "bass" : "treble", fault)));
            }
        }
    }

    // Engraved, the highest note of the advanced level (E6) stands clear of the
    // menu bar above the window and the lowest (C2 / A3 at y 4410) clear of the
    // answer buttons, down to the smallest window.
    void the_highest_and_lowest_notes_keep_clear_of_the_menu_bar_and_the_buttons() {
        test::UiFixture fx;
        // Engraved style is switched on for this test, and Classic is set again at its end.
        set_notation_style(NotationStyle::Engraved);
        for (QSize size : {QSize(1016, 680), QSize(632, 400)}) {
            SightReadWindow w("Treble ");
            w.open_in_main_window();
            w.resize(size);
            QCoreApplication::processEvents();
            auto& s = w.canvas()->surface();
            // The two extreme notes are drawn straight onto the surface at lesson_note_x places 3
            // and 4, at y 210 and 4410.
            draw_whole_note(s, lesson_note_x(true, 3, false, false), 210, "", 1, 2, 15, false);
            draw_whole_note(s, lesson_note_x(true, 4, false, false), 4410, "", 1, 2, 15, false);
            // The surface image is scaled to the canvas widget's size so that its pixel rows match
            // what the window shows.
            const QImage img = s.image().scaled(w.canvas()->size());
            const QRgb back = platform::to_qcolor(s.back_colour()).rgb();
            // top and bottom start past either end of the image, so bottom stays -1 if no ink is
            // found.
            int top = img.height(), bottom = -1;
            // Only columns from 500 units left of the first note to 500 units right of the second
            // are scanned, clamped to the image in the loop below.
            const int x0 = int(s.to_pixels(lesson_note_x(true, 3, false, false) - 500, 0).x());
            const int x1 = int(s.to_pixels(lesson_note_x(true, 4, false, false) + 500, 0).x());
            for (int y = 0; y < img.height(); ++y)
                for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
                    if (img.pixel(x, y) != back) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            // The ink's top plus the canvas's top in the window gives its distance from the
            // window's top edge, under the menu bar. The ink's bottom is measured against the
            // first answer button's top. Both distances must be at least 6 pixels.
            const QPoint canvas_top = w.canvas()->mapTo(&w, QPoint(0, 0));
            const QString where = QString("%1x%2: ink %3..%4, canvas at %5, buttons at %6")
                                      .arg(size.width()).arg(size.height()).arg(top).arg(bottom)
                                      .arg(canvas_top.y()).arg(w.but[0]->geometry().top());
            QVERIFY2(canvas_top.y() + top >= 6, qPrintable(where));
            QVERIFY2(w.but[0]->geometry().top() - bottom >= 6, qPrintable(where));
        }
        set_notation_style(NotationStyle::Classic);
    }

    void do_re_mi_and_own_names_on_the_buttons() {
        test::UiFixture fx;
        // build_note_names fills session().note_names from the chosen language and the user's
        // names, and windows opened afterwards take their button captions from it.
        build_note_names(language_do_re_mi, app_settings().user_note_names, session().note_names);
        {
            SightReadWindow w("Treble ");
            w.open_in_main_window();
            QStringList captions;
            for (int i = 0; i < 7; ++i) captions << w.but[i]->text();
            // The keys A to G answer whatever the names are; no letter is underlined.
            QCOMPARE(captions, QStringList({"La", "Si", "Do", "Ré", "Mi", "Fa", "Sol"}));
        }
        // With the own-names language the captions come from user_note_names, so but[3], the D
        // button, reads "d4".
        app_settings().user_note_names = {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "mc"};
        build_note_names(language_own, app_settings().user_note_names, session().note_names);
        SightReadWindow w("Bass ");
        w.open_in_main_window();
        QCOMPARE(w.but[3]->text(), QString("d4"));
    }

    void menu_items_follow_their_windows() {
        test::UiFixture fx;
        // started_main_window gives a main window that has been through start-up. Opening a lesson
        // disables that lesson's own menu item and hides the start screen, while the other
        // lesson's item stays enabled.
        auto main = test::started_main_window();
        SightReadWindow* treble = open_sight_read(*main, false);
        QVERIFY(treble);
        QVERIFY(!main->menu_item("treble_sight_read")->isEnabled());
        QVERIFY(main->menu_item("bass_sight_read")->isEnabled());
        QVERIFY(!main->start_screen_visible());
        SightReadWindow* bass = open_sight_read(*main, true);
        QVERIFY(bass && bass != treble);
        QVERIFY(!main->menu_item("bass_sight_read")->isEnabled());

        // Cancel keeps the window; OK closes it and frees its menu item.
        fx.answers = {platform::answer_cancel};
        // but[10] asks before quitting, and the queued answer decides whether the window stays.
        bass->but[10]->click();
        QCOMPARE(main->mdi_area()->subWindowList().size(), 2);
        fx.answers = {platform::answer_ok};
        bass->but[10]->click();
        // The sub-window closes through the event loop, so the count is polled.
        QTRY_COMPARE(main->mdi_area()->subWindowList().size(), 1);
        QVERIFY(main->menu_item("bass_sight_read")->isEnabled());
        QVERIFY(!main->menu_item("treble_sight_read")->isEnabled());

        // Closing everything through the Environment path asks once, not per window.
        fx.boxes.clear();
        QCOMPARE(close_all_windows(), platform::answer_ok);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QTRY_VERIFY(main->mdi_area()->subWindowList().isEmpty());
        QVERIFY(main->menu_item("treble_sight_read")->isEnabled());
        QTRY_VERIFY(main->start_screen_visible());
    }

    // Cancelling the Environment confirmation opens no dialog. Accepting it opens the
    // "Environment" modal, whose handler changes the colour the way a choice would. A window
    // opened afterwards uses that colour as its back colour.
    void environment_asks_first_and_its_colours_reach_new_windows() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        fx.modals.clear();
        fx.answers = {platform::answer_cancel};
        main->menu_item("environment")->trigger();
        QVERIFY(fx.modals.empty());
        fx.on_modal = [](QDialog&) {
            // As if the student chose yellow staves for treble sight reading.
            app_settings().colours[colours_treble_sight_reading].background = 4;
            return 1;
        };
        main->menu_item("environment")->trigger();
        QCOMPARE(fx.modals, std::vector<QString>{"Environment"});
        SightReadWindow* w = open_sight_read(*main, false);
        QVERIFY(w);
        QCOMPARE(w->surface().back_colour(), palette_colour(4));
    }

    void toggle_sound_twice_comes_back() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        QAction* toggle = main->menu_item("toggle_sound");
        // The caption names the state a click would switch to: it reads OFF while sound is on.
        QCOMPARE(toggle->text(), QString("&Toggle Sound - OFF"));
        // Both branches return 1, so every modal here is accepted.
        fx.on_modal = [](QDialog& d) { return d.isModal() ? 1 : 1; };
        toggle->trigger();
        QCOMPARE(app_settings().optional_sound, flag_false);
        QCOMPARE(toggle->text(), QString("&Toggle Sound - ON"));
        // The change is also reported through the prompt window.
        QCOMPARE(PromptWindow::instance().message()->text(), QString("Optional sound is now turned OFF."));
        toggle->trigger();
        QCOMPARE(app_settings().optional_sound, flag_true);
        QCOMPARE(toggle->text(), QString("&Toggle Sound - OFF"));
    }

    void toolbar_tips_show_after_resting() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        // Two mouse moves are sent straight to toolbar_button(12). The tip must not appear at
        // once, but only after the pointer has rested, within 2 seconds.
        QToolButton* about = main->toolbar_button(12);
        QTRY_VERIFY(about->isVisible());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), about->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(about, &move);
        QCoreApplication::sendEvent(about, &move);
        QVERIFY(main->tool_tip()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(main->tool_tip()->isVisible(), 2000);
        QCOMPARE(main->tool_tip()->text(), QString(" A Clavenote "));
        // The tip is placed at toolbar_button(11)'s x, not at the x of the button under the
        // pointer.
        QCOMPARE(main->tool_tip()->x(), main->toolbar_button(11)->x());

        // A leave with the pointer still on the button (under its tip) keeps
        // the tip; leaving the button for good (to another window, where no
        // move of the main window's would hide it) closes it.
        QEvent leave(QEvent::Leave);
        // QCursor::setPos moves the real pointer, so the Leave handler can tell where the pointer
        // now is.
        QCursor::setPos(about->mapToGlobal(about->rect().center()));
        QCoreApplication::sendEvent(about, &leave);
        QVERIFY(main->tool_tip()->isVisible());
        QCursor::setPos(about->mapToGlobal(QPoint(about->width() / 2, about->height() + 300)));
        QCoreApplication::sendEvent(about, &leave);
        QVERIFY(main->tool_tip()->isHidden());
    }

    void letter_keys_answer_ahead_of_the_menu_bar() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        main->activateWindow();
        // The main window must be active for the key clicks below to reach the focus widget.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        SightReadWindow* w = open_sight_read(*main, false);
        QVERIFY(w);
        w->activate();

        // Keys as a student types them, sent where the keyboard is.
        auto type = [&](int letter, Qt::KeyboardModifiers mods) {
            // Keys go to the focus widget, as keyboard input would, or to the main window when
            // nothing has focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
            // Qt::Key_A plus a letter index gives the keys A to G for indexes 0 to 6.
            QTest::keyClick(target, Qt::Key(Qt::Key_A + letter), mods);
        };
        struct Case {
            const char* what;
            Qt::KeyboardModifiers mods;
            bool right;
        };
        const Case cases[] = {
            {"plain letter, right", Qt::NoModifier, true},
            {"plain letter, wrong", Qt::NoModifier, false},
            {"capital letter, right", Qt::ShiftModifier, true},
            {"Alt and letter, right", Qt::AltModifier, true},
            {"Alt and letter, wrong", Qt::AltModifier, false},
        };
        // Each case records the counters and position, types one key, and then checks three
        // things. Exactly one attempt is counted. A correct answer is counted only for a right
        // key. The position moves only for a right key. An open popup would mean a menu took the
        // key.
        for (const Case& c : cases) {
            const int attempts = session().counters.treble_attempts;
            const int correct = session().counters.treble_correct;
            const int position = w->note_position();
            type(c.right ? letter_of(*w) : wrong_letter_of(*w), c.mods);
            QVERIFY2(!QApplication::activePopupWidget(), c.what);  // no menu opened
            QVERIFY2(session().counters.treble_attempts == attempts + 1, c.what);
            QVERIFY2(session().counters.treble_correct == correct + (c.right ? 1 : 0), c.what);
            QVERIFY2(w->note_position() == position + (c.right ? 1 : 0), c.what);
        }
        // The B of "&Bass" and the G of "&Games" are answers while the lesson is in front.
        for (const int letter : {1, 6}) {
            const int attempts = session().counters.treble_attempts;
            type(letter, Qt::AltModifier);
            QVERIFY(!QApplication::activePopupWidget());
            QCOMPARE(session().counters.treble_attempts, attempts + 1);
        }

        // With the lesson closed the menus have their keys back.
        QVERIFY(w->unload());
        const int attempts = session().counters.treble_attempts;
        type(1, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QCOMPARE(qobject_cast<QMenu*>(menu)->title(), QString("&Bass"));
        // The popup is closed so that it does not keep hold of input afterwards.
        menu->close();
        QCOMPARE(session().counters.treble_attempts, attempts);
    }

    void best_scores() {
        test::UiFixture fx;
        // With the flag true the score is compared with drill_best_bass. An equal score of 20 is
        // not a new best and leaves the record at 20. A score of 21 replaces it. drill_best_treble
        // stays at 0.
        app_settings().drill_best_bass = 20;
        report_best_score(20, true);
        QCOMPARE(fx.boxes.back().text, QString("Sorry, this is not a new best:\n\n      20 notes answered correctly."));
        QCOMPARE(app_settings().drill_best_bass, 20);
        report_best_score(21, true);
        QVERIFY(fx.boxes.back().text.startsWith("Congratulations, this is a new best:"));
        QCOMPARE(app_settings().drill_best_bass, 21);
        QCOMPARE(app_settings().drill_best_treble, 0);
    }
};

// QTEST_MAIN supplies main() with a QApplication for these widget tests, and the moc include is
// needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(SightReadTest)
#include "test_sight_read.moc"
