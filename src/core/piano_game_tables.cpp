// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/piano_game_tables.h"

#include "core/notes.h"

namespace cn {

namespace {

// Octave bases: the white keys F3 G3 | A3..G4 | A4..G5 | A5..E6, the black keys
// F#3 G#3 | A#3..G#4 | A#4..G#5 | A#5..D#6.
int white_base(int w) {
    // Positions 0 and 1 (F3, G3) lie below A3, and each next seven white positions start a new
    // octave at A. So position 2 gives 36 + white_steps[2] = 36 (A3), and position 20 gives 60 +
    // white_steps[6] = 67 (E6).
    return w <= 1 ? 24 : w <= 8 ? 36 : w <= 15 ? 48 : 60;
}
// The black keys split the same way: 21 and 22 (F#3, G#3), then five per octave. So position 35
// gives 60 + black_steps[4] = 66 (D#6).
int black_base(int k) {
    return k <= 22 ? 24 : k <= 27 ? 36 : k <= 32 ? 48 : 60;
}
// Indexed by position % 7, and white position 0 is F, so the table starts at F.
constexpr int white_steps[7] = {8, 10, 0, 2, 3, 5, 7};  // F G A B C D E
constexpr int black_steps[5] = {9, 11, 1, 4, 6};        // F# G# A# C# D#

const AcceptedNames white_names[7] = {
    {"E#", "F"}, {"G", ""}, {"A", ""}, {"B", "Cb"}, {"B#", "C"}, {"D", ""}, {"E", "Fb"},
};
const AcceptedNames black_names[5] = {
    {"F#", "Gb"}, {"G#", "Ab"}, {"A#", "Bb"}, {"C#", "Db"}, {"D#", "Eb"},
};

bool is_white_position(int position) {
    return position <= piano_last_white;
}

}  // namespace

int piano_key_number(int position) {
    if (position < 0 || position > piano_last_black) return -1;
    if (is_white_position(position)) return white_base(position) + white_steps[position % 7];
    // (position - 21) % 5 equals the (position - 1) % 5 used by accepted_names, since 20 is a
    // multiple of 5; both tables start at F#.
    return black_base(position) + black_steps[(position - 21) % 5];
}

AcceptedNames accepted_names(int position) {
    if (position < 0 || position > piano_last_black) return {};
    if (is_white_position(position)) return white_names[position % 7];
    return black_names[(position - 1) % 5];
}

bool answer_accepted(int position, const std::string& answer, const std::string& forced) {
    const AcceptedNames names = accepted_names(position);
    // An empty name never matches, so G, A and D each have only one name that counts.
    const bool sharp_side = !names.sharp_side.empty() && answer == names.sharp_side;
    const bool flat_side = !names.flat_side.empty() && answer == names.flat_side;
    if (forced == "#") return sharp_side;
    if (forced == "b") return flat_side;
    return sharp_side || flat_side;
}

int piano_key_range(int note_type) {
    return note_type == note_type_natural ? piano_last_white : piano_last_black;
}

int piano_run_length(Random& r) {
    return 1 + r.between(0, 6);
}

int next_piano_key(int last, int previous, Random& r) {
    // When last is 0 or less, only key 0 could be drawn; returning early keeps the loop below from
    // spinning when previous is 0 too.
    if (last <= 0) return 0;
    int key = r.between(0, last);
    while (key == previous) key = r.between(0, last);
    return key;
}

bool piano_indicator_appears(Random& r) {
    return r.between(1, 10000) % 20 == 0;
}

std::string forced_accidental(int position, int note_type, int user_level, Random& r) {
    if (position < 0 || position > piano_last_black) return "";
    if (!is_white_position(position)) {
        switch (note_type) {
        case note_type_flats: return "b";
        case note_type_sharps: return "#";
        case note_type_mix: return r.between(0, 1) == 0 ? "b" : "#";
        default: return "";
        }
    }
    // From here on the key is white: Novice and Beginner never get a respelling, and higher levels
    // get one on about one draw in three.
    if (user_level <= level_beginner) return "";
    if (r.between(0, 9999) % 3 != 0) return "";
    const int w = position % 7;  // 0 F, 4 C, 6 E
    switch (note_type) {
    case note_type_flats: return w == 6 ? "b" : "";
    case note_type_sharps: return w == 0 || w == 4 ? "#" : "";
    case note_type_mix: {
        const int c = r.between(0, 9999) % 2;
        // Under Mix a C always asks for B#, while F asks for E# and E asks for Fb, each on one of
        // the two coin values.
        if (w == 4 || (w == 0 && c == 0)) return "#";
        if (w == 6 && c == 1) return "b";
        return "";
    }
    default: return "";
    }
}

}  // namespace cn
