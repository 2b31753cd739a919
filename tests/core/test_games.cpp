// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/games.h"

namespace cn {
namespace {

// The rows share one pattern: each level adds 10 to correct, skip-before and wrong; each faster
// class (600, 500, 400, 300) adds 40 to correct and 15 to the unit. It also takes 50 more from
// skip-before, 35 more from wrong, and 15 more from skip-after and obstacle. For example, 500 at
// level 2 gives 50+40+20 = 110 correct.
TEST(GamePointValues, EverySpeedClassAtEveryLevel) {
    // correct, skip before, skip after, obstacle or help, wrong, unit.
    struct Case { int interval; int level; GamePoints p; };
    // GamePoints is compared field by field in the order of the comment above, so the row layout
    // must follow that member order.
    const Case cases[] = {
        {600, 0, {50, -40, -15, -15, -25, 15}},
        {600, 1, {60, -30, -15, -15, -15, 15}},
        {600, 2, {70, -20, -15, -15, -5, 15}},
        {600, 3, {80, -10, -15, -15, 5, 15}},   // a wrong answer adds 5
        {500, 0, {90, -90, -30, -30, -60, 30}},
        {500, 1, {100, -80, -30, -30, -50, 30}},
        {500, 2, {110, -70, -30, -30, -40, 30}},
        {500, 3, {120, -60, -30, -30, -30, 30}},
        {400, 0, {130, -140, -45, -45, -95, 45}},
        {400, 1, {140, -130, -45, -45, -85, 45}},
        {400, 2, {150, -120, -45, -45, -75, 45}},
        {400, 3, {160, -110, -45, -45, -65, 45}},
        {300, 0, {170, -190, -60, -60, -130, 60}},
        {300, 1, {180, -180, -60, -60, -120, 60}},
        {300, 2, {190, -170, -60, -60, -110, 60}},
        {300, 3, {200, -160, -60, -60, -100, 60}},
        // An interval that is no speed class counts as class 0.
        {950, 0, {0, 0, 0, 0, 0, 0}},
        {950, 3, {30, 30, 0, 0, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms, level " << c.level);
        // Relies on GamePoints having operator== for EXPECT_EQ to compare all six values at once.
        EXPECT_EQ(game_points(c.interval, c.level), c.p);
    }
}

// classed_interval buckets any interval into one of four classes: up to 250 gives 300, 251 to 500
// gives 400, 501 to 750 gives 500, and 751 and up gives 600. speed_word is empty except at exactly
// 300, 400, 500 and 600.
TEST(GamePointValues, DriveSpeedsAreClassedForPointsButNamedOnlyAtTheFourSpeeds) {
    struct Case { int interval; int classed; const char* word; };
    // Boundary pairs such as 250/251, 500/501 and 750/751 pin each bucket edge. 400 and 500 both
    // land in class 400 even though their words differ.
    const Case cases[] = {
        {50, 300, ""},        {250, 300, ""},   {251, 400, ""},   {300, 400, "Fastest"},
        {400, 400, "Fast"},   {500, 400, "Slow"}, {501, 500, ""},  {600, 500, "Slowest"},
        {750, 500, ""},       {751, 600, ""},   {950, 600, ""},   {1000, 600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(classed_interval(c.interval), c.classed);
        // speed_word is checked on the raw interval, not the classed one, so a classed value never
        // gives a word by itself.
        EXPECT_EQ(speed_word(c.interval), c.word);
    }
    // Note speed 950 scores as Slowest.
    EXPECT_EQ(game_points(classed_interval(950), 0).correct, 50);
}

// Only five of the six GamePoints fields are checked here; skip_after is left unchecked for the
// piano game.
TEST(GamePointValues, PianoGameScoresByNoteTypeAndLevel) {
    struct Case { int type; int level; int correct, skip, help, wrong, unit; };
    // The type 0 rows at levels 0 and 3 are equal, so for type 0 the level leaves these points
    // unchanged in the cases shown.
    const Case cases[] = {
        {0, 0, 50, -40, -10, -25, 15},
        {0, 3, 50, -40, -10, -25, 15},
        {1, 1, 100, -80, -20, -50, 30},
        {2, 2, 115, -65, -20, -35, 30},
        {3, 3, 180, -90, -30, -45, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.level);
        const GamePoints p = piano_game_points(c.type, c.level);
        EXPECT_EQ(p.correct, c.correct);
        EXPECT_EQ(p.skip_before, c.skip);
        EXPECT_EQ(p.obstacle_or_help, c.help);
        EXPECT_EQ(p.wrong, c.wrong);
        EXPECT_EQ(p.unit, c.unit);
    }
}

// add_points clamps the running score at both ends instead of letting it wrap or go negative.
TEST(GameScore, NeverBelowZeroNorAboveSixteenBits) {
    int score = 10;
    // 10 - 25 would be -15; the floor holds it at 0.
    add_points(score, -25);
    EXPECT_EQ(score, 0);
    score = 32700;
    // 32700 + 200 = 32900 passes the cap, so the score is pinned to max_score.
    add_points(score, 200);
    EXPECT_EQ(score, max_score);
}

// Every scoring event is penalty, bonus, then the points, with one unit.
TEST(GameScore, BonusAndPenaltyUnitsAtAScoringEvent) {
    // Each flag turns its adjustment on or off; the totals record how much bonus or penalty was
    // applied.
    struct Case { bool bonus_on, penalty_on; int score, bonus_total, penalty_total; };
    const Case cases[] = {
        {false, false, 150, 0, 0},
        {true, false, 165, 15, 0},
        {false, true, 135, 0, 15},
        {true, true, 150, 15, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bonus_on << c.penalty_on);
        int score = 100, bonus = 0, penalty = 0;
        // apply_penalty returns whether it acted, which here equals the flag. With the penalty on,
        // 100 - 15 + 50 = 135; with both on, the two units of 15 cancel, giving 150.
        EXPECT_EQ(apply_penalty(score, 15, false, penalty, c.penalty_on), c.penalty_on);
        EXPECT_EQ(apply_bonus(score, 15, false, bonus, c.bonus_on), c.bonus_on);
        add_points(score, 50);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(bonus, c.bonus_total);
        EXPECT_EQ(penalty, c.penalty_total);
    }
    // A penalty taken at a score of 10 still leaves the score at 0, not below.
    int score = 10, bonus = 0, penalty = 0;
    // The recorded penalty total is the full 60, even though the score held only 10 when it was
    // taken.
    apply_penalty(score, 60, false, penalty, true);
    apply_bonus(score, 60, false, bonus, false);
    add_points(score, 50);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(penalty, 60);
}

// Random is seeded, so the count is the same on every run; the band of ±150 around 40000 / 40 =
// 1000 allows for the generator's spread.
TEST(GameScore, IndicatorsShowAboutOnceInFortySteps) {
    Random r(3);
    int shown = 0;
    // indicator_appears returns a bool; adding it to an int counts the true results.
    for (int i = 0; i < 40000; ++i) shown += indicator_appears(r);
    EXPECT_NEAR(shown, 1000, 150);
}

// Position 0 is the ones digit. Only the four lowest decimal digits are reported, so 10000 shows
// all zeros and 32767 shows 2 7 6 7 from thousands down.
TEST(DigitCounters, EachPositionShowsOneDigit) {
    struct Case { int value; int d0, d1, d2, d3; };
    const Case cases[] = {
        {0, 0, 0, 0, 0},     {7, 7, 0, 0, 0},     {120, 0, 2, 1, 0},  {119, 9, 1, 1, 0},
        {4095, 5, 9, 0, 4},  {10000, 0, 0, 0, 0}, {12345, 5, 4, 3, 2}, {32767, 7, 6, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(counter_digit(c.value, 0), c.d0);
        EXPECT_EQ(counter_digit(c.value, 1), c.d1);
        EXPECT_EQ(counter_digit(c.value, 2), c.d2);
        EXPECT_EQ(counter_digit(c.value, 3), c.d3);
    }
}

TEST(DigitCounters, OnlyChangedDigitsAreRepainted) {
    using Changes = std::vector<std::pair<int, int>>;
    // A DigitCounter remembers the last digit shown at each of its positions and reports only the
    // (position, digit) pairs that differ.
    DigitCounter points(4);
    // A new counter's cache starts at zero, so showing 0 changes nothing.
    EXPECT_EQ(points.show(0), Changes{});
    EXPECT_EQ(points.show(50), (Changes{{1, 5}}));
    EXPECT_EQ(points.show(95), (Changes{{0, 5}, {1, 9}}));
    // 10095 ends in 0095, the same four digits as 95, so nothing is repainted.
    EXPECT_EQ(points.show(10095), Changes{});  // only the last four digits count
    EXPECT_EQ(points.cached(0), 5);

    DigitCounter clock(3);
    // Clearing the cache makes the next show report every digit that differs from 0, even though
    // the screen shows something else.
    clock.clear_cache();                 // the clock pictures show 1 2 0, the cache 0 0 0
    EXPECT_EQ(clock.show(119), (Changes{{0, 9}, {1, 1}, {2, 1}}));
    EXPECT_EQ(clock.show(118), (Changes{{0, 8}}));
    EXPECT_EQ(clock.show(109), (Changes{{0, 9}, {1, 0}}));
}

// tick_clock takes a time of day in seconds and returns true when seconds_left drops. The clock
// drops at most one second per call, and only once a new whole second is reached.
TEST(GameClockSteps, FallsOncePerWholeSecondWhateverTheStep) {
    GameClock c;
    // The first tick of a fresh clock counts down at once, from 120 to 119.
    EXPECT_TRUE(tick_clock(c, 36000.3));  // the first step of a game shows 119 at once
    EXPECT_EQ(c.seconds_left, 119);
    EXPECT_FALSE(tick_clock(c, 36000.6));
    EXPECT_FALSE(tick_clock(c, 36000.99));
    EXPECT_TRUE(tick_clock(c, 36001.0));
    EXPECT_EQ(c.seconds_left, 118);
    // A long pause still takes only one second off per step.
    EXPECT_TRUE(tick_clock(c, 36010.0));
    EXPECT_EQ(c.seconds_left, 117);
    // Past midnight the stamp starts again.
    EXPECT_TRUE(tick_clock(c, 0.5));
    // After midnight the time is smaller than the stored stamp. The stamp is reset to the whole
    // second of the new time, here 0.
    EXPECT_EQ(c.stamp, 0);
    c.seconds_left = 0;
    EXPECT_TRUE(tick_clock(c, 5));
    EXPECT_EQ(c.seconds_left, 0);  // never below 0
}

// Notes are numbered by diatonic step. On the treble staff line_y = 255 - 15 × (number - 24), so
// 34 gives 105; on the bass staff line_y = 180 - 15 × (number - 17).
TEST(GameNotes, RangesLettersAndPlaces) {
    struct Case { bool bass; int level; int low, high; };
    // Each level widens the range; level 3 reaches below the lower bound of the lower levels.
    const Case cases[] = {
        {false, 0, 24, 28}, {false, 1, 24, 31}, {false, 2, 24, 36}, {false, 3, 20, 40},
        {true, 0, 17, 21},  {true, 1, 17, 24},  {true, 2, 12, 24},  {true, 3, 8, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bass << " level " << c.level);
        const GameNoteRange r = game_note_range(c.bass, c.level);
        EXPECT_EQ(r.low, c.low);
        EXPECT_EQ(r.high, c.high);
        // Each range draws from its own fixed seed, so the coverage check does not depend on the
        // earlier cases.
        Random rng(5);
        std::set<int> seen;
        // Over 2000 draws, every number from low to high must appear, and nothing outside it;
        // seen.size() proves there are no gaps.
        for (int i = 0; i < 2000; ++i) seen.insert(choose_game_note(c.bass, c.level, rng).number);
        EXPECT_EQ(*seen.begin(), c.low);
        EXPECT_EQ(*seen.rbegin(), c.high);
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
    }

    // face_top is usually line_y - 14 with height 29. The rows at line_y 150 use 137 and 28
    // instead.
    struct Place { bool bass; int number; char letter; int line_y, face_top, face_height; };
    const Place places[] = {
        {false, 24, 'C', 255, 241, 29},  // middle C, one ledger line below
        {false, 34, 'F', 105, 91, 29},   // F5 on the top line
        {false, 31, 'C', 150, 137, 28},  // C5: the smaller picture
        {false, 40, 'E', 15, 1, 29},
        {false, 20, 'F', 315, 301, 29},
        {true, 22, 'A', 105, 91, 29},    // A3 on the top line
        {true, 19, 'E', 150, 137, 28},   // E3: the smaller picture
        {true, 17, 'C', 180, 166, 29},
        {true, 8, 'A', 315, 301, 29},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.bass << " " << p.number);
        const GameNote n = game_note(p.bass, p.number);
        EXPECT_EQ(n.letter, p.letter);
        EXPECT_EQ(n.line_y, p.line_y);
        EXPECT_EQ(n.face_top, p.face_top);
        EXPECT_EQ(n.face_height, p.face_height);
    }
}

// Each LedgerImage pairs a line index with its y. Indices 0 to 2 sit above the staff at 15, 45 and
// 75; indices 3 to 5 sit below it at 255, 285 and 315. They are listed in index order.
TEST(GameNotes, LedgerPictures) {
    using L = std::vector<LedgerImage>;
    struct Case { bool bass; int number; L lines; };
    const Case cases[] = {
        {false, 25, {}},                                   // D4: no ledger line
        {false, 35, {}},                                   // G5
        {false, 36, {{2, 75}}},                            // A5
        {false, 37, {{2, 75}}},
        {false, 38, {{1, 45}, {2, 75}}},
        {false, 39, {{1, 45}, {2, 75}}},
        {false, 40, {{0, 15}, {1, 45}, {2, 75}}},          // E6
        {false, 24, {{3, 255}}},                           // C4
        {false, 23, {{3, 255}}},
        {false, 22, {{3, 255}, {4, 285}}},
        {false, 21, {{3, 255}, {4, 285}}},
        {false, 20, {{3, 255}, {4, 285}, {5, 315}}},       // F3
        {true, 13, {}},                                    // F2 on the bottom line
        {true, 23, {}},
        {true, 24, {{2, 75}}},                             // middle C above the bass staff
        {true, 28, {{0, 15}, {1, 45}, {2, 75}}},           // G4
        {true, 12, {{3, 255}}},                            // E2
        {true, 8, {{3, 255}, {4, 285}, {5, 315}}},         // A1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bass << " " << c.number);
        EXPECT_EQ(ledger_images(c.bass, c.number), c.lines);
    }
}

// move_obstacle first moves by one step (dx 32, dy 34) in the obstacle's direction, then turns it
// if the new place passes a bound. The returned place may lie beyond the bound.
TEST(DriveObstacles, MoveAndTurnAtTheBounds) {
    struct Case { Obstacle before; Obstacle after; };
    // Directions: 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 up-right, 6 down-left, 7 down-right,
    // as the position changes in these rows show.
    const Case cases[] = {
        {{300, 200, 0}, {300, 166, 0}},
        {{300, 60, 0}, {300, 26, 1}},    // past the top: turns down
        {{300, 240, 1}, {300, 274, 0}},  // past the bottom: turns up
        {{300, 263, 1}, {300, 297, 0}},
        {{90, 200, 2}, {58, 200, 3}},
        {{580, 200, 3}, {612, 200, 2}},
        {{300, 200, 3}, {332, 200, 3}},
        {{300, 200, 5}, {332, 166, 5}},
        // Diagonals in a corner turn twice; the second turn decides.
        {{80, 60, 4}, {48, 26, 5}},     // up-left: top -> 6, then left -> 5
        {{580, 60, 5}, {612, 26, 4}},   // up-right: top -> 7, then right -> 4
        {{80, 250, 6}, {48, 284, 7}},   // down-left: bottom -> 4, then left -> 7
        {{580, 250, 7}, {612, 284, 6}}, // down-right: bottom -> 5, then right -> 6
        // Only one bound passed.
        {{300, 60, 4}, {268, 26, 6}},
        {{80, 200, 4}, {48, 166, 5}},
        {{300, 250, 7}, {332, 284, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.left << "," << c.before.top << " dir " << c.before.direction);
        Obstacle o = c.before;
        // Obstacle must have operator== so the whole left, top and direction can be compared at
        // once.
        move_obstacle(o);
        EXPECT_EQ(o, c.after);
    }
}

TEST(DriveObstacles, FieldAndScramblePlaces) {
    // 479 / 14 = 34.21, which rounds to 34, the vertical step.
    EXPECT_EQ(obstacle_dy, static_cast<int>(479.0 / 14 + 0.5));
    // 642 / 20 = 32.1, which rounds to 32, the horizontal step.
    EXPECT_EQ(obstacle_dx, static_cast<int>(642.0 / 20 + 0.5));
    // 479 × 0.55 = 263.45, which rounds to 263, so the sign turns once it has moved down to 263 or
    // below.
    EXPECT_EQ(obstacle_bottom_bound, static_cast<int>(479 * 0.55 + 0.5));
    EXPECT_EQ(obstacle_right_bound, 642 - 48);
    // 3000 seeded draws must stay in the half-open field and must also produce all eight
    // directions.
    Random r(11);
    std::set<int> directions;
    for (int i = 0; i < 3000; ++i) {
        const Obstacle o = scrambled_obstacle(r);
        ASSERT_GE(o.top, obstacle_top_bound);
        ASSERT_LT(o.top, obstacle_bottom_bound);
        ASSERT_GE(o.left, obstacle_left_bound);
        ASSERT_LT(o.left, obstacle_right_bound);
        directions.insert(o.direction);
    }
    EXPECT_EQ(directions.size(), 8u);

    // Signs that wander long enough never go more than two steps past a bound
    // (a corner turn that keeps the sign going the same way costs one more step).
    for (int start = 0; start < 8; ++start) {
        // The start point lies inside the field, so every excursion past a bound comes from
        // move_obstacle alone.
        Obstacle o{301, 151, start};
        for (int i = 0; i < 2000; ++i) {
            move_obstacle(o);
            ASSERT_GE(o.top, obstacle_top_bound - 2 * obstacle_dy);
            ASSERT_LE(o.top, obstacle_bottom_bound + 2 * obstacle_dy);
            ASSERT_GE(o.left, obstacle_left_bound - 2 * obstacle_dx);
            ASSERT_LE(o.left, obstacle_right_bound + 2 * obstacle_dx);
        }
    }
}

// 15 distinct values show that the arrangement assigns a different picture to each of the 15
// signs, whatever the seed.
TEST(DriveObstacles, EverySignGetsADifferentPicture) {
    for (std::uint32_t seed : {1u, 2u, 99u}) {
        Random r(seed);
        const auto pictures = arrange_obstacle_pictures(r);
        EXPECT_EQ(std::set<int>(pictures.begin(), pictures.end()).size(), 15u);
    }
}

// The hit box spans x from 32 left of the note to 59 right of it, and y from 32 above the note's
// top to its bottom edge, 200 + 29 = 229.
TEST(NoteGameRocket, DetonatesNearTheNote) {
    // Note at x 300 with its top at 200, 29 high.
    struct Case { int left, y; bool hit; };
    // Each pair sits on either side of one edge of the box, so an off-by-one in any comparison
    // fails a case.
    const Case cases[] = {
        {268, 229, true},  {267, 229, false},  // 32 left of the note's left edge
        {359, 229, true},  {360, 229, false},  // less than 60 right of it
        {300, 230, false},                     // still below the note's bottom edge
        {300, 168, true},  {300, 167, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.y);
        EXPECT_EQ(rocket_detonates(c.left, c.y, 300, 200, 29), c.hit);
    }
}

TEST(HallOfFameTables, Insertion) {
    // Builds a table with the given scores in the first slots; the remaining slots keep default
    // entries.
    auto table_of = [](std::initializer_list<int> scores) {
        HallOfFameTable t;
        int i = 0;
        for (int s : scores) t[i++] = {"p" + std::to_string(i), static_cast<std::int16_t>(s)};
        return t;
    };
    struct Case { std::initializer_list<int> scores; int score; int place; };
    // A new score goes below any equal score. So it enters only if it beats the lowest entry, or
    // if the table holds fewer than ten entries with a score above 0.
    const Case cases[] = {
        {{}, 0, -1},                                           // 0 never enters
        {{}, 1, 0},
        {{500, 300, 100}, 300, 2},                             // equal scores go below
        {{500, 300, 100}, 301, 1},
        {{500, 300, 100}, 900, 0},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, -1},              // equal to the lowest of a full table
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 2, 9},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 40000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        HallOfFameTable t = table_of(c.scores);
        const HallOfFameTable before = t;
        EXPECT_EQ(insert_hall_of_fame(t, c.score), c.place);
        if (c.place < 0) {
            EXPECT_EQ(t, before);
            continue;
        }
        // The inserted entry has an empty name, left to be filled in later, and its score is
        // clamped to max_score, so 40000 is stored capped.
        EXPECT_EQ(t[c.place].name, "");
        EXPECT_EQ(t[c.place].score, std::min(c.score, max_score));
        // Entries above the new place are unchanged.
        for (int i = 0; i < c.place; ++i) EXPECT_EQ(t[i], before[i]);
        // Entries below the new place shift down by one, and the former tenth entry drops out.
        for (int i = c.place + 1; i < 10; ++i) EXPECT_EQ(t[i], before[i - 1]);
    }
}

TEST(HallOfFameTables, HeadingsPlatesAndFlags) {
    EXPECT_EQ(hall_of_fame_heading(0), "Note Game Hall of Fame - Bass ");
    EXPECT_EQ(hall_of_fame_heading(1), "Note Game Hall of Fame - Treble ");
    EXPECT_EQ(hall_of_fame_heading(2), "Piano Game Hall of Fame");
    EXPECT_EQ(hall_of_fame_heading(3), "Drive Game Hall of Fame - Bass ");
    EXPECT_EQ(hall_of_fame_heading(4), "Drive Game Hall of Fame - Treble ");
    // A plate is the name, a newline, a space and the score; an empty entry gives "\n 0".
    EXPECT_EQ(hall_of_fame_plate_text({}), "\n 0");
    EXPECT_EQ(hall_of_fame_plate_text({"Ann", 1250}), "Ann\n 1250");

    EXPECT_EQ(flag_names()[19], std::string("Switzerland"));
    EXPECT_EQ(flag_names()[23], std::string("U. S. A."));
    // Plates: two columns of five, 70 apart.
    EXPECT_EQ(plate_left(0, 190), 50);
    // Index 9 is the last plate of the right-hand column of five.
    EXPECT_EQ(plate_left(9, 190), 400);
    EXPECT_EQ(plate_top(4), 340);
    EXPECT_EQ(plate_top(5), 60);
    // Flags 36 wide: gap 16, twelve per row.
    EXPECT_EQ(flag_left(0, 36), 16);
    // Flag i in a row starts at 16 + i × (36 + 16); the last of twelve is at 588, and index 12
    // wraps to a new row.
    EXPECT_EQ(flag_left(11, 36), 11 * 36 + 12 * 16);
    EXPECT_EQ(flag_left(12, 36), 16);
    // Rows are 33 apart: flag 11 is on row 0 at 413 and flag 23 is on row 1 at 446.
    EXPECT_EQ(flag_top(11), 413);
    EXPECT_EQ(flag_top(23), 446);

    std::array<HallOfFameTable, 5> all;
    all[2][0] = {"X", 5};
    // clear_hall_of_fame resets every entry of all five tables to a default HallOfFameEntry.
    clear_hall_of_fame(all);
    EXPECT_EQ(all[2][0], HallOfFameEntry{});
}

// The texts are split on '\n'. A trailing newline would leave an empty last line, so the check of
// the last line also proves there is none.
TEST(GameInstructionPages, LayoutOfTheThreeTexts) {
    struct Case { GameKind game; std::size_t lines; std::size_t heading_at; const char* last; };
    const Case cases[] = {
        {GameKind::drive, 22, 16, "happy and sad face indicators to enable bonuses and disable penalties."},
        {GameKind::note, 22, 15, "happy and sad face indicators to enable bonuses and disable penalties."},
        {GameKind::piano, 21, 14, "happy and sad face indicators to enable bonuses and disable penalties."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        std::string text = game_instructions(c.game);
        std::size_t from = 0;
        // at is assigned in the condition before each use, and from then moves just past the
        // newline that was found.
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        // Whatever follows the last newline is the final line.
        lines.push_back(text.substr(from));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), "GAME INSTRUCTIONS");
        EXPECT_EQ(lines[c.heading_at], "THINGS TO KNOW");
        EXPECT_EQ(lines.back(), c.last);
    }
    // The matched piece ends with a space before its newline, so the text's line breaks are
    // checked exactly, trailing space included.
    EXPECT_NE(game_instructions(GameKind::note).find("to be in Ludwig van Beethoven's music book. Your objective is to save the \n"),
              std::string::npos);
}

}  // namespace
}  // namespace cn
