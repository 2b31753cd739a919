// SPDX-License-Identifier: GPL-3.0-or-later
// The note model: piano keys, the level ranges, the random choice and spelling
// of a note, its place on the staff, and the note names shown to the student.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/random.h"

namespace cn {

// A piano key counted in semitones from A0 = 0; middle C is 39, C8 is 87.
// The MIDI note number is key + 21.
inline constexpr int middle_c_key = 39;
inline constexpr int midi_note_of_key(int key) { return key + 21; }

enum NoteType : int { note_type_natural = 0, note_type_flats = 1, note_type_sharps = 2, note_type_mix = 3 };
enum UserLevel : int { level_novice = 0, level_beginner = 1, level_intermediate = 2, level_advanced = 3 };
enum NoteLanguage : int { language_letters = 0, language_do_re_mi = 1, language_own = 2 };

// Tag texts that tell a window which clef it shows (one trailing blank).
inline constexpr std::string_view bass_tag = "Bass ";
inline constexpr std::string_view treble_tag = "Treble ";
inline bool is_bass_tag(std::string_view tag) { return tag == bass_tag; }

bool is_white_key(int key);
// "A", "B", "C", "D", "E", "F" or "G" for a white key; "" for a black one.
std::string white_key_letter(int key);

struct KeyRange {
    int lowest = 0;
    int highest = 0;
};
// The keys a level asks for on one staff, both ends included.
KeyRange level_key_range(bool bass, int user_level);

// The y of a note head on the activity scale (staff top line at 1470), for the
// key whose letter is written.
int note_staff_y(bool bass, int written_key);

struct ChosenNote {
    int key = 0;        // the key that sounds
    std::string name;   // spelled name: letter and "", "#" or "b"
    int y = 0;          // staff y of the written letter
};

// Picks a note within the level's range for the clef and spells it by the note
// type. naturals_only is in/out: note type Natural forces it on. fixed_key 0
// means a random key; any other value is used as the key.
ChosenNote choose_note(bool bass, int user_level, int note_type, bool& naturals_only,
                       int fixed_key, Random& rng);

// The names shown for the letters A to G (index 0 = A) and for middle C.
struct NoteNames {
    std::array<std::string, 7> display{"A", "B", "C", "D", "E", "F", "G"};
    std::string middle_c_caption = "MC";
};

// Fills the names for a language; the student's own names are A..G then middle C.
// An unknown language leaves the names as they are.
void build_note_names(int note_language, const std::array<std::string, 8>& user_note_names,
                      NoteNames& names);
// Turns a spelled name into the name shown to the student: the display name of
// its letter followed by its accidental as written ("F#" is "Fa#" with Do Re Mi
// names, "Bb" stays "Bb" with letters). A text that does not begin with A to G
// stays as it is. Answers are still checked by the letter alone.
void to_display_name(std::string& name, const NoteNames& names);
std::string display_name_of(std::string_view spelled, const NoteNames& names);

}  // namespace cn
