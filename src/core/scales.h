// SPDX-License-Identifier: GPL-3.0-or-later
// The 38 scales the program teaches (14 major, 12 harmonic minor, 12 melodic
// minor), each over two octaves: their letters, keys, accidentals to sound and to
// write, key signatures, fingering for both hands, the staff place of the first
// note and the eight broken-chord groups of the tonic triad.
//
// A scale is named by its code: the tonic letter, an optional "b" or "#", then
// nothing (major), "m" (harmonic minor) or "mM" (melodic minor). A minor code
// whose tonic has no accidental puts a blank before the "m" ("A m", "C mM"), so
// its first three characters (the head) always name the key.
//
// Hand and clef go together: the treble staff is the right hand, the bass staff
// the left hand; every routine that needs the hand takes the bass flag.
//
// Lists run 15 notes up (tonic to tonic two octaves higher) and 14 down (from the
// note below the top tonic back to the first tonic); down entry m belongs to the
// same written note as up entry 13 - m. Indices are 0-based.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/notes.h"

namespace cn {

enum class ScaleKind : int { Major = 0, HarmonicMinor = 1, MelodicMinor = 2 };

inline constexpr int scale_count = 38;
inline constexpr int scale_up_notes = 15;
inline constexpr int scale_down_notes = 14;

// The 38 codes in the order the scale identification lesson numbers them.
const std::array<std::string_view, scale_count>& scale_codes();
bool is_scale_code(std::string_view code);

// The kind by the code's last character: "M" melodic, "m" harmonic, else major.
ScaleKind scale_kind(std::string_view code);
// The first three characters of a code (the whole code when it is shorter).
std::string_view scale_head(std::string_view code);

// One value per note, 15 going up and 14 coming down.
template <class T>
struct UpDown {
    std::array<T, scale_up_notes> up{};
    std::array<T, scale_down_notes> down{};
    friend bool operator==(const UpDown&, const UpDown&) = default;
};

// The staff_step of the first note (0..20 counted downwards; 6 is the top line,
// 14 the bottom line) and the first key before the code's accidental is applied.
// Right-hand keys are key_numbers (A0 = 0, middle C 39); left-hand keys are the
// bass scales window's numbers, one octave higher (its middle C is 51).
struct ScaleStart {
    int staff_step = 0;
    int key = 0;
    friend bool operator==(const ScaleStart&, const ScaleStart&) = default;
};
ScaleStart scale_start(bool bass, std::string_view code);

// Letters 'A'..'G'.
UpDown<char> scale_letters(std::string_view code);

// The keys from the first key of scale_start: the code's accidental moves it a
// semitone, then the kind's step pattern follows. A melodic minor comes down as
// the natural minor: its four down keys of the sixth and seventh degrees are a
// semitone lower.
UpDown<int> scale_keys(ScaleKind kind, int first_key, std::string_view code);

// Accidentals per note. Sounding: ' ', '#', 'b' or 'x' (double sharp), the
// note's spelling with the key signature included. Written, drawn before the note
// besides the key signature: ' ', '#', 'b', 'n' (natural), 'x' (double sharp) or
// '*' (a natural then a sharp). Major scales write none; a harmonic minor writes
// the same signs both ways.
struct ScaleAccidentals {
    UpDown<char> sounding;
    UpDown<char> written;
};
ScaleAccidentals scale_accidentals(std::string_view code);

// Finger digits '1'..'5' for the hand (a melodic minor uses the fingering of its
// harmonic minor); blanks for a code that has none.
UpDown<char> scale_fingering(bool bass, std::string_view code);

// Whether the digit of a note is written: the first and the last note of the run,
// and the notes on either side of a thumb crossing, where the digits go against
// the hand's normal sense (rising for the right hand going up and the left hand
// going down, falling otherwise). fingers is the list of that direction.
bool finger_shown(bool bass, bool descending, std::span<const char> fingers, int index);

// The signs of the key signature in writing order, as spelled notes ("F#", "Bb").
std::vector<std::string> scale_key_signature(std::string_view code);

// The three scale degrees (1 = tonic .. 15) of a broken-chord group 1..8, in
// playing order: up through the inversions of the tonic triad in groups 1 to 4,
// back down in groups 5 to 8.
std::array<int, 3> broken_chord_steps(int group);

// The finger ('1', '2', '3' or '5') of one note of a broken-chord group, given
// the group's first- and last-played degrees.
char chord_finger(bool bass, int group, int degree, int first_degree, int last_degree);

// Everything about one scale for one hand.
struct ScaleLists {
    std::string code;
    bool bass = false;
    ScaleKind kind = ScaleKind::Major;
    ScaleStart start;
    UpDown<char> letters;
    UpDown<int> keys;
    UpDown<char> fingers;
    UpDown<char> sounding;
    UpDown<char> written;
};
ScaleLists scale_lists(bool bass, std::string_view code);

// The key lists the scale file writer takes (15 up, 14 down), for the hand.
UpDown<int> scale_key_lists(bool bass, std::string_view code);

// ---- names of scales ----------------------------------------------------------------

// A tonic letter as the scale menu names it: "A", or with other note names
// "A / La"; with an accidental "Ab" or "Ab / Lab". display_name is the letter's
// name in the note-name language; empty for letter names.
std::string scale_letter_name(char letter, const std::string& accidental, const std::string& display_name);
// The menu's six scale type titles for a tonic letter ("A Major", "A Minor
// Harmonic", "A Minor Melodic", "Ab Major", ...); a type the letter lacks is empty.
std::array<std::string, 6> scale_type_titles(char letter, const std::string& display_name);
// The code of a title chosen as type option 0..5: its first two characters and
// "m" (options 1 and 4), "mM" (2 and 5) or nothing, trailing blanks removed:
// "A Major" 0 gives "A", "A / La Minor Harmonic" 1 gives "A m".
std::string scale_code_from_title(const std::string& title, int option);
// The name of a scale the identification lesson gives as its answer: the tonic's
// display name, its "#" or "b", and " Major", " Minor Harmonic" or " Minor Melodic".
std::string scale_answer(std::string_view code, const NoteNames& names);

}  // namespace cn
