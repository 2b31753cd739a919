// SPDX-License-Identifier: GPL-3.0-or-later
// The sight-reading speed drill: the countdown to the time-up question, the best
// scores, continuous mode, and its window that hides rather than closes.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "lessons/sr_drill.h"
#include "platform/media_device.h"
#include "shell/main_window.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

int letter_of(const SightReadDrillWindow& w) { return w.note().name[0] - 'A'; }

void answer_right(SightReadDrillWindow& w) { w.but[letter_of(w)]->click(); }
void answer_wrong(SightReadDrillWindow& w) { w.but[(letter_of(w) + 3) % 7]->click(); }

// What was true while a message box was open.
struct BoxMoment {
    platform::MessageBoxRequest request;
    bool timer_running = false;
    int countdown = 0;
};

// Answers message boxes from a queue (OK when empty) and notes the drill's clock
// at each of them.
void watch_boxes(SightReadDrillWindow& w, std::vector<BoxMoment>& seen, std::deque<int>& answers) {
    platform::set_message_box_hook([&w, &seen, &answers](const platform::MessageBoxRequest& r) {
        seen.push_back({r, w.Timer1.isActive(), w.countdown()});
        if (answers.empty()) return platform::answer_ok;
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
}

using cn::test::save_shot;

}  // namespace

class SrDrillTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(3);
    }

    void timed_drill_reports_a_new_best_then_not_a_new_best() {
        test::UiFixture fx;
        std::vector<BoxMoment> seen;
        std::deque<int> answers;
        SightReadDrillWindow w(false);
        watch_boxes(w, seen, answers);
        w.show_drill();
        w.resize(1016, 680);
        QVERIFY(w.isWindow());
        QVERIFY(!w.parentWidget());
        QCOMPARE(w.windowTitle(), QString("Treble Sight Reading Speed Drill"));
        QCOMPARE(w.Label2->text(), QString("Previous Best: 0"));
        QCOMPARE(w.Command1->text(), QString("Co&ntinuous"));
        QVERIFY(!w.HScroll1->isEnabled());
        QVERIFY(w.Timer1.isActive());
        QCOMPARE(w.Timer1.interval(), 1000);

        // Three right answers, a wrong one and a skip.
        for (int i = 0; i < 3; ++i) answer_right(w);
        const ChosenNote kept = w.note();
        answer_wrong(w);
        QCOMPARE(w.note().key, kept.key);
        QCOMPARE(w.note_position(), 4);
        w.but[8]->click();
        QCOMPARE(w.score(), 3);
        QCOMPARE(session().counters.treble_attempts, 5);
        QCOMPARE(session().counters.treble_correct, 3);
        QCOMPARE(w.note_position(), 5);

        w.timer_tick();
        QCOMPARE(w.bottom_line(), QString("Timer: 120   "));
        for (int i = 0; i < 119; ++i) w.timer_tick();
        QCOMPARE(w.bottom_line(), QString("Timer: 1   "));
        QVERIFY(seen.empty());
        save_shot(w, "sr_drill_treble_timed");

        w.timer_tick();  // the 121st tick: time is up
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[0].request.text, QString("Your Time Has Expired!\n\nQuit Treble Sight Reading Speed Drill?"));
        QCOMPARE(seen[0].request.title, QString("Quit Treble Sight Reading Speed Drill"));
        QVERIFY(seen[0].request.buttons == platform::Buttons::ok_cancel);
        QVERIFY(seen[0].request.icon == platform::Icon::information);
        // The clock stands still while the question is open.
        QVERIFY(!seen[0].timer_running);
        QCOMPARE(seen[0].countdown, 0);
        QCOMPARE(seen[1].request.text, QString("Congratulations, this is a new best:\n\n      3 notes answered correctly."));
        QCOMPARE(app_settings().drill_best_treble, std::int16_t(3));
        QVERIFY(w.isHidden());
        QVERIFY(!w.Timer1.isActive());
        w.timer_tick();  // a late tick changes nothing
        QCOMPARE(w.countdown(), 0);
        QCOMPARE(seen.size(), size_t(2));

        // A second run that does less well; Cancel at the question starts again.
        seen.clear();
        w.show_drill();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Label2->text(), QString("Previous Best: 3"));
        QCOMPARE(w.countdown(), 121);
        QCOMPARE(w.score(), 0);
        QCOMPARE(w.note_position(), 1);
        answer_right(w);
        answer_right(w);
        answers = {platform::answer_cancel};
        for (int i = 0; i < 121; ++i) w.timer_tick();
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[1].request.text, QString("Sorry, this is not a new best:\n\n      2 notes answered correctly."));
        QCOMPARE(app_settings().drill_best_treble, std::int16_t(3));
        QVERIFY(w.isVisible());
        QVERIFY(w.Timer1.isActive());
        QCOMPARE(w.countdown(), 121);
        QCOMPARE(w.score(), 0);

        // A score equal to the best is not a new best either; Quit asks first.
        for (int i = 0; i < 3; ++i) answer_right(w);
        seen.clear();
        answers = {platform::answer_cancel};
        w.but[11]->click();
        QCOMPARE(seen.back().request.text, QString("This will end your Treble Sight Reading Speed Drill session."));
        QVERIFY(!seen.back().timer_running);
        QVERIFY(w.isVisible());
        QVERIFY(w.Timer1.isActive());
        seen.clear();
        w.but[11]->click();
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[1].request.text, QString("Sorry, this is not a new best:\n\n      3 notes answered correctly."));
        QVERIFY(w.isHidden());

        // Reset sets the best back to zero and starts again.
        w.show_drill();
        w.but[10]->click();
        QCOMPARE(seen.back().request.text, QString("This will reset the previous best score to zero."));
        QCOMPARE(app_settings().drill_best_treble, std::int16_t(0));
        QCOMPARE(w.Label2->text(), QString("Previous Best: 0"));
        QCOMPARE(app_settings().drill_best_bass, std::int16_t(0));
    }

    void continuous_mode_at_the_shortest_and_the_longest_delay() {
        test::UiFixture fx;
        SightReadDrillWindow w(true);
        w.show_drill();
        w.resize(1016, 680);
        QCOMPARE(w.windowTitle(), QString("Bass Sight Reading Speed Drill"));
        w.Command1->click();
        QVERIFY(w.continuous());
        QCOMPARE(w.Command1->text(), QString("&Timer"));
        QVERIFY(w.HScroll1->isEnabled());
        QVERIFY(w.Label1->isEnabled());
        QVERIFY(w.Label2->isHidden());
        QCOMPARE(w.bottom_line(), QString("Continuous Mode"));
        for (int i = 0; i <= 10; ++i) QVERIFY(!w.but[i]->isEnabled());
        QVERIFY(w.but[11]->isEnabled());
        QVERIFY(w.Timer1.isActive());

        for (const int delay : {100, 5000}) {
            w.HScroll1->setValue(delay);
            QCOMPARE(w.Timer1.interval(), delay);
            QCOMPARE(w.Label1->text(), QString(delay == 100 ? "Delay: 0.1 sec." : "Delay: 5.0 sec."));
            // Every tick names the note on show and moves on by one; the line
            // ends with a short pause.
            const int start = w.note_position();
            const double waited = fx.clock->total_waited();
            for (int i = 0; i < 8; ++i) w.timer_tick();
            QCOMPARE(w.note_position(), start);
            QCOMPARE(fx.clock->total_waited() - waited, 0.3);
            QCOMPARE(w.bottom_line(), QString("Continuous Mode"));
        }
        for (int i = 0; i < 4; ++i) w.timer_tick();
        save_shot(w, "sr_drill_bass_continuous");
        QCOMPARE(session().counters.bass_attempts, 0);
        QCOMPARE(w.score(), 0);

        // Back to the timed drill: the delay is one second again.
        w.Command1->click();
        QVERIFY(!w.continuous());
        QCOMPARE(w.Command1->text(), QString("Co&ntinuous"));
        QCOMPARE(w.Timer1.interval(), 1000);
        QCOMPARE(w.HScroll1->value(), 1000);
        QCOMPARE(w.Label1->text(), QString("Delay: 1.0 sec."));
        QVERIFY(!w.HScroll1->isEnabled());
        QVERIFY(w.Label2->isVisible());
        for (int i = 0; i <= 10; ++i) QVERIFY(w.but[i]->isEnabled());
        QCOMPARE(w.countdown(), 121);

        // Quitting continuous mode reports no score.
        w.Command1->click();
        fx.boxes.clear();
        w.but[11]->click();
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(w.isHidden());
        QVERIFY(!w.continuous());
    }

    void the_staff_keeps_clear_of_the_screen_edges() {
        // The drill covers the screen; its staff, clef, notes and texts keep
        // clear of the edges on screens of both shapes.
        test::UiFixture fx;
        SightReadDrillWindow& w = sr_drill_treble();
        w.show_drill();
        for (QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(640, 480)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            for (int i = 0; i < 11; ++i) answer_right(w);  // a whole line, and on into the next
            w.timer_tick();
            const QString fault = test::margin_fault(*w.canvas(), 2);
            QVERIFY2(fault.isEmpty(), qPrintable(QString("%1x%2: %3").arg(size.width()).arg(size.height()).arg(fault)));
        }
        w.but[11]->click();  // Quit: OK, then the score
        QVERIFY(w.isHidden());
    }

    void a_run_left_for_continuous_mode_reports_its_notes() {
        test::UiFixture fx;
        std::vector<BoxMoment> seen;
        std::deque<int> answers;
        SightReadDrillWindow w(false);
        watch_boxes(w, seen, answers);
        w.show_drill();
        w.resize(1016, 680);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto type = [&](int letter) { QTest::keyClick(&w, Qt::Key(Qt::Key_A + letter)); };

        // Switching with nothing answered ends nothing worth a word.
        w.Command1->click();
        w.Command1->click();
        QVERIFY(seen.empty());

        // Two right answers (one typed, the keys of the letters answer too) and a
        // wrong one, then continuous mode: the run is reported as it ends.
        type(letter_of(w));
        answer_right(w);
        type((letter_of(w) + 2) % 7);
        QCOMPARE(w.score(), 2);
        QCOMPARE(session().counters.treble_attempts, 3);
        w.Command1->click();
        QVERIFY(w.continuous());
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen[0].request.text, QString("Congratulations, this is a new best:\n\n      2 notes answered correctly."));
        QVERIFY(!seen[0].timer_running);
        QCOMPARE(app_settings().drill_best_treble, std::int16_t(2));
        // Letters answer nothing while the notes walk by.
        type(letter_of(w));
        QCOMPARE(session().counters.treble_attempts, 3);

        // Back to a new timed run: Quit reports the notes of that run.
        seen.clear();
        w.Command1->click();
        QVERIFY(seen.empty());
        type(letter_of(w));
        w.but[11]->click();
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[1].request.text, QString("Sorry, this is not a new best:\n\n      1 notes answered correctly."));
        QVERIFY(w.isHidden());
    }

    void the_menu_command_shows_a_window_of_its_own() {
        test::UiFixture fx;
        auto main = test::started_main_window();
        QAction* item = main->menu_item("bass_sight_read_drill");
        QVERIFY(item && item->isEnabled());
        item->trigger();
        SightReadDrillWindow& w = sr_drill_bass();
        QVERIFY(w.isVisible());
        // It covers the screen, like the maximised window it is.
        QVERIFY(w.width() >= 600 && w.height() >= 400);
        QVERIFY(!w.parentWidget());
        QVERIFY(main->mdi_area()->subWindowList().isEmpty());
        QVERIFY(!item->isEnabled());
        QVERIFY(main->menu_item("treble_sight_read_drill")->isEnabled());
        w.but[11]->click();  // OK to the quit question, then the score
        QVERIFY(w.isHidden());
        QVERIFY(item->isEnabled());
        // Shown again it is the same window, starting afresh.
        item->trigger();
        QCOMPARE(&sr_drill_bass(), &w);
        QVERIFY(w.isVisible());
        QCOMPARE(w.countdown(), 121);
        w.but[11]->click();
    }
};

QTEST_MAIN(SrDrillTest)
#include "test_sr_drill.moc"
