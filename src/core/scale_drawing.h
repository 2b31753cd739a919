// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes of the scales-and-chords page: the staff, the two clefs, the sharp,
// flat, natural and double-sharp signs, key signatures, note heads with stems and
// ledger lines, finger digits and beams, all made of lines and circles.
//
// Every shape is placed by the caller's coordinates, so the same routines draw
// the scales display (its 9600 x 7200 scale) and the printed scale sheet (twips);
// the line widths and the few sizes that differ on paper come from a
// ScaleShapeStyle. Shapes draw in the surface's fore colour (note heads are filled
// with its fill colour) unless a palette colour is given.
//
// Staff steps (staff_step) count downwards from 0: step 6 is the top line, 14 the
// bottom line, one step is half a line spacing (90 units).
//
// Below the shapes, the layout of the display page: the ascending staff (block 0),
// the descending staff (block 1) and the broken-chord staff.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/scales.h"
#include "core/surface.h"

namespace cn {

// ---- shapes --------------------------------------------------------------------

inline constexpr double scale_line_spacing = 180;
inline constexpr double scale_step_height = 90;

struct ScaleShapeStyle {
    int staff_width = 1;          // staff lines and end bars
    int clef_width = 2;           // clef strokes
    int note_width = 1;           // note outlines, stems, ledger lines
    // Sign bars: the offsets below the anchor of the upper and the lower bar's
    // strokes, the stroke width and the length of the sharp's bars.
    std::vector<double> upper_bars{15, 23, 30, 38, 45};
    std::vector<double> lower_bars{195, 203, 210, 218, 225};
    int bar_width = 1;
    double sharp_bar_length = 165;
    int sign_stem_width = 1;      // stems of the sharp and the natural, the flat's lines
    int digit_width = 1;
    // Notes.
    double head_radius = 90;
    double head_aspect = 1.0;
    double stem_length = 450;
    double ledger_left = 150;     // ledger lines run from x - ledger_left to x + ledger_right
    double ledger_right = 150;
    // Whole notes (printed sheets): a filled ellipse with a hole of the back colour.
    double whole_radius = 150;
    double whole_aspect = 0.5;
    double whole_hole_radius = 75;
    double whole_hole_aspect = 0.75;
    double whole_ledger_left = 225;
    double whole_ledger_right = 195;
};

// The display's shapes (9600 x 7200 units).
const ScaleShapeStyle& display_shape_style();
// The printed sheet's shapes in twips: clef strokes 4, sign bars of three strokes
// of width 3, sharp bars 150 long, stems 600, heads of aspect 0.9, ledger lines
// from x - 158 to x + 128.
ScaleShapeStyle print_shape_style();

// Five lines 180 apart from top, from left to right, and the end bars at both
// ends. A palette colour of -1 keeps the fore colour.
void draw_scale_staff(Surface& s, double top, double left, double right, int colour,
                      const ScaleShapeStyle& style = display_shape_style());

// The treble clef at x0 on a staff whose top line is at top; the bass clef sits
// 15 lower than the top line. The draw width is restored afterwards.
void draw_scale_clef(Surface& s, bool bass, double x0, double top, int colour,
                     const ScaleShapeStyle& style = display_shape_style());

enum class ScaleGlyph { sharp, natural, flat, double_sharp };
// One sign placed by its anchor (ax, ay); see draw_written_accidental for where
// the anchor stands against a note head.
void scale_glyph(Surface& s, ScaleGlyph glyph, double ax, double ay,
                 const ScaleShapeStyle& style = display_shape_style());

// The sign written before a note head at (x, y): '#', 'b', 'n', 'x' or '*' (a
// natural then a sharp); any other character draws nothing.
void draw_written_accidental(Surface& s, char accidental, double x, double y,
                             const ScaleShapeStyle& style = display_shape_style());

// The staff step of each sign of a key signature in writing order ("F#" on the
// treble staff is at step 6); on the bass staff two steps lower.
int key_signature_step(const std::string& sign, bool bass);
// The key signature of a scale code on a staff with top line top: sign k
// (from 0) stands at x0 + 405 + 150 k, at the height it would have before a note
// at its staff step.
void draw_scale_key_signature(Surface& s, std::string_view code, bool bass, double x0, double top, int colour,
                              const ScaleShapeStyle& style = display_shape_style());

enum class ScaleNoteKind { whole, half, quarter, eighth };

// The ledger lines a note at a staff step needs, as heights relative to the head
// centre (step 0: 0, 180, 360; step 17: -90).
std::vector<double> ledger_offsets(int step);

// A note whose head centre is at (x, y) and whose staff step is step: the head
// (filled with the fill colour for quarter and eighth notes, hollow for a half
// note), the stem (up from the head's right side for steps 4 and below the top,
// 3 for eighth notes; otherwise down from its left side; whole notes have none),
// the ledger lines and the written accidental. Engraved, the stem follows the
// engraver's rule instead (stem_up_by_rule), or stem: 1 up, -1 down (a beamed
// group's or a chord's common direction).
void draw_scale_note_at(Surface& s, double x, double y, ScaleNoteKind kind, int step, char accidental,
                        const ScaleShapeStyle& style = display_shape_style(), int stem = 0);

// The engraver's stem rule: a note on the middle line (step 10) or above it has
// its stem down, a note below it up. A beamed group or a chord takes the
// direction of its note farthest from the middle line (down when two are as far).
bool stem_up_by_rule(int step);
bool group_stem_up_by_rule(const std::vector<int>& steps);

// Engraved staves keep their first note a staff space clear of the clef and key
// signature. The right end of their ink at the start of a staff whose key
// signature begins at x0 (the treble clef's x0; the bass clef stands 45 right).
double engraved_staff_start_right(std::string_view code, bool bass, double x0);
// The x of note 1..count of a line whose classic notes stand from first to last
// evenly: engraved, the first one moves right until its head (whole or not) and
// its written sign stand a staff space clear of start_right, the others evenly
// up to the same last note.
double engraved_line_x(double start_right, double first, double last, int count, int note, char first_sign,
                       bool whole = false);

// A finger digit '1'..'5' in the box x - 45..x + 45, y..y + 90; anything else
// draws nothing.
void draw_finger_digit(Surface& s, double x, double y, char digit,
                       const ScaleShapeStyle& style = display_shape_style());

// A beam of count lines of the given width from (x1, y1) to (x2, y2), each line
// moved by spacing from the one before.
void draw_beam(Surface& s, double x1, double y1, double x2, double y2, double spacing, int count = 3,
               int width = 2);

// ---- the display page (9600 x 7200) --------------------------------------------

inline constexpr double scale_page_width = 9600;
inline constexpr double scale_page_height = 7200;
void set_scale_page_scale(Surface& s);

// Top of block 0 (going up), 1 (coming down) and 2 (the broken chords).
inline constexpr double scale_block_top(int block) { return 1800.0 * block; }
// The top staff line of a block.
inline constexpr double scale_block_staff(int block) { return scale_block_top(block) + 630; }
// The head centre of a note at a staff step in a block whose top is block_top.
inline constexpr double scale_note_y(double block_top, int step) { return block_top + 90 + 90.0 * step; }

// The draw_scale_note of the display: the head at block top T + 90 + 90 step.
void draw_scale_note(Surface& s, double block_top, double x, ScaleNoteKind kind, int step, char accidental);

// "A Major" and "A" give "A Major Scale With Broken Chords"; a melodic minor
// ("A mM") has no broken chords: "A Minor Melodic Scale ".
std::string scale_page_title(const std::string& title, std::string_view code);
// The title in yellow over a red shadow at the page's top left, in the given font.
void draw_scale_page_title(Surface& s, const std::string& text, const FontSpec& font);

// A block's staff (all across the page), clef and key signature in a palette colour.
void draw_scale_block(Surface& s, int block, bool bass, std::string_view code, int colour);

// The notes of the page, counted from 1: 15 going up in block 0, 14 coming down
// in block 1.
inline constexpr int scale_block_notes(int block) { return block == 0 ? 15 : 14; }
double scale_page_note_x(int block, int note);
// The same for a scale's page as drawn: engraved (see engraved_line_x) or not.
double scale_page_note_x(const ScaleLists& l, int block, int note, bool engraved_rules);
int scale_page_note_step(const ScaleLists& l, int block, int note);
// The note's kind, head, written sign and (where it is written) finger digit,
// in the fore and fill colours of the surface.
void draw_scale_page_note(Surface& s, const ScaleLists& l, int block, int note);
// Where a note's finger digit goes, and whether it is written.
bool scale_page_digit_shown(const ScaleLists& l, int block, int note);
double scale_page_digit_y(const ScaleLists& l, int block, int note);

// One note of the broken chords: its degree, staff step and x.
struct ChordNote {
    int degree = 0;
    int step = 0;
    double x = 0, y = 0;
    char finger = ' ';
};
// The three notes of a group 1..8 on the chord staff (block top 3600); with
// engraved_rules the 24 notes keep the first clear of the key signature.
std::array<ChordNote, 3> chord_group_notes(const ScaleLists& l, int group, bool engraved_rules = false);
// Where a chord note's finger digit goes: above the note, never below 4035.
double chord_digit_y(double note_y);
// The group's three eighth notes, their beam and their finger digits.
void draw_chord_group(Surface& s, const ScaleLists& l, int group);

}  // namespace cn
