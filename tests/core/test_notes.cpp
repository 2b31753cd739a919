// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/notes.h"

namespace cn {
namespace {

// Keys count from 0 on an A, and the pattern repeats every 12 keys. Key 39 = 3 + 36 and key 87 = 3
// + 84 are both C. Black keys have an empty letter.
TEST(NoteKeys, WhiteKeysAndTheirLetters) {
    struct Case { int key; bool white; const char* letter; };
    const Case cases[] = {
        {0, true, "A"},   {1, false, ""},   {2, true, "B"},   {3, true, "C"},
        {4, false, ""},   {5, true, "D"},   {6, false, ""},   {7, true, "E"},
        {8, true, "F"},   {9, false, ""},   {10, true, "G"},  {11, false, ""},
        {39, true, "C"},  {45, false, ""},  {66, false, ""},  {87, true, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(is_white_key(c.key), c.white);
        EXPECT_EQ(white_key_letter(c.key), c.letter);
    }
}

// Each level widens both clefs' ranges. At every level shown, the bass and treble ranges meet or
// overlap at key 39.
TEST(NoteLevels, KeyRangesPerLevelAndClef) {
    struct Case { int level; int bass_lo, bass_hi, treble_lo, treble_hi; };
    const Case cases[] = {
        {level_novice, 27, 34, 39, 46},
        {level_beginner, 27, 39, 39, 51},
        {level_intermediate, 19, 39, 39, 60},
        {level_advanced, 12, 46, 32, 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const KeyRange b = level_key_range(true, c.level);
        const KeyRange t = level_key_range(false, c.level);
        EXPECT_EQ(b.lowest, c.bass_lo);
        EXPECT_EQ(b.highest, c.bass_hi);
        EXPECT_EQ(t.lowest, c.treble_lo);
        EXPECT_EQ(t.highest, c.treble_hi);
    }
}

// Each white-key step moves a note 210 down the staff. On the treble staff, 56 (F) sits six white
// steps below 67 (E), and 210 + 6 * 210 = 1470. On the bass staff, keys 46, 56 and 67 all give
// 210.
TEST(NoteStaffPosition, AnchorsOnBothStaves) {
    struct Case { int key; int bass_y; int treble_y; };
    const Case cases[] = {
        {67, 210, 210},   {56, 210, 1470},  {46, 210, 2730},  {43, 630, 3150},
        {39, 1050, 3570}, {36, 1470, 3990}, {32, 1890, 4410}, {22, 3150, 5670},
        {12, 4410, 6930},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(note_staff_y(true, c.key), c.bass_y);
        EXPECT_EQ(note_staff_y(false, c.key), c.treble_y);
    }
}

// Draws many notes and hands each to the check.
template <typename Check>
void draw_many(bool bass, int level, int note_type, bool naturals_only, int fixed_key,
               std::uint32_t seed, int count, Check check) {
    // The same seed gives the same run of notes, so every check here repeats exactly.
    Random rng(seed);
    for (int i = 0; i < count; ++i) {
        // choose_note may change the flag, as shown below for the natural type. A fresh copy keeps
        // each draw starting from the caller's value.
        bool flag = naturals_only;
        check(choose_note(bass, level, note_type, flag, fixed_key, rng));
    }
}

// The novice treble range 39 to 46 holds the white keys C, D, E, F and G at 39, 41, 43, 44 and 46.
// With the natural type, only these are drawn, each named by its letter.
TEST(NoteChoice, NoviceTrebleNaturalGivesOnlyThePlainWhiteKeys) {
    std::set<int> keys;
    Random rng(7);
    for (int i = 0; i < 500; ++i) {
        bool naturals_only = false;
        const ChosenNote n = choose_note(false, level_novice, note_type_natural, naturals_only, 0, rng);
        EXPECT_TRUE(naturals_only) << "Natural forces the naturals-only flag on";
        EXPECT_EQ(n.name, white_key_letter(n.key));
        EXPECT_EQ(n.y, note_staff_y(false, n.key));
        keys.insert(n.key);
    }
    EXPECT_EQ(keys, (std::set<int>{39, 41, 43, 44, 46}));
}

TEST(NoteChoice, RandomKeysCoverTheWholeRange) {
    std::set<int> keys;
    draw_many(true, level_advanced, note_type_sharps, false, 0, 3, 3000,
              [&](const ChosenNote& n) { keys.insert(n.key); });
    // Every key from A1 to G4; a B# or E# may add the C or F a semitone above a B or E.
    for (int k = 12; k <= 46; ++k) EXPECT_TRUE(keys.count(k)) << k;
    EXPECT_GE(*keys.begin(), 12);
    EXPECT_LE(*keys.rbegin(), 47);
}

// A non-zero fixed key forces that key. A flat is placed on the white key above it, and a sharp on
// the white key below.
TEST(NoteChoice, BlackKeysAreSpelledByTheNoteType) {
    struct Case { int key; int note_type; const char* name; int written_key; };
    const Case cases[] = {
        {40, note_type_flats, "Db", 41},  {42, note_type_flats, "Eb", 43},
        {45, note_type_flats, "Gb", 46},  {40, note_type_sharps, "C#", 39},
        {42, note_type_sharps, "D#", 41}, {45, note_type_sharps, "F#", 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The generator is reset for each case, so one case cannot shift another's draws.
        Random rng(1);
        bool naturals_only = false;
        const ChosenNote n = choose_note(false, level_novice, c.note_type, naturals_only, c.key, rng);
        EXPECT_EQ(n.key, c.key);
        EXPECT_EQ(n.name, c.name);
        EXPECT_EQ(n.y, note_staff_y(false, c.written_key));
    }
}

// Black keys 40, 42 and 45 are the only ones inside 39 to 46, so each type can produce just three
// names.
TEST(NoteChoice, RandomBlackKeysFollowFlatsAndSharps) {
    std::set<std::string> flats, sharps;
    draw_many(false, level_novice, note_type_flats, false, 0, 11, 600, [&](const ChosenNote& n) {
        if (!is_white_key(n.key)) flats.insert(n.name);
    });
    draw_many(false, level_novice, note_type_sharps, false, 0, 11, 600, [&](const ChosenNote& n) {
        if (!is_white_key(n.key)) sharps.insert(n.name);
    });
    EXPECT_EQ(flats, (std::set<std::string>{"Db", "Eb", "Gb"}));
    EXPECT_EQ(sharps, (std::set<std::string>{"C#", "D#", "F#"}));
}

// With the mix type, key 40 is named C# or Db. Each name must come up more than 400 times in 1000
// draws.
TEST(NoteChoice, MixSpellsBlackKeysBothWays) {
    int sharp = 0, flat = 0;
    draw_many(false, level_novice, note_type_mix, false, 40, 5, 1000, [&](const ChosenNote& n) {
        EXPECT_EQ(n.key, 40);
        if (n.name == "C#") ++sharp;
        else if (n.name == "Db") ++flat;
        else ADD_FAILURE() << n.name;
    });
    EXPECT_GT(sharp, 400);
    EXPECT_GT(flat, 400);
}

// Bass key 45 and treble key 66 are spelled as sharps whatever the note type. Their flat spellings
// would sit on 46 and 67, the top keys of the advanced bass and treble ranges.
TEST(NoteChoice, SpecialKeysAreAlwaysSharps) {
    struct Case { bool bass; int key; const char* name; int written_key; };
    const Case cases[] = {{true, 45, "F#", 44}, {false, 66, "D#", 65}};
    for (const auto& c : cases) {
        for (int type : {note_type_flats, note_type_sharps, note_type_mix}) {
            SCOPED_TRACE(testing::Message() << c.name << " type " << type);
            draw_many(c.bass, level_advanced, type, false, c.key, 9, 50, [&](const ChosenNote& n) {
                EXPECT_EQ(n.key, c.key);
                EXPECT_EQ(n.name, c.name);
                EXPECT_EQ(n.y, note_staff_y(c.bass, c.written_key));
            });
        }
    }
}

// Counts the spellings of the white keys drawn at random.
std::map<std::string, int> white_spellings(bool bass, int level, int note_type, bool naturals_only,
                                           std::uint32_t seed, int count) {
    // Black keys' two-letter names are left out. Only plain letters and the four respelled names
    // are counted.
    std::map<std::string, int> seen;
    draw_many(bass, level, note_type, naturals_only, 0, seed, count, [&](const ChosenNote& n) {
        if (n.name.size() == 1 || n.name == "Cb" || n.name == "Fb" || n.name == "B#" ||
            n.name == "E#")
            ++seen[n.name];
    });
    return seen;
}

// Intermediate treble flats respell about one C or F in three as Cb or Fb, within 0.04. Sharps are
// never used for this.
TEST(NoteEnharmonic, IntermediateFlatsWritesSomeCsAndFsAsFlats) {
    auto seen = white_spellings(false, level_intermediate, note_type_flats, false, 42, 20000);
    const int flats = seen["Cb"] + seen["Fb"];
    const int plain = seen["C"] + seen["F"];
    // At least 3000 C and F draws are needed before the 0.04 tolerance on the share means
    // anything.
    ASSERT_GT(flats + plain, 3000);
    const double share = static_cast<double>(flats) / (flats + plain);
    EXPECT_NEAR(share, 1.0 / 3.0, 0.04);
    EXPECT_GT(seen["Cb"], 0);
    EXPECT_GT(seen["Fb"], 0);
    EXPECT_EQ(seen["B#"] + seen["E#"], 0);
}

TEST(NoteEnharmonic, IntermediateSharpsWritesSomeBsAndEsAsSharps) {
    auto seen = white_spellings(true, level_intermediate, note_type_sharps, false, 43, 20000);
    const int sharps = seen["B#"] + seen["E#"];
    const int plain = seen["B"] + seen["E"];
    ASSERT_GT(sharps + plain, 3000);
    EXPECT_NEAR(static_cast<double>(sharps) / (sharps + plain), 1.0 / 3.0, 0.04);
    EXPECT_EQ(seen["Cb"] + seen["Fb"], 0);
}

TEST(NoteEnharmonic, MixUsesBothDirections) {
    auto seen = white_spellings(false, level_advanced, note_type_mix, false, 44, 20000);
    EXPECT_GT(seen["Cb"] + seen["Fb"], 0);
    EXPECT_GT(seen["B#"] + seen["E#"], 0);
}

// Respelling happens only from the intermediate level up, and never with the naturals-only flag or
// the natural type.
TEST(NoteEnharmonic, NeverBelowIntermediateNorWithNaturalsOnly) {
    struct Case { int level; int note_type; bool naturals_only; };
    const Case cases[] = {
        {level_beginner, note_type_flats, false},      {level_beginner, note_type_sharps, false},
        {level_beginner, note_type_mix, false},        {level_novice, note_type_mix, false},
        {level_advanced, note_type_flats, true},       {level_advanced, note_type_natural, false},
    };
    for (const auto& c : cases) {
        for (bool bass : {true, false}) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " type " << c.note_type
                                            << " bass " << bass);
            auto seen = white_spellings(bass, c.level, c.note_type, c.naturals_only, 17, 3000);
            EXPECT_EQ(seen["Cb"] + seen["Fb"] + seen["B#"] + seen["E#"], 0);
        }
    }
}

// The advanced treble range is 32 to 67, so respelling 67 as E# or 32 as Fb would sound 68 or 31,
// outside it.
TEST(NoteEnharmonic, TrebleEdgeKeysAreNeverRespelled) {
    struct Case { int key; int note_type; const char* name; };
    const Case cases[] = {
        {67, note_type_sharps, "E"}, {67, note_type_mix, "E"},
        {32, note_type_flats, "F"},  {32, note_type_mix, "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " type " << c.note_type);
        draw_many(false, level_advanced, c.note_type, false, c.key, 21, 300, [&](const ChosenNote& n) {
            EXPECT_EQ(n.key, c.key);
            EXPECT_EQ(n.name, c.name);
        });
    }
    // The same keys in the bass clef may be respelled.
    bool fb = false;
    draw_many(true, level_advanced, note_type_flats, false, 32, 21, 300,
              [&](const ChosenNote& n) { fb = fb || n.name == "Fb"; });
    EXPECT_TRUE(fb);
}

// A respelled note is drawn at the written key's place but gives the neighbouring key as the one
// to play.
TEST(NoteEnharmonic, RespelledNoteKeepsItsLettersPlaceButSoundsTheNeighbour) {
    struct Case { bool bass; int key; int note_type; const char* name; int sounding; };
    const Case cases[] = {
        {false, 51, note_type_flats, "Cb", 50},   // C5 written as Cb, the B4 sounds
        {true, 32, note_type_flats, "Fb", 31},    // F3 as Fb, E3 sounds
        {false, 50, note_type_sharps, "B#", 51},  // B4 as B#, C5 sounds
        {true, 31, note_type_sharps, "E#", 32},   // E3 as E#, F3 sounds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        draw_many(c.bass, level_intermediate, c.note_type, false, c.key, 5, 200,
                  [&](const ChosenNote& n) {
                      // The staff place is the written key's, whether or not the note was
                      // respelled.
                      EXPECT_EQ(n.y, note_staff_y(c.bass, c.key));
                      if (n.name == c.name) {
                          found = true;
                          EXPECT_EQ(n.key, c.sounding);
                      } else {
                          EXPECT_EQ(n.name, white_key_letter(c.key));
                          EXPECT_EQ(n.key, c.key);
                      }
                  });
        EXPECT_TRUE(found);
    }
}

// The display names are indexed from A, as the keys are. With the own language, the first seven
// entries become the names and the eighth becomes the middle-C caption.
TEST(NoteNames, BuiltForEachLanguage) {
    const std::array<std::string, 8> own{"a1", "b2", "c3", "d4", "e5", "f6", "g7", "mc"};
    struct Case {
        int language;
        std::array<std::string, 7> display;
        std::string middle_c;
    };
    const Case cases[] = {
        {language_letters, {"A", "B", "C", "D", "E", "F", "G"}, "MC"},
        {language_do_re_mi, {"La", "Si", "Do", "R\xC3\xA9", "Mi", "Fa", "Sol"}, "CDo"},
        {language_own, {"a1", "b2", "c3", "d4", "e5", "f6", "g7"}, "mc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        NoteNames names;
        // Filling with "?" first shows that every entry and the caption are overwritten.
        names.display.fill("?");
        names.middle_c_caption = "?";
        build_note_names(c.language, own, names);
        EXPECT_EQ(names.display, c.display);
        EXPECT_EQ(names.middle_c_caption, c.middle_c);
    }
}

// A language number not handled leaves the earlier do-re-mi names untouched. The empty array
// passed for do-re-mi is never read.
TEST(NoteNames, UnknownLanguageLeavesNamesAlone) {
    NoteNames names;
    build_note_names(language_do_re_mi, {}, names);
    build_note_names(3, {"x", "x", "x", "x", "x", "x", "x", "x"}, names);
    EXPECT_EQ(names.display[3], "R\xC3\xA9");
    EXPECT_EQ(names.middle_c_caption, "CDo");
}

// The leading capital letter is swapped for the language's name, and the accidentals after it are
// kept as written. A text not starting with a capital A to G passes through unchanged.
TEST(NoteNames, DisplayNameKeepsTheAccidentalAsWritten) {
    const std::array<std::string, 8> own{"a1", "b2", "c3", "d4", "e5", "f6", "g7", "mc"};
    struct Case {
        int language;
        const char* spelled;
        const char* shown;
    };
    const Case cases[] = {
        {language_letters, "Bb", "Bb"},      {language_letters, "Gb", "Gb"},
        {language_letters, "Cb", "Cb"},      {language_letters, "A#", "A#"},
        {language_letters, "E#", "E#"},      {language_letters, "F##", "F##"},
        {language_letters, "Bbb", "Bbb"},    {language_letters, "D", "D"},
        {language_do_re_mi, "C#", "Do#"},    {language_do_re_mi, "Bb", "Sib"},
        {language_do_re_mi, "Cb", "Dob"},    {language_do_re_mi, "F#", "Fa#"},
        {language_do_re_mi, "D", "R\xC3\xA9"}, {language_do_re_mi, "Dbb", "R\xC3\xA9" "bb"},
        {language_do_re_mi, "G##", "Sol##"}, {language_do_re_mi, "A", "La"},
        {language_own, "A#", "a1#"},         {language_own, "Gb", "g7b"},
        {language_own, "Ebb", "e5bb"},       {language_own, "C", "c3"},
        // Texts that are not spelled names stay as they are.
        {language_do_re_mi, "H", "H"},       {language_do_re_mi, "c#", "c#"},
        {language_do_re_mi, "", ""},         {language_do_re_mi, "#", "#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spelled) + " in language " + std::to_string(c.language));
        NoteNames names;
        build_note_names(c.language, own, names);
        std::string name = c.spelled;
        to_display_name(name, names);
        EXPECT_EQ(name, c.shown);
        // The in-place form and the returning form must give the same text.
        EXPECT_EQ(display_name_of(c.spelled, names), c.shown);
    }
}

}  // namespace
}  // namespace cn
