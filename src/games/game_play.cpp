// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/game_common.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "games/demo_game.h"
#include "games/hall_of_fame.h"
#include "games/note_game.h"
#include "notation/answer_recording.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

// ---- the travelling note ------------------------------------------------------------------

GameNote choose_game_note(bool bass) {
    // Hands the choice to the three-argument overload with the user level from the settings and
    // the session's shared random source, so the note follows the level chosen in setup.
    return choose_game_note(bass, app_settings().user_level, session().random);
}

void hide_ledger_images(GameWindow& w) {
    // Hides all six ledger pictures, not only those the last note used, so no line of an earlier
    // note is left standing when the next note places its own.
    for (QLabel* l : w.line_) l->hide();
}

void place_ledger_images(GameWindow& w, int number, bool bass, int x) {
    for (const LedgerImage& l : ledger_images(bass, number)) {
        // The ledger picture is ledger_height (3) units high, so moving its top up by one puts its
        // middle row on y; the top is kept so that move_note can move the picture sideways without
        // working out its height again.
        w.line_top[l.index] = l.y - 1;  // the line of the picture lies on y
        w.canvas()->move_to(w.line_[l.index], x + ledger_offset_x, w.line_top[l.index]);
        w.line_[l.index]->show();
    }
}

void move_note(GameWindow& w, int y) {
    Canvas* c = w.canvas();
    c->move_to(w.note_face, w.note_x, y);
    // Only the visible ledger pictures follow the note; hidden ones keep an old line_top that is
    // written again before they are next shown.
    for (int i = 0; i < 6; ++i)
        if (w.line_[i]->isVisible()) c->move_to(w.line_[i], w.note_x + ledger_offset_x, w.line_top[i]);
}

void hide_indicators(GameWindow& w) {
    w.bonus_face->hide();
    w.penalty_face->hide();
}

void start_new_note(GameWindow& w, QWidget* last_answer_control) {
    GameState& g = w.state;
    hide_indicators(w);
    // For each note, both faces start disabled but armed, so step_indicators may show each face
    // once while this note travels.
    g.bonus_enabled = g.penalty_enabled = false;
    g.bonus_armed = g.penalty_armed = true;
    if (g.clock.stamp == 0) {
        // The first note of a game.
        pause_seconds(0.5);
        g.score = g.bonus_total = g.penalty_total = 0;
        // Adding 0 and resetting the bonus and penalty with unit 0 draws all three counters at
        // zero after the totals are cleared.
        add_points(w, 0);
        apply_bonus(w, 0, true);
        apply_penalty(w, 0, true);
    }
    hide_ledger_images(w);
    // Restores the plain travelling-note picture over whatever picture the face showed for the
    // last note.
    w.note_face->setPixmap(w.note_face_orig->pixmap());
    g.answered = false;
    mark_question_shown();
    if (w.rocket) w.rocket->hide();
    w.drag_mode = true;
    w.note_x = note_start_x;
    // The note is chosen after note_x is set back to the start, so its ledger pictures are placed
    // at the right of the staff.
    w.note = choose_game_note(w.bass());
    g.letter = w.note.letter;
    place_ledger_images(w, w.note.number, w.bass(), w.note_x);
    // The control of the last answer is enabled again so that it can answer the new note.
    if (last_answer_control) last_answer_control->setEnabled(true);
    w.canvas()->place(w.note_face, w.note_x, w.note.face_top, note_face_width, w.note.face_height);
    w.note_face->show();
    // Clears the request so the caller does not start a second note.
    g.new_note_wanted = false;
}

void step_indicators(GameWindow& w) {
    GameState& g = w.state;
    Random& r = session().random;
    // Clearing the armed flag when a face appears keeps each face to one showing per note, until
    // start_new_note or right_answer arms it again.
    if (g.bonus_armed && indicator_appears(r)) {
        w.bonus_face->show();
        w.bonus_face->raise();
        g.bonus_armed = false;
    }
    if (g.penalty_armed && indicator_appears(r)) {
        w.penalty_face->show();
        w.penalty_face->raise();
        g.penalty_armed = false;
        // The penalty counts from the moment its face appears, and clicking the face cancels it;
        // the bonus works the other way and counts only once its face is clicked.
        g.penalty_enabled = true;
    }
}

void bonus_face_clicked(GameWindow& w) {
    // A click on a face that is already hidden changes nothing.
    if (!w.bonus_face->isVisible()) return;
    w.state.bonus_enabled = true;
    w.bonus_face->hide();
}

void penalty_face_clicked(GameWindow& w) {
    if (!w.penalty_face->isVisible()) return;
    w.state.penalty_enabled = false;
    w.penalty_face->hide();
}

void right_answer(GameWindow& w) {
    GameState& g = w.state;
    score_event(w, g.points.correct);
    hide_indicators(w);
    g.bonus_enabled = g.penalty_enabled = false;
    g.bonus_armed = g.penalty_armed = true;
    g.answered = true;
    if (w.rocket) {
        // The car or rocket goes back to its answer place and is raised above the other pictures.
        w.move_rocket(answer_place_x, answer_place_y);
        w.rocket->show();
        w.rocket->raise();
    }
    count_correct(w.bass());
}

// ---- clock and the end of a game -------------------------------------------------------------

bool tick_game_clock(GameWindow& w) {
    // Returns false without touching the display while tick_clock reports that the clock has not
    // dropped.
    if (!tick_clock(w.state.clock, platform::clock().seconds_since_midnight())) return false;
    show_clock(w);
    return true;
}

void reset_game(GameWindow& w) {
    w.state.reset();
    // With the leftmost digit first, the clock reads 1 2 0, the 120 seconds of a fresh two-minute
    // game.
    w.clock[2]->setPixmap(w.digit[1]);
    w.clock[1]->setPixmap(w.digit[2]);
    w.clock[0]->setPixmap(w.digit[0]);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) sub->showMaximized();
}

bool end_game_on_time(GameWindow& w, const QString& title, int table) {
    // The counters are shown again before the boxes appear, so the final score stays visible.
    if (!w.counters_visible) toggle_counters(w);
    hide_indicators(w);
    QApplication::beep();
    message_box(QStringLiteral("Your Time Has Expired!"), Buttons::ok, Icon::critical, title);
    // The score enters the hall of fame before the play-again question, whatever the answer is.
    enter_hall_of_fame(w.state.score, table);
    const int answer = message_box(QStringLiteral("Would you like to") + QStringLiteral(" Play Again ") +
                                       QStringLiteral("?"),
                                   Buttons::yes_no, Icon::question, title);
    if (answer != answer_yes) {
        // Setting closing_all while the window unloads makes game_query_unload let it close
        // without asking; the flag is cleared right after.
        session().closing_all = true;
        w.unload();
        session().closing_all = false;
        return false;
    }
    reset_game(w);
    return true;
}

// ---- the buttons the note and drive games share ---------------------------------------------

void game_quit(GameWindow& w) {
    if (!w.counters_visible) toggle_counters(w);
    // The quitting flag lets game_query_unload close the window without asking, and stopping
    // Timer1 first means no game step runs meanwhile.
    w.state.quitting = true;
    w.Timer1.stop();
    enter_hall_of_fame(w.state.score, w.fame_table());
    w.unload();
}

void game_skip(GameWindow& w) {
    GameState& g = w.state;
    g.new_note_wanted = true;
    // A skip after a right answer costs skip_after; a skip before answering costs skip_before and
    // also counts as an attempt.
    if (g.answered) {
        add_points(w, g.points.skip_after);
    } else {
        add_points(w, g.points.skip_before);
        count_attempt(w.bass());
    }
}

void game_setup(GameWindow& w) {
    show_busy_pointer();
    show_setup_dialog();
    // The point values are set again after the setup dialog closes, so changes made there take
    // effect in the running game.
    set_game_points(w);
}

void game_help(GameWindow& w) {
    // Asking for help costs the same points as hitting an obstacle.
    add_points(w, w.state.points.obstacle_or_help);
    show_note_help_at(w.bass(), 1200);
}

void run_game_command(GameWindow& w, int index) {
    switch (index) {
    case 7: game_quit(w); break;
    case 8: game_skip(w); break;
    case 9: game_setup(w); break;
    case 10: game_help(w); break;
    default: break;
    }
}

bool game_query_unload(GameWindow& w) {
    // A close started by closing_all or by quitting needs no confirmation.
    if (session().closing_all || w.state.quitting) return true;
    if (confirm_quit(w.game_title()) != answer_ok) {
        w.state.quitting = false;
        return false;
    }
    return true;
}

// ---- instructions and menu commands ------------------------------------------------------------

void show_game_instructions(GameKind game) {
    // Any GameKind other than drive or note gets the piano key caption.
    const char* caption = game == GameKind::drive  ? "Drive Game Instructions"
                          : game == GameKind::note ? "Note Game Instructions"
                                                   : "Piano Key Game Instructions";
    show_instructions(QString::fromLatin1(caption), QString::fromStdString(game_instructions(game)));
}

bool& note_game_bass() {
    // A function-local static, so the submenu that sets the clef and start_note_game share one
    // value for the life of the program.
    static bool bass = false;
    return bass;
}

namespace {
const char* const game_items[4] = {"drive_game_bass", "drive_game_treble", "note_game_bass", "note_game_treble"};

void enable_items_on_close(ActivityWindow& w) {
    if (MainWindow* m = main_window())
        for (const char* id : game_items)
            if (QAction* a = m->menu_item(QString::fromLatin1(id))) w.enable_on_close(a);
}
}  // namespace

void enable_game_items(bool enabled) {
    // Does nothing when there is no main window, and skips any item the menu does not have.
    if (MainWindow* m = main_window())
        for (const char* id : game_items)
            if (QAction* a = m->menu_item(QString::fromLatin1(id))) a->setEnabled(enabled);
}

void start_note_game(int interval) {
    show_busy_pointer();
    // The game items are disabled before the window exists; enable_items_on_close passes the same
    // four items to the new window's enable_on_close.
    enable_game_items(false);
    // The clef is read once here, from the value that opening the submenu last set.
    auto* w = new NoteGameWindow(note_game_bass(), interval);
    enable_items_on_close(*w);
    w->open_in_main_window();
}

void open_drive_game(bool bass) {
    show_busy_pointer();
    enable_game_items(false);
    auto* w = new DemoGameWindow(bass);
    enable_items_on_close(*w);
    w->open_in_main_window();
}

}  // namespace cn
