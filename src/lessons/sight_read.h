// SPDX-License-Identifier: GPL-3.0-or-later
// Sight reading: one whole note at a time on a bass or treble staff, named with
// seven letter buttons. Eight notes make a line and eight lines a session; the
// clef takes a second colour stroke by stroke as lines are finished.
#pragma once

#include "core/notes.h"
#include "core/settings.h"
#include "notation/drill_framework.h"

namespace cn {

class SightReadWindow : public DrillWindow {
    Q_OBJECT
public:
    // tag: "Bass " or "Treble ".
    explicit SightReadWindow(const QString& tag);


    // Lesson state, for tests.
    int note_position() const { return note_position_; }
    int lines_done() const { return lines_done_; }
    const ChosenNote& note() const { return note_; }
    bool finished() const { return bass_ ? bass_finished_ : treble_finished_; }
    // Clicks the answer button of a letter (0 = A .. 6 = G).
    void answer(int letter) { but[letter]->click(); }

    // Draws the whole lesson page again (staff, clef with its progress, notes).
    void redraw() override;

    bool query_unload() override;

private:
    void first_activate() override;
    void on_button(int index);
    void show_answer();
    void next_note();
    void draw_clef_progress();
    void draw_current_note();

    bool bass_ = false;
    ActivityColours colours_;
    int note_position_ = 1;
    int lines_done_ = 0;
    ChosenNote note_;
    // The notes of the current line with their names shown, for redraws.
    std::vector<ChosenNote> line_;
};

}  // namespace cn
