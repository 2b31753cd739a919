// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/piece_layout.h"

#include <map>

#include "core/notation_style.h"
#include "core/piece_layout_engraver.h"

namespace cn::music {

namespace engraving {

// ---- the music font ----------------------------------------------------------------------
// Glyphs of Euterpe beyond the heads, clefs and signs the rest of the program
// draws, each placed by a point of its own (see the comments), measured in ems.
const MusicGlyph whole_rest{"\U0001D13B", MusicFace::Symbols, -0.333, 0.605};      // middle of its top edge
const MusicGlyph half_rest{"\U0001D13C", MusicFace::Symbols, -0.333, 0.389};       // middle of its bottom edge
const MusicGlyph quarter_rest{"\U0001D13D", MusicFace::Symbols, -0.195, 0.422};    // centre
const MusicGlyph eighth_rest{"\U0001D13E", MusicFace::Symbols, -0.217, 0.386};     // centre
const MusicGlyph sixteenth_rest{"\U0001D13F", MusicFace::Symbols, -0.2495, 0.483}; // centre
const MusicGlyph dot_glyph{"\U0001D16D", MusicFace::Symbols, -0.029, 0.1085};      // centre
const MusicGlyph flag_eighth{"\U0001D16E", MusicFace::Symbols, 0.098, 0.800};      // top left, at the stem's top
const MusicGlyph flag_sixteenth{"\U0001D16F", MusicFace::Symbols, 0.098, 0.800};
const MusicGlyph dynamic_p{"\U0001D18F", MusicFace::Symbols, -0.059, 0.0};         // left end of the ink on the baseline
const MusicGlyph dynamic_m{"\U0001D190", MusicFace::Symbols, -0.071, 0.0};
const MusicGlyph dynamic_f{"\U0001D191", MusicFace::Symbols, -0.068, 0.0};
const MusicGlyph brace_glyph{"\U0001D114", MusicFace::Symbols, -0.226, 0.826};     // top right of the ink

Ink ink_of(const MusicGlyph* g) {
    static const std::map<const MusicGlyph*, Ink> table = {
        {&glyphs::treble_clef, {0.090, 0.568, -0.366, 1.059}},
        {&glyphs::bass_clef, {0.070, 0.700, 0.153, 0.793}},
        {&glyphs::black_head, {0.098, 0.383, 0.0, 0.217}},
        {&glyphs::void_head, {0.098, 0.383, 0.0, 0.217}},
        {&glyphs::whole_head, {0.098, 0.427, 0.0, 0.217}},
        {&glyphs::sharp, {0.098, 0.283, -0.186, 0.402}},
        {&glyphs::flat, {0.098, 0.283, -0.020, 0.485}},
        {&glyphs::natural, {0.098, 0.283, -0.181, 0.398}},
        {&whole_rest, {0.093, 0.573, 0.484, 0.605}},
        {&half_rest, {0.093, 0.573, 0.389, 0.510}},
        {&quarter_rest, {0.094, 0.296, 0.120, 0.724}},
        {&eighth_rest, {0.095, 0.339, 0.195, 0.577}},
        {&sixteenth_rest, {0.095, 0.404, 0.195, 0.771}},
        {&dot_glyph, {-0.020, 0.078, 0.060, 0.157}},
        {&flag_eighth, {-0.098, 0.126, 0.193, 0.800}},
        {&flag_sixteenth, {-0.098, 0.126, 0.147, 0.800}},
        {&dynamic_p, {0.059, 0.433, 0.0, 0.442}},
        {&dynamic_m, {0.071, 0.605, 0.129, 0.442}},
        {&dynamic_f, {0.068, 0.502, -0.007, 0.640}},
        {&brace_glyph, {0.068, 0.226, -0.026, 0.826}},
    };
    const auto it = table.find(g);
    if (it != table.end()) return it->second;
    // Emmentaler's digits: half an em high, centred on their point.
    return {-g->dx_em - 0.17, -g->dx_em + 0.17, 0.0, 0.5};
}

const MusicGlyph* sign_glyph(Sign s) {
    switch (s) {
    case Sign::sharp: return &glyphs::sharp;
    case Sign::flat: return &glyphs::flat;
    default: return &glyphs::natural;
    }
}

const MusicGlyph* rest_glyph(const Event& e) {
    if (e.whole_bar_rest || e.value == Value::whole) return &whole_rest;
    switch (e.value) {
    case Value::half: return &half_rest;
    case Value::quarter: return &quarter_rest;
    case Value::eighth: return &eighth_rest;
    default: return &sixteenth_rest;
    }
}

double rest_em_of(const Event& e) {
    return (e.whole_bar_rest || e.value == Value::whole || e.value == Value::half) ? long_rest_em : rest_em;
}

// Where a rest stands: the whole rest hangs from the fourth line, the half rest sits
// on the middle line, the others are centred on it.
double rest_y(const Event& e) {
    if (e.whole_bar_rest || e.value == Value::whole) return 1.0;
    return 2.0;
}

}  // namespace engraving

using namespace engraving;

PieceLayout lay_out_piece(const Piece& piece, double width, double space) {
    if (!(space > 0)) space = 1;
    if (!(width > 0)) width = space;
    Engraver e(piece, width, space);
    return e.run();
}

void draw_piece_layout(Surface& s, const PieceLayout& layout, double x, double y) {
    const bool font = s.has_music_face(MusicFace::Symbols);
    const int width_before = s.draw_width();
    for (const PlacedLine& l : layout.lines) {
        s.set_draw_width(s.draw_width_for(l.thickness));
        s.line(x + l.x1, y + l.y1, x + l.x2, y + l.y2);
    }
    // Ties and slurs: two arcs of a parabola, closer at the ends, as a curve thick in
    // the middle and thin at its tips.
    s.set_draw_width(s.draw_width_for(layout.space * 0.08));
    for (const PlacedCurve& c : layout.curves) {
        for (double bend : {c.bend, c.bend * 0.82}) {
            constexpr int segments = 16;
            double px = c.x1, py = c.y1;
            for (int k = 1; k <= segments; ++k) {
                const double t = double(k) / segments;
                const double qx = c.x1 + (c.x2 - c.x1) * t;
                const double qy = c.y1 + (c.y2 - c.y1) * t + bend * 4 * t * (1 - t);
                s.line(x + px, y + py, x + qx, y + qy);
                px = qx, py = qy;
            }
        }
    }
    s.set_draw_width(width_before);
    if (font)
        for (const PlacedGlyph& g : layout.glyphs) s.glyph(x + g.x, y + g.y, *g.glyph, g.em);
    for (const PlacedText& t : layout.texts) {
        s.set_current(x + t.x, y + t.y - s.text_height() * 0.8);
        s.print(t.text);
    }
}

}  // namespace cn::music
