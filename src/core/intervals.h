// SPDX-License-Identifier: GPL-3.0-or-later
// The intervals the interval lesson asks: their names, sizes and the start keys
// that keep both notes on the treble staff between F3 and G#5, and the spelling
// of the second note of a pair (single and double sharps and flats).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/notes.h"
#include "core/random.h"

namespace cn {

struct IntervalType {
    const char* caption;  // "Unison" .. "Perfect 8th"
    int letter_steps;     // lines and spaces between the two notes
    int semitones;
    KeyRange up_starts;   // start keys when the interval goes up
    KeyRange down_starts; // start keys when it goes down
};

inline constexpr int interval_type_count = 12;
// Indexed like the check boxes of the interval setup.
extern const std::array<IntervalType, interval_type_count> interval_types;

enum IntervalDirection : int { interval_up = 0, interval_down = 1, interval_mix = 2 };

// The indices of the ticked intervals, in index order.
std::vector<int> asked_intervals(const std::array<std::int16_t, interval_type_count>& choices);
// The direction chosen in the setup: the first option set (Up when none is).
int interval_direction_of(const std::array<std::int16_t, 3>& options);

// The second note of a pair: the start letter moved by the interval's letter steps,
// with the accidental that makes the sounding distance right. key is the sounding
// key, y the staff y of the written letter. A unison repeats the start note.
ChosenNote interval_target(const ChosenNote& start, int type, bool up);

struct IntervalQuestion {
    int type = 0;
    bool up = true;
    ChosenNote first;
    ChosenNote second;
};

// A question of one interval type: the direction (Mix: up or down, even odds),
// a start key from the type's range, spelled as the note choice spells a fixed
// key with the note type taken as Mix, and the second note.
IntervalQuestion make_interval_question(int type, int direction, int user_level, Random& rng);

}  // namespace cn
