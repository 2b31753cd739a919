// SPDX-License-Identifier: GPL-3.0-or-later
// The drive game, the note game and the hall of fame, played through their
// controls on the test clock: whole two-minute games to the time-up box, the
// bonus and penalty faces, Quit, and the menu commands around them.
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
#include "ui_test_support.h"

using namespace cn;
using platform::MessageBoxRequest;

namespace {

using cn::test::save_shot;

// Answers the boxes by their text: the Play Again question from a script (No
// when the script is empty), every other box with OK or Yes. Every box is kept.
struct Boxes {
    explicit Boxes(test::UiFixture& fx) : fx(fx) {
        platform::set_message_box_hook([this](const MessageBoxRequest& r) {
            this->fx.boxes.push_back(r);
            if (r.text == "Would you like to Play Again ?") {
                ++play_again_asked;
                if (play_again.empty()) return platform::answer_no;
                const int a = play_again.front();
                play_again.pop_front();
                return a;
            }
            if (r.text.startsWith("This will end your")) return quit_answer;
            return r.buttons == platform::Buttons::yes_no ? platform::answer_yes : platform::answer_ok;
        });
    }
    int count(const QString& text) const {
        int n = 0;
        for (const auto& b : fx.boxes) n += b.text == text;
        return n;
    }
    // Pictures that could not be loaded are told in a box.
    int missing_pictures() const {
        int n = 0;
        for (const auto& b : fx.boxes) n += b.text.contains("could not be loaded");
        return n;
    }
    const MessageBoxRequest* find(const QString& text) const {
        for (const auto& b : fx.boxes)
            if (b.text == text) return &b;
        return nullptr;
    }
    test::UiFixture& fx;
    std::deque<int> play_again;
    int play_again_asked = 0;
    int quit_answer = platform::answer_ok;
};

QString played_midi() { return QFileInfo(midi_device().FileName).fileName(); }
QString played_wave() { return QFileInfo(wave_device().FileName).fileName(); }

// ---- note game helpers ----

void note_step(NoteGameWindow& w, test::UiFixture& fx) {
    fx.clock->advance(w.Timer1.interval() / 1000.0);
    w.note_game_tick();
}

// Names the note and fires the rocket from the place where it meets the note.
void rescue_note(NoteGameWindow& w) {
    w.but[w.state.letter - 'A']->click();
    const int bottom = w.note.face_top + w.note.face_height;
    const int steps = (answer_place_y - bottom + rocket_climb - 1) / rocket_climb;
    const int meet_x = w.note_x - steps * note_step_x;
    w.drag_over(w.canvas(), QPointF(meet_x + 26, 340));
    w.drop(w.canvas(), QPointF(meet_x + 26, 340));  // the rocket's left is 16 left of the pointer
    QTest::mousePress(w.canvas(), Qt::RightButton, {}, QPoint(5, 5));
}

// Plays until the time-up question has been answered; rescues every note when
// asked. Gives the steps taken.
int play_note_game(NoteGameWindow& w, test::UiFixture& fx, const Boxes& boxes, bool rescue) {
    const int asked = boxes.play_again_asked;
    int steps = 0;
    QPointer<NoteGameWindow> alive(&w);
    while (alive && boxes.play_again_asked == asked && steps < 5000) {
        note_step(w, fx);
        ++steps;
        if (alive && rescue && !w.state.answered && !w.state.new_note_wanted && boxes.play_again_asked == asked)
            rescue_note(w);
    }
    return steps;
}

// ---- drive game helpers ----

DemoGameWindow* open_drive(bool bass) {
    auto* w = new DemoGameWindow(bass);
    w->open_in_main_window();
    // The opening drive, to its end.
    for (int i = 0; i < 100 && w->Timer2.isActive(); ++i) w->drive_intro_tick();
    return w;
}

void drive_step(DemoGameWindow& w, test::UiFixture& fx) {
    fx.clock->advance(w.Timer1.interval() / 1000.0);
    w.drive_game_tick();
}

void rescue_by_car(DemoGameWindow& w) {
    w.label_clicked(w.state.letter - 'A');
    w.drag_over(w.canvas(), QPointF(300, 360));
    w.drop(w.note_face, QPointF());
}

int play_drive_game(DemoGameWindow& w, test::UiFixture& fx, const Boxes& boxes) {
    const int asked = boxes.play_again_asked;
    int steps = 0;
    QPointer<DemoGameWindow> alive(&w);
    while (alive && boxes.play_again_asked == asked && steps < 5000) {
        drive_step(w, fx);
        ++steps;
        if (alive && !w.state.answered && !w.state.new_note_wanted && boxes.play_again_asked == asked)
            rescue_by_car(w);
    }
    return steps;
}

// ---- sprites and the controls they must keep off ----

// The controls that stay put and the sprites that move, of a note or drive game.
struct GameParts {
    std::vector<QWidget*> fixed, moving;
};
GameParts parts_of(GameWindow& w) {
    GameParts p;
    for (QLabel* l : w.points) p.fixed.push_back(l);
    for (auto* group : {&w.bonus, &w.penalty, &w.clock})
        for (QLabel* l : *group) p.fixed.push_back(l);
    p.fixed.push_back(w.clock_image);
    p.fixed.push_back(w.Command1);
    for (QPushButton* b : w.but) p.fixed.push_back(b);
    p.moving = {w.note_face, w.rocket, w.cloud};
    for (QLabel* l : w.line_) p.moving.push_back(l);
    if (auto* d = qobject_cast<DemoGameWindow*>(&w)) {
        p.fixed.push_back(d->Command2);
        for (QLabel* l : d->alphabet) p.fixed.push_back(l);
        for (QWidget* bar : {d->movement_speed, d->note_speed, d->obstacle_number}) p.fixed.push_back(bar);
        for (QLabel* o : d->obstacle) p.moving.push_back(o);
        p.moving.push_back(d->drive_away);
    }
    return p;
}

// Counts the places (in game units) where a shown sprite covers a shown control,
// and where a bonus or penalty face covers a digit or a button; names the first few.
struct OverlapCheck {
    int checks = 0, overlaps = 0;
    QString first;
    void operator()(GameWindow& w, const QString& when) {
        ++checks;
        const GameParts p = parts_of(w);
        const platform::Canvas& c = *w.canvas();
        auto report = [&](QWidget* a, QWidget* b) {
            if (!a->isVisible() || !b->isVisible() || !c.placement(a).intersects(c.placement(b))) return;
            if (overlaps++ < 4)
                first += QString("%1: %2 at (%3, %4) over %5 at (%6, %7)")
                            .arg(when, a->metaObject()->className())
                            .arg(c.placement(a).left()).arg(c.placement(a).top())
                            .arg(b->metaObject()->className())
                            .arg(c.placement(b).left()).arg(c.placement(b).top()) + "; ";
        };
        for (QWidget* m : p.moving)
            for (QWidget* f : p.fixed) report(m, f);
    }
    // The bonus and penalty faces stand still; wherever they show, they cover no digit or button.
    void faces(GameWindow& w, const QString& when) {
        const platform::Canvas& c = *w.canvas();
        for (QWidget* face : {static_cast<QWidget*>(w.bonus_face), static_cast<QWidget*>(w.penalty_face)})
            for (QWidget* f : parts_of(w).fixed)
                if (f->isVisible() && c.placement(face).intersects(c.placement(f)) && overlaps++ < 4)
                    first += when + ": a face over " + f->metaObject()->className() + "; ";
    }
};

std::unique_ptr<MainWindow> started_main_window() {
    app_settings().show_music_entry_screen = flag_false;
    auto w = std::make_unique<MainWindow>();
    w->load();
    w->show_toolbar();
    w->resize(1024, 768);
    w->show();
    return w;
}

}  // namespace

class GamesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app_settings() = AppSettings();
        session() = SessionState();
        session().random.seed(11);
        hall_of_fame_table() = 0;
    }

    // ---- note game ----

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
            QCOMPARE(w->but[0]->text(), QString("&A"));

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

    // ---- drive game ----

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

    void controls_stay_inside_small_and_wide_windows() {
        test::UiFixture fx;
        Boxes boxes(fx);
        app_settings().drive_obstacle_count = 15;
        std::unique_ptr<DemoGameWindow> drive(open_drive(false));
        NoteGameWindow note(true, speed_fast);
        note.open_in_main_window();
        note_step(note, fx);
        for (QSize size : {QSize(1920, 1000), QSize(632, 400)}) {
            for (GameWindow* w : {static_cast<GameWindow*>(drive.get()), static_cast<GameWindow*>(&note)}) {
                w->resize(size);
                QCoreApplication::processEvents();
                const QRect inside = w->canvas()->rect();
                for (QWidget* c : w->canvas()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (!c->isVisible() || c == w->note_face) continue;  // the note enters from the right edge
                    QVERIFY2(inside.contains(c->geometry()), qPrintable(c->metaObject()->className()));
                }
                // Letters fit their buttons and labels.
                const QPushButton* b = w->but[7];
                QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->width());
                QVERIFY(b->fontMetrics().height() < b->height());
                save_shot(*w, QString("%1_%2x%3").arg(w == &note ? "note_game" : "drive_game")
                                  .arg(size.width()).arg(size.height()));
            }
        }
        for (QLabel* l : drive->alphabet)
            QVERIFY(l->fontMetrics().boundingRect(l->text()).height() <= l->height());
    }

    void moving_sprites_keep_off_the_counters_clock_and_buttons() {
        // At each screen class, whole stretches of both games at the widest note
        // range: notes from the top ledger lines to the bottom ones, rockets and
        // cars rescuing them up the window, fifteen road signs roaming.
        struct Screen { QSize size; bool wide; };
        for (const Screen screen : {Screen{{640, 480}, false}, Screen{{800, 600}, true}, Screen{{1024, 768}, true}}) {
            const QString where = QString("%1x%2").arg(screen.size.width()).arg(screen.size.height());
            test::UiFixture fx;
            Boxes boxes(fx);
            init();
            platform::set_screen_size_override(screen.size);
            session().screen_width = screen.size.width();
            session().wide_layout = screen.wide;
            app_settings().user_level = level_advanced;
            app_settings().drive_obstacle_count = obstacle_total;
            app_settings().drive_note_speed = speed_fastest;
            // At time-up each game plays again in the same window.
            boxes.play_again = std::deque<int>(8, platform::answer_yes);
            OverlapCheck check;
            GameWindow* current = nullptr;
            // Each step of a fly-away or a drive-away ends in a wait.
            fx.watching->on_wait = [&] {
                if (current) check(*current, where + " during a pause");
            };
            for (const bool bass : {false, true}) {
                NoteGameWindow note(bass, speed_fastest);
                note.open_in_main_window();
                note.resize(screen.size);
                current = &note;
                check.faces(note, where + " note game");
                for (int step = 0; step < 200; ++step) {
                    note_step(note, fx);
                    check(note, where + " note game");
                    if (!note.state.answered && !note.state.new_note_wanted && step % 3 != 2) rescue_note(note);
                }
                std::unique_ptr<DemoGameWindow> drive(open_drive(bass));
                drive->resize(screen.size);
                current = drive.get();
                check.faces(*drive, where + " drive game");
                for (int step = 0; step < 200; ++step) {
                    drive_step(*drive, fx);
                    drive->move_obstacles();
                    check(*drive, where + " drive game");
                    if (!drive->state.answered && !drive->state.new_note_wanted && step % 3 != 2)
                        rescue_by_car(*drive);
                }
                current = nullptr;
                fx.watching->on_wait = {};
            }
            platform::set_screen_size_override(QSize());
            QVERIFY(check.checks > 800);
            QVERIFY2(check.overlaps == 0, qPrintable(QString::number(check.overlaps) + " overlaps; " + check.first));
        }
    }

    // ---- hall of fame and menus ----

    void hall_of_fame_window_and_reset() {
        test::UiFixture fx;
        Boxes boxes(fx);
        {
            HallOfFameWindow w;
            show_hall_of_fame(w, fame_piano);
            QCOMPARE(QString::fromStdString(w.heading()), QString("Piano Game Hall of Fame"));
            for (int i = 0; i < 10; ++i) {
                QCOMPARE(w.Label1[i]->text(), QString("\n 0"));
                QVERIFY(!w.plate[i]->isHidden());
            }
            w.flag_clicked(23);
            QCOMPARE(w.country->text(), QString("U. S. A."));
            QCOMPARE(w.flag_pointer->geometry().topLeft(), w.Image2[23]->geometry().topLeft());
            QVERIFY(!w.flag_pointer->isHidden());
            QTest::mouseClick(w.Image2[0], Qt::LeftButton);
            QCOMPARE(w.country->text(), QString("AUSTRALIA"));
        }

        // The menu items show the chosen tables.
        auto main = started_main_window();
        app_settings().hall_of_fame[fame_drive_treble][0] = {"Ann", 1200};
        QString heading, first_plate;
        fx.on_modal = [&](QDialog& d) {
            d.show();
            if (auto* fame = qobject_cast<HallOfFameWindow*>(&d)) {
                heading = QString::fromStdString(fame->heading());
                first_plate = fame->Label1[0]->text();
            }
            return int(QDialog::Accepted);
        };
        const std::pair<const char*, const char*> items[] = {
            {"fame_drive_bass", "Drive Game Hall of Fame - Bass "},
            {"fame_drive_treble", "Drive Game Hall of Fame - Treble "},
            {"fame_note_bass", "Note Game Hall of Fame - Bass "},
            {"fame_note_treble", "Note Game Hall of Fame - Treble "},
            {"fame_piano", "Piano Game Hall of Fame"},
        };
        for (const auto& [item, text] : items) {
            QVERIFY(main->menu_item(item)->isEnabled());
            main->menu_item(item)->trigger();
            QCOMPARE(heading, QString(text));
        }
        main->menu_item("fame_drive_treble")->trigger();
        QCOMPARE(first_plate, QString("Ann\n 1200"));

        // Reset: No in either box keeps every table.
        boxes.fx.boxes.clear();
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return fx.boxes.size() == 1 ? platform::answer_no : platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        QCOMPARE(app_settings().hall_of_fame[fame_drive_treble][0].score, 1200);
        QCOMPARE(fx.boxes[0].text, QString("Reset Hall of Fame?\n\nEliminated ALL Hall of Fame records?"));
        QCOMPARE(fx.boxes[0].title, QString("Reset Hall of Fame"));
        QCOMPARE(fx.boxes[0].icon, platform::Icon::critical);
        fx.boxes.clear();
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return fx.boxes.size() == 2 ? platform::answer_no : platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        QCOMPARE(fx.boxes.size(), std::size_t(2));
        QCOMPARE(fx.boxes[1].text, QString("Do you really want to Eliminated ALL Hall of Fame records?"));
        QCOMPARE(app_settings().hall_of_fame[fame_drive_treble][0].score, 1200);
        platform::set_message_box_hook([&](const MessageBoxRequest& r) {
            fx.boxes.push_back(r);
            return platform::answer_yes;
        });
        main->menu_item("fame_reset")->trigger();
        for (const auto& table : app_settings().hall_of_fame)
            for (const auto& e : table) QCOMPARE(e, HallOfFameEntry{});
    }

    void game_menu_items_open_the_games_and_their_instructions() {
        test::UiFixture fx;
        Boxes boxes(fx);
        auto main = started_main_window();
        const char* four[] = {"drive_game_bass", "drive_game_treble", "note_game_bass", "note_game_treble"};

        main->menu_item("drive_game_bass")->trigger();
        auto* sub = main->mdi_area()->activeSubWindow();
        QVERIFY(sub);
        auto* drive = qobject_cast<DemoGameWindow*>(sub->widget());
        QVERIFY(drive);
        QVERIFY(drive->bass());
        for (const char* id : four) QVERIFY(!main->menu_item(id)->isEnabled());
        drive->Timer2.stop();
        QVERIFY(sub->close());  // the quit question answered OK
        QCOMPARE(boxes.count("This will end your Note Drive Game session."), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* id : four) QVERIFY(main->menu_item(id)->isEnabled());

        main->menu_item("note_game_treble_slow")->trigger();
        sub = main->mdi_area()->activeSubWindow();
        auto* note = qobject_cast<NoteGameWindow*>(sub->widget());
        QVERIFY(note);
        QVERIFY(!note->bass());
        QCOMPARE(note->Timer1.interval(), speed_slow);
        QVERIFY(note->Timer1.isActive());
        for (const char* id : four) QVERIFY(!main->menu_item(id)->isEnabled());
        note->Timer1.stop();
        note->but[7]->click();  // Quit with no points: no hall of fame
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* id : four) QVERIFY(main->menu_item(id)->isEnabled());
        main->menu_item("note_game_bass_fastest")->trigger();
        note = qobject_cast<NoteGameWindow*>(main->mdi_area()->activeSubWindow()->widget());
        QVERIFY(note->bass());
        QCOMPARE(note->Timer1.interval(), speed_fastest);
        note->Timer1.stop();
        note->but[7]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Instructions, printed line by line five blanks in.
        std::vector<std::string> lines;
        fx.on_modal = [&](QDialog& d) {
            if (auto* page = qobject_cast<Instruct*>(&d))
                for (const auto& l : page->printed()) lines.push_back(l.text);
            return int(QDialog::Accepted);
        };
        main->menu_item("note_game_instructions")->trigger();
        QCOMPARE(lines.size(), std::size_t(23));
        QCOMPARE(lines[1], std::string("     GAME INSTRUCTIONS"));
        QCOMPARE(lines[18], std::string("     Drag the rocket to its launch position."));
        lines.clear();
        main->menu_item("drive_game_instructions")->trigger();
        QCOMPARE(lines.size(), std::size_t(23));
        QCOMPARE(lines[17], std::string("     THINGS TO KNOW"));
    }
};

QTEST_MAIN(GamesTest)
#include "test_games.moc"
