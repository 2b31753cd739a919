// SPDX-License-Identifier: GPL-3.0-or-later
// The note game, played through its controls on the test clock: whole two-minute
// games in each clef to the hall of fame, the rocket's aim, the bonus and penalty
// faces, Quit, Skip, Help and Setup.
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

class NoteGameTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(11);
        hall_of_fame_table() = 0;
    }

    void a_whole_note_game_in_each_clef_to_the_hall_of_fame_and_play_again() {
        for (const bool bass : {false, true}) {
            test::UiFixture fx;
            Boxes boxes(fx);
            init();
            app_settings().user_level = bass ? level_advanced : level_novice;
            QString hall_heading, tune_at_entry;
            int shown_table = -1;
            fx.on_modal = [&](QDialog& d) {
                if (auto* fame = qobject_cast<HallOfFameWindow*>(&d)) {
                    d.show();
                    hall_heading = QString::fromStdString(fame->heading());
                    shown_table = fame->shown_table();
                    tune_at_entry = played_midi();
                    save_shot(d, bass ? "hall_of_fame_note_bass" : "hall_of_fame_note_treble");
                }
                return int(QDialog::Accepted);
            };
            auto* w = new NoteGameWindow(bass, speed_fastest);
            QPointer<NoteGameWindow> alive(w);
            w->open_in_main_window();
            QCOMPARE(w->windowTitle(), QString("Note Game"));
            QVERIFY(w->but[7]->isVisible());
            QCOMPARE(w->but[0]->text(), QString("A"));

            // The clock shows 120 before the first step and 119 right after it.
            QCOMPARE(w->state.clock.seconds_left, 120);
            note_step(*w, fx);
            QCOMPARE(w->state.clock.seconds_left, 119);
            QCOMPARE(w->note_x, 620);
            QVERIFY(w->note_face->isVisible());
            QCOMPARE(played_midi(), QString("TICK1.MID"));

            boxes.play_again = {platform::answer_yes};
            const int steps = play_note_game(*w, fx, boxes, true);
            QVERIFY(alive);
            QVERIFY(steps > 100);
            const auto* expired = boxes.find("Your Time Has Expired!");
            QVERIFY(expired);
            QCOMPARE(expired->title, QString("Note Game"));
            QCOMPARE(expired->icon, platform::Icon::critical);
            const auto* again = boxes.find("Would you like to Play Again ?");
            QCOMPARE(again->title, QString("Note Game"));
            QCOMPARE(again->icon, platform::Icon::question);

            // Every note was blasted off; the result tops the table.
            const int table = bass ? fame_note_bass : fame_note_treble;
            const HallOfFameEntry best = app_settings().hall_of_fame[table][0];
            QVERIFY(best.score > 0);
            QCOMPARE(best.name, std::string());
            QCOMPARE(shown_table, table);
            QCOMPARE(tune_at_entry, QString("hall_of.mid"));
            QCOMPARE(hall_heading, bass ? QString("Note Game Hall of Fame - Bass ")
                                        : QString("Note Game Hall of Fame - Treble "));
            const int per_note = 2 * game_points(speed_fastest, app_settings().user_level).correct;
            QVERIFY(best.score >= 10 * per_note);
            QCOMPARE(session().counters.treble_correct > 0, !bass);
            QCOMPARE(session().counters.bass_correct > 0, bass);

            // Play again: the same window and speed, a fresh clock.
            QCOMPARE(w->Timer1.interval(), speed_fastest);
            QCOMPARE(w->state.clock.seconds_left, 120);
            note_step(*w, fx);
            QCOMPARE(w->state.score, 0);
            QCOMPARE(w->state.clock.seconds_left, 119);

            // The second game is not played: no points, nothing enters; No closes
            // the window without the quit question.
            const int modals = int(fx.modals.size());
            play_note_game(*w, fx, boxes, false);
            QCOMPARE(int(fx.modals.size()), modals);
            QVERIFY(!alive || !w->isVisible());
            QCOMPARE(boxes.count("This will end your Note Game session."), 0);
            QCOMPARE(boxes.missing_pictures(), 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void rocket_aim_misses_and_lost_notes() {
        test::UiFixture fx;
        Boxes boxes(fx);
        NoteGameWindow w(false, speed_fastest);
        w.open_in_main_window();
        note_step(w, fx);

        // The right button does nothing before the note is named.
        QTest::mousePress(w.canvas(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!w.state.launched);
        QVERIFY(!w.rocket->isVisible());

        // An unanswered note reaches the clef on its 29th step: 8.7 s at Fastest.
        int steps = 1;
        while (w.last_outcome() == 0 && steps < 100) {
            note_step(w, fx);
            ++steps;
        }
        QCOMPARE(steps, 29);
        QCOMPARE(w.last_outcome(), 2);
        QCOMPARE(played_wave(), QString("hit.wav"));
        QCOMPARE(w.state.score, 0);

        // A second letter after the right answer costs the wrong value; the
        // right letter's button stays disabled for this note.
        note_step(w, fx);
        set_game_points(w);
        const GamePoints p = w.state.points;
        const int right = w.state.letter - 'A';
        w.but[right]->click();
        QVERIFY(!w.but[right]->isEnabled());
        QCOMPARE(w.state.score, p.correct);
        QVERIFY(w.rocket->isVisible());
        QCOMPARE(played_midi(), QString("TICK1.MID"));
        note_step(w, fx);
        QCOMPARE(played_midi(), QString("TICK2.MID"));
        const double waited = fx.clock->total_waited();
        w.but[(right + 1) % 7]->click();
        QCOMPARE(w.state.score, p.correct + p.wrong);
        QVERIFY(fx.clock->total_waited() - waited >= 1.2 - 1e-9);  // the faces shook their heads

        // A rocket fired far from the note flies past it; the note is lost on
        // the step at which the rocket's top is above the note's top.
        w.drop(w.canvas(), QPointF(w.note_x - 300, 340));
        QCOMPARE(w.rocket_top, answer_place_y);
        QTest::mousePress(w.rocket, Qt::RightButton);
        QVERIFY(w.state.launched);
        int flying = 0;
        while (w.last_outcome() == 0 && flying < 40) {
            note_step(w, fx);
            ++flying;
            if (flying == 1) {
                QVERIFY(w.cloud->isVisible());
                QCOMPARE(played_midi(), QString("TICK3.MID"));
            }
        }
        QCOMPARE(w.last_outcome(), 2);
        QVERIFY(w.rocket_top < w.note.face_top);
        QVERIFY(w.rocket_top + rocket_climb >= w.note.face_top);
        QCOMPARE(w.state.score, p.correct + p.wrong);  // a lost note costs nothing
        QVERIFY(w.state.new_note_wanted);
        QCOMPARE(w.last_answer, right);
        note_step(w, fx);
        QVERIFY(w.but[right]->isEnabled());  // back for the next note
    }

    void rocket_under_the_note_detonates_and_flashes() {
        test::UiFixture fx;
        Boxes boxes(fx);
        NoteGameWindow w(true, speed_slowest);
        w.open_in_main_window();
        note_step(w, fx);
        rescue_note(w);
        QVERIFY(w.state.launched);
        const int before = w.state.score;
        int steps = 0;
        while (w.last_outcome() == 0 && steps < 40) {
            note_step(w, fx);
            ++steps;
            if (steps == 3) save_shot(w, "note_game_bass_mid_play");
        }
        QCOMPARE(w.last_outcome(), 1);
        QCOMPARE(w.state.score, before + w.state.points.correct);
        QCOMPARE(played_midi(), QString("8noterwd.mid"));
        // The note went up to the top of the field with the rocket under it, and is
        // gone (the band above holds the points and the clock).
        QVERIFY(w.rocket_top >= 0 && w.rocket_top < 30 + w.note.face_height);
        QVERIFY(!w.note_face->isVisible() && !w.rocket->isVisible());
        // The flash cleared the window and the staff was drawn again.
        QCOMPARE(w.surface().back_colour(), palette_colour(1));
        QVERIFY(w.points[0]->isVisible());
    }

    void bonus_and_penalty_faces() {
        test::UiFixture fx;
        Boxes boxes(fx);
        NoteGameWindow w(false, speed_slow);
        w.open_in_main_window();
        note_step(w, fx);
        const GamePoints p = w.state.points;

        // Steps until both faces have shown themselves (1 in 40 a step each);
        // the note is skipped whenever it would reach the clef.
        bool penalty_seen = false;
        for (int i = 0; i < 2000 && !penalty_seen; ++i) {
            note_step(w, fx);
            penalty_seen = w.penalty_face->isVisible();
            if (w.note_x <= 100) w.but[8]->click();
        }
        QVERIFY(penalty_seen);
        QVERIFY(w.state.penalty_enabled);
        QVERIFY(!w.state.penalty_armed);

        // Not clicked: the right answer takes one unit off and onto the penalty total.
        w.state.score = 1000;
        w.state.bonus_enabled = false;
        w.but[w.state.letter - 'A']->click();
        QCOMPARE(w.state.score, 1000 - p.unit + p.correct);
        QCOMPARE(w.state.penalty_total, p.unit);
        QVERIFY(!w.penalty_face->isVisible());
        QVERIFY(!w.state.penalty_enabled);
        QVERIFY(w.state.penalty_armed && w.state.bonus_armed);  // armed again for the rest of the note

        // Clicking the penalty face first avoids it; clicking the bonus face earns one.
        w.but[8]->click();
        note_step(w, fx);
        w.penalty_face->show();
        w.state.penalty_enabled = true;
        QTest::mouseClick(w.penalty_face, Qt::LeftButton);
        QVERIFY(!w.penalty_face->isVisible());
        QVERIFY(!w.state.penalty_enabled);
        w.bonus_face->show();
        QTest::mouseClick(w.bonus_face, Qt::LeftButton);
        QVERIFY(w.state.bonus_enabled);
        QVERIFY(!w.bonus_face->isVisible());
        const int score = w.state.score;
        w.but[w.state.letter - 'A']->click();
        QCOMPARE(w.state.score, score + p.unit + p.correct);
        QCOMPARE(w.state.penalty_total, p.unit);
        QCOMPARE(w.state.bonus_total, p.unit);
        // The bonus counter shows the total in digit pictures.
        QCOMPARE(w.bonus[0]->pixmap().cacheKey(), w.digit[counter_digit(p.unit, 0)].cacheKey());
        QCOMPARE(w.bonus[1]->pixmap().cacheKey(), w.digit[counter_digit(p.unit, 1)].cacheKey());
        // Faces leave at the end of the note.
        w.bonus_face->show();
        w.but[8]->click();
        note_step(w, fx);
        QVERIFY(!w.bonus_face->isVisible());
    }

    void quit_enters_the_hall_of_fame_and_closes_without_the_question() {
        test::UiFixture fx;
        Boxes boxes(fx);
        auto* w = new NoteGameWindow(false, speed_fast);
        QPointer<NoteGameWindow> alive(w);
        w->open_in_main_window();
        note_step(*w, fx);
        w->but[w->state.letter - 'A']->click();
        const int score = w->state.score;
        QVERIFY(score > 0);
        // Counters hidden: Quit shows them again.
        w->Command1->click();
        QVERIFY(!w->points[0]->isVisible());
        w->but[7]->click();
        QVERIFY(!alive || !w->isVisible());
        QCOMPARE(fx.modals.size(), std::size_t(1));
        QCOMPARE(app_settings().hall_of_fame[fame_note_treble][0].score, score);
        QCOMPARE(boxes.count("This will end your Note Game session."), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Closing another way asks; Cancel keeps the game.
        NoteGameWindow other(true, speed_fast);
        other.open_in_main_window();
        boxes.quit_answer = platform::answer_cancel;
        QVERIFY(!other.close());
        const auto* q = boxes.find("This will end your Note Game session.");
        QVERIFY(q);
        QCOMPARE(q->title, QString("Quit Note Game"));
        QVERIFY(other.isVisible());
        boxes.quit_answer = platform::answer_ok;
    }

    void skip_help_and_setup_costs() {
        test::UiFixture fx;
        Boxes boxes(fx);
        app_settings().user_level = level_advanced;
        NoteGameWindow w(false, speed_fastest);
        w.open_in_main_window();
        fx.on_modal = [](QDialog&) { return int(QDialog::Accepted); };
        note_step(w, fx);
        w.state.score = 1000;
        w.but[8]->click();  // skip before answering
        QCOMPARE(w.state.score, 840);
        QCOMPARE(session().counters.treble_attempts, 1);
        note_step(w, fx);
        w.but[w.state.letter - 'A']->click();
        QCOMPARE(w.state.score, 1040);
        w.but[8]->click();  // skip after answering
        QCOMPARE(w.state.score, 980);
        w.but[10]->click();  // help
        QCOMPARE(w.state.score, 920);
        app_settings().user_level = level_novice;
        w.but[9]->click();   // setup: the points follow the new level
        QCOMPARE(w.state.points.correct, 170);
    }

};

QTEST_MAIN(NoteGameTest)
#include "test_note_game.moc"
