// SPDX-License-Identifier: GPL-3.0-or-later
// The session record "cnwin.ss" and the figures of the user log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session_record.h"

namespace cn {
namespace {

// Converts a clock time to seconds since midnight; for example, at(23, 50) is 85800 and at(0, 10)
// is 600.
constexpr int at(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

// The session's minutes are counted across midnight. In the last case the start is 86340 and now
// rounds down to 0, so (86399 - 86340 + 0) / 60 gives 0.
TEST(SessionRecord, ElapsedMinutes) {
    struct Case {
        int start, now, minutes;
    };
    const Case cases[] = {
        {at(10, 0), at(10, 0, 59), 0},
        {at(10, 0), at(10, 1), 1},
        {at(10, 0), at(11, 30, 59), 90},
        {at(23, 50), at(0, 10), 19},      // past midnight: (86399 - 85800 + 600) / 60
        {at(23, 50), at(0, 10, 45), 19},  // now is rounded down to the minute first
        {at(23, 59), at(0, 0, 30), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elapsed_minutes(c.start, c.now), c.minutes) << c.start << " " << c.now;
    }
    // 9:41:59 is 34919 seconds, and dropping the seconds leaves 34860.
    EXPECT_EQ(whole_minute(at(9, 41, 59)), at(9, 41));
    // The minutes field carries one leading blank and no zero padding.
    EXPECT_EQ(minutes_text(19), " 19");
    EXPECT_EQ(minutes_text(0), " 0");
}

// Counts are left-justified and padded with blanks to width four. Longer numbers are kept whole
// rather than cut.
TEST(SessionRecord, CountsArePaddedToFourCharacters) {
    EXPECT_EQ(count_text(0), "0   ");
    EXPECT_EQ(count_text(5), "5   ");
    EXPECT_EQ(count_text(1234), "1234");
    EXPECT_EQ(count_text(12345), "12345");
    // A pair joins the treble count with T and the bass count with B, using a comma.
    EXPECT_EQ(pair_text(5, 12), "5   T,12  B");
}

// The clock is zero-padded as hours:minutes:seconds, and the date is written month-day-year.
TEST(SessionRecord, ClockAndDateTexts) {
    EXPECT_EQ(clock_text(at(23, 50, 5)), "23:50:05");
    EXPECT_EQ(clock_text(0), "00:00:00");
    EXPECT_EQ(date_text(2024, 1, 2), "01-02-2024");
    EXPECT_EQ(date_text(1999, 12, 31), "12-31-1999");
}

TEST(SessionRecord, RecordOfARun) {
    SessionCounters c;
    c.treble_attempts = 3;
    c.treble_correct = 2;
    // With 3 treble attempts and 2 correct, the first field holds the 1 miss and the second holds
    // the 2 correct answers. The end time "00:10:37" is passed whole but is stored as "00:10".
    const SessionRecord r = make_session_record(c, "23:50", clock_text(at(0, 10, 37)), 19, "01-02-2024");
    EXPECT_EQ(r, (SessionRecord{"1   T,0   B", "2   T,0   B", "23:50", "00:10", " 19", "01-02-2024"}));
}

TEST(SessionPercentages, RoundedHalfToEven) {
    struct Case {
        SessionCounters counters;
        int treble, bass, overall;
    };
    // The counters read as treble attempts, treble correct, bass attempts and bass correct.
    // Overall uses the summed totals, so {8, 1, 8, 3} gives 4 / 16 = 25. No attempts give 0 rather
    // than a division by zero.
    const Case cases[] = {
        {{3, 2, 0, 0}, 67, 0, 67},
        {{0, 0, 0, 0}, 0, 0, 0},
        {{8, 1, 8, 3}, 12, 38, 25},    // 12.5 -> 12, 37.5 -> 38
        {{200, 1, 200, 3}, 0, 2, 1},   // 0.5 -> 0, 1.5 -> 2, 1.0
        {{0, 0, 4, 4}, 0, 100, 100},
        {{1000, 999, 1, 0}, 100, 0, 100},  // 99.9 -> 100; 999 / 1001 = 99.8 -> 100
        {{3, 1, 5, 3}, 33, 60, 50},
    };
    for (const auto& c : cases) {
        const SessionPercentages p = session_percentages(c.counters);
        EXPECT_EQ(p.treble, c.treble);
        EXPECT_EQ(p.bass, c.bass);
        EXPECT_EQ(p.overall, c.overall);
    }
}

TEST(SessionPercentages, LabelText) {
    EXPECT_EQ(percentages_text(session_percentages({3, 2, 0, 0})), "Treble  67%,  Bass  0%,  Overall  67%");
    EXPECT_EQ(percentages_text({}), "Treble  0%,  Bass  0%,  Overall  0%");
    // The text takes treble, bass and overall figures directly, without counters.
    EXPECT_EQ(percentages_text({100, 5, 52}), "Treble  100%,  Bass  5%,  Overall  52%");
}

TEST(SessionPercentages, FaceThresholds) {
    // The face changes at 25, 50 and 75 percent. Each boundary belongs to the higher face.
    const std::pair<int, ResultFace> cases[] = {
        {0, ResultFace::poor},  {24, ResultFace::poor},      {25, ResultFace::fair},
        {49, ResultFace::fair}, {50, ResultFace::good},      {74, ResultFace::good},
        {75, ResultFace::excellent}, {100, ResultFace::excellent},
    };
    for (const auto& [percent, face] : cases) EXPECT_EQ(face_for_percentage(percent), face) << percent;
}

// Builds a record that differs for each n. The day of the date is 1 + n % 28, so run(1) is dated
// March 2.
SessionRecord run(int n) {
    return {pair_text(n, 0), pair_text(0, n), "10:00", "10:30", minutes_text(n), date_text(2024, 3, 1 + n % 28)};
}

TEST(SessionFile, FileLayout) {
    // The file always has sixteen lines of six quoted, blank-separated fields ending in CR LF.
    // Unused slots are written as empty quotes, and a byte 26 followed by CR LF closes the file.
    const std::string bytes = format_session_file(run(1), {});
    const std::string first = "\"1   T,0   B\" \"0   T,1   B\" \"10:00\" \"10:30\" \" 1\" \"03-02-2024\"\r\n";
    const std::string empty = "\"\" \"\" \"\" \"\" \"\" \"\"\r\n";
    std::string expected = first;
    for (int i = 0; i < 15; ++i) expected += empty;
    expected += "\x1A\r\n";
    EXPECT_EQ(bytes, expected);

    const auto back = parse_session_file(bytes);
    ASSERT_EQ(back.size(), 16u);
    EXPECT_EQ(back[0], run(1));
    EXPECT_EQ(back[15], SessionRecord{});
}

TEST(SessionFile, SixteenNewestRecordsAreKept) {
    std::string file;  // no file yet
    // Each pass places the new record in front of the records read back, starting from an empty
    // file. The seventeenth run pushes run(1) out, so the newest record comes first.
    for (int n = 1; n <= 17; ++n) file = format_session_file(run(n), parse_session_file(file));
    const auto records = parse_session_file(file);
    ASSERT_EQ(records.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(records[i], run(17 - i)) << i;
}

TEST(SessionFile, ToleratedInput) {
    std::string seventeen;
    // Seventeen lines are given, but only the first sixteen are read, so the last record kept is
    // "16".
    for (int n = 1; n <= 17; ++n) seventeen += "\"" + std::to_string(n) + "\" \"b\" \"c\" \"d\" \"e\" \"f\"\r\n";
    struct Case {
        std::string bytes;
        std::vector<SessionRecord> records;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\x1A\r\n", {}},
        // No end-of-file mark, line feeds only, blank lines skipped.
        {"\"5   T,12  B\" \"x\" \"10:00\" \"11:00\" \" 60\" \"01-02-2024\"\n\n  \n",
         {{"5   T,12  B", "x", "10:00", "11:00", " 60", "01-02-2024"}}},
        // Nothing after the end-of-file mark counts.
        {"\"a\" \"b\" \"c\" \"d\" \"e\" \"f\"\r\n\x1A\r\n\"g\" \"h\" \"i\" \"j\" \"k\" \"l\"\r\n",
         {{"a", "b", "c", "d", "e", "f"}}},
        // Unquoted fields end at a blank or a comma; short lines give empty fields;
        // a quote left open ends with its line.
        {"10:00 11:00,12:00 \" 5\"\r\n\"open\r\n", {{"10:00", "11:00", "12:00", " 5", "", ""}, {"open", "", "", "", "", ""}}},
        // More than six fields: the rest of the line is dropped.
        {"1 2 3 4 5 6 7 8\r\n", {{"1", "2", "3", "4", "5", "6"}}},
        // The file is single-byte text.
        {"\"R\xE9\"\r\n", {{"Ré", "", "", "", "", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_session_file(c.bytes), c.records) << c.bytes;

    const auto many = parse_session_file(seventeen);
    ASSERT_EQ(many.size(), 16u);
    EXPECT_EQ(many[15][0], "16");

    std::string binary;
    // Five thousand scrambled bytes must still give at most sixteen records.
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
    EXPECT_LE(parse_session_file(binary).size(), 16u);
}

TEST(SessionFile, AFieldCannotBreakTheLayout) {
    SessionRecord odd = run(2);
    // Quotes become apostrophes, and CR and LF become blanks, so the field stays on one quoted
    // line.
    odd[5] = "say \"hi\"\r\n";
    const auto back = parse_session_file(format_session_file(odd, {}));
    ASSERT_EQ(back.size(), 16u);
    EXPECT_EQ(back[0][5], "say 'hi'  ");
}

TEST(SessionFile, ControlCharactersInAFieldAreDropped) {
    // Character 26 is the file's end mark: inside a field it would hide the records after it.
    SessionRecord odd = run(2);
    // The literal is split because a hex escape would otherwise take the following "13" into
    // itself.
    odd[5] = "12-\x1A" "13\x01-2026";
    // The records after the altered field must still come back intact.
    const auto back = parse_session_file(format_session_file(odd, {run(1), run(0)}));
    ASSERT_EQ(back.size(), 16u);
    EXPECT_EQ(back[0][5], "12-13-2026");
    EXPECT_EQ(back[1], run(1));
    EXPECT_EQ(back[2], run(0));
}

}  // namespace
}  // namespace cn
