// SPDX-License-Identifier: GPL-3.0-or-later
// Staves, clefs and whole notes, engraved or drawn with lines and ellipses (see
// notation_style.h), and the 16-colour
// palette every drawing colour is chosen from.
#pragma once

#include <string>

#include "core/surface.h"

namespace cn {

// Palette index 0..15 to colour; indices outside the range wrap into it. In the
// Paper look (colour_scheme.h) the paper shades of the palette.
Rgb palette_colour(int index);

// The lesson windows' scale: 0,0 to 9600,6690.
inline constexpr double activity_scale_width = 9600;
inline constexpr double activity_scale_height = 6690;
inline constexpr int staff_top = 1470;
inline constexpr int staff_line_spacing = 420;
inline constexpr int staff_step = 210;
inline constexpr int default_staff_width = 9585;

void set_activity_scale(Surface& s);
// The same for the windows whose notes reach from E6 (y 210) to the answer
// buttons; engraved, its top is engraved_top_margin above 0.
inline constexpr int engraved_top_margin = 210;
void set_lesson_staff_scale(Surface& s);
// The top of the answer buttons under such a staff: 4680, or engraved half a
// staff space below the lowest note's head (y 4410, its head ending at 4620).
inline int lesson_answer_top(bool engraved_rules) { return engraved_rules ? 4830 : 4680; }

// Five lines and the two end bars; width 0 means 9585.
void draw_staff(int top, int colour, int left, Surface& s, int width);
// A bass or treble clef, whole (stage 0) or up to a stage 1..8.
void draw_clef(int top, int colour, int stage, int left, Surface& s, bool bass);
// A whole note with its ledger lines or line through the hole, an optional bar
// line after it, and the accidental signs of the spelled name.
void draw_whole_note(Surface& s, int x, int y, const std::string& name, int hole, int note,
                     int line, bool bar);
// The same shifted down by offset: the ledger lines are worked out from y itself.
void draw_whole_note_offset(Surface& s, int x, int y, const std::string& name, int hole,
                            int note, int line, bool bar, int offset);
// Where a lesson line's note at position 1..8 (1..5 on a wide line) stands on a
// staff drawn from x 0 with its clef at the start. Classic notes stand 1125 apart
// from 1250 (1800 apart from 1875 on a wide line). Engraved ones begin a staff
// space clear of the clef's ink, and of the sign before the first note when the
// line's notes may carry one, and end where the classic line ends, evenly spaced.
int lesson_note_x(bool engraved_rules, int position, bool wide, bool signs);
// The left end of a note's name printed above it, and of its progress picture.
inline int lesson_name_x(int note_x) { return note_x - 115; }
inline int lesson_marker_x(int note_x) { return note_x - 415; }

// An engraved clef (see notation_style.h) with the left end of its ink at left and
// the line it names at line_y; a stage 1..8 shows only its lowest eighths.
void draw_engraved_clef(Surface& s, bool bass, double left, double line_y, double em, int stage);
void draw_sharp(int x, int y, Surface& s);

void draw_flat(int x, int y, Surface& s);

}  // namespace cn
