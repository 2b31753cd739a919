// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/notes.h"

namespace cn {

namespace {

// Pitch class counted from A: 0 A, 1 A#, 2 B, 3 C, ... 11 G#.
int pitch_class(int key) {
    const int m = key % 12;
    return m < 0 ? m + 12 : m;
}

// The key the staff positions are counted from: the first white key below it
// sits at the top position 420.
constexpr int bass_reference_key = 45;    // F#4
constexpr int treble_reference_key = 66;  // D#6

// Keys always spelled as a sharp, whatever the note type.
constexpr int bass_sharp_key = 45;    // F#4
constexpr int treble_sharp_key = 66;  // D#6

// Treble keys whose enharmonic spelling would sound outside the Advanced range.
constexpr int treble_top_key = 67;     // E6, never E#
constexpr int treble_bottom_key = 32;  // F3, never Fb

// Staff positions go down in steps of 210 from the top position 210.
constexpr int staff_position_top = 210;
constexpr int staff_position_step = 210;

int draw_ten_thousand(Random& rng) { return rng.between(0, 9999); }

}  // namespace

bool is_white_key(int key) {
    switch (pitch_class(key)) {
    case 1: case 4: case 6: case 9: case 11: return false;
    default: return true;
    }
}

std::string white_key_letter(int key) {
    switch (pitch_class(key)) {
    case 0: return "A";
    case 2: return "B";
    case 3: return "C";
    case 5: return "D";
    case 7: return "E";
    case 8: return "F";
    case 10: return "G";
    default: return "";
    }
}

KeyRange level_key_range(bool bass, int user_level) {
    static constexpr KeyRange bass_ranges[4] = {{27, 34}, {27, 39}, {19, 39}, {12, 46}};
    static constexpr KeyRange treble_ranges[4] = {{39, 46}, {39, 51}, {39, 60}, {32, 67}};
    int level = user_level;
    if (level < level_novice) level = level_novice;
    if (level > level_advanced) level = level_advanced;
    return bass ? bass_ranges[level] : treble_ranges[level];
}

int note_staff_y(bool bass, int written_key) {
    const int reference = bass ? bass_reference_key : treble_reference_key;
    int y = staff_position_top;
    for (int k = reference; k >= written_key; --k)
        if (is_white_key(k)) y += staff_position_step;
    return y;
}

ChosenNote choose_note(bool bass, int user_level, int note_type, bool& naturals_only,
                       int fixed_key, Random& rng) {
    const KeyRange range = level_key_range(bass, user_level);
    if (note_type == note_type_natural) naturals_only = true;

    ChosenNote note;
    int key = fixed_key;
    if (fixed_key == 0) {
        do {
            key = range.lowest + rng.between(0, range.highest - range.lowest);
        } while (naturals_only && !is_white_key(key));
    }

    // Spell the key: a plain letter, or the letter next to it with a sign.
    int written = key;
    std::string accidental;
    const bool always_sharp = bass ? key == bass_sharp_key : key == treble_sharp_key;
    bool sharp = false;
    bool flat = false;
    if (always_sharp) {
        sharp = true;
    } else if (!is_white_key(key)) {
        switch (note_type) {
        case note_type_flats: flat = true; break;
        case note_type_mix:
            if (draw_ten_thousand(rng) % 2 == 1) sharp = true;
            else flat = true;
            break;
        default: sharp = true; break;  // Sharps, and a fixed black key under Natural
        }
    }
    if (sharp) {
        written = key - 1;
        accidental = "#";
    } else if (flat) {
        written = key + 1;
        accidental = "b";
    }
    note.name = white_key_letter(written) + accidental;
    note.y = note_staff_y(bass, written);

    // Now and then, from Intermediate up, a C or F is written as Cb or Fb (a B or
    // E sounds), or a B or E as B# or E# (a C or F sounds). The note keeps the
    // staff place of its letter.
    const bool may_respell = (bass || (key != treble_top_key && key != treble_bottom_key)) &&
                             (user_level == level_intermediate || user_level == level_advanced) &&
                             !naturals_only;
    if (may_respell && draw_ten_thousand(rng) % 3 == 0) {
        bool to_flat = false;
        bool to_sharp = false;
        switch (note_type) {
        case note_type_flats: to_flat = true; break;
        case note_type_sharps: to_sharp = true; break;
        case note_type_mix:
            if (draw_ten_thousand(rng) % 2 == 0) to_flat = true;
            else to_sharp = true;
            break;
        default: break;
        }
        const int pc = pitch_class(key);
        if (to_flat && (pc == 3 || pc == 8)) {
            key -= 1;
            note.name += "b";
        } else if (to_sharp && (pc == 2 || pc == 7)) {
            key += 1;
            note.name += "#";
        }
    }

    note.key = key;
    return note;
}

void build_note_names(int note_language, const std::array<std::string, 8>& user_note_names,
                      NoteNames& names) {
    switch (note_language) {
    case language_letters:
        names.display = {"A", "B", "C", "D", "E", "F", "G"};
        names.middle_c_caption = "MC";
        break;
    case language_do_re_mi:
        names.display = {"La", "Si", "Do", "R\xC3\xA9", "Mi", "Fa", "Sol"};
        names.middle_c_caption = "CDo";
        break;
    case language_own:
        for (std::size_t i = 0; i < names.display.size(); ++i) names.display[i] = user_note_names[i];
        names.middle_c_caption = user_note_names[7];
        break;
    default:
        break;
    }
}

void to_display_name(std::string& name, const NoteNames& names) {
    if (name.empty()) return;
    const char c = name[0];
    if (c < 'A' || c > 'G') return;
    name.replace(0, 1, names.display[static_cast<std::size_t>(c - 'A')]);
}

std::string display_name_of(std::string_view spelled, const NoteNames& names) {
    std::string name(spelled);
    to_display_name(name, names);
    return name;
}

}  // namespace cn
