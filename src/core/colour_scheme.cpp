// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/colour_scheme.h"

#include "core/notation.h"
#include "core/notation_style.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

namespace cn {

namespace {

// Holds the chosen colour scheme, which starts as Colour sets, and what depends on it: the Paper
// look's fixed 16-colour palette, its activity colours in place of the chosen ones, and the tick
// or cross drawn beside a lesson's note. The scheme is kept in an atomic, so it can be set and
// read from different threads without a data race. mark_lesson_answer draws only in the Paper
// scheme. Both it and draw_answer_mark put back the fore colour and draw width they change.
std::atomic<ColourScheme> current_scheme{ColourScheme::ColourSets};

// The palette's colours in the Paper look, in palette order.
constexpr Rgb paper_palette[16] = {
    {0, 0, 0},       {0, 0, 128},     {0, 102, 80},   {0, 96, 112},
    {128, 0, 0},     {128, 0, 128},   {110, 90, 0},   paper::window,
    {96, 96, 96},    paper::right,    {0, 110, 70},   {0, 100, 130},
    paper::wrong,    {150, 50, 110},  {120, 90, 0},   paper::cream,
};

}  // namespace

void set_colour_scheme(ColourScheme scheme) { current_scheme = scheme; }
ColourScheme colour_scheme() { return current_scheme; }

std::string colour_scheme_name(ColourScheme scheme) {
    return scheme == ColourScheme::Paper ? "Paper" : "Colour sets";
}

std::optional<ColourScheme> colour_scheme_from_name(std::string_view name) {
    std::string lower(name);
    // The match ignores case; tolower gets each char as unsigned char, since std::tolower is
    // undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "paper") return ColourScheme::Paper;
    if (lower == "colour sets") return ColourScheme::ColourSets;
    // Any other name, the empty one included, gives no scheme.
    return std::nullopt;
}

Rgb paper::palette_colour(int index) {
    // Any index wraps into 0..15: -1 gives 15 and 17 gives 1.
    int i = index % 16;
    if (i < 0) i += 16;
    return paper_palette[i];
}

ActivityColours scheme_colours(const ActivityColours& chosen) {
    return colour_scheme() == ColourScheme::Paper ? paper_colours : chosen;
}

void draw_answer_mark(Surface& s, double x, double y, double height, bool right) {
    const Rgb old = s.fore_colour();
    const int old_width = s.draw_width();
    s.set_fore_colour(right ? paper::right : paper::wrong);
    // The stroke is a tenth of the mark's height, so a 360-unit mark strokes 36 units wide.
    s.set_draw_width(s.draw_width_for(height / 10));
    const double h = height / 2;
    // Horizontal units for a vertical one, so the mark keeps its shape at any scale.
    const double r = std::fabs(s.units_per_pixel_x() / s.units_per_pixel_y());
    if (right) {
        // A tick: a short stroke down to the bottom, a long one up to the right.
        s.line(x - h * 0.8 * r, y, x - h * 0.25 * r, y + h);
        s.line(x - h * 0.25 * r, y + h, x + h * 0.8 * r, y - h);
    } else {
        // The cross spans 1.6 h across, scaled by r, and the full height.
        const double w = h * 0.8 * r;
        s.line(x - w, y - h, x + w, y + h);
        s.line(x - w, y + h, x + w, y - h);
    }
    s.set_fore_colour(old);
    s.set_draw_width(old_width);
}

void mark_lesson_answer(Surface& s, int x, int y, bool right, Rgb staff) {
    if (colour_scheme() != ColourScheme::Paper) return;
    // Right of the head's ledger lines (480 each side), clear of the next note's head.
    const double left = x + 482, right_end = x + 810, top = y - 240, bottom = y + 240;
    const Rgb old = s.fore_colour();
    // The box is first cleared to the background, then the staff lines crossing it are redrawn, so
    // the mark sits on an unbroken staff.
    s.set_fore_colour(s.back_colour());
    s.box(left, top, right_end, bottom, true);
    s.set_fore_colour(staff);
    const int old_width = s.draw_width();
    if (engraved(s)) s.set_draw_width(s.draw_width_for(staff_line_thickness * staff_line_spacing));
    for (int k = 0; k <= 4; ++k) {
        const double ly = staff_top + k * staff_line_spacing;
        // Only lines within y ± 240 were cleared, so only those are redrawn.
        if (ly >= top && ly <= bottom) s.line(left, ly, right_end, ly);
    }
    s.set_draw_width(old_width);
    s.set_fore_colour(old);
    // Centred at x + 640 inside the cleared span 482..810, the 360-unit mark fits the 480-unit
    // box.
    draw_answer_mark(s, x + 640, y, 360, right);
}

}  // namespace cn
