// SPDX-License-Identifier: GPL-3.0-or-later
// The printed sheets drawn on a recording surface: layout, footer and the fun
// paper's notes by level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/print_sheets.h"
#include "core/recording_surface.h"

using namespace cn;

namespace {

// Keeps the text ops whose left x equals x exactly, in drawing order. Sheet positions are whole
// numbers such as 500, so the exact comparison finds the footer's lines.
std::vector<DrawOp> texts_at_x(const RecordingSurface& s, double x) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : s.texts())
        if (op.x1 == x) out.push_back(op);
    return out;
}

// Whole-note heads: the black outer ellipses of radius 150.
std::vector<DrawOp> whole_heads(const RecordingSurface& s) {
    std::vector<DrawOp> out;
    // Drawing order is kept, so the fun-paper test can index the result as staff times 15 plus the
    // note's position.
    for (const DrawOp& op : s.ellipses())
        if (op.radius == 150) out.push_back(op);
    return out;
}

}  // namespace

// print_footer draws the given text at the y passed in and the program line one line_height_twips
// below it, both at x 500.
TEST(PrintSheets, FooterPrintsTheTextThenTheProgramLine) {
    RecordingSurface s;
    print_footer(s, 14000, "Mrs Smith's class");
    const auto t = s.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "Mrs Smith's class");
    EXPECT_EQ(t[0].x1, 500);
    EXPECT_EQ(t[0].y1, 14000);
    EXPECT_EQ(t[1].text, "Printed using \"A Clavenote\"");
    EXPECT_EQ(t[1].x1, 500);
    EXPECT_EQ(t[1].y1, 14000 + s.line_height_twips);

    // An empty print text still takes its line.
    RecordingSurface empty;
    // With an empty text only the program line is drawn, yet it still sits one line below 14000,
    // so the blank line keeps its place.
    print_footer(empty, 14000, "");
    ASSERT_EQ(empty.texts().size(), 1u);
    EXPECT_EQ(empty.texts()[0].y1, 14000 + empty.line_height_twips);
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
    // The first text at x 500 is the footer's, placed at y 14000 on this sheet.
    EXPECT_EQ(texts_at_x(s, 500).front().y1, 14000);
}

// One seeded Random feeds 200 sheets per level, so the run is repeatable. Staves 0 and 1 use the
// treble range and 2 to 4 the bass range. Over those sheets each step of a range must turn up at
// least once, not merely stay inside it.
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
    // Level 0 keeps five steps on each staff: 12 to 16 on the treble and 7 to 11 on the bass.
    int low = 0, high = 0;
    fun_paper_step_range(false, 0, low, high);
    EXPECT_EQ(low, 12);  // G4 ...
    EXPECT_EQ(high, 16); // ... to middle C
    fun_paper_step_range(true, 0, low, high);
    EXPECT_EQ(low, 7);
    EXPECT_EQ(high, 11);
}

// Whole-note heads are the radius-150 ellipses: five staves of fifteen make 75. Staff i has its
// top at 500 + 2400i, and a head sits 590 plus 90 per step below that. For staff 1 and step 12
// that is 500 + 2400 + 590 + 1080 = 4570. Note k stands at 500 + 615k, from 1115 to 9725.
TEST(PrintSheets, FunPaperLaysOutFifteenNotesPerStaff) {
    Random random(3);
    const FunPaperSteps steps = fun_paper_steps(3, random);
    RecordingSurface s;
    print_fun_paper(s, steps, "12-13-2026", "Room 4");
    const auto t = s.texts();
    ASSERT_FALSE(t.empty());
    // The heading joins the title, the date, twenty spaces and a Name: field into one text.
    EXPECT_EQ(t.front().text, "SIGHT READING FUN PAPER - 12-13-2026" + std::string(20, ' ') + "Name:");
    const auto heads = whole_heads(s);
    ASSERT_EQ(heads.size(), 75u);
    for (int i = 0; i < 5; ++i)
        for (int k = 1; k <= 15; ++k) {
            const DrawOp& h = heads[i * 15 + k - 1];
            EXPECT_EQ(h.x1, 500 + 615 * k);
            EXPECT_EQ(h.y1, 500 + 2400 * i + 590 + 90 * steps[i][k - 1]);
        }
    // The program line is the last text at x 500. The second text at that x is placed at 13000,
    // higher than the 14000 of the empty staff sheet.
    EXPECT_EQ(texts_at_x(s, 500).back().text, "Printed using \"A Clavenote\"");
    EXPECT_EQ(texts_at_x(s, 500)[1].y1, 13000);
}

// Ledger lines are the horizontal lines from 225 left to 195 right of the head at x 2000. Steps 0
// to 4 need them above the staff and 16 to 20 below it, three at the outer steps 0 and 20. Steps 5
// to 15 need none.
TEST(PrintSheets, LedgerLinesFollowTheStep) {
    struct Case { int step; int ledgers; };
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{10, 0},
                         Case{16, 1}, Case{19, 2}, Case{20, 3}}) {
        RecordingSurface s;
        print_note(s, 0, 2000, ScaleNoteKind::whole, c.step, ' ');
        int ledgers = 0;
        for (const DrawOp& op : s.lines())
            if (op.y1 == op.y2 && op.x1 == 2000 - 225 && op.x2 == 2000 + 195) ++ledgers;
        EXPECT_EQ(ledgers, c.ledgers) << "step " << c.step;
    }
}

namespace {

// Counts the full-width staff lines from 500 to 10100 and divides by five lines a staff.
int staves(const RecordingSurface& s) {
    int lines = 0;
    for (const DrawOp& op : s.lines())
        if (op.y1 == op.y2 && op.x1 == 500 && op.x2 == 10100) ++lines;
    return lines / 5;
}

// Flats are the only signs with a stem 390 long.
int flats(const RecordingSurface& s) {
    int n = 0;
    // Any vertical line exactly 390 long counts, wherever it stands on the page.
    for (const DrawOp& op : s.lines())
        if (op.x1 == op.x2 && op.y2 - op.y1 == 390) ++n;
    return n;
}

}  // namespace

// The melodic minor C mM gets two staves and its footer at 8000. The majors get four staves and
// the footer at 11500. G flat's 24 flats are its six-flat signature on each of four staves. Each
// sheet is drawn for both hands.
TEST(PrintSheets, ScaleSheetsByKind) {
    struct Case {
        std::string code, title, heading;
        int staves, footer, flats;
    };
    for (const Case& c : {
             Case{"C mM", "C Minor Melodic", "C Minor Melodic Scale ", 2, 8000, 6},
             Case{"Gb", "Gb Major", "Gb Major Scale With Broken & Solid Chords", 4, 11500, 24},
             Case{"A", "A Major", "A Major Scale With Broken & Solid Chords", 4, 11500, 0},
         }) {
        for (const bool bass : {false, true}) {
            RecordingSurface s;
            print_scale_sheet(s, bass, c.code, c.title, "x");
            const auto t = s.texts();
            ASSERT_GE(t.size(), 3u);
            EXPECT_EQ(t.front().text, c.heading);
            EXPECT_EQ(staves(s), c.staves) << c.code;
            // The footer's print text is the second-last text, so its y tells where the footer
            // starts.
            EXPECT_EQ(t[t.size() - 2].y1, c.footer) << c.code;
            if (c.code != "C mM") EXPECT_EQ(flats(s), c.flats) << c.code;
            // Scale notes (radius 90): 15 up, 14 down, and 24 more on the chord staves.
            int heads = 0;
            for (const DrawOp& op : s.ellipses())
                if (op.radius == 90) ++heads;
            // Four-stave sheets add 48 chord heads to the 29 scale heads, 77 in all.
            EXPECT_EQ(heads, 29 + (c.staves == 4 ? 48 : 0)) << c.code;
        }
    }
}

// Right-hand C major: the first 15 radius-90 heads climb from step 16 to step 2 on the staff whose
// top is at 500. The 14 coming down sit on the second staff, whose top is at 2900.
TEST(PrintSheets, ScaleSheetRunsUpThenComesBackDown) {
    RecordingSurface s;
    print_scale_sheet(s, false, "C", "C Major", "");
    std::vector<DrawOp> heads;
    for (const DrawOp& op : s.ellipses())
        if (op.radius == 90) heads.push_back(op);
    ASSERT_GE(heads.size(), 29u);
    // Middle C (step 16) first, at x 2165, then one step higher each time.
    EXPECT_EQ(heads[0].x1, 2165);
    EXPECT_EQ(heads[0].y1, 500 + 590 + 90 * 16);
    EXPECT_EQ(heads[14].y1, 500 + 590 + 90 * 2);
    // Coming down starts at the 14th note of the way up (B, step 3) on the second staff.
    EXPECT_EQ(heads[15].x1, 1610 + 585);
    EXPECT_EQ(heads[15].y1, 2900 + 590 + 90 * 3);
    EXPECT_EQ(heads[28].y1, 2900 + 590 + 90 * 16);
    EXPECT_FALSE(heads[28].filled);  // the last note is a half note
    EXPECT_TRUE(heads[27].filled);
}
