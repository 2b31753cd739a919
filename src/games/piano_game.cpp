// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/piano_game.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/notation.h"
#include "core/piano_game_tables.h"
#include "games/hall_of_fame.h"
#include "notation/answer_recording.h"
#include "notation/keyboard.h"
#include "notation/played_keys.h"
#include "platform/midi_input.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// One key of a run sounds and shows this long: each step plays one key, so the
// step's length is the pace of the run.
constexpr int key_step_ms = 350;
// Pictures are drawn at this many pixels per game unit.
constexpr int density = 3;
// Picture sizes in game units; game_pixmap renders each at density times these, so the flat
// indicator becomes 96 x 108 pixels and the note face 132 x 87.
constexpr int indicator_width = 32, indicator_height = 36;
constexpr int force_width = 32, force_height = 44;
constexpr int face_width = 44, face_height = 29;
// Vertical places, in game units, of the keyboard strip and of the note face that stands over the
// stopped key.
constexpr double strip_top = 290;
constexpr double face_top = 250;

// Asks for the picture at density times its unit size, so it stays sharp when the canvas scales it
// up.
QPixmap game_pixmap(const char* name, int width, int height) {
    return load_picture(QString::fromLatin1(name), QSize(width * density, height * density));
}

// Counts a box or window of the game while it is up.
struct ModalScope {
    // The depth is held by reference, so the counter must outlive the scope; raising it here and
    // lowering it in the destructor keeps it balanced on every way out, such as the early return
    // in quit() when the box is not confirmed.
    explicit ModalScope(int& depth) : depth_(depth) { ++depth_; }
    ~ModalScope() { --depth_; }
    int& depth_;
};

}  // namespace

PianoGameWindow::PianoGameWindow() : GameWindow(QStringLiteral("Treble "), 1, false) {
    setWindowTitle(QStringLiteral("Piano Key Game"));
    setWindowIcon(load_picture(QStringLiteral("piano_game_icon"), QSize(32, 32)));

    // The flat and sharp buttons after the eleven the games share.
    make_buttons(2);
    but[11]->setText(QStringLiteral("F&lat"));
    but[12]->setText(QStringLiteral("S&harp"));
    for (int i = 11; i <= 12; ++i) {
        set_game_font(but[i], 10);
        but[i]->setFocusPolicy(Qt::NoFocus);
    }
    // Every button, 0 to 12, reaches on_button with its index, so the meanings of the cases there
    // follow the order of but.
    for (int i = 0; i <= 12; ++i) connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });

    flat = picture();
    sharp = picture();
    force_flat = picture();
    force_sharp = picture();
    flat->setPixmap(game_pixmap("indicator_flat", indicator_width, indicator_height));
    sharp->setPixmap(game_pixmap("indicator_sharp", indicator_width, indicator_height));
    force_flat->setPixmap(game_pixmap("force_flat", force_width, force_height));
    force_sharp->setPixmap(game_pixmap("force_sharp", force_width, force_height));
    Canvas* c = canvas();
    c->place(flat, 30, 155, indicator_width, indicator_height);
    c->place(sharp, 590, 155, indicator_width, indicator_height);
    // The two badges share one place; forced_accidental picks at most one of them to show, and
    // hide_answer_indicators hides both.
    c->place(force_flat, 304, 150, force_width, force_height);
    c->place(force_sharp, 304, 150, force_width, force_height);
    // note_hit and note_face share a place; piano_game_tick shows note_hit during a run and swaps
    // to note_face when the run stops.
    c->place(note_hit, 288, 24, face_width, face_height);
    c->place(note_face, 288, 24, face_width, face_height);
    c->place(note_face_orig, 0, face_top, face_width, face_height);

    state.quitting = false;
    show_busy_pointer();
    load_game_pictures(*this, true);

    // Strip points to game units: point 0 of the strip stands at offset_. The
    // strip, whole end keys and all, spans the window's width inside a small
    // margin, or stands a little in from the left on the wide layout.
    if (session().wide_layout) {
        // The default mapping is 1.22 units per strip point from offset 26; the wide layout uses
        // 1.08 from 60.
        factor_ = 1.08;
        offset_ = 60;
    }
    strip_ = new KeyboardStrip(c);
    Picture1 = strip_;
    strip_->top_line_width = 3;
    strip_->press_look = false;  // the keys are only shown, never pressed
    // The strip's width in game units follows the same factor_ as the key positions, so keys and
    // faces line up.
    strip_->width_units = KeyboardStrip::strip_width_points * factor_;
    build_position_keyboard(*strip_, false, strip_top, false);
    strip_->help(4)->hide();
    // Points come from the note type and user level; on_button calls this again after the setup
    // dialog, which may change either.
    set_point_values();

    // Each timeout is one step of the game and, during a run, one key.
    Timer3.setInterval(key_step_ms);
    connect(&Timer3, &QTimer::timeout, this, [this] { piano_game_tick(); });
    Timer3.start();

    // A played key is pressed on the strip; the stopped key itself answers with
    // the name the game accepts for it (the sharp or flat sign set to match), any
    // other key as a wrong name.
    platform::take_played_keys(this, [this](int key) {
        // Played keys count only while a stopped key waits for its name; during a run they are
        // ignored.
        if (!waiting_) return;
        const int n = strip_index_of_played_key(*strip_, key);
        // Lighting current_ would clear the mark it carries while the question is up.
        if (n >= 0 && n != current_) {  // the stopped key keeps its mark
            press_key(*strip_, n);
            release_key(*strip_, n);
        }
        const AcceptedNames names = accepted_names(stopped_);
        // The sharp badge wins if both badges were ever shown.
        const std::string forced = !force_sharp->isHidden() ? "#" : !force_flat->isHidden() ? "b" : "";
        std::string answer;
        // For the stopped key the forced sign picks the side; with none forced the sharp side is
        // taken unless it is empty. With names "C#" and "Db" and nothing forced, the answer is
        // "C#".
        if (n == stopped_) {
            if (forced == "#") answer = names.sharp_side;
            else if (forced == "b") answer = names.flat_side;
            else answer = names.sharp_side.empty() ? names.flat_side : names.sharp_side;
        }
        // The indicators are set from the answer's sign, because letter_answer reads the sign back
        // from them rather than from the string.
        sharp->setVisible(answer.size() > 1 && answer[1] == '#');
        flat->setVisible(answer.size() > 1 && answer[1] == 'b');
        // Any other key: the first letter from A to G that equals neither accepted name as a whole
        // string. If both names are "A", this picks "B"; both indicators are already hidden, so no
        // sign is added.
        if (answer.empty()) {
            for (char c = 'A'; c <= 'G' && answer.empty(); ++c)
                if (std::string(1, c) != names.sharp_side && std::string(1, c) != names.flat_side) answer = c;
        }
        if (!answer.empty()) letter_answer(answer[0] - 'A');
    });
}

void PianoGameWindow::set_point_values() {
    state.points = piano_game_points(app_settings().note_type, app_settings().user_level);
}

void PianoGameWindow::first_activate() {
    layout_game_window(*this, 205, 415, 12);
    // The strip's left edge in game units: offset_ plus first_point scaled by factor_.
    canvas()->move_to(strip_, offset_ + KeyboardStrip::first_point * factor_, strip_top);
    strip_->show();
    redraw();
    show_normal_pointer();
}

void PianoGameWindow::activate() {
    GameWindow::activate();
    // Restarts Timer3 only when it was running at deactivate, so a timer stopped by time_up or
    // quit stays stopped.
    if (paused_) {
        paused_ = false;
        Timer3.start();
    }
    draw_game_labels(*this, 12, 14, counters_visible);
}

void PianoGameWindow::deactivate() {
    GameWindow::deactivate();
    // Remembers whether the timer ran, for activate to decide.
    paused_ = Timer3.isActive();
    Timer3.stop();
    // A run stopped half-way leaves no busy pointer over the other window.
    if (paused_ && playing_) show_normal_pointer();
}

void PianoGameWindow::redraw() {
    Surface& s = surface();
    s.set_back_colour(palette_colour(background()));
    s.clear();
    draw_game_labels(*this, 12, 14, counters_visible);
}

bool PianoGameWindow::query_unload() {
    // Closing the window asks nothing.
    Timer3.stop();
    show_normal_pointer();
    return true;
}

void PianoGameWindow::set_buttons_enabled(bool enabled) {
    for (QPushButton* b : but) b->setEnabled(enabled);
}

void PianoGameWindow::piano_game_tick() {
    // Set by time_up while the end-of-game box is up, so no step runs under it.
    if (ending) return;
    GameState& g = state;
    Random& r = session().random;
    // A new run draws its length at random and starts counting keys from zero; the face over the
    // last stopped key goes away.
    if (start_run_) {
        playing_ = true;
        start_run_ = false;
        run_length_ = piano_run_length(r);
        played_ = 0;
        waiting_ = false;
        note_face_orig->hide();
        note_face->hide();
        note_hit->show();
    }
    if (new_game_) {
        new_game_ = false;
        // The clock is stamped in whole seconds since midnight; tick_game_clock counts
        // seconds_left down from game_seconds.
        g.clock.stamp = static_cast<long>(std::floor(platform::clock().seconds_since_midnight()));
        g.clock.seconds_left = game_seconds;
        g.score = g.bonus_total = g.penalty_total = 0;
        // Zero amounts refresh the score, bonus and penalty shown for the new game.
        add_points(*this, 0);
        apply_bonus(*this, 0, true);
        apply_penalty(*this, 0, true);
        show_clock(*this);
        g.bonus_armed = g.penalty_armed = true;
        g.bonus_enabled = g.penalty_enabled = false;
        hide_indicators(*this);
    }
    // The clock ticks before the modal check, so time runs while a box of the game is up, but
    // time_up waits until it has closed.
    tick_game_clock(*this);
    if (modal_ > 0) return;
    if (g.clock.seconds_left == 0) {
        time_up();
        return;
    }
    // Nothing plays while a name is awaited; a right answer or Skip sets start_run_, whose branch
    // above clears waiting_.
    if (waiting_) return;

    set_buttons_enabled(false);
    show_busy_pointer();
    const int last = piano_key_range(app_settings().note_type);
    if (playing_) {
        ++played_;
        // Each indicator may turn up at most once between answers: its armed flag is cleared here
        // and set again in after_answer.
        if (g.bonus_armed && piano_indicator_appears(r)) {
            bonus_face->show();
            bonus_face->raise();
            g.bonus_armed = false;
        }
        if (g.penalty_armed && piano_indicator_appears(r)) {
            penalty_face->show();
            penalty_face->raise();
            g.penalty_armed = false;
            g.penalty_enabled = true;
        }
        // The previous key loses its mark before the next is drawn, so only one key is marked at a
        // time.
        if (current_ >= 0) unmark_key(*strip_, current_);
        current_ = next_piano_key(last, previous_, r);
        previous_ = current_;
        KeyPicture* k = strip_->key(current_);
        k->set_picture(strip_->index_is_white(current_) ? strip_->color_white : strip_->color_black);
        // The MIDI file is picked by the key's number on the strip.
        play_midi(QStringLiteral("midi_tmp\\nottmp%1.mid").arg(strip_->key_number_of(current_)));
        strip_->repaint_key(current_);
    }
    // With a run length of 5, steps one to four return here and the fifth stops on its key.
    if (played_ < run_length_) return;

    // The run stops: name this key.
    playing_ = false;
    waiting_ = true;
    note_hit->hide();
    note_face->show();
    // The accidental the answer must carry, drawn from the key, the note type and the user level;
    // "b" or "#" shows its badge.
    forced_ = forced_accidental(current_, app_settings().note_type, app_settings().user_level, r);
    if (forced_ == "b") force_flat->show();
    if (forced_ == "#") force_sharp->show();
    const bool white = strip_->index_is_white(current_);
    // The face's left edge sits 9 units left of a white key or 18 left of a black one; a white key
    // at point 100 gives 100 x 1.22 - 9 + 26 = 139 units.
    face_left_units_ = strip_->key_left(current_) * factor_ - (white ? 9 : 18) + offset_;
    canvas()->move_to(note_face_orig, face_left_units_, face_top);
    note_face_orig->show();
    note_face_orig->raise();
    // stopped_ is the key the answers are checked against.
    stopped_ = current_;
    mark_question_shown();
    set_buttons_enabled(true);
    show_normal_pointer();
    QApplication::beep();
}

void PianoGameWindow::time_up() {
    show_normal_pointer();
    Timer3.stop();
    ending = true;
    // A false result means the window is closing, so ending stays set and no further step runs.
    const bool again = end_game_on_time(*this, game_title(), fame_table());
    if (!again) return;  // the window is closing
    ending = false;
    new_game_ = true;
    start_run_ = true;
    Timer3.start();
}

void PianoGameWindow::hide_answer_indicators() {
    flat->hide();
    sharp->hide();
    force_flat->hide();
    force_sharp->hide();
    hide_indicators(*this);
}

void PianoGameWindow::after_answer() {
    GameState& g = state;
    g.bonus_enabled = g.penalty_enabled = false;
    // Re-arms both indicators for the next run and turns them off.
    g.bonus_armed = g.penalty_armed = true;
    draw_game_labels(*this, 12, 14, counters_visible);
}

void PianoGameWindow::letter_answer(int letter) {
    if (!waiting_) return;
    std::string answer(1, char('A' + letter));
    // The indicators as the game set them (also while the window is minimised).
    if (!sharp->isHidden()) answer += "#";
    else if (!flat->isHidden()) answer += "b";
    const std::string forced = !force_sharp->isHidden() ? "#" : !force_flat->isHidden() ? "b" : "";
    {
        const AcceptedNames names = accepted_names(stopped_);
        // The recorded question is one name, or "sharp/flat" when the key has two different names,
        // such as "C#/Db".
        const std::string asked = names.sharp_side == names.flat_side || names.flat_side.empty()
                                      ? names.sharp_side
                                      : names.sharp_side + "/" + names.flat_side;
        record_item_answer("Piano Game", answer_kind_key, "", -1, asked, answer,
                           answer_accepted(stopped_, answer, forced));
    }
    // A wrong answer adds the wrong-answer points and keeps waiting_ set, so the student may try
    // again on the same key.
    if (!answer_accepted(stopped_, answer, forced)) {
        add_points(*this, state.points.wrong);
        signal_wrong_answer(*this);
        return;
    }
    play_reward_tune();
    score_event(*this, state.points.correct);
    hide_answer_indicators();
    flash_game_window(*this, counters_visible);
    redraw();
    // The next tick starts a new run.
    start_run_ = true;
    after_answer();
}

void PianoGameWindow::show_help() {
    // Help costs its points before the prompt appears; the white keys carry their labels only
    // while it is up.
    add_points(*this, state.points.obstacle_or_help);
    show_white_labels(*strip_, true);
    {
        ModalScope scope(modal_);
        // Centred across the screen, its top at 40% of the screen's height.
        const QSize screen = screen_size();
        const int width = PromptWindow::instance().width();
        // Coordinates go to show_prompt in twips. With a 1024-pixel screen and a 400-pixel prompt,
        // the left edge is (1024 - 400) / 2 = 312 pixels; max keeps it at least 1.
        const int left = std::max(1, (screen.width() - width) / 2) * twips_per_pixel;
        const int top = int(screen.height() * 0.4) * twips_per_pixel;
        show_prompt(QStringLiteral("Remove Help"), 1, true, left, top);
    }
    show_white_labels(*strip_, false);
    strip_->help(4)->hide();
}

void PianoGameWindow::quit() {
    {
        ModalScope scope(modal_);
        // The scope closes before the hall of fame, so modal_ counts only the confirmation box.
        if (confirm_quit(game_title()) != answer_ok) return;
    }
    state.quitting = true;
    Timer3.stop();
    enter_hall_of_fame(state.score, fame_table());
    unload();
}

void PianoGameWindow::on_button(int index) {
    switch (index) {
    case 7: quit(); return;
    case 8:
        // Skip costs its points and drops the current question; the next tick starts a new run.
        add_points(*this, state.points.skip_before);
        start_run_ = true;
        hide_answer_indicators();
        after_answer();
        return;
    case 9: {
        ModalScope scope(modal_);
        show_busy_pointer();
        show_setup_dialog();
        set_point_values();
        return;
    }
    case 10: show_help(); return;
    case 11:
        sharp->hide();
        // Flat toggles itself and clears Sharp (and case 12 the reverse), so at most one sign is
        // shown.
        flat->setVisible(flat->isHidden());
        return;
    case 12:
        sharp->setVisible(sharp->isHidden());
        flat->hide();
        return;
    default:
        if (index >= 0 && index <= 6) letter_answer(index);
        return;
    }
}

void open_piano_game() {
    // The menu item stays disabled until the window closes, so only one piano game window is
    // opened from it.
    QAction* item = main_window() ? main_window()->menu_item(QStringLiteral("piano_game")) : nullptr;
    if (item) item->setEnabled(false);
    show_busy_pointer();
    auto* w = new PianoGameWindow();
    if (item) w->enable_on_close(item);
    w->open_in_main_window();
}

}  // namespace cn
