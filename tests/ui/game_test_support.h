// SPDX-License-Identifier: GPL-3.0-or-later
// What the game tests share: message boxes answered by their text, one step of a
// note or drive game and a player that rescues every note, the parts of a game
// window that must not overlap, the numbers its digit pictures show, a clock that
// lets a test look at the window while it waits, and the symbol game's drags.
#pragma once

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "core/symbol_game_tables.h"
#include "games/demo_game.h"
#include "games/game_common.h"
#include "games/note_game.h"
#include "games/symbol_game.h"
#include "platform/media_device.h"
#include "sound/playback.h"
#include "ui_test_support.h"

namespace cn::test {

using platform::MessageBoxRequest;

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

inline QString played_midi() { return QFileInfo(midi_device().FileName).fileName(); }
inline QString played_wave() { return QFileInfo(wave_device().FileName).fileName(); }

// ---- note game helpers ----

inline void note_step(NoteGameWindow& w, test::UiFixture& fx) {
    fx.clock->advance(w.Timer1.interval() / 1000.0);
    w.note_game_tick();
}

// Names the note and fires the rocket from the place where it meets the note.
inline void rescue_note(NoteGameWindow& w) {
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
inline int play_note_game(NoteGameWindow& w, test::UiFixture& fx, const Boxes& boxes, bool rescue) {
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

inline DemoGameWindow* open_drive(bool bass) {
    auto* w = new DemoGameWindow(bass);
    w->open_in_main_window();
    // The opening drive, to its end.
    for (int i = 0; i < 100 && w->Timer2.isActive(); ++i) w->drive_intro_tick();
    return w;
}

inline void drive_step(DemoGameWindow& w, test::UiFixture& fx) {
    fx.clock->advance(w.Timer1.interval() / 1000.0);
    w.drive_game_tick();
}

inline void rescue_by_car(DemoGameWindow& w) {
    w.label_clicked(w.state.letter - 'A');
    w.drag_over(w.canvas(), QPointF(300, 360));
    w.drop(w.note_face, QPointF());
}

inline int play_drive_game(DemoGameWindow& w, test::UiFixture& fx, const Boxes& boxes) {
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
inline GameParts parts_of(GameWindow& w) {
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

// ---- digit pictures and the watched clock ----

// The number a row of digit pictures shows (position 0 = ones).
template <std::size_t N>
inline int shown_number(const std::array<QLabel*, N>& row, const std::array<QPixmap, 10>& digits) {
    int value = 0;
    for (int k = int(N) - 1; k >= 0; --k) {
        int d = -1;
        for (int i = 0; i < 10; ++i)
            if (row[k]->pixmap().cacheKey() == digits[i].cacheKey()) d = i;
        if (d < 0) return -1;
        value = value * 10 + d;
    }
    return value;
}

inline bool ends_with(const QString& file, const char* name) {
    return file.endsWith(QString::fromLatin1(name), Qt::CaseInsensitive);
}

// A clock whose waits can look at the window while it blocks.
class WatchedClock : public platform::ManualClock {
public:
    using ManualClock::ManualClock;
    void wait(double seconds) override {
        ManualClock::wait(seconds);
        ++waits;
        if (on_wait) on_wait(waits);
    }
    int waits = 0;
    std::function<void(int)> on_wait;
};

// ---- the music symbol game ----------------------------------------------------------------------

inline SymbolGameWindow* open_symbol_window() {
    open_symbol_game();
    auto* w = qobject_cast<SymbolGameWindow*>(QApplication::activeWindow());
    if (!w)
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<SymbolGameWindow*>(t); s && s->isVisible()) w = s;
    return w;
}

inline void run_story(SymbolGameWindow& w) {
    for (int i = 0; i < 100 && w.story_running(); ++i) w.butterfly_step();
}

inline QPoint centre_of(QWidget* w) { return w->rect().center(); }

// A point of a control (its own pixels) where no other control covers it.
inline QPoint uncovered_point(SymbolGameWindow& w, QWidget* target) {
    for (int y = target->height() / 2; y < target->height(); y += 3)
        for (int x = target->width() / 2; x < target->width(); x += 3) {
            const QPoint on_canvas = w.canvas()->mapFromGlobal(target->mapToGlobal(QPoint(x, y)));
            if (w.canvas()->childAt(on_canvas) == target) return {x, y};
        }
    for (int y = 1; y < target->height(); y += 3)
        for (int x = 1; x < target->width(); x += 3) {
            const QPoint on_canvas = w.canvas()->mapFromGlobal(target->mapToGlobal(QPoint(x, y)));
            if (w.canvas()->childAt(on_canvas) == target) return {x, y};
        }
    return {-1, -1};
}

// Drags label i with the mouse and lets go over a control where it can be seen
// (false when the control is wholly covered).
inline bool mouse_drag(SymbolGameWindow& w, int label, QWidget* onto) {
    const QPoint spot = uncovered_point(w, onto);
    if (spot.x() < 0) return false;
    QLabel* l = w.Label1[label];
    QTest::mousePress(l, Qt::LeftButton, {}, centre_of(l));
    QTest::mouseRelease(l, Qt::LeftButton, {}, l->mapFromGlobal(onto->mapToGlobal(spot)));
    return true;
}

// Drags with the mouse where the control can be reached, else as the mouse would.
inline void drag(SymbolGameWindow& w, int label, QWidget* onto) {
    if (mouse_drag(w, label, onto)) return;
    w.start_drag(label);
    w.drop_on(onto);
}

// The symbol whose definition a label names, among the shown ones.
inline int symbol_for(const SymbolGameWindow& w, int label) {
    for (int j = 0; j < w.symbols(); ++j)
        if (w.Image1[j]->isVisible() && w.Image1[j]->property("definition").toString() == w.Label1[label]->text())
            return j;
    for (int j = 0; j < symbol_total; ++j)
        if (w.Image1[j]->isVisible() && w.Image1[j]->property("definition").toString() == w.Label1[label]->text())
            return j;
    return -1;
}

}  // namespace cn::test
