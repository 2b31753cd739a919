// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/intervals.h"
#include "core/notation.h"
#include "core/settings.h"

namespace cn {
namespace {

// A written note: its spelled name on the line or space of its letter.
ChosenNote written(int natural_key, const std::string& sign) {
    const int off = sign == "#" ? 1 : sign == "b" ? -1 : 0;
    return {natural_key + off, white_key_letter(natural_key) + sign, note_staff_y(false, natural_key)};
}

int type_named(const std::string& caption) {
    for (int i = 0; i < interval_type_count; ++i)
        if (caption == interval_types[i].caption) return i;
    ADD_FAILURE() << caption;
    return 0;
}

TEST(IntervalSpelling, TargetNamesWithSingleAndDoubleAccidentals) {
    struct Case {
        int natural;
        const char* sign;
        const char* interval;
        bool up;
        const char* name;
        int key;
    };
    const Case cases[] = {
        {39, "", "Major 3rd", true, "E", 43},       // C4 - E4
        {38, "#", "Major 3rd", true, "D##", 43},    // B#3 sounds C4: D double sharp
        {43, "#", "Major 3rd", true, "G##", 48},    // E#4 - G##4
        {39, "b", "Major 2nd", false, "Bbb", 36},   // Cb4 sounds B3: B double flat
        {44, "b", "Major 3rd", false, "Dbb", 39},   // Fb4 (sounds E4) - Dbb4 (sounds C4)
        {41, "b", "Minor 2nd", true, "Ebb", 41},    // Db4 - Ebb4
        {44, "#", "Perfect 8th", true, "F#", 57},   // F#4 - F#5
        {43, "b", "Minor 3rd", false, "C", 39},     // Eb4 - C4
        {48, "", "Perfect 5th", false, "D", 41},    // A4 - D4
        {46, "", "Major 7th", true, "F#", 57},      // G4 - F#5
        {44, "", "Perfect 4th", true, "Bb", 49},    // F4 - Bb4
        {50, "", "Perfect 4th", false, "F#", 45},   // B4 - F#4
        {51, "", "Minor 6th", true, "Ab", 59},      // C5 - Ab5
        {36, "#", "Unison", true, "A#", 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " from " + written(c.natural, c.sign).name);
        const ChosenNote start = written(c.natural, c.sign);
        const int type = type_named(c.interval);
        const ChosenNote target = interval_target(start, type, c.up);
        EXPECT_EQ(target.name, c.name);
        EXPECT_EQ(target.key, c.key);
        const int steps = interval_types[type].letter_steps;
        EXPECT_EQ(target.y, start.y + (c.up ? -1 : 1) * staff_step * steps);
    }
}

// Every start any question can have (each key of each range, in every spelling the
// note choice can give it) leads to a second note whose letter, staff place and
// accidental spell exactly the sounding key the interval asks for.
TEST(IntervalSpelling, EverySecondNoteSoundsWhatItsNameSays) {
    for (int type = 0; type < interval_type_count; ++type) {
        const IntervalType& t = interval_types[type];
        for (const bool up : {true, false}) {
            const KeyRange range = up ? t.up_starts : t.down_starts;
            for (int key = range.lowest; key <= range.highest; ++key) {
                std::vector<ChosenNote> spellings;
                if (is_white_key(key)) {
                    spellings.push_back(written(key, ""));
                    if (is_white_key(key - 1)) spellings.push_back(written(key - 1, "#"));  // B#, E#
                    if (is_white_key(key + 1)) spellings.push_back(written(key + 1, "b"));  // Cb, Fb
                } else {
                    spellings.push_back(written(key - 1, "#"));
                    spellings.push_back(written(key + 1, "b"));
                }
                for (const ChosenNote& start : spellings) {
                    SCOPED_TRACE(std::string(t.caption) + (up ? " up from " : " down from ") + start.name +
                                 " key " + std::to_string(start.key));
                    const ChosenNote target = interval_target(start, type, up);
                    EXPECT_EQ(target.key, start.key + (up ? t.semitones : -t.semitones));
                    EXPECT_GE(target.key, 32);
                    EXPECT_LE(target.key, 59);
                    ASSERT_GE(target.name.size(), 1u);
                    const std::string sign = target.name.substr(1);
                    const int off = sign == "#" ? 1 : sign == "##" ? 2 : sign == "b" ? -1 : sign == "bb" ? -2 : 0;
                    if (!sign.empty()) {
                        EXPECT_NE(off, 0) << sign;
                    }
                    const int natural = target.key - off;
                    ASSERT_TRUE(is_white_key(natural));
                    EXPECT_EQ(white_key_letter(natural), target.name.substr(0, 1));
                    EXPECT_EQ(note_staff_y(false, natural), target.y);
                }
            }
        }
    }
}

TEST(IntervalQuestions, OnlyOctavesUpKeepNameAndStayInRange) {
    Random rng(5);
    std::set<std::string> names;
    for (int level : {level_novice, level_advanced}) {
        for (int i = 0; i < 2000; ++i) {
            const IntervalQuestion q = make_interval_question(11, interval_up, level, rng);
            ASSERT_TRUE(q.up);
            EXPECT_GE(q.first.key, 32);
            EXPECT_LE(q.first.key, 46);
            EXPECT_EQ(q.second.name, q.first.name);
            EXPECT_EQ(q.second.key, q.first.key + 12);
            EXPECT_EQ(q.second.y, q.first.y - 7 * staff_step);
            names.insert(q.first.name);
        }
    }
    // Black keys come as sharps and flats, and the advanced level spells some
    // white keys as B#, E#, Cb or Fb.
    EXPECT_TRUE(names.count("C#") && names.count("Db"));
    EXPECT_TRUE(names.count("B#") || names.count("E#"));
}

TEST(IntervalQuestions, DirectionsAndStartRanges) {
    Random rng(11);
    int ups = 0, downs = 0;
    for (int i = 0; i < 4000; ++i) {
        const int type = i % interval_type_count;
        const IntervalQuestion q = make_interval_question(type, interval_mix, level_intermediate, rng);
        (q.up ? ups : downs)++;
        const KeyRange r = q.up ? interval_types[type].up_starts : interval_types[type].down_starts;
        // The note choice may move a white key by one when it spells it enharmonically.
        EXPECT_GE(q.first.key, r.lowest - 1);
        EXPECT_LE(q.first.key, r.highest + 1);
        EXPECT_EQ(q.second.key - q.first.key, (q.up ? 1 : -1) * interval_types[type].semitones);
    }
    EXPECT_GT(ups, 1700);
    EXPECT_GT(downs, 1700);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(make_interval_question(3, interval_down, level_novice, rng).up);
}

TEST(IntervalSetupChoices, AskedListAndDirection) {
    std::array<std::int16_t, interval_type_count> choices{};
    EXPECT_TRUE(asked_intervals(choices).empty());
    choices[11] = flag_true;
    choices[2] = flag_true;
    EXPECT_EQ(asked_intervals(choices), (std::vector<int>{2, 11}));
    EXPECT_EQ(interval_direction_of({0, 0, flag_true}), interval_mix);
    EXPECT_EQ(interval_direction_of({0, flag_true, 0}), interval_down);
    EXPECT_EQ(interval_direction_of({0, 0, 0}), interval_up);
}

}  // namespace
}  // namespace cn
