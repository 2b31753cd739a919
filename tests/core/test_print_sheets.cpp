// The printed sheets drawn on a recording surface: layout, footer and the fun
// paper's notes by level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/print_sheets.h"
#include "core/recording_surface.h"

using namespace cn;

namespace {

std::vector<DrawOp> texts_at_x(const RecordingSurface& s, double x) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : s.texts())
        if (op.x1 == x) out.push_back(op);
    return out;
}

// Whole-note heads: the black outer ellipses of radius 150.
std::vector<DrawOp> whole_heads(const RecordingSurface& s) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : s.ellipses())
        if (op.radius == 150) out.push_back(op);
    return out;
}

}  // namespace

TEST(PrintSheets, FooterPrintsTheTextThenTheProgramLine) {
    for (const std::string text : {std::string("Mrs Smith's class"), std::string()}) {
        RecordingSurface s;
        print_footer(s, 14000, text);
        const auto t = s.texts();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].text, text);  // an empty print text still takes its line
        EXPECT_EQ(t[0].x1, 500);
        EXPECT_EQ(t[0].y1, 14000);
        EXPECT_EQ(t[1].text, "Printed using \"A Clavenote\"");
        EXPECT_EQ(t[1].x1, 500);
        EXPECT_GT(t[1].y1, 14000);
    }
}

TEST(PrintSheets, EmptyStaffHasFiveJoinedSystems) {
    RecordingSurface s;
    print_empty_staff(s, "x");
    int staff_lines = 0;
    std::set<double> tops;
    int joins = 0;
    for (const DrawOp& op : s.lines()) {
        if (op.y1 == op.y2 && op.x1 == 500 && op.x2 == 10100) ++staff_lines;
        if (op.x1 == op.x2 && (op.x1 == 500 || op.x1 == 10100) && op.y2 - op.y1 == 1250) {
            ++joins;
            tops.insert(op.y1);
        }
    }
    EXPECT_EQ(staff_lines, 5 * 2 * 5);
    EXPECT_EQ(joins, 10);
    EXPECT_EQ(tops, (std::set<double>{500, 3300, 6100, 8900, 11700}));
    EXPECT_EQ(texts_at_x(s, 500).front().y1, 14000);
}

TEST(PrintSheets, FunPaperStepsStayWithinTheLevel) {
    Random random(7);
    for (int level = 0; level <= 3; ++level) {
        std::set<int> seen_treble, seen_bass;
        for (int sheet = 0; sheet < 200; ++sheet) {
            const FunPaperSteps steps = fun_paper_steps(level, random);
            for (int staff = 0; staff < 5; ++staff) {
                int low = 0, high = 0;
                fun_paper_step_range(staff >= 2, level, low, high);
                for (const int step : steps[staff]) {
                    ASSERT_GE(step, low) << "level " << level;
                    ASSERT_LE(step, high) << "level " << level;
                    (staff >= 2 ? seen_bass : seen_treble).insert(step);
                }
            }
        }
        int low = 0, high = 0;
        fun_paper_step_range(false, level, low, high);
        EXPECT_EQ(seen_treble.size(), static_cast<size_t>(high - low + 1)) << "every step turns up";
        fun_paper_step_range(true, level, low, high);
        EXPECT_EQ(seen_bass.size(), static_cast<size_t>(high - low + 1));
    }
    int low = 0, high = 0;
    fun_paper_step_range(false, 0, low, high);
    EXPECT_EQ(low, 12);  // G4 ...
    EXPECT_EQ(high, 16); // ... to middle C
    fun_paper_step_range(true, 0, low, high);
    EXPECT_EQ(low, 7);
    EXPECT_EQ(high, 11);
}

TEST(PrintSheets, FunPaperLaysOutFifteenNotesPerStaff) {
    Random random(3);
    const FunPaperSteps steps = fun_paper_steps(3, random);
    RecordingSurface s;
    print_fun_paper(s, steps, "12-13-2026", "Room 4");
    const auto t = s.texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().text, "SIGHT READING FUN PAPER - 12-13-2026" + std::string(20, ' ') + "Name:");
    const auto heads = whole_heads(s);
    ASSERT_EQ(heads.size(), 75u);
    for (int i = 0; i < 5; ++i)
        for (int k = 1; k <= 15; ++k) {
            const DrawOp& h = heads[i * 15 + k - 1];
            EXPECT_EQ(h.x1, 500 + 615 * k);
            EXPECT_EQ(h.y1, 500 + 2400 * i + 590 + 90 * steps[i][k - 1]);
        }
    EXPECT_EQ(texts_at_x(s, 500).back().text, "Printed using \"A Clavenote\"");
    EXPECT_EQ(texts_at_x(s, 500)[1].y1, 13000);
}

TEST(PrintSheets, LedgerLinesFollowTheStep) {
    struct Case { int step; int ledgers; };
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{10, 0},
                         Case{16, 1}, Case{19, 2}, Case{20, 3}}) {
        RecordingSurface s;
        print_note(s, 0, 2000, PrintedNote::whole, c.step, "");
        int ledgers = 0;
        for (const DrawOp& op : s.lines())
            if (op.y1 == op.y2 && op.x1 == 2000 - 225 && op.x2 == 2000 + 195) ++ledgers;
        EXPECT_EQ(ledgers, c.ledgers) << "step " << c.step;
    }
}
