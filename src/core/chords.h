// SPDX-License-Identifier: GPL-3.0-or-later
// Chords: the ten chord types and the added-tone extensions of Major and Minor,
// chord names, the two-octave scale every chord is spelled from, the scale
// positions of each inversion, and the lowering and raising of single chord
// tones with their respelling.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/notes.h"

namespace cn {

// In the order of the type options.
enum ChordType : int {
    chord_major = 0,
    chord_minor = 1,
    chord_dom7 = 2,
    chord_m7 = 3,
    chord_maj7 = 4,
    chord_sixth = 5,
    chord_dim7 = 6,
    chord_m7b5 = 7,
    chord_aug = 8,
    chord_dim = 9,
};
inline constexpr int chord_type_count = 10;
inline constexpr std::array<std::string_view, chord_type_count> chord_type_captions{
    "Major", "Minor", "dom 7", "m7", "maj 7", "6", "dim7", "m7b5", "aug", "dim"};

// One item of the extension list offered for Major and Minor.
struct ChordExtension {
    std::string_view item;  // as the list shows it
    std::string_view text;  // what it adds to the chord name (the item, left-trimmed; none adds nothing)
    int added_tone;         // 0 (none), 5, 6, 9 or 11
};
inline constexpr int chord_extension_count = 9;
inline constexpr std::array<ChordExtension, chord_extension_count> chord_extensions{{
    {"none", "", 0},
    {" 6 ", "6 ", 6},
    {" 9 ", "9 ", 9},
    {" 11 ", "11 ", 11},
    {" 6-", "6-", 6},
    {" 9-", "9-", 9},
    {" 11+", "11+", 11},
    {" 5-", "5-", 5},
    {" 5+", "5+", 5},
}};

// Major and Minor take an extension; every other type ignores the list.
bool takes_extension(int type);
// The extension list index that applies to a type (0 for the others and for
// an index outside the list).
int effective_extension(int type, int extension_index);
// The type's part of the chord name: the extension text for Major, "m" and the
// extension text for Minor, a fixed suffix for the others.
std::string chord_suffix(int type, std::string_view extension_text);
// 3 or 4 notes; a triad has three inversions (0..2), every other chord four.
int chord_note_count(int type, int extension_index);
// The index of the chord's last note: 2 for a triad, 3 otherwise.
inline int chord_top_index(int type, int extension_index) { return chord_note_count(type, extension_index) - 1; }
// Spelled from the major scale (else from the harmonic minor).
bool chord_uses_major_scale(int type, int extension_index);

// Two octaves from the root, entries 0..14.
struct ChordScaleNote {
    int key = 0;       // key_number
    std::string name;  // letter and "", "#", "b", "##" or "bb"
};
using ChordScale = std::array<ChordScaleNote, 15>;
ChordScale build_chord_scale(int root_key, char root_letter, bool major);

// Scale indices of an inversion's notes in note order; empty for an inversion
// the chord does not have. added_tone: 0, 5, 6, 9 or 11 (Major and Minor only).
std::vector<int> inversion_notes(int type, int added_tone, int inversion);

// A name one semitone lower or higher. A flat lowered (or a sharp raised) moves
// onto the next letter: letter_shift -1 or +1, the note is drawn one staff step
// lower or higher than its scale letter.
struct Respelled {
    std::string name;
    int letter_shift = 0;
    friend bool operator==(const Respelled&, const Respelled&) = default;
};
Respelled lower_spelled(std::string_view name);
Respelled raise_spelled(std::string_view name);

struct SpelledChordNote {
    int order = 0;         // 0..3
    int scale_index = 0;   // its place in the chord scale
    int key = 0;           // key_number that sounds
    std::string name;      // final spelling
    int letter_shift = 0;  // summed shifts of its alterations
};
// The root moved into the clef's octave: A1..G#2 for the bass, A3..G#4 for the
// treble, except a root spelled Ab, which lies a semitone below that A (G#1 or
// G#3), where its letter is written.
int chord_root_in_clef(int root_key, bool bass, char root_letter);
// One inversion of a chord, in note order. The root letter and the sign of an
// altered extension come from the chord name; the root key is moved into the
// clef's octave first. Empty for an inversion the chord does not have.
std::vector<SpelledChordNote> spell_chord(int root_key, std::string_view chord_name, int type, int extension_index,
                                          int inversion, bool bass);
// The chord as the staff shows it. Lowering a flat or raising a sharp moves a
// tone onto the next letter; where that letter already belongs to another tone
// of the chord (Ab9-: the lowered ninth A beside the root Ab), the two would
// share a staff place, so that tone keeps its own letter with a double flat or
// double sharp instead (Bbb). Every other tone is spelled as spell_chord says.
std::vector<SpelledChordNote> spell_chord_for_staff(int root_key, std::string_view chord_name, int type,
                                                    int extension_index, int inversion, bool bass);
// The final name of the added ninth or eleventh as the staff shows it, else empty.
std::string added_tone_name(int root_key, std::string_view chord_name, int type, int extension_index, bool bass);
// The windows' note for ninth and eleventh chords.
std::string ninth_chord_message(std::string_view added_tone);
// The root letter's name in the note-name language and the rest of the chord name.
std::string chord_display_name(std::string_view chord_name, const NoteNames& names);

// ---- roots and keys of the chord windows ----

struct ChordRoot {
    std::string name;  // spelled root: letter and "", "#" or "b"
    int key = 0;       // key_number
    friend bool operator==(const ChordRoot&, const ChordRoot&) = default;
};
// The root a key of the chord dictionary's positional strip stands for: white
// positions 0..20 from the left, black positions from 21. A black key is named
// as a sharp or as a flat.
ChordRoot chord_dictionary_root(bool bass, int strip_position, bool sharp_names);
// The strip position of a key_number on the positional strip of a clef; with the
// bass octave step every key counts one octave higher.
int chord_strip_position(int key, bool bass, bool octave_step);
// The roots of the chord reading drill by letter position (0 = A .. 6 = G): the
// natural root, or the root with an accidental (Ab, Bb, C#, Db, Eb, F#, Gb).
ChordRoot chord_reading_root(int letter_position, bool natural);
// The key whose note tune a right answer plays.
int chord_reading_tune_key(int letter_position, bool natural, bool bass);

// The pitch of a spelled name relative to its letter: "#" +1, "bb" -2 and so on.
int accidental_offset(std::string_view name);
// The accidental part of a spelled name ("" for a plain letter).
std::string_view accidental_of(std::string_view name);

}  // namespace cn
