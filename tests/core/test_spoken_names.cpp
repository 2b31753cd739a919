// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for drawn notes and piano keys.
#include <gtest/gtest.h>

#include "core/notes.h"
#include "core/spoken_names.h"

using namespace cn;

TEST(SpokenNames, NotePlaceOnEachStaff) {
    struct Case {
        bool bass;
        int key;  // key_number of the written letter
        const char* place;
    };
    const Case cases[] = {
        {false, 43, "on the first line"},   // E4
        {false, 44, "in the first space"},  // F4
        {false, 50, "on the third line"},   // B4
        {false, 56, "on the fifth line"},   // F5
        {false, 55, "in the fourth space"}, // E5
        {false, 41, "just below the staff"},                        // D4
        {false, 39, "on the first ledger line below the staff"},    // middle C
        {false, 38, "under the first ledger line below the staff"}, // B3
        {false, 36, "on the second ledger line below the staff"},   // A3
        {false, 58, "just above the staff"},                        // G5
        {false, 60, "on the first ledger line above the staff"},    // A5
        {false, 62, "above the first ledger line above the staff"}, // B5
        {false, 63, "on the second ledger line above the staff"},   // C6
        {true, 22, "on the first line"},                          // G2
        {true, 36, "on the fifth line"},                          // A3
        {true, 31, "in the third space"},                         // E3
        {true, 38, "just above the staff"},                       // B3
        {true, 39, "on the first ledger line above the staff"},   // middle C
        {true, 19, "on the first ledger line below the staff"},   // E2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bass ? "bass" : "treble") << " key " << c.key);
        EXPECT_EQ(staff_place_text(note_staff_y(c.bass, c.key)), c.place);
    }
}

TEST(SpokenNames, QuestionSaysClefAndSignButNotTheLetter) {
    const int y = note_staff_y(false, 46);  // G4, second line
    EXPECT_EQ(staff_question_text(false, y, "G"), "Treble staff: a note on the second line");
    EXPECT_EQ(staff_question_text(false, y, "G#"), "Treble staff: a note on the second line, with a sharp");
    EXPECT_EQ(staff_question_text(false, y, "Gb"), "Treble staff: a note on the second line, with a flat");
    // "B" alone is a letter, not a flat sign.
    EXPECT_EQ(staff_question_text(true, note_staff_y(true, 26), "B"), "Bass staff: a note on the second line");
}

TEST(SpokenNames, KeysByPitchAndOctave) {
    const std::pair<int, const char*> cases[] = {
        {0, "A 0"}, {3, "C 1"}, {39, "C 4"}, {40, "C sharp 4"}, {49, "A sharp 4"}, {87, "C 8"}};
    for (const auto& [key, name] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key_spoken_name(key), name);
    }
}
