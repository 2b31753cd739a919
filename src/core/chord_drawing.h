// SPDX-License-Identifier: GPL-3.0-or-later
// A chord in all its inversions side by side on the chord staff (top line at
// y 105): where every note head, accidental sign and bar line goes, and the
// drawing of it.
//
// Each inversion stands in a column. Its notes are drawn from the top note
// down; a note a staff step from a head already at the column's place (the
// lower note of a second) moves 44 to the right, a head's width, so the two
// heads touch. Accidentals step left as they go
// down the column so they do not collide. The notes are spelled for the staff
// (spell_chord_for_staff), so no two share a staff place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/notes.h"
#include "core/settings.h"
#include "core/surface.h"

namespace cn {

struct ChordNotePlace {
    int inversion = 0;
    int order = 0;       // note order within the inversion
    int key = 0;         // key_number as spelled (bass roots A and B are drawn an octave higher, see below)
    std::string name;    // spelled name
    double x = 0;
    int y = 0;
    bool moved = false;  // drawn right of its column
};

struct ChordSignPlace {
    int note = 0;        // index into ChordLayout::notes
    char sign = '#';     // '#' sharp, 'b' flat, 'x' double sharp
    double x = 0;        // the sign is drawn left of x
    double y = 0;        // the note's centre minus 15
};

struct ChordColumnPlace {
    int inversion = 0;
    double x = 0;
    bool moved = false;  // holds a moved note
    double bar_x = 0;
};

struct ChordLayout {
    std::vector<ChordNotePlace> notes;  // in drawing order over all inversions
    std::vector<ChordSignPlace> signs;
    std::vector<ChordColumnPlace> columns;
    int top_index = 2;                  // 2 for a triad, 3 otherwise
    // True when the bass staff shows the chord an octave above its keys (roots
    // A, A#/Bb and B, whose keys lie below C2).
    bool octave_up = false;
    // True when the signs were placed for the engraved glyphs (see layout_chord_inversions).
    bool engraved_spacing = false;
};

inline constexpr int chord_first_column_x = 124;
inline constexpr int chord_bar_top = 105;
inline constexpr int chord_bar_bottom = 225;
inline constexpr int chord_staff_right_bar = 639;

// The y of a root letter on the chord staff.
int chord_root_y(char letter, bool bass);

// Every inversion of the chord laid out, the root position first. A column whose
// signs would reach back into the previous column (or the clef) moves right. A
// chord that would then run past the staff's right bar (a moved note in every
// column of a four-note chord, or many double flats) has its columns drawn
// closer together, and if need be its signs packed closer to their notes, so
// that its last bar line stays on the staff. With engraved_rules the layout
// makes room for the engraved signs: signs of notes a third apart are staggered
// too, and the first column stands a staff space clear of the engraved clef
// (a five-note chord with too many signs for that keeps the packed classic places).
ChordLayout layout_chord_inversions(int root_key, bool bass, std::string_view chord_name, int type,
                                    int extension_index, bool engraved_rules = false);

// The font of the note letters: bold, 0.00177 x the drawing's width in twips.
FontSpec chord_letter_font(const Surface& s);

// A whole note on the chord staff: head in the note colour, hole in the
// background colour, ledger lines (or the staff line through the hole) in the
// staff colour, and with show_name the letter's display name in the hole.
void draw_chord_note(Surface& s, double x, int y, const std::string& name, const ActivityColours& colours,
                     bool show_name, const NoteNames& names);

// Draws a laid-out chord: signs, notes and the bar line after each column.
void draw_chord_layout(Surface& s, const ChordLayout& layout, const ActivityColours& colours, bool show_names,
                       const NoteNames& names);

}  // namespace cn
