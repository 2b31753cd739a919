// SPDX-License-Identifier: GPL-3.0-or-later
// The Paper look: every text colour reads on the cream paper and the window
// around it, right and wrong differ in shape and in colours that stay apart for
// the common colour-vision deficiencies, and the colour sets stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/colour_scheme.h"
#include "core/contrast.h"
#include "core/notation.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

constexpr double paper_text_contrast = 4.5;

class PaperLook : public testing::Test {
protected:
    ~PaperLook() override { set_colour_scheme(ColourScheme::ColourSets); }
};

TEST_F(PaperLook, EveryTextColourReadsOnTheCreamAndTheWindow) {
    for (int i = 0; i < 16; ++i) {
        if (i == 7 || i == 15) continue;  // the window colour and the cream themselves
        SCOPED_TRACE(i);
        EXPECT_GE(contrast_ratio(paper::palette_colour(i), paper::cream), paper_text_contrast);
        EXPECT_GE(contrast_ratio(paper::palette_colour(i), paper::window), paper_text_contrast);
    }
    // The lesson colours of the Paper look, item by item, on its background.
    const ActivityColours c = paper_colours;
    const Rgb back = paper::palette_colour(c.background);
    EXPECT_EQ(back, paper::cream);
    for (const int item : {c.foreground, c.note, c.staff, c.clef, c.clef_indicator})
        EXPECT_GE(contrast_ratio(paper::palette_colour(item), back), paper_text_contrast) << item;
    // A bright shade of a text colour (the drill writes in them) reads as well.
    for (const int item : {c.foreground, c.note, c.staff})
        EXPECT_GE(contrast_ratio(paper::palette_colour(item < 8 ? item + 8 : item), back), paper_text_contrast);
}

// Simulated dichromat vision (linear RGB matrices of the usual models).
Rgb seen_by(const std::array<double, 9>& m, Rgb c) {
    auto lin = [](std::uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    auto back = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        const double x = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return static_cast<std::uint8_t>(std::lround(x * 255));
    };
    const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
    return {back(m[0] * r + m[1] * g + m[2] * b), back(m[3] * r + m[4] * g + m[5] * b),
            back(m[6] * r + m[7] * g + m[8] * b)};
}

TEST_F(PaperLook, RightAndWrongStayApartForColourBlindEyes) {
    struct Vision {
        const char* name;
        std::array<double, 9> m;
    };
    const Vision visions[] = {
        {"normal", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"protanopia", {0.11238, 0.88762, 0, 0.11238, 0.88762, 0, 0.00401, -0.00401, 1}},
        {"deuteranopia", {0.29275, 0.70725, 0, 0.29275, 0.70725, 0, -0.02234, 0.02234, 1}},
        {"tritanopia", {1, 0.14461, -0.14461, 0, 0.85924, 0.14076, 0, 0.85924, 0.14076}},
    };
    for (const Vision& v : visions) {
        SCOPED_TRACE(v.name);
        const Rgb right = seen_by(v.m, paper::right), wrong = seen_by(v.m, paper::wrong);
        const double distance = std::hypot(right.r - wrong.r, right.g - wrong.g, right.b - wrong.b);
        EXPECT_GT(distance, 100);
        EXPECT_GE(contrast_ratio(right, seen_by(v.m, paper::cream)), paper_text_contrast);
        EXPECT_GE(contrast_ratio(wrong, seen_by(v.m, paper::cream)), paper_text_contrast);
    }
}

TEST_F(PaperLook, RightIsATickAndWrongACross) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "tick" : "cross");
        RecordingSurface r;
        set_activity_scale(r);
        draw_answer_mark(r, 3000, 2000, 360, right);
        const auto lines = r.lines();
        ASSERT_EQ(lines.size(), 2u);
        for (const DrawOp& l : lines) EXPECT_EQ(l.fore, right ? paper::right : paper::wrong);
        // A tick's strokes meet at its foot; a cross's cross in its middle.
        const bool joined = lines[0].x2 == lines[1].x1 && lines[0].y2 == lines[1].y1;
        EXPECT_EQ(joined, right);
        EXPECT_EQ(r.draw_width(), 1);
    }
    // The colour-set look marks nothing; the Paper look marks beside the note.
    RecordingSurface plain;
    mark_lesson_answer(plain, 2000, 2100, true, palette_colour(15));
    EXPECT_TRUE(plain.ops.empty());
    set_colour_scheme(ColourScheme::Paper);
    RecordingSurface paper_surface;
    set_activity_scale(paper_surface);
    mark_lesson_answer(paper_surface, 2000, 2100, false, paper::ink);
    ASSERT_FALSE(paper_surface.lines().empty());
    for (const DrawOp& l : paper_surface.lines()) EXPECT_GT(std::min(l.x1, l.x2), 2000 + 480);  // past the ledger lines
}

TEST_F(PaperLook, ThePaletteChangesOnlyInThePaperLook) {
    const Rgb navy = palette_colour(1), white = palette_colour(15);
    EXPECT_EQ(white, (Rgb{255, 255, 255}));
    set_colour_scheme(ColourScheme::Paper);
    EXPECT_EQ(palette_colour(15), paper::cream);
    EXPECT_EQ(palette_colour(7), paper::window);
    EXPECT_EQ(palette_colour(31), paper::cream);  // wraps as the palette does
    ActivityColours mine{1, 12, 2, 15, 15, 14};
    EXPECT_EQ(scheme_colours(mine), paper_colours);
    set_colour_scheme(ColourScheme::ColourSets);
    EXPECT_EQ(palette_colour(1), navy);
    EXPECT_EQ(scheme_colours(mine), mine);

    for (const ColourScheme s : {ColourScheme::ColourSets, ColourScheme::Paper})
        EXPECT_EQ(colour_scheme_from_name(colour_scheme_name(s)), s);
    EXPECT_EQ(colour_scheme_from_name("PAPER"), ColourScheme::Paper);
    EXPECT_EQ(colour_scheme_from_name("cream"), std::nullopt);
}

}  // namespace
}  // namespace cn
