// SPDX-License-Identifier: GPL-3.0-or-later
// The piano key game: keys of a treble keyboard strip light up and sound one
// after another at random; when a run stops, the student names the note of the
// last key with the letter buttons, adding a flat or a sharp where needed (a red
// badge says when one is required). Two minutes a game; the score may enter the
// piano game's hall of fame.
#pragma once

#include <QTimer>
#include <string>

#include "games/game_common.h"

namespace cn {

class KeyboardStrip;

class PianoGameWindow : public GameWindow {
    Q_OBJECT
public:
    PianoGameWindow();

    QString game_title() const override { return QStringLiteral("Piano Game"); }
    int fame_table() const override { return fame_piano; }

    KeyboardStrip* strip() const { return strip_; }

    // One step of Timer3: a new game or run when wanted, the clock, and one key
    // of the run.
    void piano_game_tick();
    // A letter button (0 = A .. 6 = G), 7 Quit, 8 Skip, 9 Setup, 10 Help,
    // 11 Flat, 12 Sharp.
    void on_button(int index);

    // Drives the keys; one key sounds per step.
    QTimer Timer3;

    // The game's state, for the window's tests.
    bool waiting() const { return waiting_; }
    bool run_requested() const { return start_run_; }
    bool playing() const { return playing_; }
    int run_length() const { return run_length_; }
    int played() const { return played_; }
    int current_key() const { return current_; }
    int stopped_key() const { return stopped_; }
    // "#", "b" or "": the accidental the answer must carry.
    const std::string& forced() const { return forced_; }
    int time_left() const { return state.clock.seconds_left; }
    // Where the note face over the stopped key stands, in game units.
    double stopped_face_left() const { return face_left_units_; }
    // The horizontal factor and offset from strip points to game units.
    double strip_factor() const { return factor_; }
    double strip_offset() const { return offset_; }

    void activate() override;
    // Behind another window the keys stop and the game waits.
    void deactivate() override;
    bool query_unload() override;
    void redraw() override;

protected:
    void first_activate() override;

private:
    void set_point_values();
    void set_buttons_enabled(bool enabled);
    void hide_answer_indicators();
    void after_answer();
    void letter_answer(int letter);
    void show_help();
    void quit();
    void time_up();

    KeyboardStrip* strip_ = nullptr;
    double factor_ = 1.22;
    double offset_ = 26;
    double face_left_units_ = 0;

    bool new_game_ = true;   // the next step starts a new game
    bool start_run_ = true;  // the next step starts a new run
    bool waiting_ = false;
    bool playing_ = false;
    int run_length_ = 0;
    int played_ = 0;
    int current_ = -1;
    int previous_ = -1;
    int stopped_ = -1;
    std::string forced_;
    // A box or window of this game is up: the clock runs on, but the game
    // ends only after it has closed.
    int modal_ = 0;
    // Timer3 ran when another window came to the front.
    bool paused_ = false;
};

// The "Piano Key &Game" command: its item is disabled until the window closes.
void open_piano_game();

}  // namespace cn
