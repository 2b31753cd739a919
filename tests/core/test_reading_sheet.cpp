// SPDX-License-Identifier: GPL-3.0-or-later
// The printed sheet of reading pieces: pieces stacked page by page, never split,
// each under its heading with its seed.
#include <gtest/gtest.h>

#include "core/reading_sheet.h"
#include "core/recording_surface.h"

using namespace cn;
using namespace cn::music;

TEST(ReadingSheet, BlocksStackOnPagesAndAreNeverSplit) {
    struct Case {
        std::vector<double> heights;
        std::vector<SheetSlot> slots;
    };
    // first_top 1000, top 100, bottom 5000, gap 200.
    const Case cases[] = {
        {{1000, 1000, 1000}, {{0, 1000}, {0, 2200}, {0, 3400}}},
        {{2000, 2000, 2000}, {{0, 1000}, {1, 100}, {1, 2300}}},   // the second would end at 5200
        {{6000, 1000}, {{0, 1000}, {1, 100}}},                     // too tall: alone on its page
        {{3800, 100}, {{0, 1000}, {1, 100}}},                      // 5000 + 200 + 100 is past the bottom
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SheetSlot> got = stack_on_pages(c.heights, 1000, 100, 5000, 200);
        ASSERT_EQ(got.size(), c.slots.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].page, c.slots[i].page) << i;
            EXPECT_DOUBLE_EQ(got[i].top, c.slots[i].top) << i;
        }
    }
}

TEST(ReadingSheet, EachPieceHasItsHeadingAndStaysOnItsPage) {
    std::vector<int> page_counts;
    for (const int bars : {4, 16}) {
        ReadingSheet sheet;
        sheet.title = "Sight-Reading Pieces";
        sheet.page_width = 11906 - 1440;   // A4 less 1/2 inch margins
        sheet.page_height = 16838 - 1440;
        for (std::uint32_t seed = 40; seed < 46; ++seed) {
            PieceRequest q;
            q.level = 4;
            q.bars = bars;
            q.seed = seed;
            sheet.pieces.push_back(generate_piece(q));
        }
        RecordingSurface s(800, 1200);
        std::vector<std::size_t> page_starts{0};
        const int pages = draw_reading_sheet(s, sheet, [&] { page_starts.push_back(s.ops.size()); });
        EXPECT_EQ(pages, int(page_starts.size()));
        page_counts.push_back(pages);
        std::vector<std::string> texts;
        for (const DrawOp& op : s.texts()) texts.push_back(op.text);
        EXPECT_EQ(texts.front(), "Sight-Reading Pieces");
        EXPECT_EQ(texts[1], "Level 4  -  6 pieces of " + std::to_string(bars) + " bars");
        for (std::size_t i = 0; i < sheet.pieces.size(); ++i) {
            const std::string heading = piece_heading(int(i) + 1, sheet.pieces[i]);
            EXPECT_NE(heading.find("seed " + std::to_string(40 + i)), std::string::npos);
            EXPECT_EQ(std::count(texts.begin(), texts.end(), heading), 1) << heading;
        }
        // Everything drawn stays above the footer's band and inside the width.
        for (const DrawOp& op : s.ops) {
            if (op.kind == DrawOp::Kind::Text) continue;
            EXPECT_LT(op.y1, sheet.page_height - 600);
            EXPECT_LE(op.x1, sheet.page_width);
        }
    }
    // Six short pieces take two pages at most; six long ones need more.
    EXPECT_LE(page_counts[0], 2);
    EXPECT_GT(page_counts[1], page_counts[0]);
}
