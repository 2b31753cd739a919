// SPDX-License-Identifier: GPL-3.0-or-later
// The drive game, played through its controls on the test clock: whole games in
// each clef, the labels, the bumps and the lost notes, and the car dragged with
// the mouse.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <functional>

#include "core/notation.h"
#include "games/demo_game.h"
#include "games/game_common.h"
#include "games/hall_of_fame.h"
#include "games/note_game.h"
#include "platform/window_helpers.h"
#include "platform/media_device.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "game_test_support.h"
#include "ui_test_support.h"

using namespace cn;
using namespace cn::test;

class DriveGameTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(11);
        hall_of_fame_table() = 0;
    }

    void a_whole_drive_game_in_each_clef() {
        for (const bool bass : {true, false}) {
            test::UiFixture fx;
            Boxes boxes(fx);
            init();
            app_settings().drive_obstacle_count = 15;
            fx.on_modal = [&](QDialog& d) {
                d.show();
                if (auto* fame = qobject_cast<HallOfFameWindow*>(&d)) {
                    fame->flag_clicked(bass ? 8 : 21);
                    save_shot(d, bass ? "hall_of_fame_drive_bass" : "hall_of_fame_drive_treble");
                }
                return int(QDialog::Accepted);
            };
            auto* w = new DemoGameWindow(bass);
            QPointer<DemoGameWindow> alive(w);
            w->open_in_main_window();
            QCOMPARE(w->windowTitle(), bass ? QString("Bass Note Drive Game") : QString("Treble Note Drive Game"));

            // The opening drive: nothing to play with until the car has crossed.
            QVERIFY(w->Timer2.isActive());
            QVERIFY(!w->Timer1.isActive());
            QVERIFY(!w->alphabet[0]->isVisible());
            QVERIFY(!w->obstacle[0]->isVisible());
            w->drive_intro_tick();
            QCOMPARE(played_wave(), QString("car.wav"));
            QCOMPARE(played_midi(), QString("carrun.mid"));
            int intro = 1;
            while (w->Timer2.isActive() && intro < 100) {
                w->drive_intro_tick();
                ++intro;
            }
            QCOMPARE(intro, (641 + 35) / 16 + 1);
            QVERIFY(!w->drive_away->isVisible());
            QVERIFY(w->Timer1.isActive() && w->movment_timer.isActive());
            for (int i = 0; i < 7; ++i) QVERIFY(w->alphabet[i]->isVisible());
            for (int i = 0; i < 15; ++i) QVERIFY(w->obstacle[i]->isVisible());
            QVERIFY(w->note_speed->isVisible() && w->Command2->isVisible() && w->but[10]->isVisible());
            // Coming back to the window does not drive again.
            w->deactivate();
            QVERIFY(!w->Timer1.isActive() && !w->movment_timer.isActive());
            w->activate();
            QVERIFY(!w->Timer2.isActive() && !w->drive_away->isVisible());
            QVERIFY(w->Timer1.isActive() && w->movment_timer.isActive());

            // The speed bars run from slow (left) to fast (right): their right arrow
            // and the trough right of the thumb make the game faster.
            QScrollBar* bar = w->note_speed;
            const int arrow = bar->height() / 2;
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - arrow, arrow));
            QCOMPARE(bar->value(), 950);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(arrow, arrow));
            QCOMPARE(bar->value(), 1000);
            QTest::mouseClick(w->movement_speed, Qt::LeftButton, {}, QPoint(arrow + 2, arrow));
            QCOMPARE(w->movement_speed->value(), 150 + 250);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3 * arrow, arrow));
            QCOMPARE(bar->value(), 800);
            QCOMPARE(app_settings().drive_note_speed, 800);

            // Quick notes: note speed 300 is named "Fastest" but scores as Fast.
            w->note_speed->setValue(300);
            QCOMPARE(app_settings().drive_note_speed, 300);
            QCOMPARE(w->state.points, game_points(speed_fast, 0));

            drive_step(*w, fx);
            QCOMPARE(w->state.clock.seconds_left, 119);
            QVERIFY(w->note_face->isVisible());
            rescue_by_car(*w);
            QVERIFY(w->car_at_note());
            QCOMPARE(w->state.score, 2 * game_points(speed_fast, 0).correct);
            QVERIFY(!w->movment_timer.isActive());
            drive_step(*w, fx);
            QCOMPARE(w->last_outcome(), 1);
            // Driven up to the top of the field, and gone with the note.
            QVERIFY(w->rocket_top >= 0 && w->rocket_top < 64);
            QVERIFY(!w->rocket->isVisible() && !w->note_face->isVisible());
            for (int i = 0; i < 15; ++i) QVERIFY(w->obstacle[i]->isVisible());
            drive_step(*w, fx);
            QVERIFY(w->movment_timer.isActive());
            if (!bass) save_shot(*w, "drive_game_treble_new_note");

            boxes.play_again = {platform::answer_yes};
            play_drive_game(*w, fx, boxes);
            QVERIFY(alive);
            const auto* expired = boxes.find("Your Time Has Expired!");
            QVERIFY(expired);
            QCOMPARE(expired->title, QString("Note Drive Game"));
            QCOMPARE(boxes.find("Would you like to Play Again ?")->title, QString("Note Drive Game"));
            const int table = bass ? fame_drive_bass : fame_drive_treble;
            QVERIFY(app_settings().hall_of_fame[table][0].score > 10 * 2 * game_points(speed_fast, 0).correct);
            QCOMPARE(app_settings().hall_of_fame[bass ? fame_drive_treble : fame_drive_bass][0].score, 0);

            // Play again in the same window, then end by Quit.
            QCOMPARE(w->state.clock.seconds_left, 120);
            QCOMPARE(w->Timer1.interval(), 300);
            drive_step(*w, fx);
            QCOMPARE(w->state.score, 0);
            w->but[7]->click();
            QVERIFY(!alive || !w->isVisible());
            QCOMPARE(boxes.count("This will end your Note Drive Game session."), 0);
            QCOMPARE(boxes.missing_pictures(), 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void drive_labels_bumps_and_lost_notes() {
        test::UiFixture fx;
        Boxes boxes(fx);
        app_settings().drive_obstacle_count = 3;
        std::unique_ptr<DemoGameWindow> w(open_drive(false));
        QCOMPARE(w->obstacles_shown(), 3);
        QVERIFY(w->obstacle[2]->isVisible() && !w->obstacle[3]->isVisible());
        // Note speed 1000 (the first value) scores as Slowest.
        QCOMPARE(w->Timer1.interval(), 1000);
        QCOMPARE(w->state.points, game_points(speed_slowest, 0));
        drive_step(*w, fx);

        // A wrong label costs the wrong value; the right one twice costs it too.
        const int right = w->state.letter - 'A';
        QTest::mouseClick(w->alphabet[(right + 3) % 7], Qt::LeftButton);
        QCOMPARE(w->state.score, 0);
        QCOMPARE(session().counters.treble_attempts, 1);
        w->state.score = 500;
        QTest::mouseClick(w->alphabet[right], Qt::LeftButton);
        QCOMPARE(w->state.score, 550);
        QCOMPARE(played_wave(), QString("car.wav"));
        QCOMPARE(w->rocket_left, answer_place_x);
        QCOMPARE(w->rocket_top, answer_place_y);
        QVERIFY(w->rocket->isVisible());
        QTest::mouseClick(w->alphabet[right], Qt::LeftButton);
        QCOMPARE(w->state.score, 525);
        QCOMPARE(session().counters.treble_correct, 1);

        // Bumping a sign: armed by the bare window, once per arming.
        w->drag_over(w->obstacle[1], QPointF());
        QCOMPARE(w->state.score, 525);
        w->drag_over(w->canvas(), QPointF(300, 300));
        w->drag_over(w->obstacle[1], QPointF());
        QCOMPARE(w->state.score, 510);
        QCOMPARE(w->rocket_left, w->obstacle_places[1].left + 16);
        QCOMPARE(w->rocket_top, w->obstacle_places[1].top + 16);
        w->drag_over(w->obstacle[1], QPointF());
        QCOMPARE(w->state.score, 510);
        // A drop on the window puts the car there.
        w->drop(w->canvas(), QPointF(200, 250));
        QCOMPARE(w->rocket_left, 184);
        QCOMPARE(w->rocket_top, 234);

        // Not dropped on the note: it crashes into the clef without points.
        int steps = 0;
        while (w->last_outcome() == 0 && steps < 100) {
            drive_step(*w, fx);
            ++steps;
        }
        QCOMPARE(w->last_outcome(), 2);
        QCOMPARE(played_wave(), QString("hit.wav"));
        QVERIFY(!w->note_face->isVisible());
        QCOMPARE(w->state.score, 510);
        drive_step(*w, fx);  // the next note follows at once
        QCOMPARE(w->note_x, 620);
        QVERIFY(!w->rocket->isVisible());
        QVERIFY(w->answers_allowed());

        // The scroll bars: number of signs and their speed are stored.
        w->obstacle_number->setValue(15);
        QCOMPARE(w->obstacles_shown(), 15);
        QCOMPARE(app_settings().drive_obstacle_count, 15);
        w->movement_speed->setValue(2000);
        QCOMPARE(w->movment_timer.interval(), 2000);
        QCOMPARE(app_settings().drive_movement_speed, 2000);
        w->note_speed->setValue(950);
        QCOMPARE(w->state.points, game_points(speed_slowest, 0));

        // The signs move by 32 and 34 units a step and turn at the bounds.
        const auto before = w->obstacle_places;
        w->move_obstacles();
        for (int i = 0; i < 15; ++i) {
            Obstacle o = before[i];
            move_obstacle(o);
            QCOMPARE(w->obstacle_places[i], o);
        }
        w->scramble_obstacles();
        for (const Obstacle& o : w->obstacle_places) {
            QVERIFY(o.top >= obstacle_top_bound && o.top < obstacle_bottom_bound);
            QVERIFY(o.left >= obstacle_left_bound && o.left < obstacle_right_bound);
        }
    }

    void the_car_is_dragged_with_the_mouse() {
        test::UiFixture fx;
        Boxes boxes(fx);
        app_settings().drive_obstacle_count = 1;
        std::unique_ptr<DemoGameWindow> w(open_drive(true));
        drive_step(*w, fx);
        w->label_clicked(w->state.letter - 'A');
        // Keep the sign out of the way.
        w->canvas()->move_to(w->obstacle[0], 65, 48);
        w->obstacle_places[0] = {65, 48, 0};
        const QPoint car = w->rocket->rect().center();
        const QPoint on_note = w->rocket->mapFrom(w->canvas(), w->note_face->geometry().center());
        QTest::mousePress(w->rocket, Qt::LeftButton, {}, car);
        QVERIFY(w->dragging());
        QTest::mouseMove(w->rocket, on_note);
        QTest::mouseRelease(w->rocket, Qt::LeftButton, {}, on_note);
        QVERIFY(!w->dragging());
        QVERIFY(w->car_at_note());
        QCOMPARE(w->rocket_left, w->note_x + 11);
        save_shot(*w, "drive_game_bass_car_on_note");
    }

};

QTEST_MAIN(DriveGameTest)
#include "test_drive_game.moc"
