// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/contrast.h"

#include <algorithm>
#include <cmath>

namespace cn {

namespace {

// One sRGB channel (0..255) as linear light (0..1).
double linear(std::uint8_t channel) {
    // Dark values follow the straight part of the sRGB curve, the rest the 2.4 power; e.g. channel
    // 128 gives about 0.216.
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(Rgb c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast_ratio(Rgb a, Rgb b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    // The 0.05 keeps black finite: white on black gives 1.05 / 0.05 = 21, two equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool text_reads_on(Rgb text, Rgb back) {
    return contrast_ratio(text, back) >= min_text_contrast;
}

}  // namespace cn
