// SPDX-License-Identifier: GPL-3.0-or-later
// The music symbol game's rules without a window: the 64 symbols with their
// definitions, how many of them a game uses, the colours of the definition
// labels, where labels and symbols lie, and the instructions page.
//
// Places are in the game window's units: 9600 across, 7200 down.
#pragma once

#include <array>
#include <string>

#include "core/random.h"

namespace cn {

inline constexpr int symbol_total = 64;

// The definition of symbol j (0..63), "Bass (F) Clef" ... "Moderate Soft". Two
// symbols (27 and 39) are both "Fermata".
const std::array<const char*, symbol_total>& symbol_definitions();
// The picture of symbol j: "symbol_00" ... "symbol_63".
std::string symbol_picture_name(int j);

// 16, 32, 48 or 64 symbols for the user levels Novice to Advanced.
int symbol_count(int user_level);

// The colours of a definition label, as palette indices: the back colour is any
// but the two greys (7, 8); the text colour comes from the other half of the
// palette, is no grey either, and is never the other shade of the back colour
// (blue 1 with light blue 9, say); and the two differ in contrast by at least
// min_text_contrast (a pair that does not is drawn again), so every label reads.
struct LabelColours {
    int back = 0;
    int text = 15;
};
LabelColours draw_label_colours(Random& r);

struct UnitRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// Label i stands in a grid of 16 rows and 4 columns across the upper part.
UnitRect symbol_label_place(int i);
inline constexpr int symbol_label_width = 2415;
inline constexpr int symbol_label_height = 315;

// A symbol of the given height lies scattered in the lower part: left 0..6599,
// top 4900..6699, its bottom no lower than 7100.
struct UnitPoint {
    int left = 0, top = 0;
};
UnitPoint scatter_symbol(int height, Random& r);
inline constexpr int symbol_field_bottom = 7100;

// The butterfly of the story: 80 to the right and 15 up every step until its
// left passes the stop position; at the end it crosses the top, 8 up a step.
inline constexpr int butterfly_step_x = 80;
inline constexpr int butterfly_story_rise = 15;
inline constexpr int butterfly_ending_rise = 8;
inline constexpr int butterfly_story_stop = 3200;
inline constexpr int butterfly_ending_stop = 6740;

// The instructions page, lines separated by line ends; its first line follows
// the empty line that the instructions window prints first.
std::string symbol_game_instructions();

}  // namespace cn
