// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chord_staff.h"

#include "core/notation.h"
#include "core/notation_style.h"

namespace cn {

namespace {

// Draws the chord windows' staff, small bass and treble clefs and small sharp, flat and
// double-sharp signs in the coarse chord scale. Each drawing function puts back the fore colour it
// had when called, so callers can draw these pieces in any order. Each clef and sign has two
// paths. When engraved(s) holds, it hands off to an engraved clef or glyph sized from
// chord_line_spacing. Otherwise it builds the shape from lines and filled dots at fixed offsets.
// The clefs take a stage, so they can be drawn part by part.
void dot(Surface& s, double x, double y, double radius) {
    // Solid fill is set only for this circle, so a dot comes out filled whatever fill style the
    // caller left set.
    const FillStyle old = s.fill_style();
    s.set_fill_style(FillStyle::Solid);
    s.circle(x, y, radius);
    s.set_fill_style(old);
}

void stroke(Surface& s, double x1, double y1, double x2, double y2) { s.line(x1, y1, x2, y2); }

// Sets the sign's colour when one is given and gives back the one to restore.
Rgb use_colour(Surface& s, int colour) {
    const Rgb old = s.fore_colour();
    // A negative colour, the header's default -1, leaves the fore colour as it is; the caller
    // still restores the returned colour either way.
    if (colour >= 0) s.set_fore_colour(palette_colour(colour));
    return old;
}

// A small clef's colour for lines and dots while it is drawn; the fore colour
// comes back afterwards.
class ClefPen {
public:
    ClefPen(Surface& s, int colour) : s_(s), old_(s.fore_colour()) {
        const Rgb c = palette_colour(colour);
        // Both fore and fill colour take the palette colour, so the strokes and the solid dots
        // match.
        s.set_fore_colour(c);
        s.set_fill_colour(c);
    }
    ~ClefPen() { s_.set_fore_colour(old_); }

private:
    // Held by reference, so a pen lives only inside the clef function that creates it.
    Surface& s_;
    Rgb old_;
};

// Small signs keep the width the chord layout gives them (x - 22 to x - 9).
double small_sign_em() { return chord_line_spacing * 2.5; }

// An engraved small sign whose note's centre is 15 below y.
void small_sign(Surface& s, double x, double y, const MusicGlyph& g) {
    // With chord_line_spacing 30 the em is 75 units; the glyph is placed at x - 9, the right edge
    // of the line-drawn signs, and at y + 15, the note's centre.
    s.glyph(x - 9, y + chord_staff_step, g, small_sign_em());
}

void small_clef(Surface& s, bool bass, int top, int stage, int left) {
    // The bass clef sits on the second line from the top (top + 30) and the treble clef on the
    // second line from the bottom (top + 90); stages past 8 are passed on as 0, the whole clef.
    const double line_y = bass ? top + chord_line_spacing : top + 3 * chord_line_spacing;
    draw_engraved_clef(s, bass, left + 3, line_y, clef_em(chord_line_spacing, bass), stage > 8 ? 0 : stage);
}

}  // namespace

void set_chord_scale(Surface& s) {
    // The range -1..641 holds the staff's end bars at x 0 and 639.
    s.set_scale(chord_scale_left, chord_scale_top, chord_scale_right, chord_scale_bottom);
}

void draw_chord_staff(int top, Surface& s, int colour) {
    const Rgb old = s.fore_colour();
    s.set_fore_colour(palette_colour(colour));
    const int old_width = s.draw_width();
    // Engraved staff lines get a thickness proportional to the 30-unit spacing; otherwise the
    // current width is used, and either way the old width comes back at the end.
    if (engraved(s)) s.set_draw_width(s.draw_width_for(staff_line_thickness * chord_line_spacing));
    // Lines at top, top + 30, top + 60, top + 90 and top + 120; the bars then span exactly from
    // the first line to the fifth.
    for (int k = 0; k <= 4; ++k) s.line(0, top + k * chord_line_spacing, 640, top + k * chord_line_spacing);
    s.line(0, top, 0, top + 4 * chord_line_spacing);
    s.line(639, top, 639, top + 4 * chord_line_spacing);
    s.set_draw_width(old_width);
    s.set_fore_colour(old);
}

void draw_small_bass_clef(int top, int colour, int stage, int left, Surface& s) {
    const ClefPen pen(s, colour);
    if (engraved(s)) {
        small_clef(s, true, top, stage, left);
        return;
    }
    const double p = top;
    const double x = left;
    // above(t) is true for the whole clef (stage 0) or once stage passes t, so stage 1 draws only
    // the dot, stage 3 the dot and two strokes, and stage 7 all six strokes.
    auto above = [stage](int threshold) { return stage == 0 || stage > threshold; };
    dot(s, x + 8, p + 30, 5);
    s.set_draw_width(5);
    if (above(1)) stroke(s, x + 8, p + 30, x + 22, p + 2);
    if (above(2)) stroke(s, x + 32, p + 2, x + 22, p + 2);
    if (above(3)) stroke(s, x + 32, p + 2, x + 44, p + 30);
    if (above(4)) stroke(s, x + 30, p + 60, x + 44, p + 30);
    if (above(5)) stroke(s, x + 30, p + 60, x + 16, p + 80);
    if (above(6)) stroke(s, x + 5, p + 98, x + 16, p + 80);
    s.set_draw_width(1);
    // The two dots come only with the whole clef or at exactly stage 8.
    if (stage == 0 || stage == 8) {
        dot(s, x + 48, p + 15, 3);
        dot(s, x + 48, p + 45, 3);
    }
}

void draw_small_treble_clef(int top, int colour, int stage, int left, Surface& s) {
    const ClefPen pen(s, colour);
    if (engraved(s)) {
        small_clef(s, false, top, stage, left);
        return;
    }
    const double p = top;
    const double x = left;
    // Staging works as for the bass clef, but the last stroke waits for stage 0 or exactly 9, so
    // this clef needs one stage more to finish.
    auto above = [stage](int threshold) { return stage == 0 || stage > threshold; };
    // The filled dot at p + 134 lies below the staff's bottom line at p + 120.
    dot(s, x + 6, p + 134, 6);
    s.set_draw_width(5);
    if (above(1)) {
        stroke(s, x + 3, p + 135, x + 18, p + 151);
        stroke(s, x + 33, p + 135, x + 18, p + 151);
    }
    if (above(2)) {
        stroke(s, x + 32, p + 135, x + 32, p - 30);
        stroke(s, x + 33, p + 135, x + 33, p - 30);
    }
    if (above(3)) {
        stroke(s, x + 33, p - 30, x + 48, p);
        stroke(s, x + 48, p, x + 33, p + 30);
    }
    if (above(4)) stroke(s, x + 2, p + 75, x + 33, p + 30);
    if (above(5)) stroke(s, x + 2, p + 75, x + 33, p + 120);
    if (above(6)) stroke(s, x + 48, p + 90, x + 33, p + 120);
    if (above(7)) stroke(s, x + 48, p + 90, x + 33, p + 60);
    if (stage == 0 || stage == 9) stroke(s, x + 18, p + 75, x + 33, p + 60);
    s.set_draw_width(1);
}

void draw_small_sharp(double x, double y, Surface& s, int colour) {
    const Rgb old = use_colour(s, colour);
    if (engraved(s)) {
        small_sign(s, x, y, glyphs::sharp);
        s.set_fore_colour(old);
        return;
    }
    // Two thin stems, the right one 2 units higher, are crossed by two thicker bars rising to the
    // right, all between x - 22 and x - 9.
    s.set_draw_width(2);
    s.line(x - 18, y + 2, x - 18, y + 30);
    s.line(x - 12, y, x - 12, y + 27);
    s.set_draw_width(3);
    s.line(x - 22, y + 10, x - 9, y + 5);
    s.line(x - 22, y + 24, x - 9, y + 19);
    s.set_draw_width(1);
    s.set_fore_colour(old);
}

void draw_small_flat(double x, double y, Surface& s, int colour) {
    const Rgb old = use_colour(s, colour);
    if (engraved(s)) {
        small_sign(s, x, y, glyphs::flat);
        s.set_fore_colour(old);
        return;
    }
    s.set_draw_width(2);
    // The stem runs from 7 above y to about y + 25; the bowl is then traced as separate segments
    // from the stem's foot round to rejoin it near y + 10.
    s.line(x - 20, y - 7, x - 20, y + 24.8);
    s.line(x - 20, y + 25.4, x - 14, y + 21.8);
    s.line(x - 13.4, y + 21.2, x - 9.2, y + 13.4);
    s.line(x - 9.2, y + 12.8, x - 12.8, y + 7.4);
    s.line(x - 12.8, y + 7.4, x - 16.4, y + 7.4);
    s.line(x - 16.4, y + 7.4, x - 20, y + 9.8);
    s.set_draw_width(1);
    s.set_fore_colour(old);
}

void draw_small_double_sharp(double x, double y, Surface& s, int colour) {
    const Rgb old = use_colour(s, colour);
    if (engraved(s)) {
        small_sign(s, x, y, glyphs::double_sharp);
        s.set_fore_colour(old);
        return;
    }
    s.set_draw_width(2);
    // The double sharp is a plain X, 10 units wide and 28 tall.
    s.line(x - 20, y + 2, x - 10, y + 30);
    s.line(x - 10, y + 2, x - 20, y + 30);
    s.set_draw_width(1);
    s.set_fore_colour(old);
}

}  // namespace cn
