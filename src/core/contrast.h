// SPDX-License-Identifier: GPL-3.0-or-later
// How well a text colour reads on a back colour: the relative luminance of a
// colour and the contrast ratio of two colours, as the web's accessibility
// guidelines define them (1:1 for two equal colours up to 21:1 for black on white).
#pragma once

#include "core/surface.h"

namespace cn {

// 0 for black up to 1 for white, weighting red, green and blue as the eye does.
double relative_luminance(Rgb c);
// (lighter + 0.05) / (darker + 0.05), whichever of the two is lighter.
double contrast_ratio(Rgb a, Rgb b);

// Text that differs from its background by less than this is hard to read.
inline constexpr double min_text_contrast = 3.0;
bool text_reads_on(Rgb text, Rgb back);

}  // namespace cn
