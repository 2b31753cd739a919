// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the engraving layout share: the glyphs and sizes, what the
// layout knows of each event and bar, and the engraver that spaces and places them.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/notation_style.h"
#include "core/piece_layout.h"

namespace cn::music::engraving {

// ---- the music font (piece_layout.cpp) --------------------------------------------------
extern const MusicGlyph dot_glyph;
extern const MusicGlyph flag_eighth;
extern const MusicGlyph flag_sixteenth;
extern const MusicGlyph dynamic_p;
extern const MusicGlyph dynamic_m;
extern const MusicGlyph dynamic_f;
extern const MusicGlyph brace_glyph;

// Ink from the origin in ems, y up from the baseline.
struct Ink {
    double x0, x1, y0, y1;
};

Ink ink_of(const MusicGlyph* g);
const MusicGlyph* sign_glyph(Sign s);
const MusicGlyph* rest_glyph(const Event& e);
double rest_em_of(const Event& e);
double rest_y(const Event& e);

// Sizes in line spacings.
inline const double head_em = symbol_em(1.0);
inline const double sign_size = sign_em(1.0);
inline const double head_half = head_half_width(false, head_em);
inline const double whole_half = head_half_width(true, head_em);
constexpr double rest_em = 4.6;
constexpr double long_rest_em = 4.0;
constexpr double digit_em = 4.0;
constexpr double tuplet_em = 2.4;
constexpr double sign_width = (0.283 - 0.098) * 4.0;
constexpr double sign_gap = 0.18;     // between a sign and its head, and between sign columns
constexpr double stem_length = 3.5;
constexpr double beam_thickness = 0.5;
constexpr double beam_step = 0.75;
constexpr double ledger_reach = 0.35;  // beyond the head on either side

// A staff position (half spaces up from the middle line) as y below the top line.
inline double y_of(int pos) { return 2.0 - pos * 0.5; }

struct Box {
    double left, top, right, bottom;
};

inline Box box_of(const MusicGlyph* g, double x, double y, double em) {
    const Ink k = ink_of(g);
    return {x + (g->dx_em + k.x0) * em, y + (g->dy_em - k.y1) * em, x + (g->dx_em + k.x1) * em,
            y + (g->dy_em - k.y0) * em};
}

// What the layout knows of an event before it is placed.
struct Info {
    const Event* e = nullptr;
    int bar = 0, staff = 0, index = 0;
    int column = 0;
    std::vector<int> pos;        // staff position of each note
    std::vector<int> sign_col;   // column of each note's sign (-1: none)
    int sign_cols = 0;
    bool stemmed = false, stem_up = false;
    int beam = -1;               // beam group id
    int flags = 0;               // flags of an unbeamed eighth (1) or sixteenth (2)
    double half = 0;             // half the width of the head or rest
    double left_need = 0, right_need = 0;
};

struct Column {
    int tick;                    // from the start of the bar
    double left_need = 0, right_need = 0;
    double x = 0;                // from the bar's start, before stretching
};

struct BarPlan {
    std::vector<Column> columns;
    double lead = 0;             // from the bar's start to the first column
    double width = 0;            // natural width
};

// Lays out a piece: spaces its bars (piece_layout_spacing.cpp), then places every
// staff, glyph and line (piece_layout_placing.cpp).
class Engraver {
public:
    Engraver(const Piece& p, double width, double space);

    PieceLayout run();

private:
    const Piece& p_;
    double space_;
    double width_;  // in line spacings
    bool grand_ = false;
    std::vector<int> staves_;
    std::vector<std::vector<Info>> info_;  // per bar, every event of both staves
    std::vector<BarPlan> plans_;
    std::vector<std::pair<int, int>> systems_;  // first and last bar
    double left_ = 0;

    int staff_of_hand(int h) const { return staves_.size() == 2 ? h : 0; }

    // ---- spacing ------------------------------------------------------------------------
    void analyse();
    void place_signs(Info& in);
    void plan_bars();
    double header_width(bool first) const;
    void break_systems();

    // ---- placing ------------------------------------------------------------------------
    PieceLayout place();
    template <class GlyphFn, class LineFn>
    void beam(std::vector<PlacedEvent*> es, std::vector<const Info*> ins, GlyphFn& glyph, LineFn& line, int st);
    template <class GlyphFn, class LineFn>
    void flag(const PlacedEvent& pe, int flags, GlyphFn& glyph, LineFn& line, int st);
    bool in_slur(const Event&, const PlacedEvent& pe);
    std::set<const Event*> slurred_;
    void add_curves(PieceLayout& out);
    void scale(PieceLayout& out) const;
};

}  // namespace cn::music::engraving
