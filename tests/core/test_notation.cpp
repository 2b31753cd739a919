// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/notation.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

using Kind = DrawOp::Kind;

// Endpoints of one recorded op. The defaulted == lets a whole vector of them be checked in one
// EXPECT_EQ, in drawing order.
struct Seg {
    double x1, y1, x2, y2;
    friend bool operator==(const Seg&, const Seg&) = default;
};

// Gives gtest a readable form such as (0,1470)-(0,3150) when a segment comparison fails.
std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

// Keeps only the endpoints of each op, in the order the ops were recorded. Expected vectors must
// therefore list the strokes in the order the drawing code makes them.
std::vector<Seg> segs(const std::vector<DrawOp>& ops) {
    std::vector<Seg> out;
    for (const auto& op : ops) out.push_back({op.x1, op.y1, op.x2, op.y2});
    return out;
}

// A lesson window's surface: the activity scale on 640 x 446 pixels.
class NotationTest : public testing::Test {
protected:
    // Every fixture test starts from a fresh surface already set to the activity scale. At 9600 x
    // 6690 units on 640 x 446 pixels, one pixel is 15 units.
    NotationTest() { set_activity_scale(s); }
    // The surface the code under test draws on. Its ops, lines() and ellipses() hold what was
    // drawn, and its current colour, width and fill style show what the code left behind.
    RecordingSurface s;
};

// Indices outside 0 to 15 wrap around the sixteen colours rather than failing.
TEST(PaletteTest, SixteenColoursAndWrapping) {
    const Rgb expected[16] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
    };
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette_colour(i), expected[i]) << i;
    EXPECT_EQ(palette_colour(16), expected[0]);
    // A negative index folds back from the top: -1 gives entry 15, and 16 gives entry 0.
    EXPECT_EQ(palette_colour(-1), expected[15]);
}

using StaffTest = NotationTest;

TEST_F(StaffTest, ActivityScale) {
    // The activity scale fills a 9600 x 6690 space with its origin at 0,0. Every coordinate below
    // is in these units.
    EXPECT_EQ(s.scale(), (ScaleRect{0, 0, 9600, 6690}));
}

// The staff lines lie 420 apart, from y 1470 to 1470 + 4 * 420 = 3150. The two verticals come
// first and the five horizontals follow. With no width given, the right end is 9585, one pixel (15
// units) short of 9600. The right vertical reaches 15 below the bottom line, at 3165.
TEST_F(StaffTest, WidthZeroMeansFullWidth) {
    draw_staff(1470, 4, 0, s, 0);
    const std::vector<Seg> expected = {
        {0, 1470, 0, 3150},       {9585, 1470, 9585, 3165}, {0, 1470, 9585, 1470},
        {0, 1890, 9585, 1890},    {0, 2310, 9585, 2310},    {0, 2730, 9585, 2730},
        {0, 3150, 9585, 3150},
    };
    EXPECT_EQ(segs(s.ops), expected);
    // Every op takes palette colour 4, the two verticals included.
    for (const auto& op : s.ops) EXPECT_EQ(op.fore, palette_colour(4));
}

TEST_F(StaffTest, GivenWidthAndLeftAndCurrentDrawWidth) {
    // The staff uses whatever draw width the surface already has, so 3 set here must appear on all
    // seven ops.
    s.set_draw_width(3);
    draw_staff(500, 0, 200, s, 1000);
    ASSERT_EQ(s.ops.size(), 7u);
    // The right vertical ends at 500 + 4 * 420 + 15 = 2195, one pixel below the bottom line. The
    // staff here runs from x 200 to 1200.
    EXPECT_EQ(segs(s.ops)[1], (Seg{1200, 500, 1200, 2195}));
    EXPECT_EQ(segs(s.ops)[6], (Seg{200, 2180, 1200, 2180}));
    for (const auto& op : s.ops) EXPECT_EQ(op.width, 3);
}

using ClefTest = NotationTest;

// Expected counts after drawing a clef up to one stage. Dots of radius 90 count as big and any
// other radius as small.
struct ClefCount {
    bool bass;
    int stage;
    int big_dots, small_dots, lines;
};

// Stage 0 gives the same counts as the last bass stage and the last treble stage. Bass stage 9
// records no small dots, while stages 8 and 0 record two.
TEST_F(ClefTest, StagesDrawTheirSegments) {
    const ClefCount cases[] = {
        {true, 1, 1, 0, 0},  {true, 2, 1, 0, 1},  {true, 7, 1, 0, 6},  {true, 8, 1, 2, 6},
        {true, 9, 1, 0, 6},  {true, 0, 1, 2, 6},  {false, 1, 1, 0, 0}, {false, 2, 1, 0, 2},
        {false, 3, 1, 0, 3}, {false, 4, 1, 0, 5}, {false, 7, 1, 0, 8}, {false, 8, 1, 0, 10},
        {false, 0, 1, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bass ? "bass" : "treble") << " stage " << c.stage);
        // A new surface for each case keeps one stage's ops out of the next case's counts.
        RecordingSurface r;
        set_activity_scale(r);
        draw_clef(1470, 2, c.stage, 100, r, c.bass);
        int big = 0, small = 0;
        for (const auto& e : r.ellipses()) (e.radius == 90 ? big : small)++;
        EXPECT_EQ(big, c.big_dots);
        EXPECT_EQ(small, c.small_dots);
        EXPECT_EQ(r.lines().size(), static_cast<std::size_t>(c.lines));
    }
}

// The fore colour and width are set first to see what draw_clef restores. The fore colour comes
// back, but the width ends at 1, not 3.
TEST_F(ClefTest, BassClefShapeAndColours) {
    s.set_fore_colour({1, 2, 3});
    s.set_draw_width(3);
    // Colour 12 is full red in the palette, so every dot and stroke must be {255, 0, 0}.
    draw_clef(1470, 12, 0, 100, s, true);
    const Rgb red = palette_colour(12);

    const auto dots = s.ellipses();
    ASSERT_EQ(dots.size(), 3u);
    // The big dot sits on the staff line at 1470 + 420 = 1890. The two small dots are half its
    // radius.
    const double expected_dots[3][3] = {{265, 1890, 90}, {850, 1680, 45}, {850, 2145, 45}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dots[i].x1, expected_dots[i][0]);
        EXPECT_EQ(dots[i].y1, expected_dots[i][1]);
        EXPECT_EQ(dots[i].radius, expected_dots[i][2]);
        EXPECT_EQ(dots[i].aspect, 1.0);
        EXPECT_TRUE(dots[i].filled);
        EXPECT_EQ(dots[i].fore, red);
        EXPECT_EQ(dots[i].fill, red);
    }
    // The small dot is drawn at width 1, while the strokes use 5.
    EXPECT_EQ(dots[1].width, 1);

    // Each stroke shares an endpoint with the next, so the six form one chained outline.
    const std::vector<Seg> expected = {
        {220, 1890, 430, 1500}, {610, 1500, 430, 1500}, {610, 1500, 760, 1890},
        {580, 2370, 760, 1890}, {580, 2370, 385, 2670}, {190, 2870, 385, 2670},
    };
    EXPECT_EQ(segs(s.lines()), expected);
    for (const auto& l : s.lines()) {
        EXPECT_EQ(l.width, 5);
        EXPECT_EQ(l.fore, red);
    }

    EXPECT_EQ(s.fore_colour(), (Rgb{1, 2, 3})) << "the old fore colour comes back";
    EXPECT_EQ(s.draw_width(), 1);
    EXPECT_EQ(s.fill_style(), FillStyle::Transparent);
}

// The fill style is set to Solid first, to check that draw_clef puts it back.
TEST_F(ClefTest, TrebleClefShape) {
    s.set_fill_style(FillStyle::Solid);
    draw_clef(1000, 0, 0, 0, s, false);
    const auto dots = s.ellipses();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].x1, 112);
    EXPECT_EQ(dots[0].y1, 2875);
    EXPECT_EQ(dots[0].radius, 90);

    const std::vector<Seg> expected = {
        {45, 2905, 255, 3115},  {480, 2890, 255, 3115}, {480, 2890, 480, 580},
        {480, 580, 705, 1000},  {705, 1000, 480, 1420}, {30, 2050, 480, 1420},
        {30, 2050, 480, 2680},  {705, 2260, 480, 2680}, {705, 2260, 480, 1840},
        {255, 2065, 480, 1840},
    };
    EXPECT_EQ(segs(s.lines()), expected);
    // Only the third stroke, the long vertical from 2890 up to 580, is drawn at width 6.
    const int widths[] = {5, 5, 6, 5, 5, 5, 5, 5, 5, 5};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.lines()[i].width, widths[i]) << i;
    EXPECT_EQ(s.fill_style(), FillStyle::Solid) << "the old fill style comes back";
    EXPECT_EQ(s.draw_width(), 1);
}

using NoteTest = NotationTest;

// The head is a filled ellipse in colour 0, with radius 390 and aspect 0.5, so it is 195 tall. The
// hole is radius 195, aspect 0.75, in colour 15. The fill style is restored afterwards, but the
// fore colour stays at line colour 4.
TEST_F(NoteTest, HeadAndHole) {
    s.set_fill_style(FillStyle::Transparent);
    draw_whole_note(s, 3000, 2730, "E", 15, 0, 4, false);
    const auto e = s.ellipses();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].x1, 3000);
    EXPECT_EQ(e[0].y1, 2730);
    EXPECT_EQ(e[0].radius, 390);
    EXPECT_EQ(e[0].aspect, 0.5);
    EXPECT_DOUBLE_EQ(e[0].ry, 195);
    EXPECT_TRUE(e[0].filled);
    EXPECT_EQ(e[0].fore, palette_colour(0));
    EXPECT_EQ(e[0].fill, palette_colour(0));
    EXPECT_EQ(e[1].radius, 195);
    EXPECT_EQ(e[1].aspect, 0.75);
    EXPECT_TRUE(e[1].filled);
    EXPECT_EQ(e[1].fore, palette_colour(15));
    EXPECT_EQ(e[1].fill, palette_colour(15));
    EXPECT_EQ(s.fill_style(), FillStyle::Transparent);
    EXPECT_EQ(s.fore_colour(), palette_colour(4)) << "left in the line colour";
}

// At y 2520, the space between the lines at 2310 and 2730, the head uses aspect 0.49 instead of
// 0.5.
TEST_F(NoteTest, MiddleSpaceHeadIsSlightlyFlatter) {
    draw_whole_note(s, 3000, 2520, "C", 15, 0, 0, false);
    EXPECT_EQ(s.ellipses()[0].aspect, 0.49);
}

struct LineCase {
    int y;
    std::vector<Seg> lines;  // for a note at x 1000
};

// Staff lines run from 1470 to 3150 in steps of 420. A head on one of them gets a short line from
// x 805 to 1210. A head in a space inside or just outside the staff gets none. Beyond the staff,
// every ledger line between the head and the staff is drawn, 420 apart and from x - 480 to x +
// 480. For example, y 840 needs only the line at 1050, while y 630 adds its own.
TEST_F(NoteTest, LedgerLinesAndLinesThroughTheHole) {
    const LineCase cases[] = {
        {2310, {{805, 2310, 1210, 2310}}},  // on a staff line: short line across the hole
        {1470, {{805, 1470, 1210, 1470}}},  // top line
        {3150, {{805, 3150, 1210, 3150}}},  // bottom line
        {2520, {}},                         // space
        {1260, {}},                         // space above the staff
        {3360, {}},                         // space below the staff
        {1050, {{520, 1050, 1480, 1050}}},
        {840, {{520, 1050, 1480, 1050}}},
        {630, {{520, 630, 1480, 630}, {520, 1050, 1480, 1050}}},
        {210, {{520, 210, 1480, 210}, {520, 630, 1480, 630}, {520, 1050, 1480, 1050}}},
        {3570, {{520, 3570, 1480, 3570}}},
        {3780, {{520, 3570, 1480, 3570}}},
        {3990, {{520, 3990, 1480, 3990}, {520, 3570, 1480, 3570}}},
        {4200, {{520, 3990, 1480, 3990}, {520, 3570, 1480, 3570}}},
        // 315 / 210 - 1 = 0.5 goes to the even place 0, so lines lie at 315 + 0, 420, 840.
        {315, {{520, 315, 1480, 315}, {520, 735, 1480, 735}, {520, 1155, 1480, 1155}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // Each case starts on a new surface so that only its own lines are compared.
        RecordingSurface r;
        set_activity_scale(r);
        draw_whole_note(r, 1000, c.y, "C", 15, 0, 9, false);
        EXPECT_EQ(segs(r.lines()), c.lines);
        // Ledger lines and short lines all take the line colour, palette 9 here.
        for (const auto& l : r.lines()) EXPECT_EQ(l.fore, palette_colour(9));
    }
}

TEST_F(NoteTest, BarLineSpansTheStaff) {
    draw_whole_note(s, 1000, 630, "C", 15, 0, 0, true);
    const auto l = segs(s.lines());
    ASSERT_FALSE(l.empty());
    // The bar line is recorded last. It spans the staff from 1470 to 3150 at x 1503, even though
    // the head is far above the staff.
    EXPECT_EQ(l.back(), (Seg{1503, 1470, 1503, 3150}));
}

// Sharps are known by their first stem, flats by their long stem.
struct Signs {
    std::vector<double> sharps, flats;  // x of each sign's note
};

// For a sign drawn at note x, y, the sharp's first stem runs from y - 350 to y + 400 and the
// flat's stem from y - 740 to y + 235. Both stems sit 800 left of the note. Check with
// draw_sharp(2000, 2000): the stem is x 1200, y 1650 to 2400, giving note x 1200 + 800 = 2000.
Signs signs_in(const RecordingSurface& r, double y) {
    Signs out;
    for (const auto& l : r.lines()) {
        if (l.x1 == l.x2 && l.y1 == y - 350 && l.y2 == y + 400) out.sharps.push_back(l.x1 + 800);
        if (l.x1 == l.x2 && l.y1 == y - 740 && l.y2 == y + 235) out.flats.push_back(l.x1 + 800);
    }
    return out;
}

struct SignCase {
    const char* name;
    std::vector<double> sharps, flats;
};

// One # or b gives one sign at the note's x. A doubled sign adds a second sign 400 to its left, at
// 2600. Any other character in those places ("C#5", "Cx") leaves the note with no sign at all.
TEST_F(NoteTest, SignsFollowTheSecondAndThirdCharacters) {
    const SignCase cases[] = {
        {"C", {}, {}},           {"", {}, {}},
        {"C#", {3000}, {}},      {"C##", {3000, 2600}, {}},
        {"Db", {}, {3000}},      {"Dbb", {}, {3000, 2600}},
        {"C#5", {}, {}},         {"Db4", {}, {}},
        {"Cx", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface r;
        set_activity_scale(r);
        draw_whole_note(r, 3000, 2730, c.name, 15, 0, 6, false);
        const Signs got = signs_in(r, 2730);
        EXPECT_EQ(got.sharps, c.sharps);
        EXPECT_EQ(got.flats, c.flats);
        for (const auto& l : r.lines()) EXPECT_EQ(l.fore, palette_colour(6));
        // The signs are drawn at their own widths, but the surface is left at width 1.
        EXPECT_EQ(r.draw_width(), 1);
    }
}

using AccidentalTest = NotationTest;

// Both stems are width 2; the second is 150 right and 45 higher. The two crossbars are width 4 and
// rise 90 over their 300 width. Drawing stops at width 1.
TEST_F(AccidentalTest, SharpSign) {
    draw_sharp(2000, 2000, s);
    const std::vector<Seg> expected = {
        {1200, 1650, 1200, 2400}, {1350, 1605, 1350, 2355},
        {1125, 1830, 1425, 1740}, {1125, 2250, 1425, 2160},
    };
    EXPECT_EQ(segs(s.ops), expected);
    const int widths[] = {2, 2, 4, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.ops[i].width, widths[i]);
    EXPECT_EQ(s.draw_width(), 1);
}

// The stem comes first, then five width-2 strokes that bend from its foot around to its side at y
// 1845.
TEST_F(AccidentalTest, FlatSign) {
    draw_flat(2000, 2000, s);
    const std::vector<Seg> expected = {
        {1200, 1260, 1200, 2235}, {1200, 2250, 1350, 2160}, {1365, 2145, 1470, 1950},
        {1470, 1935, 1380, 1800}, {1380, 1800, 1290, 1800}, {1290, 1800, 1200, 1845},
    };
    EXPECT_EQ(segs(s.ops), expected);
    for (const auto& op : s.ops) EXPECT_EQ(op.width, 2);
    EXPECT_EQ(s.draw_width(), 1);
}

using LedgerTest = NotationTest;

// Whether a line is drawn is decided by y alone, but the lines and the head are drawn at y +
// offset. The bar line does not move. For 2310 + 105, the short line lands at 2415. For 2520 -
// 210, the head sits on the line at 2310 yet gets no short line.
TEST_F(LedgerTest, OffsetNoteShiftsEverythingButThePlaceAndTheBar) {
    struct Case {
        int y, offset;
        std::vector<Seg> lines;  // note at x 1000, without the bar line
    };
    const Case cases[] = {
        {2310, 105, {{805, 2415, 1210, 2415}}},                        // on a line: decided by y
        {2520, -210, {}},                                              // drawn on 2310, but y is a space
        {630, 50, {{520, 680, 1480, 680}, {520, 1100, 1480, 1100}}},
        {3780, -30, {{520, 3540, 1480, 3540}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        RecordingSurface r;
        set_activity_scale(r);
        draw_whole_note_offset(r, 1000, c.y, "C", 15, 0, 0, true, c.offset);
        auto lines = segs(r.lines());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), (Seg{1503, 1470, 1503, 3150}));
        // The bar line is dropped so the remaining strokes can be compared with the case.
        lines.pop_back();
        EXPECT_EQ(lines, c.lines);
        const auto e = r.ellipses();
        ASSERT_EQ(e.size(), 2u);
        // Both the head and its hole move by the offset.
        EXPECT_EQ(e[0].y1, c.y + c.offset);
        EXPECT_EQ(e[1].y1, c.y + c.offset);
    }
}

// At y 2520 an offset note keeps aspect 0.5, not the 0.49 of the middle space. Its signs sit at y
// + offset, 2620. Doubled signs draw nothing here, while single ones still do.
TEST_F(LedgerTest, OffsetNoteKeepsTheUsualAspectAndOnlySingleSigns) {
    draw_whole_note_offset(s, 3000, 2520, "C#", 15, 0, 0, false, 100);
    EXPECT_EQ(s.ellipses()[0].aspect, 0.5);
    EXPECT_EQ(signs_in(s, 2620).sharps, std::vector<double>{3000});

    const SignCase cases[] = {
        {"Db", {}, {3000}}, {"C##", {}, {}}, {"Dbb", {}, {}}, {"C", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface r;
        set_activity_scale(r);
        draw_whole_note_offset(r, 3000, 2730, c.name, 15, 0, 0, false, -210);
        // The signs are looked for at 2730 - 210 = 2520, where the offset note is drawn.
        const Signs got = signs_in(r, 2520);
        EXPECT_EQ(got.sharps, c.sharps);
        EXPECT_EQ(got.flats, c.flats);
    }
}

}  // namespace
}  // namespace cn
