// SPDX-License-Identifier: GPL-3.0-or-later
// The generated MIDI files in the user's working folder "midi_tmp".
#pragma once

#include <QString>
#include <array>

class QWidget;

namespace cn {

// Every writer below tells the user, once a run, when a file could not be written
// (a full disk, a link planted in the folder): the lessons would be silent.

// The 137 files written at every start (note tunes, single notes, chord template).
bool generate_start_files();
bool write_interval_file();
bool write_chord_template();
// Makes the interval template sound two MIDI notes one after the other.
void set_interval_notes(int first_note, int second_note);
// Makes the chord template sound the chord's keys (key numbers); top is the index
// of its last note: 3 sounds all four, 2 leaves the fourth silent.
void set_chord_notes(int key1, int key2, int key3, int key4, int top);

// Set by the scales menu window while it is active, and its "Step On" box.
extern bool scale_display_mode;
extern bool step_on;

// Writes the scale and broken-chord files for a scale from its key lists (15 keys
// up, 14 down) and plays the scale at once unless the scales display is showing
// it. On the scales display the owner window's button "Command3" (the broken
// chords) is shown, except for a melodic minor scale.
void write_scale_files(const QString& scale_code, bool left_hand, const std::array<int, 15>& ascending,
                       const std::array<int, 14>& descending, QWidget* owner_window);

}  // namespace cn
