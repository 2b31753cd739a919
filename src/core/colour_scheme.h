// SPDX-License-Identifier: GPL-3.0-or-later
// The two looks of the lesson windows: the colour sets of the environment dialog
// (the user's own colours on the 16-colour palette, the default), or "Paper":
// black notes and lines on a cream staff area, as on a printed sheet, with calm
// window backgrounds, every palette colour dark enough to be read on the cream
// (4.5:1 at least), and right and wrong answers marked by shape as well as by
// colour (a tick or a cross beside the note) in a blue and a vermilion that stay
// apart for the common colour-vision deficiencies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "core/surface.h"

namespace cn {

enum class ColourScheme { ColourSets, Paper };

void set_colour_scheme(ColourScheme scheme);
ColourScheme colour_scheme();
// The scheme's name as shown and stored: "Colour sets", "Paper".
std::string colour_scheme_name(ColourScheme scheme);
// A stored name back to the scheme (case does not matter); nothing for any other text.
std::optional<ColourScheme> colour_scheme_from_name(std::string_view name);

namespace paper {
inline constexpr Rgb cream{253, 246, 227};   // the staff area, as the rhythm window's paper
inline constexpr Rgb window{228, 224, 214};  // calm window backgrounds around it
inline constexpr Rgb ink{0, 0, 0};
inline constexpr Rgb right{0, 90, 160};      // blue
inline constexpr Rgb wrong{160, 60, 0};      // vermilion
// Palette index 0..15 (wrapping like palette_colour) in the Paper look: white is
// the cream, light grey the window colour, every other colour a dark shade of
// itself that reads on both.
Rgb palette_colour(int index);
}  // namespace paper

// The colours a lesson window uses: the user's colour set, or in the Paper look
// cream background, black text, notes, staff and clef, and a blue clef progress.
ActivityColours scheme_colours(const ActivityColours& chosen);
inline constexpr ActivityColours paper_colours{15, 0, 0, 0, 0, 9};

// A tick (right) or a cross (wrong) of the given height centred at (x, y), in
// paper::right or paper::wrong, with strokes a tenth of its height thick.
void draw_answer_mark(Surface& s, double x, double y, double height, bool right);
// In the Paper look, the mark beside a lesson note at (x, y) on the lesson staff
// (notation.h), over any mark drawn there before (the staff lines are put back
// in the staff colour). Draws nothing in the colour-set look.
void mark_lesson_answer(Surface& s, int x, int y, bool right, Rgb staff);

}  // namespace cn
