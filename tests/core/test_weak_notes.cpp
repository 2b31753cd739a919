// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "core/answer_history.h"
#include "core/weak_notes.h"

namespace cn {
namespace {

// Semitones of a letter above A within the octave A..G#.
int letter_offset(char letter) {
    // The table gives each letter's semitones above A, so C is 3 and G is 10. `at` throws
    // std::out_of_range for any character that is not one of the seven letters.
    static const std::map<char, int> offsets = {{'A', 0}, {'B', 2}, {'C', 3}, {'D', 5},
                                                {'E', 7}, {'F', 8}, {'G', 10}};
    return offsets.at(letter);
}

// The pitch class (A = 0) a spelled name sounds.
int sounded_class(const std::string& name) {
    int pc = letter_offset(name[0]);
    // Every character after the letter counts as a sharp (+1) when it is '#' and as a flat (-1)
    // otherwise. For example, "F#" gives 8 + 1 = 9 and "Cb" gives 3 - 1 = 2, the same class as B.
    for (std::size_t i = 1; i < name.size(); ++i) pc += name[i] == '#' ? 1 : -1;
    // The sum can go below zero, so it is wrapped into 0..11: "Ab" gives -1, and ((-1 % 12) + 12)
    // % 12 = 11, the class of G#.
    return ((pc % 12) + 12) % 12;
}

// The answers go to one staff and key in the order given, oldest first, and all share one response
// time.
void add_run(NoteBook& book, bool bass, int key, std::initializer_list<bool> answers, int ms = 1000) {
    for (bool right : answers) book.add(bass, key, NoteAnswer{right, ms});
}

TEST(NoteBook, KeepsTheLastTwentyAnswersAndCountsTheRunOfRightOnes) {
    struct Case {
        const char* what;
        std::vector<bool> answers;  // oldest first
        int answers_kept, correct;
        std::optional<int> box;
    };
    // The case is ten misses followed by fifteen right answers, 25 in all. Keeping only the last
    // twenty leaves 5 misses and 15 right, and the closing run of 15 right answers reaches the top
    // box.
    std::vector<bool> wrong_then_right(25, true);
    for (int i = 0; i < 10; ++i) wrong_then_right[std::size_t(i)] = false;
    // The box cases require the following: a miss puts the note in box 0, and the first right
    // answer after it still leaves it there. A second right answer moves it to box 1, as does a
    // first answer that is right. A note never asked has no box at all.
    const Case cases[] = {
        {"never asked", {}, 0, 0, std::nullopt},
        {"just missed", {true, true, true, false}, 4, 3, 0},
        {"the retry after a miss stays in the first box", {true, false, true}, 3, 2, 0},
        {"right again the next time", {false, true, true}, 3, 2, 1},
        {"a first answer right", {true}, 1, 1, 1},
        {"the run stops at the top box", std::vector<bool>(8, true), 8, 8, top_leitner_box},
        {"only the last twenty count", wrong_then_right, 20, 15, top_leitner_box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteBook book;
        // Every answer goes to the treble staff (bass = false) at key 44, so the check at the
        // other staff below must see none of them.
        for (bool right : c.answers) book.add(false, 44, NoteAnswer{right, 500});
        const NoteStats s = book.stats(false, 44);
        EXPECT_EQ(s.answers, c.answers_kept);
        EXPECT_EQ(s.correct, c.correct);
        // box gives an optional, which is empty only for the note that was never answered.
        EXPECT_EQ(book.box(false, 44), c.box);
        // The same key on the other staff is another note.
        EXPECT_EQ(book.stats(true, 44).answers, 0);
    }
}

TEST(NoteBook, MedianResponseTime) {
    struct Case { std::vector<int> ms; int median; };
    // An empty book reports -1. An odd count gives the middle value once sorted, so {3000, 1000,
    // 2000} gives 2000. An even count gives the mean of the two middle values, so 2000 and 3000
    // give 2500.
    const Case cases[] = {{{}, -1}, {{900}, 900}, {{3000, 1000, 2000}, 2000}, {{4000, 1000, 2000, 3000}, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms.size());
        NoteBook book;
        for (int ms : c.ms) book.add(true, 20, NoteAnswer{true, ms});
        EXPECT_EQ(book.stats(true, 20).median_ms, c.median);
    }
}

TEST(WeakNotes, AccuracyColoursRunFromRedThroughYellowToGreen) {
    struct Case { std::optional<double> accuracy; Rgb colour; };
    // No accuracy is grey, 0 is red, 0.5 is yellow and 1 is green.
    const Case cases[] = {
        {std::nullopt, {160, 160, 160}}, {0.0, {220, 0, 0}}, {0.5, {230, 200, 0}}, {1.0, {0, 170, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy.value_or(-1));
        const Rgb got = accuracy_colour(c.accuracy);
        EXPECT_EQ(got.r, c.colour.r);
        EXPECT_EQ(got.g, c.colour.g);
        EXPECT_EQ(got.b, c.colour.b);
    }
    // Between the ends, better accuracy is never redder nor less green up to yellow.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Steps 1 to 5 walk from 0.0 to 0.5 and must gain green. Steps 6 to 10 walk from 0.5 to
        // 1.0 and must lose red.
        const Rgb before = accuracy_colour((i - 1) / 10.0), after = accuracy_colour(i / 10.0);
        if (i <= 5) EXPECT_GT(after.g, before.g);
        else EXPECT_LT(after.r, before.r);
    }
}

TEST(WeakNotes, WeakestFirstByAccuracyThenErrorsThenTime) {
    NoteBook book;
    add_run(book, false, 44, {true, true, true, true});            // all right
    add_run(book, false, 46, {false, true, false, true});          // half, 2 wrong
    add_run(book, true, 20, {false, false, true, true, false, false, true, true});  // half, 4 wrong
    add_run(book, true, 22, {false, true}, 3000);                  // half, 1 wrong, slow
    add_run(book, true, 24, {false, true}, 1000);                  // half, 1 wrong, fast
    add_run(book, false, 48, {false, false, false});               // none right
    const std::vector<WeakNote> weakest = weakest_notes(book, 5);
    // Key 48 comes first with accuracy 0. The four notes at one half then follow by misses, most
    // first: 20 has 4 and 46 has 2. Keys 22 and 24 tie on one miss each, so the slower one, 22 at
    // 3000 ms, comes before 24 at 1000 ms. Key 44, always right, falls outside the five.
    const std::vector<std::pair<bool, int>> expected = {{false, 48}, {true, 20}, {false, 46}, {true, 22}, {true, 24}};
    ASSERT_EQ(weakest.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(weakest[i].bass, expected[i].first);
        EXPECT_EQ(weakest[i].key, expected[i].second);
    }
    // Asking for more notes than have answers gives only the six answered notes; keys never asked
    // are not listed.
    EXPECT_EQ(weakest_notes(book, 20).size(), 6u);
}

// Every weighted draw is a note the plain choice can give (same range and
// spelling), whatever the book says.
TEST(WeakNotes, WeightedChoiceKeepsTheRangeAndSpellingRules) {
    NoteBook book;
    // Keys 0, 3, 6 and so on are missed twice, and keys 1, 4, 7 and so on are answered right five
    // times. Key parity picks the staff, and keys 2, 5, 8 and so on are never asked.
    for (int key = 0; key < 88; key += 3) add_run(book, key % 2 == 0, key, {false, false});
    for (int key = 1; key < 88; key += 3) add_run(book, key % 2 == 0, key, {true, true, true, true, true});
    for (bool bass : {true, false}) {
        for (int level = level_novice; level <= level_advanced; ++level) {
            for (int type = note_type_natural; type <= note_type_mix; ++type) {
                for (bool naturals_first : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "bass " << bass << " level " << level << " type " << type
                                                    << " naturals " << naturals_first);
                    // The set gathers every key, name and staff position that 6000 plain draws
                    // with seed 11 produce. It stands for everything the plain choice can give at
                    // these settings.
                    std::set<std::tuple<int, std::string, int>> possible;
                    Random plain(11);
                    for (int i = 0; i < 6000; ++i) {
                        bool naturals = naturals_first;
                        const ChosenNote n = choose_note(bass, level, type, naturals, 0, plain);
                        possible.insert({n.key, n.name, n.y});
                    }
                    Random weighted(12);
                    for (int i = 0; i < 600; ++i) {
                        // naturals is set afresh before each draw because the call receives the
                        // variable, and it is read after the call by the one-letter check below.
                        bool naturals = naturals_first;
                        const ChosenNote n = choose_weak_note(bass, level, type, naturals, book, weighted);
                        ASSERT_TRUE(possible.count({n.key, n.name, n.y})) << n.name << " key " << n.key;
                        // Key 0 is A, as in key_name, so key % 12 is the pitch class the spelling
                        // must sound. For example, key 45 spelled "F#" gives 45 % 12 = 9 = 8 + 1.
                        ASSERT_EQ(sounded_class(n.name), n.key % 12) << n.name;
                        if (naturals) ASSERT_EQ(n.name.size(), 1u);
                    }
                }
            }
        }
    }
}

TEST(WeakNotes, MissedNotesComeOftenAndWellKnownOnesRarely) {
    const KeyRange range = level_key_range(false, level_intermediate);  // C4..A5, 13 naturals
    const int missed = 44, known = 48, fresh = 51;  // F4, A4, C5
    NoteBook book;
    add_run(book, false, missed, {true, false, false, true});
    add_run(book, false, known, {true, true, true, true, true, true});
    // These misses are on the bass staff, so key 51 on the treble staff still counts as never
    // asked.
    add_run(book, true, fresh, {false, false, false});  // the bass staff's errors do not count here
    Random rng(3);
    std::map<int, int> drawn;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        bool naturals = true;
        const ChosenNote n = choose_weak_note(false, level_intermediate, note_type_natural, naturals, book, rng);
        ASSERT_GE(n.key, range.lowest);
        ASSERT_LE(n.key, range.highest);
        ++drawn[n.key];
    }
    // Weights 16 (missed and tried again), 0.5 (known) and 4 for the 11 never
    // asked: 60.5 in all.
    EXPECT_NEAR(drawn[missed] / double(draws), 16 / 60.5, 0.02);
    EXPECT_NEAR(drawn[fresh] / double(draws), 4 / 60.5, 0.01);
    EXPECT_NEAR(drawn[known] / double(draws), 0.5 / 60.5, 0.005);
    // The ratio checks hold the order of the weights even where the share tolerances leave room.
    EXPECT_GT(drawn[missed], 3 * drawn[fresh]);
    EXPECT_GT(drawn[fresh], 3 * drawn[known]);
}

TEST(AnswerHistory, CsvColumnsAndQuoting) {
    EXPECT_EQ(csv_header(), "time,activity,kind,clef,level,note type,key,asked,answered,correct,response ms");
    AnswerRecord note;
    note.activity = "Sight Reading";
    note.kind = answer_kind_note;
    note.clef = "Treble";
    note.level = level_beginner;
    note.note_type = note_type_mix;
    note.key = 39;
    note.asked = "C";
    note.answered = "D";
    note.correct = false;
    note.response_ms = 1834;
    // The chord record copies the note and then blanks the fields that are note-only, using "" and
    // -1. Each of these becomes an empty cell in the expected line.
    AnswerRecord chord = note;
    chord.kind = answer_kind_chord;
    chord.clef = "";
    chord.level = -1;
    chord.note_type = -1;
    chord.key = -1;
    // The value holds both quotes and a comma, so the cell must be wrapped in quotes with each
    // inner quote doubled.
    chord.asked = "C \"major\", root";
    chord.answered = "C major";
    chord.correct = true;
    struct Case { const AnswerRecord& r; std::string after_time; };
    const Case cases[] = {
        {note, ",Sight Reading,note,Treble,Beginner,Mix,C4,C,D,no,1834"},
        {chord, ",Sight Reading,chord,,,,,\"C \"\"major\"\", root\",C major,yes,1834"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.kind);
        const std::string line = csv_line(c.r);
        // The line starts with the 19 characters of local_time_text for the record's time.
        // Everything after them is compared whole.
        EXPECT_EQ(line.substr(0, 19), local_time_text(c.r.time_ms));
        EXPECT_EQ(line.substr(19), c.after_time);
    }
}

TEST(AnswerHistory, KeyNamesCountOctavesFromC) {
    struct Case { int key; const char* name; };
    // The octave number rises at C, so key 2 is B0 but key 3 is C1. Key 39 is C4, key 87 is C8,
    // and -1 gives an empty name.
    const Case cases[] = {{-1, ""}, {0, "A0"}, {2, "B0"}, {3, "C1"}, {39, "C4"}, {45, "F#4"}, {87, "C8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key_name(c.key), c.name);
    }
}

}  // namespace
}  // namespace cn
