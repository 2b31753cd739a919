// SPDX-License-Identifier: GPL-3.0-or-later
// The word on the music entry screen, drawn with strokes in seven passes from
// black to red so the letters look shaded.
#pragma once

#include <string>

#include "core/surface.h"

namespace cn {

// Draws the word centred on a 0,0 - 319,199 scale. Letters without a stroke
// shape are left as gaps.
void draw_title_art(Surface& s, const std::string& word);

}  // namespace cn
