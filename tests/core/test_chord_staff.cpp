// SPDX-License-Identifier: GPL-3.0-or-later
// The chord staff scale, its staff, the small clefs in stages and the small signs.
#include <gtest/gtest.h>

#include <vector>

#include "core/chord_staff.h"
#include "core/notation.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

class ChordStaffTest : public testing::Test {
protected:
    ChordStaffTest() { set_chord_scale(s); }
    RecordingSurface s{642, 479};

    int strokes() const {
        int n = 0;
        for (const DrawOp& op : s.ops)
            if (op.kind == DrawOp::Kind::Line && op.width == 5) ++n;
        return n;
    }
    int dots(double radius) const {
        int n = 0;
        for (const DrawOp& op : s.ellipses())
            if (op.radius == radius && op.filled) ++n;
        return n;
    }
};

TEST_F(ChordStaffTest, ScaleAndStaff) {
    EXPECT_EQ(s.scale(), (ScaleRect{-1, 0, 641, 479}));
    s.set_fore_colour(palette_colour(3));
    draw_chord_staff(105, s, 15);
    const auto lines = s.lines();
    ASSERT_EQ(lines.size(), 7u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lines[k].y1, 105 + 30 * k);
        EXPECT_EQ(lines[k].x1, 0);
        EXPECT_EQ(lines[k].x2, 640);
        EXPECT_EQ(lines[k].fore, palette_colour(15));
    }
    EXPECT_EQ(lines[5].x1, 0);
    EXPECT_EQ(lines[6].x1, 639);
    EXPECT_EQ(lines[6].y2, 225);
    EXPECT_EQ(s.fore_colour(), palette_colour(3));  // restored
}

TEST_F(ChordStaffTest, ClefStages) {
    struct Case {
        bool bass;
        int stage;
        int strokes, big_dots;
    };
    // Bass: six strokes, the two small dots only whole or at stage 8.
    // Treble: eleven strokes; the last only whole or at stage 9.
    const Case cases[] = {
        {true, 0, 6, 2},   {true, 1, 0, 0},   {true, 4, 3, 0},    {true, 7, 6, 0},    {true, 8, 6, 2},
        {false, 0, 11, 0}, {false, 1, 0, 0},  {false, 2, 2, 0},   {false, 7, 9, 0},   {false, 8, 10, 0},
        {false, 9, 11, 0},
    };
    for (const Case& c : cases) {
        s.ops.clear();
        if (c.bass) draw_small_bass_clef(105, 15, c.stage, 0, s);
        else draw_small_treble_clef(105, 15, c.stage, 0, s);
        EXPECT_EQ(strokes(), c.strokes) << c.bass << " stage " << c.stage;
        EXPECT_EQ(dots(3), c.big_dots) << c.bass << " stage " << c.stage;
        EXPECT_EQ(dots(c.bass ? 5 : 6), 1) << "the clef's dot is always there";
        EXPECT_EQ(s.draw_width(), 1);
    }
}

TEST_F(ChordStaffTest, SignsSpanTheNoteFromAbove) {
    // A note centred at y 165: signs are drawn left of x with y = 150.
    draw_small_sharp(100, 150, s, 15);
    auto l = s.lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].x1, 82);
    EXPECT_EQ(l[0].y1, 152);
    EXPECT_EQ(l[0].y2, 180);
    EXPECT_EQ(l[2].width, 3);
    s.ops.clear();
    draw_small_flat(100, 150, s);
    l = s.lines();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0].x1, 80);
    EXPECT_EQ(l[0].y1, 143);
    s.ops.clear();
    draw_small_double_sharp(100, 150, s);
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(s.draw_width(), 1);
}

}  // namespace
}  // namespace cn
