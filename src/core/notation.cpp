// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/notation.h"

#include "core/colour_scheme.h"
#include "core/notation_style.h"
#include "core/weak_notes.h"

#include <cmath>

namespace cn {

namespace {

constexpr Rgb palette[16] = {
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};

constexpr int staff_height = 4 * staff_line_spacing;  // 1680
constexpr int staff_bottom = staff_top + staff_height;  // 3150

constexpr double head_radius = 390;
constexpr double head_aspect = 0.5;
constexpr double flat_head_aspect = 0.49;  // the head in the middle space
constexpr int flat_head_y = 2520;
constexpr double hole_radius = 195;
constexpr double hole_aspect = 0.75;
constexpr int ledger_half_width = 480;
constexpr int bar_offset = 503;
constexpr int second_sign_offset = 400;

// An ellipse whose outline and inside are both in one colour.
void filled_ellipse(Surface& s, double x, double y, double radius, double aspect, Rgb colour) {
    s.set_fore_colour(colour);
    s.set_fill_colour(colour);
    const FillStyle old = s.fill_style();
    s.set_fill_style(FillStyle::Solid);
    s.circle(x, y, radius, aspect);
    s.set_fill_style(old);
}

// A disc in the fill colour already set (the clef's colour).
void clef_dot(Surface& s, double x, double y, double radius) {
    const FillStyle old = s.fill_style();
    s.set_fill_style(FillStyle::Solid);
    s.circle(x, y, radius);
    s.set_fill_style(old);
}

void wide_line(Surface& s, int width, double x1, double y1, double x2, double y2) {
    s.set_draw_width(width);
    s.line(x1, y1, x2, y2);
}

// ---- engraved ----

double engraved_em() { return symbol_em(staff_line_spacing); }

// Sets the draw width nearest to a stroke thickness in line spacings.
void engraver_width(Surface& s, double spacings) {
    s.set_draw_width(s.draw_width_for(spacings * staff_line_spacing));
}

// Where a sign's ink ends before a head at x: where the drawn sharp ends.
constexpr int sign_right_offset = 575;

void engraved_sign(Surface& s, int x, int y, const std::string& sign) {
    const MusicGlyph* g = nullptr;
    if (sign == "#") g = &glyphs::sharp;
    else if (sign == "##") g = &glyphs::double_sharp;
    else if (sign == "b") g = &glyphs::flat;
    else if (sign == "bb") g = &glyphs::double_flat;
    if (g) s.glyph(x - sign_right_offset, y, *g, sign_em(staff_line_spacing));
}

void engraved_head(Surface& s, double x, double y, Rgb colour) {
    s.set_fore_colour(colour);
    s.glyph(x, y, glyphs::whole_head, engraved_em());
}

// Staff place number: 0 at y 210, 4 on the ledger line just above the staff,
// 5..15 on and next to the staff, 16 on the ledger line just below it.
int staff_place(int y) {
    // Halves go to the even neighbour, as the program always counted them.
    return static_cast<int>(std::nearbyint(static_cast<double>(y) / staff_step - 1.0));
}

// Ledger lines, or the short line through the hole of a note on a staff line.
// place_y decides which lines; the lines are drawn around draw_y.
void draw_note_lines(Surface& s, int x, int place_y, int draw_y) {
    const int n = staff_place(place_y);
    const int odd_shift = (n % 2 != 0) ? staff_step : 0;
    const bool glyph_head = engraved(s);
    const int old_width = s.draw_width();
    if (glyph_head) engraver_width(s, ledger_line_thickness);
    if (n >= 5 && n <= 15) {
        // An engraved head is open: the staff line shows through it.
        if (place_y % staff_line_spacing != 0 && !glyph_head)
            s.line(x - hole_radius, draw_y, x + staff_step, draw_y);
    } else if (n <= 4) {
        for (int k = 0; k <= 4 - n; k += 2) {
            const int ly = draw_y + k * staff_step + odd_shift;
            s.line(x - ledger_half_width, ly, x + ledger_half_width, ly);
        }
    } else {
        for (int k = 0; k <= n - 16; k += 2) {
            const int ly = draw_y - k * staff_step - odd_shift;
            s.line(x - ledger_half_width, ly, x + ledger_half_width, ly);
        }
    }
    s.set_draw_width(old_width);
}

void draw_bar_line(Surface& s, int x) {
    const int old_width = s.draw_width();
    if (engraved(s)) engraver_width(s, bar_line_thickness);
    s.line(x + bar_offset, staff_top, x + bar_offset, staff_bottom);
    s.set_draw_width(old_width);
}

// The sign part of a spelled name: its second and third characters.
std::string sign_of(const std::string& name) {
    if (name.size() < 2) return "";
    return name.substr(1, 2);
}

}  // namespace

Rgb palette_colour(int index) {
    if (colour_scheme() == ColourScheme::Paper) return paper::palette_colour(index);
    int i = index % 16;
    if (i < 0) i += 16;
    return palette[i];
}

void set_activity_scale(Surface& s) {
    s.set_scale(0, 0, activity_scale_width, activity_scale_height);
}

void set_lesson_staff_scale(Surface& s) {
    // The highest note of a level (E6, its head's top at y 0) keeps half a staff
    // space clear of the menu bar when engraved: the drawing starts that far above.
    s.set_scale(0, engraved(s) ? -engraved_top_margin : 0, activity_scale_width, activity_scale_height);
}

void draw_staff(int top, int colour, int left, Surface& s, int width) {
    if (width == 0) width = default_staff_width;
    s.set_fore_colour(palette_colour(colour));
    const int old_width = s.draw_width();
    if (engraved(s)) engraver_width(s, bar_line_thickness);
    s.line(left, top, left, top + staff_height);
    // The right bar reaches a little lower so the corner closes at any width.
    s.line(left + width, top, left + width, top + staff_height + 15);
    if (engraved(s)) engraver_width(s, staff_line_thickness);
    for (int offset = 0; offset <= staff_height; offset += staff_line_spacing)
        s.line(left, top + offset, left + width, top + offset);
    s.set_draw_width(old_width);
}

void draw_engraved_clef(Surface& s, bool bass, double left, double line_y, double em, int stage) {
    const MusicGlyph& g = bass ? glyphs::bass_clef : glyphs::treble_clef;
    if (stage >= 1 && stage <= 8) {
        // Stage k shows the lowest k eighths of the clef.
        const GlyphInk ink = clef_ink(bass, line_y, em);
        const double shown_top = ink.bottom - (ink.bottom - ink.top) * stage / 8.0;
        const double wide = ink.width * std::fabs(s.units_per_pixel_x() / s.units_per_pixel_y());
        s.set_clip(left - wide, shown_top, left + 2 * wide, ink.bottom + em * 0.05);
        s.glyph(left, line_y, g, em);
        s.clear_clip();
    } else {
        s.glyph(left, line_y, g, em);
    }
}

void draw_clef(int top, int colour, int stage, int left, Surface& s, bool bass) {
    const Rgb old_fore = s.fore_colour();
    const Rgb c = palette_colour(colour);
    s.set_fore_colour(c);
    s.set_fill_colour(c);
    const int p = top;
    const int x = left;
    auto reached = [stage](int threshold) { return stage == 0 || stage >= threshold; };

    if (engraved(s)) {
        // The clef names the second line from the bottom (G) or from the top (F).
        const int line_y = bass ? p + staff_line_spacing : p + 3 * staff_line_spacing;
        draw_engraved_clef(s, bass, x + (bass ? 20 : 30), line_y, clef_em(staff_line_spacing, bass), stage);
        s.set_fore_colour(old_fore);
        return;
    }

    if (bass) {
        clef_dot(s, x + 165, p + 420, 90);
        if (reached(2)) wide_line(s, 5, x + 120, p + 420, x + 330, p + 30);
        if (reached(3)) wide_line(s, 5, x + 510, p + 30, x + 330, p + 30);
        if (reached(4)) wide_line(s, 5, x + 510, p + 30, x + 660, p + 420);
        if (reached(5)) wide_line(s, 5, x + 480, p + 900, x + 660, p + 420);
        if (reached(6)) wide_line(s, 5, x + 480, p + 900, x + 285, p + 1200);
        if (reached(7)) wide_line(s, 5, x + 90, p + 1400, x + 285, p + 1200);
        if (stage == 0 || stage == 8) {
            s.set_draw_width(1);
            clef_dot(s, x + 750, p + 210, 45);
            clef_dot(s, x + 750, p + 675, 45);
        }
    } else {
        clef_dot(s, x + 112, p + 1875, 90);
        if (reached(2)) {
            wide_line(s, 5, x + 45, p + 1905, x + 255, p + 2115);
            wide_line(s, 5, x + 480, p + 1890, x + 255, p + 2115);
        }
        if (reached(3)) wide_line(s, 6, x + 480, p + 1890, x + 480, p - 420);
        if (reached(4)) {
            wide_line(s, 5, x + 480, p - 420, x + 705, p);
            wide_line(s, 5, x + 705, p, x + 480, p + 420);
        }
        if (reached(5)) wide_line(s, 5, x + 30, p + 1050, x + 480, p + 420);
        if (reached(6)) wide_line(s, 5, x + 30, p + 1050, x + 480, p + 1680);
        if (reached(7)) wide_line(s, 5, x + 705, p + 1260, x + 480, p + 1680);
        if (reached(8)) {
            wide_line(s, 5, x + 705, p + 1260, x + 480, p + 840);
            wide_line(s, 5, x + 255, p + 1065, x + 480, p + 840);
        }
    }

    s.set_fore_colour(old_fore);
    s.set_draw_width(1);
}

void draw_whole_note(Surface& s, int x, int y, const std::string& name, int hole, int note,
                     int line, bool bar) {
    if (engraved(s)) {
        engraved_head(s, x, y, palette_colour(note));
        s.set_fore_colour(palette_colour(line));
        draw_note_lines(s, x, y, y);
        if (bar) draw_bar_line(s, x);
        s.set_fore_colour(palette_colour(note));
        engraved_sign(s, x, y, sign_of(name));
        return;
    }
    filled_ellipse(s, x, y, head_radius, y == flat_head_y ? flat_head_aspect : head_aspect,
                   palette_colour(note));
    filled_ellipse(s, x, y, hole_radius, hole_aspect, palette_colour(hole));
    s.set_fore_colour(palette_colour(line));
    draw_note_lines(s, x, y, y);
    if (bar) draw_bar_line(s, x);

    const std::string sign = sign_of(name);
    if (sign == "#") {
        draw_sharp(x, y, s);
    } else if (sign == "##") {
        draw_sharp(x, y, s);
        draw_sharp(x - second_sign_offset, y, s);
    } else if (sign == "b") {
        draw_flat(x, y, s);
    } else if (sign == "bb") {
        draw_flat(x, y, s);
        draw_flat(x - second_sign_offset, y, s);
    }
}

void draw_whole_note_rgb(Surface& s, int x, int y, Rgb hole, Rgb note, Rgb line) {
    if (engraved(s)) {
        engraved_head(s, x, y, note);
        s.set_fore_colour(line);
        draw_note_lines(s, x, y, y);
        return;
    }
    filled_ellipse(s, x, y, head_radius, y == flat_head_y ? flat_head_aspect : head_aspect, note);
    filled_ellipse(s, x, y, hole_radius, hole_aspect, hole);
    s.set_fore_colour(line);
    draw_note_lines(s, x, y, y);
}

void draw_whole_note_offset(Surface& s, int x, int y, const std::string& name, int hole,
                            int note, int line, bool bar, int offset) {
    const int dy = y + offset;
    if (engraved(s)) {
        engraved_head(s, x, dy, palette_colour(note));
        s.set_fore_colour(palette_colour(line));
        draw_note_lines(s, x, y, dy);
        if (bar) draw_bar_line(s, x);
        s.set_fore_colour(palette_colour(note));
        const std::string sign = sign_of(name);
        if (sign == "#" || sign == "b") engraved_sign(s, x, dy, sign);
        return;
    }
    filled_ellipse(s, x, dy, head_radius, head_aspect, palette_colour(note));
    filled_ellipse(s, x, dy, hole_radius, hole_aspect, palette_colour(hole));
    s.set_fore_colour(palette_colour(line));
    draw_note_lines(s, x, y, dy);
    if (bar) draw_bar_line(s, x);

    const std::string sign = sign_of(name);
    if (sign == "#") draw_sharp(x, dy, s);
    else if (sign == "b") draw_flat(x, dy, s);
}

int lesson_note_x(bool engraved_rules, int position, bool wide, bool signs) {
    const int classic = wide ? 1800 * position + 75 : 1125 * position + 125;
    if (!engraved_rules) return classic;
    const int count = wide ? 5 : 8;
    const int last = wide ? 1800 * count + 75 : 1125 * count + 125;
    // The bass clef's ink ends at 895 (the treble clef's at 836); a staff space
    // after it the first head (319 half wide) or the sign before it (575 left of
    // the head, up to 360 wide) may begin.
    const int clear_of_clef = 895 + staff_line_spacing;
    const int first = clear_of_clef + (signs ? sign_right_offset + 360 : 319);
    if (position <= 1) return first;
    return first + static_cast<int>(std::lround(double(last - first) * (position - 1) / (count - 1)));
}

void draw_sharp(int x, int y, Surface& s) {
    if (engraved(s)) {
        engraved_sign(s, x, y, "#");
        return;
    }
    s.set_draw_width(2);
    s.line(x - 800, y - 350, x - 800, y + 400);
    s.line(x - 650, y - 395, x - 650, y + 355);
    s.set_draw_width(4);
    s.line(x - 875, y - 170, x - 575, y - 260);
    s.line(x - 875, y + 250, x - 575, y + 160);
    s.set_draw_width(1);
}

void draw_flat(int x, int y, Surface& s) {
    if (engraved(s)) {
        engraved_sign(s, x, y, "b");
        return;
    }
    s.set_draw_width(2);
    s.line(x - 800, y - 740, x - 800, y + 235);
    s.line(x - 800, y + 250, x - 650, y + 160);
    s.line(x - 635, y + 145, x - 530, y - 50);
    s.line(x - 530, y - 65, x - 620, y - 200);
    s.line(x - 620, y - 200, x - 710, y - 200);
    s.line(x - 710, y - 200, x - 800, y - 155);
    s.set_draw_width(1);
}

}  // namespace cn
