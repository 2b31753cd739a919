// SPDX-License-Identifier: GPL-3.0-or-later
// The engraving of a graded piece: computed once for a piece and a width as a plain
// list of positioned music-font glyphs, lines, curves and texts, then drawn on any
// surface. Windows read the note places from it (a cursor, the notes a student
// plays); tests read all of it.
//
// The rules are a piano engraver's: the grand staff with a brace and bar lines
// drawn through both staves (one staff for one hand); clef and key at the start of
// every system, the time signature on the first; stems by the note's place on the
// staff or by the beam group's, beams by the beat; accidentals by the bar rule and
// set in columns so they never touch; a dot in the space right of its head;
// spacing by duration (each doubling of a note's length adds a fixed width), with
// the notes that start together on both staves on one vertical line; systems of
// whole bars stretched to the width; the bar number at each later system's start.
//
// Units are the caller's; `space` is the staff's line spacing in them. A width too
// narrow for one bar makes the whole layout smaller (one bar per system) rather
// than let anything overlap.
#pragma once

#include <string>
#include <vector>

#include "core/graded_piece.h"
#include "core/surface.h"

namespace cn::music {

enum class GlyphRole { brace, clef, key_sign, time_digit, head, accidental, dot, rest, flag, dynamic, tuplet };
enum class LineRole { staff, ledger, stem, beam, bar, system_line, flag };
enum class CurveRole { tie, slur };

// A glyph drawn at (x, y) with size em (see Surface::glyph), with its ink box.
struct PlacedGlyph {
    const MusicGlyph* glyph = nullptr;
    double x = 0, y = 0, em = 0;
    GlyphRole role = GlyphRole::head;
    int system = 0;
    int staff = 0;  // 0 treble (or the only staff), 1 bass
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct PlacedLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double thickness = 0;  // in the layout's units
    LineRole role = LineRole::staff;
    int system = 0;
    int staff = 0;
};

// A tie or slur from x1 to x2, its ends at y1 and y2, bending by `bend` (negative
// is upward, in the layout's units).
struct PlacedCurve {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, bend = 0;
    CurveRole role = CurveRole::tie;
    int system = 0;
    int staff = 0;
};

struct PlacedText {
    double x = 0, y = 0;  // left end of the baseline
    std::string text;
    int system = 0;
};

// Where one event of the piece is drawn.
struct PlacedEvent {
    int bar = 0;
    Staff staff = Staff::treble;
    int event = 0;         // index in the bar's hand
    int tick = 0;          // from the start of the piece
    int system = 0;
    double x = 0;          // the heads' (or the rest's) centre
    std::vector<double> head_y;  // a head's centre for each note, lowest note first
    bool stem_up = false;
    bool has_stem = false;
    double stem_x = 0, stem_end_y = 0;
};

struct PlacedSystem {
    int first_bar = 0, last_bar = 0;  // both included
    double top = 0, bottom = 0;       // ink extent
    double staff_top[2] = {0, 0};     // top line of the treble and bass staves (the bass's
                                      // is the treble's when the piece has one staff)
    double left = 0, right = 0;       // the staff lines' ends
    double music_left = 0;            // where the first bar starts, after clef, key and time
    std::vector<double> bar_lines;    // x of the bar line ending each bar
};

struct PieceLayout {
    double width = 0, height = 0;
    double space = 0;  // the line spacing used (smaller than asked when the width is narrow)
    bool grand_staff = false;
    std::vector<PlacedSystem> systems;
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedLine> lines;
    std::vector<PlacedCurve> curves;
    std::vector<PlacedText> texts;
    std::vector<PlacedEvent> events;  // in the order of the bars, treble before bass
};

// The layout of a piece in a width, at a line spacing, starting at (0, 0).
PieceLayout lay_out_piece(const Piece& piece, double width, double space);

// Draws a layout with its top left corner at (x, y) in the surface's fore colour.
// Text (the bar numbers) uses the surface's font. A surface without the music font
// still gets the lines.
void draw_piece_layout(Surface& s, const PieceLayout& layout, double x = 0, double y = 0);

}  // namespace cn::music
