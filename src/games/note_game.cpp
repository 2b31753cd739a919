// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/note_game.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/chord_staff.h"
#include "core/midi_answers.h"
#include "notation/played_keys.h"
#include "platform/midi_input.h"
#include "notation/answer_recording.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {
constexpr int rocket_width = 32, rocket_height = 44;
constexpr int smoke_size = 32;
// Each step of the fly-away is shown this long.
constexpr double fly_step_seconds = 0.03;
}  // namespace

NoteGameWindow::NoteGameWindow(bool bass, int interval)
    : GameWindow(bass ? QStringLiteral("Bass ") : QStringLiteral("Treble "), 1, bass) {
    setWindowTitle(QStringLiteral("Note Game"));
    setWindowIcon(load_picture(game_picture::note_game_icon(bass), QSize(32, 32)));

    rocket = picture();
    rocket->setPixmap(load_picture(QString::fromLatin1(game_picture::rocket), QSize(rocket_width * 3, rocket_height * 3)));
    rocket->setCursor(Qt::OpenHandCursor);
    cloud = picture();
    cloud->setPixmap(load_picture(QString::fromLatin1(game_picture::smoke), QSize(smoke_size * 3, smoke_size * 3)));
    canvas()->place(rocket, answer_place_x, answer_place_y, rocket_width, rocket_height);
    move_rocket(answer_place_x, answer_place_y);
    canvas()->place(cloud, answer_place_x, answer_place_y, smoke_size, smoke_size);

    // The right button fires from anywhere on the window.
    watch(canvas());
    watch(rocket);
    watch(note_face);

    // A played key names the travelling note as its letter button would; a right
    // one also puts the rocket under the note and fires it.
    platform::take_played_keys(this, [this](int key) {
        if (!note_face->isVisible() || state.letter < 'A' || state.letter > 'G') return;
        const int letter = state.letter - 'A';
        const bool right = played_key_answers(key, game_note_key(note.number), played_octave_must_match());
        QPushButton* b = but[right ? letter : (letter + 1) % 7];
        if (!b->isVisible() || !b->isEnabled()) return;
        b->click();
        if (!right || !state.answered || state.launched) return;
        move_rocket(std::clamp(rocket_aim_left(note_x, note.face_top, note.face_height), 0, 640 - rocket_width),
                    answer_place_y);
        fire();
    });
    for (int i = 0; i < 11; ++i) {
        watch(but[i]);
        connect(but[i], &QPushButton::clicked, this, [this, i] { on_button(i); });
    }

    counters_visible = true;
    header = game_header_height;
    load_game_pictures(*this, true);
    reset_game(*this);

    // What starting the game does: the staff and clef, and the speed.
    set_game_window_scale(*this);
    draw_game_staff(*this);
    draw_game_clef(*this);
    Timer1.setInterval(interval);
    connect(&Timer1, &QTimer::timeout, this, [this] { note_game_tick(); });
}

void NoteGameWindow::first_activate() {
    layout_game_window(*this, 375, 420, 10);
    // In the header band beside the points: the rocket slides along its launch
    // line over the whole width, and the notes pass everywhere above it.
    canvas()->place(Command1, header_button_left, -game_header_height + 2, 80, 35);
    Command1->show();
    redraw();
    Timer1.start();
    show_normal_pointer();
}

void NoteGameWindow::activate() {
    GameWindow::activate();
    draw_speed_label(*this, counters_visible);
    set_game_points(*this);
}

bool NoteGameWindow::query_unload() {
    return game_query_unload(*this);
}

void NoteGameWindow::note_game_tick() {
    if (ending) return;
    GameState& g = state;
    if (g.new_note_wanted) {
        play_midi(QStringLiteral("TICK1.MID"));
        smoke_due_ = ready_tick_due_ = flying_tick_due_ = true;
        cloud->hide();
        hide_indicators(*this);
        g.launched = false;
        start_new_note(*this, last_answer >= 0 ? but[last_answer] : nullptr);
        move_rocket(answer_place_x, answer_place_y);
        last_outcome_ = 0;
    }
    if (g.answered) {
        if (g.launched && flying_tick_due_) {
            play_midi(QStringLiteral("TICK3.MID"));
            flying_tick_due_ = false;
        } else if (!g.launched && ready_tick_due_) {
            play_midi(QStringLiteral("TICK2.MID"));
            ready_tick_due_ = false;
        }
    }
    tick_game_clock(*this);
    if (g.clock.seconds_left == 0) {
        stop_music();
        Timer1.stop();
        ending = true;
        if (!end_game_on_time(*this, game_title(), fame_table())) return;  // the window is closing
        ending = false;
        Timer1.start();
        return;
    }

    note_x -= note_step_x;
    step_indicators(*this);
    bool detonated = false;
    if (g.launched) {
        if (smoke_due_) {
            canvas()->move_to(cloud, rocket_left, answer_place_y);
            cloud->show();
            rocket->raise();
            smoke_due_ = false;
        }
        // The rocket climbs no higher than the top of the field.
        move_rocket(rocket_left, std::max(0, rocket_top - rocket_climb));
        detonated = rocket_detonates(rocket_left, rocket_top, note_x, note.face_top, note.face_height);
    }
    move_note(*this, note.face_top + resolution_offset);

    const bool lost = note_x <= note_lost_x || rocket_top < note.face_top;
    if (!detonated && !lost) return;
    end_of_note(detonated);
    g.new_note_wanted = true;
}

void NoteGameWindow::end_of_note(bool detonated) {
    hide_indicators(*this);
    if (!detonated) {
        last_outcome_ = 2;
        if (shown_full()) play_wave(QStringLiteral("hit.wav"));
        return;
    }
    last_outcome_ = 1;
    score_event(*this, state.points.correct);
    play_midi(QStringLiteral("8noterwd.mid"));
    note_face->setPixmap(note_hit->pixmap());
    flash_game_window(*this, counters_visible);
    redraw();
    // The note is blasted up to the top of the field with the rocket under it,
    // and gone: the band above holds the points and the clock.
    hide_ledger_images(*this);
    const int h = note.face_height;
    // The note goes just above the rocket where it is, so the rocket never drops
    // back onto the answer buttons under its launch line.
    for (int n = rocket_top - h; n >= 0; n -= 30) {
        canvas()->move_to(note_face, note_x, n);
        move_rocket(rocket_left, n + h);
        canvas()->repaint();
        pause_seconds(fly_step_seconds);
    }
    note_face->hide();
    rocket->hide();
}

void NoteGameWindow::fire() {
    GameState& g = state;
    if (!g.answered || g.launched || !drag_mode || !rocket->isVisible()) return;
    drag_mode = false;
    g.launched = true;
}

void NoteGameWindow::on_drop(QWidget* target, QPointF at) {
    if (target != canvas() || !state.answered || state.launched) return;
    // The rocket only slides along its launch line, centred under the pointer.
    const int left = std::clamp(int(std::lround(at.x())) - rocket_width / 2, 0, 640 - rocket_width);
    move_rocket(left, answer_place_y);
}

void NoteGameWindow::on_button(int index) {
    if (index <= 6) {
        if (!note_face->isVisible()) return;  // no note on its way yet
        count_attempt(bass());
        if (!state.answered)
            record_item_answer("Note Game", answer_kind_note, bass() ? "Bass" : "Treble", -1,
                               std::string(1, state.letter), std::string(1, char('A' + index)),
                               index == state.letter - 'A');
        if (index == state.letter - 'A' && !state.answered) {
            last_answer = index;
            but[index]->setEnabled(false);
            right_answer(*this);
            move_rocket(answer_place_x, answer_place_y);
        } else {
            add_points(*this, state.points.wrong);
            play_wave(QStringLiteral("UHUH.WAV"));
            signal_wrong_answer(*this);
        }
        return;
    }
    run_game_command(*this, index);
}

}  // namespace cn
