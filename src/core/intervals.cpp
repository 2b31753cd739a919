// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/intervals.h"

#include <algorithm>

#include "core/notation.h"
#include "core/settings.h"

namespace cn {

// Each row gives the caption, the letter steps, the semitones and the start-key ranges for an
// upward and a downward question. The row order is the index that asked_intervals returns and
// make_interval_question takes, so it must stay in step with the setup's check boxes.
const std::array<IntervalType, interval_type_count> interval_types{{
    {"Unison", 0, 0, {32, 58}, {32, 58}},
    {"Major 2nd", 1, 2, {32, 57}, {34, 59}},
    {"Minor 2nd", 1, 1, {32, 57}, {34, 59}},
    {"Major 3rd", 2, 4, {32, 54}, {36, 58}},
    {"Minor 3rd", 2, 3, {32, 54}, {36, 58}},
    {"Perfect 4th", 3, 5, {32, 53}, {38, 59}},
    {"Perfect 5th", 4, 7, {32, 51}, {39, 58}},
    {"Major 6th", 5, 9, {32, 49}, {41, 58}},
    {"Minor 6th", 5, 8, {32, 49}, {41, 58}},
    {"Major 7th", 6, 11, {32, 47}, {43, 58}},
    {"Minor 7th", 6, 10, {32, 47}, {43, 58}},
    {"Perfect 8th", 7, 12, {32, 46}, {44, 58}},
}};

std::vector<int> asked_intervals(const std::array<std::int16_t, interval_type_count>& choices) {
    std::vector<int> asked;
    // Any value other than flag_false counts as ticked.
    for (int i = 0; i < interval_type_count; ++i)
        if (choices[i] != flag_false) asked.push_back(i);
    return asked;
}

int interval_direction_of(const std::array<std::int16_t, 3>& options) {
    for (int i = 0; i < 3; ++i)
        if (options[i] != flag_false) return i;
    return interval_up;
}

ChosenNote interval_target(const ChosenNote& start, int type, bool up) {
    const IntervalType& t = interval_types.at(type);
    if (t.letter_steps == 0) return start;

    // The white key whose letter is written for the start note.
    int natural = start.key;
    // Only the name's second character is read, so the start note carries one accidental at most:
    // "F#" gives the white key one below, "Bb" the white key one above.
    if (start.name.size() > 1 && start.name[1] == '#') natural = start.key - 1;
    if (start.name.size() > 1 && start.name[1] == 'b') natural = start.key + 1;

    const int direction = up ? 1 : -1;
    // Each letter step walks to the next white key in the direction, passing over black keys.
    // Example: E up a major 3rd walks to F, then G; the target key is E + 4 semitones, one above
    // G, so off is 1 and the name is "G#".
    for (int step = 0; step < t.letter_steps; ++step) {
        do natural += direction;
        while (!is_white_key(natural));
    }

    ChosenNote target;
    target.key = start.key + direction * t.semitones;
    const int off = target.key - natural;
    std::string sign;
    if (off == 1) sign = "#";
    else if (off >= 2) sign = "##";
    else if (off == -1) sign = "b";
    else if (off <= -2) sign = "bb";
    target.name = white_key_letter(natural) + sign;
    // Going up lowers y, by one staff_step for each letter.
    target.y = start.y - direction * staff_step * t.letter_steps;
    return target;
}

IntervalQuestion make_interval_question(int type, int direction, int user_level, Random& rng) {
    IntervalQuestion q;
    q.type = type;
    // Mix goes up when the drawn number is even.
    if (direction == interval_mix) q.up = rng.between(0, 9999) % 2 == 0;
    else q.up = direction == interval_up;

    const IntervalType& t = interval_types.at(type);
    const KeyRange range = q.up ? t.up_starts : t.down_starts;
    const int key = rng.between(range.lowest, range.highest);
    bool naturals_only = false;
    q.first = choose_note(false, user_level, note_type_mix, naturals_only, key, rng);
    q.second = interval_target(q.first, type, q.up);
    return q;
}

}  // namespace cn
