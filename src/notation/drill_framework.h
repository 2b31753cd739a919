// SPDX-License-Identifier: GPL-3.0-or-later
// What every lesson window shares: answer buttons, the wrong-answer faces, the
// session counters, the row of progress markers with its fly-up at the end of a
// line, the fanfare and the celebration when the last line is done, the quit
// question and the best-score report.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <array>
#include <vector>

#include "platform/canvas.h"
#include "shell/activity_window.h"

namespace cn {

// A lesson window drawn on the lesson scale (9600 x 6690), with the controls the
// shared routines work on.
class DrillWindow : public ActivityWindow {
    Q_OBJECT
public:
    explicit DrillWindow(const QString& tag);

    // The first time the window comes to the front it lays itself out and draws
    // the lesson; each time the celebration timer goes on as it was, and it stops
    // while another window is in front.
    void activate() override;
    void deactivate() override;
    // Draws the lesson page again (after the window changed size).
    virtual void redraw() {}

    platform::Canvas* canvas() const { return canvas_; }
    Surface& surface() { return canvas_->surface(); }

    std::vector<QPushButton*> but;         // answer and command buttons
    QLabel* face_left = nullptr;
    QLabel* face_right = nullptr;
    std::array<QLabel*, 9> Image1{};       // progress markers; 8 is the partner
    QTimer Timer1;                         // the celebration
    std::vector<QWidget*> option_controls; // hidden while a line flies up

protected:
    // Makes buttons 0..count-1 (hidden until show_buttons).
    void make_buttons(int count);
    virtual void first_activate() {}

    bool initialised_ = false;
    // Set when the last line of the clef's session is done: the celebration runs.
    bool treble_finished_ = false;
    bool bass_finished_ = false;

private:
    platform::Canvas* canvas_;
    bool timer_was_on_ = false;
};

void load_faces(DrillWindow& w);
// "uh-uh" and the faces shaking their heads for about 1.2 seconds; blocks.
void signal_wrong_answer(DrillWindow& w);
void count_attempt(bool bass);
void count_correct(bool bass);
void load_progress_pictures(bool bass, DrillWindow& w, int background);
// A window whose notes stand at lesson_note_x (notation.h) passes lesson_line,
// and signs when its notes may carry one, so the picture stays over the note.
void advance_progress(DrillWindow& w, int note_position, int lines_done, bool has_options, int first_button,
                      int last_button, bool wide_spacing, int notes_per_line, int last_line,
                      bool lesson_line = false, bool signs = false);
void celebrate_if_done(DrillWindow& w, bool treble_finished, bool bass_finished);
void celebration_tick(bool bass, DrillWindow& w);
// The quit question: 1 for OK, 2 for Cancel.
int confirm_quit(const QString& activity);
// The quit question of a window's close request (silent while every window is
// being closed); cancel comes back true when the window must stay.
void confirm_window_quit(bool& cancel, const QString& activity);
void report_best_score(int score, bool bass);
void show_buttons(int first, int last, DrillWindow& w);
// The caption of the answer button of a letter (0 = A .. 6 = G) from the name
// shown for it, as plain text. The keys A to G (with or without Alt) answer
// through the window's letter keys, so the caption carries no mnemonic and no
// underline (under a large "F" the line made it read as an "E").
QString answer_caption(int letter, const std::string& shown);

// For a lesson that is heard (an ear test), as it opens: when no sound can be
// made, tells the student so, with the reason, and gives back true. The lesson
// then counts no wrong answer of its ear test: a guess is not a mistake.
bool tell_when_sound_off();
// The notice itself, for a reason ("no audio output could be opened").
QString sound_off_notice(const QString& reason);

// Writes a note's name (in the note-name language) with its top left at (x, y),
// in the window's font: its width in twips x 0.00177 points. y is 185 above the
// note's centre; in the Paper look the name stands clear of the black head instead,
// at paper_name_top.
double paper_name_top(const Surface& s, double note_y);
void print_note_name(DrillWindow& w, double x, double y, const std::string& spelled, int colour);

}  // namespace cn
