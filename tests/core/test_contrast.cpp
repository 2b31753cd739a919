// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/contrast.h"

namespace cn {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case { Rgb a, b; double ratio; bool reads; };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0, true},       // the largest there is
        {{255, 255, 255}, {0, 0, 0}, 21.0, true},       // either way round
        {{128, 0, 0}, {128, 0, 0}, 1.0, false},         // one colour on itself
        {{255, 255, 255}, {0, 0, 255}, 8.59, true},     // white on blue
        {{0, 0, 0}, {0, 0, 255}, 2.44, false},          // black on blue
        {{255, 0, 0}, {128, 0, 0}, 2.74, false},        // red on dark red
        {{255, 0, 0}, {128, 0, 128}, 2.36, false},      // red on purple
        {{0, 255, 0}, {128, 128, 0}, 3.06, true},       // green on olive, just enough
        {{119, 119, 119}, {255, 255, 255}, 4.48, true}, // a mid grey on white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b) << " on "
                                          << int(c.b.r) << "," << int(c.b.g) << "," << int(c.b.b));
        EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01);
        EXPECT_EQ(text_reads_on(c.a, c.b), c.reads);
    }
}

TEST(Contrast, LuminanceFollowsTheChannelsWeights) {
    // Green counts most, blue least; sRGB mid grey (128) is about a fifth as light as white.
    EXPECT_DOUBLE_EQ(relative_luminance({0, 0, 0}), 0.0);
    EXPECT_NEAR(relative_luminance({255, 255, 255}), 1.0, 1e-12);
    EXPECT_NEAR(relative_luminance({0, 255, 0}), 0.7152, 1e-12);
    EXPECT_NEAR(relative_luminance({0, 0, 255}), 0.0722, 1e-12);
    EXPECT_NEAR(relative_luminance({128, 128, 128}), 0.2158, 1e-4);
}

}  // namespace
}  // namespace cn
