// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/midi_sequence.h"
#include "core/rhythm.h"

namespace cn {
namespace {

// Lengths in eighths of the note values '0' to '5', as a student counts them.
int eighths_of(char c) {
    // '1' and '2' both last two eighths; '1' is played as two eighths under one beam, which the
    // recording test turns into two onsets. Any other character records a failure and adds
    // nothing.
    switch (c) {
    case '0': return 1;
    case '1': return 2;
    case '2': return 2;
    case '3': return 3;
    case '4': return 4;
    case '5': return 6;
    }
    ADD_FAILURE() << c;
    return 0;
}

// Group 4 patterns hold 16 eighths and must fit measures of 4 and of 8 eighths. Group 3 patterns
// hold 18 and must fit measures of 6. Each pattern is seven characters, may end early at 'X', and
// appears only once in its group.
TEST(RhythmPatterns, EveryPatternFillsWholeMeasuresOfBothItsSignatures) {
    struct Group { int group; int total_eighths; std::vector<int> measures; };
    const Group groups[] = {{4, 16, {4, 8}}, {3, 18, {6}}};
    for (const auto& g : groups) {
        std::set<std::string> seen;
        for (int index = 0; index < rhythm_pattern_count; ++index) {
            const std::string pattern(rhythm_pattern(g.group, index));
            SCOPED_TRACE(pattern);
            ASSERT_EQ(pattern.size(), 7u);
            EXPECT_TRUE(seen.insert(pattern).second) << "twice in the table";
            int total = 0;
            for (char c : pattern) {
                if (c == 'X') break;
                total += eighths_of(c);
            }
            EXPECT_EQ(total, g.total_eighths);
            // No note runs over a bar line.
            for (int measure : g.measures) {
                int count = 0;
                for (char c : pattern) {
                    if (c == 'X') break;
                    // The count resets only when a measure is exactly full. A note crossing a bar
                    // line therefore leaves the count above the measure and fails. With measure 4,
                    // "1212412" counts 2, 4, then 2, 4, then 4, then 2, 4.
                    if (count == measure) count = 0;
                    count += eighths_of(c);
                    EXPECT_LE(count, measure) << "measure of " << measure << " eighths";
                }
            }
        }
    }
}

// Signatures of 2 and 4 use group 4, and those of 3 and 6 use group 3. File names are rythm, the
// group and the index as two digits, so index 0 gives rythm400.
TEST(RhythmPatterns, GroupsAndFileNames) {
    EXPECT_EQ(rhythm_group(2), 4);
    EXPECT_EQ(rhythm_group(4), 4);
    EXPECT_EQ(rhythm_group(3), 3);
    EXPECT_EQ(rhythm_group(6), 3);
    EXPECT_EQ(rhythm_pattern(4, 27), "1212412");
    EXPECT_EQ(rhythm_pattern(3, 25), "5111222");
    EXPECT_EQ(rhythm_file_name(4, 27), "rythm427");
    EXPECT_EQ(rhythm_file_name(3, 5), "rythm305");
    EXPECT_EQ(rhythm_file_name(4, 0), "rythm400");
}

// Which notes a bar line stands before, for a pattern in a time signature.
std::vector<int> bars_before(const RhythmRowLayout& row) {
    // For each bar line, counts the notes that start left of it; that count is the index of the
    // first note after the bar.
    std::vector<int> before;
    for (int bar : row.bar_lines) {
        int i = 0;
        while (i < int(row.notes.size()) && row.notes[i].left < bar) ++i;
        before.push_back(i);
    }
    return before;
}

// The measure is the signature's top number. For "0400405" in 3, 1 + 4 + 1 = 6 eighths fill the
// first measure, so a bar stands before note 3. The next 1 + 4 + 1 puts one before note 6, and '5'
// fills the last. The closing bar is end_bar_left, not one of bar_lines.
TEST(RhythmRows, BarLinesFollowTheMeasureLength) {
    struct Case { const char* pattern; int measure; std::vector<int> bars_before_note; int notes; };
    const Case cases[] = {
        {"1212412", 2, {2, 4, 5}, 7},  // four measures of 2/4
        {"1212412", 4, {4}, 7},        // two of 4/4
        {"5111222", 6, {1, 4}, 7},     // 6/8: after the dotted half and after the third pair
        {"5111222", 3, {1, 4}, 7},
        {"214124X", 4, {3}, 6},        // a short pattern
        {"0400405", 3, {3, 6}, 7},
    };
    const RhythmPictureWidths w = rhythm_picture_widths;
    const int g = 181;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + std::to_string(c.measure));
        const RhythmRowLayout row = lay_out_rhythm_row(c.pattern, c.measure, g);
        ASSERT_EQ(int(row.notes.size()), c.notes);
        EXPECT_EQ(bars_before(row), c.bars_before_note);
        EXPECT_EQ(row.time_signature_left, g);
        // The time signature stands one gap in, and the first note two gaps after it.
        EXPECT_EQ(row.notes[0].left, g + w.time_signature + 2 * g);
        // Every picture stands one gap right of the one before it.
        std::vector<std::pair<int, int>> pictures{{g, w.time_signature}};  // left, width
        for (const auto& n : row.notes) pictures.push_back({n.left, w.notes[n.value]});
        for (int bar : row.bar_lines) pictures.push_back({bar, w.bar_line});
        pictures.push_back({row.end_bar_left, w.end_bar});
        // Once sorted by left edge, the time signature and the first note are pictures 0 and 1,
        // already checked. From there each picture, bar lines included, must start exactly one gap
        // after the end of the one before.
        std::sort(pictures.begin(), pictures.end());
        for (std::size_t i = 2; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i].first, pictures[i - 1].first + pictures[i - 1].second + g);
        EXPECT_EQ(row.right, row.end_bar_left + w.end_bar);
        // The last note's value is the pattern's digit, so a short pattern draws no note for its
        // 'X'.
        EXPECT_EQ(row.notes.back().value, c.pattern[c.notes - 1] - '0');
    }
}

TEST(RhythmRows, EveryPatternFitsInItsRow) {
    // The lesson's rows are 0.63 of 9600 units wide, with gaps of 3% of that.
    const int row_width = 6048;
    const int gap = 181;
    for (int measure : {2, 3, 4, 6}) {
        const int group = rhythm_group(measure);
        for (int index = 0; index < rhythm_pattern_count; ++index) {
            const RhythmRowLayout row = lay_out_rhythm_row(rhythm_pattern(group, index), measure, gap);
            EXPECT_LE(row.right, row_width - gap / 2) << rhythm_pattern(group, index) << " in " << measure;
        }
    }
}

// The note-on times of a recording, by channel, in seconds.
std::vector<double> onsets(const MidiSequence& seq, int channel) {
    std::vector<double> times;
    // In MIDI a note-on with velocity 0 is a release, so only positive velocities count as onsets.
    for (const MidiEvent& e : seq.events)
        if ((e.status & 0xF0) == 0x90 && (e.status & 0x0F) == channel && e.data2 > 0) times.push_back(e.seconds);
    return times;
}

// The count-in is 4 clicks for group 4 and 3 for group 3, on channel 9, one beat apart from time
// 0. The pattern starts right after it.
TEST(RhythmRecordings, CountInThenTheNotesOfThePattern) {
    struct Case { int group; const char* pattern; };
    const Case cases[] = {{4, "1212412"}, {4, "214124X"}, {4, "3003412"}, {3, "5111222"}, {3, "1035103"}};
    const double beat = 60.0 / rhythm_tempo_bpm;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        MidiSequence seq;
        std::string error;
        ASSERT_TRUE(parse_midi_file(rhythm_recording(c.pattern, c.group), seq, &error)) << error;
        EXPECT_FALSE(seq.damaged);

        const int count_in = c.group == 4 ? 4 : 3;
        const std::vector<double> clicks = onsets(seq, 9);
        ASSERT_EQ(int(clicks.size()), count_in);
        for (int i = 0; i < count_in; ++i) EXPECT_NEAR(clicks[i], i * beat, 1e-6);

        // '1' gives two onsets half a beat apart, and every value moves time on by its eighths
        // times half a beat. For "214124X" the notes start at 4, 5, 5.5, 6, 8, 8.5, 9 and 10
        // beats.
        std::vector<double> expected;
        double t = count_in * beat;
        for (const char* p = c.pattern; *p && *p != 'X'; ++p) {
            if (*p == '1') {  // two eighths under one beam
                expected.push_back(t);
                expected.push_back(t + beat / 2);
            } else {
                expected.push_back(t);
            }
            t += eighths_of(*p) * beat / 2;
        }
        const std::vector<double> heard = onsets(seq, 0);
        ASSERT_EQ(heard.size(), expected.size());
        for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1e-6) << i;
        // One pitch only, each note released before the next begins.
        int sounding = 0;
        for (const MidiEvent& e : seq.events) {
            // Only channel 0 is followed. A note-on raises the count and must bring it to exactly
            // 1; a note-off or zero-velocity note-on lowers it. Overlapping notes therefore fail.
            if ((e.status & 0x0F) != 0) continue;
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0) {
                EXPECT_EQ(e.data1, rhythm_pitch);
                EXPECT_EQ(++sounding, 1);
            } else if ((e.status & 0xF0) == 0x80 || (e.status & 0xF0) == 0x90) {
                --sounding;
            }
        }
        EXPECT_EQ(sounding, 0);
        // t ends the pattern's last value, so the recording must run past the full length of its
        // final note.
        EXPECT_GT(seq.length_seconds, t);
    }
}

}  // namespace
}  // namespace cn
