// SPDX-License-Identifier: GPL-3.0-or-later
// The coarse drawing scale shared by the chord windows, the games and the hall
// of fame (-1,0 to 641,479; staff lines 30 apart, one staff step 15), with its
// staff, small clefs and small accidental signs.
#pragma once

#include "core/surface.h"

namespace cn {

inline constexpr double chord_scale_left = -1;
inline constexpr double chord_scale_top = 0;
inline constexpr double chord_scale_right = 641;
inline constexpr double chord_scale_bottom = 479;
inline constexpr int chord_staff_top = 105;
inline constexpr int chord_line_spacing = 30;
inline constexpr int chord_staff_step = 15;

void set_chord_scale(Surface& s);
// The games and the hall of fame use the very same scale.
inline void set_game_scale(Surface& s) { set_chord_scale(s); }

// Five lines from x 0 to 640 below top and the two end bars, in a palette colour.
void draw_chord_staff(int top, Surface& s, int colour);
// Small clefs, whole (stage 0) or grown up to a stage; the palette colour is
// used for lines and dots, the fore colour is restored afterwards.
void draw_small_bass_clef(int top, int colour, int stage, int left, Surface& s);
void draw_small_treble_clef(int top, int colour, int stage, int left, Surface& s);
// Signs drawn left of x; y is the note's centre minus 15. They draw in the
// current fore colour unless a palette colour (0..15) is given.
void draw_small_sharp(double x, double y, Surface& s, int colour = -1);
void draw_small_flat(double x, double y, Surface& s, int colour = -1);
void draw_small_double_sharp(double x, double y, Surface& s, int colour = -1);

}  // namespace cn
