// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/title_art.h"

#include <map>
#include <vector>

namespace cn {

namespace {

// A point in a letter's own box; drawing scales x by the glyph's width times width_unit and y by
// letter_height, so (1, 1) is the bottom right corner of the letter.
struct Pt {
    double x, y;  // 0..1 across the letter's width, 0..1 from cap height to baseline
};
using Stroke = std::vector<Pt>;

// Each stroke is an open polyline: drawing joins every point to the next one with a line, so a
// stroke of five points gives four lines.
struct Glyph {
    double width;  // relative to the letter height unit
    std::vector<Stroke> strokes;
};

// Built once on the first call and shared afterwards. Only 'M', 'u', 's', 'i' and 'c' have shapes;
// any other character is drawn as a gap.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g{
        {'M', {1.0, {{{0, 1}, {0, 0}, {0.5, 0.62}, {1, 0}, {1, 1}}}}},
        {'u', {0.8, {{{0, 0.4}, {0, 0.85}, {0.15, 1}, {0.7, 1}, {1, 0.8}}, {{1, 0.4}, {1, 1}}}}},
        {'s', {0.75, {{{1, 0.45}, {0.2, 0.4}, {0, 0.53}, {0.12, 0.67}, {0.88, 0.74}, {1, 0.87},
                      {0.8, 1}, {0, 0.96}}}}},
        {'i', {0.2, {{{0.5, 0.4}, {0.5, 1}}, {{0.5, 0.18}, {0.5, 0.25}}}}},
        {'c', {0.75, {{{1, 0.45}, {0.3, 0.4}, {0, 0.58}, {0, 0.82}, {0.3, 1}, {1, 0.96}}}}},
    };
    return g;
}

// Sizes on the 0..319 by 0..199 scale: a glyph of width 1.0 is width_unit across, letters are
// letter_height tall, and gap separates neighbouring letters.
constexpr double letter_height = 90;
constexpr double width_unit = 60;
constexpr double gap = 18;
constexpr int passes = 7;

}  // namespace

// The word is measured first so it can be centred. For "Music", the widths add up to 3.5 × 60 =
// 210, and four gaps add 72, for 282 in all; left is then (319 − 282) / 2 = 18.5 and top is (199 −
// 90) / 2 = 54.5.
void draw_title_art(Surface& s, const std::string& word) {
    double total = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto it = glyphs().find(word[i]);
        // An unknown character counts as 0.6 units here, just as it does when drawing below; if
        // the two differ, the word is no longer centred.
        total += (it != glyphs().end() ? it->second.width : 0.6) * width_unit;
        if (i + 1 < word.size()) total += gap;
    }
    const double left = (319 - total) / 2;
    const double top = (199 - letter_height) / 2;

    for (int pass = 0; pass < passes; ++pass) {
        // The back passes are dark and set down and to the right; the last is red.
        const int shade = pass * 255 / (passes - 1);
        // The red level rises from 0 on the first pass to 255 on the last, in steps of about 42.
        s.set_fore_colour(Rgb{static_cast<std::uint8_t>(shade), 0, 0});
        // The first pass is drawn 6 units down and to the right, and the last pass is not moved,
        // so the bright red copy lands on top of the darker ones.
        const double shift = passes - 1 - pass;
        double x = left;
        for (char c : word) {
            const auto it = glyphs().find(c);
            if (it == glyphs().end()) {
                x += 0.6 * width_unit + gap;
                continue;
            }
            const Glyph& g = it->second;
            const double w = g.width * width_unit;
            for (const Stroke& stroke : g.strokes)
                for (std::size_t k = 1; k < stroke.size(); ++k)
                    s.line(x + stroke[k - 1].x * w + shift, top + stroke[k - 1].y * letter_height + shift,
                           x + stroke[k].x * w + shift, top + stroke[k].y * letter_height + shift);
            x += w + gap;
        }
    }
}

}  // namespace cn
