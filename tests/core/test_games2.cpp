// SPDX-License-Identifier: GPL-3.0-or-later
// The piano key game's and the music symbol game's tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/contrast.h"
#include "core/notation.h"
#include "core/notes.h"
#include "core/piano_game_tables.h"
#include "core/symbol_game_tables.h"

using namespace cn;

namespace {

// Pitch class (key_number mod 12, A = 0) of a spelled name such as "E#" or "Cb".
int pitch_class(const std::string& name) {
    static const std::map<char, int> letters{{'A', 0}, {'B', 2}, {'C', 3}, {'D', 5}, {'E', 7}, {'F', 8}, {'G', 10}};
    int pc = letters.at(name[0]);
    if (name.size() > 1) pc += name[1] == '#' ? 1 : -1;
    return (pc + 12) % 12;
}

}  // namespace

// ---- piano key game -------------------------------------------------------------

TEST(PianoGameTables, PitchOfEveryStripPosition) {
    // The treble strip: white F3..E6 from the left, then black F#3..D#6.
    const int white[21] = {32, 34, 36, 38, 39, 41, 43, 44, 46, 48, 50, 51, 53, 55, 56, 58, 60, 62, 63, 65, 67};
    const int black[15] = {33, 35, 37, 40, 42, 45, 47, 49, 52, 54, 57, 59, 61, 64, 66};
    for (int p = 0; p <= 20; ++p) EXPECT_EQ(piano_key_number(p), white[p]) << "position " << p;
    for (int p = 21; p <= 35; ++p) EXPECT_EQ(piano_key_number(p), black[p - 21]) << "position " << p;
    EXPECT_EQ(piano_key_number(4), middle_c_key);
    EXPECT_EQ(piano_key_number(-1), -1);
    EXPECT_EQ(piano_key_number(36), -1);
}

TEST(PianoGameTables, AcceptedNamesOfTheKeys) {
    struct Case { int position; const char* sharp_side; const char* flat_side; };
    const Case cases[] = {
        {0, "E#", "F"},  {1, "G", ""},   {2, "A", ""},   {3, "B", "Cb"},  {4, "B#", "C"},
        {5, "D", ""},    {6, "E", "Fb"}, {13, "E", "Fb"}, {18, "B#", "C"}, {20, "E", "Fb"},
        {21, "F#", "Gb"}, {22, "G#", "Ab"}, {23, "A#", "Bb"}, {24, "C#", "Db"}, {25, "D#", "Eb"},
        {26, "F#", "Gb"}, {35, "D#", "Eb"},
    };
    for (const Case& c : cases) {
        const AcceptedNames n = accepted_names(c.position);
        EXPECT_EQ(n.sharp_side, c.sharp_side) << "position " << c.position;
        EXPECT_EQ(n.flat_side, c.flat_side) << "position " << c.position;
    }
    // Every name a key accepts sounds as that key.
    for (int p = 0; p <= piano_last_black; ++p) {
        const AcceptedNames n = accepted_names(p);
        const int pc = piano_key_number(p) % 12;
        EXPECT_EQ(pitch_class(n.sharp_side), pc) << "position " << p;
        if (!n.flat_side.empty()) {
            EXPECT_EQ(pitch_class(n.flat_side), pc) << "position " << p;
        }
    }
}

TEST(PianoGameTables, ForcedAccidentalNarrowsTheAnswer) {
    struct Case { int position; const char* answer; const char* forced; bool accepted; };
    const Case cases[] = {
        // C: "B#" or "C"; forced sharp only "B#".
        {4, "B#", "", true}, {4, "C", "", true}, {4, "B#", "#", true}, {4, "C", "#", false},
        // F: "E#" or "F"; E: "E" or "Fb"; B: "B" or "Cb".
        {0, "E#", "", true}, {0, "F", "#", false}, {0, "E#", "#", true},
        {6, "Fb", "b", true}, {6, "E", "b", false}, {6, "E", "", true},
        {3, "Cb", "", true}, {3, "B", "", true}, {3, "Bb", "", false},
        // G has no other name.
        {1, "G", "", true}, {1, "Ab", "", false}, {1, "G#", "", false},
        // A black key: either spelling, or the forced one only.
        {21, "F#", "", true}, {21, "Gb", "", true}, {21, "Gb", "#", false}, {21, "F#", "b", false},
        {21, "Gb", "b", true}, {21, "F", "", false}, {21, "G", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer_accepted(c.position, c.answer, c.forced), c.accepted)
            << c.position << " " << c.answer << " forced '" << c.forced << "'";
}

TEST(PianoGameTables, RunsAndKeyDraws) {
    Random r(11);
    std::set<int> lengths, naturals, others;
    int previous = -1;
    for (int i = 0; i < 4000; ++i) {
        lengths.insert(piano_run_length(r));
        const int n = next_piano_key(piano_key_range(note_type_natural), previous, r);
        EXPECT_NE(n, previous);
        previous = n;
        naturals.insert(n);
        others.insert(next_piano_key(piano_key_range(note_type_mix), -1, r));
    }
    EXPECT_EQ(lengths, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(*naturals.begin(), 0);
    EXPECT_EQ(*naturals.rbegin(), 20);  // white keys only
    EXPECT_EQ(naturals.size(), 21u);
    EXPECT_EQ(others.size(), 36u);      // every key, the highest black key included
}

TEST(PianoGameTables, WhichKeysGetAForcedAccidental) {
    // For each note type, level and key: the accidentals seen over many stops.
    auto seen = [](int position, int type, int level) {
        Random r(position * 100 + type * 10 + level);
        std::set<std::string> s;
        for (int i = 0; i < 300; ++i) s.insert(forced_accidental(position, type, level, r));
        return s;
    };
    using S = std::set<std::string>;
    const int F = 7, G = 8, B = 10, C = 11, E = 13, black = 28;
    // Natural: never.
    for (int p : {F, C, E, black}) EXPECT_EQ(seen(p, note_type_natural, level_advanced), S{""});
    // Black keys always carry the note type's accidental, at every level.
    EXPECT_EQ(seen(black, note_type_flats, level_novice), S{"b"});
    EXPECT_EQ(seen(black, note_type_sharps, level_beginner), S{"#"});
    EXPECT_EQ(seen(black, note_type_mix, level_novice), (S{"b", "#"}));
    // White keys only from the Intermediate level on, and only sometimes.
    EXPECT_EQ(seen(C, note_type_sharps, level_beginner), S{""});
    EXPECT_EQ(seen(C, note_type_sharps, level_intermediate), (S{"", "#"}));
    EXPECT_EQ(seen(F, note_type_sharps, level_advanced), (S{"", "#"}));
    EXPECT_EQ(seen(E, note_type_sharps, level_advanced), S{""});
    EXPECT_EQ(seen(E, note_type_flats, level_advanced), (S{"", "b"}));
    EXPECT_EQ(seen(B, note_type_flats, level_advanced), S{""});
    EXPECT_EQ(seen(C, note_type_mix, level_advanced), (S{"", "#"}));
    EXPECT_EQ(seen(F, note_type_mix, level_advanced), (S{"", "#"}));
    EXPECT_EQ(seen(E, note_type_mix, level_advanced), (S{"", "b"}));
    for (int p : {G, B}) EXPECT_EQ(seen(p, note_type_mix, level_advanced), S{""});

    // A white C at Sharps/Intermediate is forced about one time in three.
    Random r(5);
    int forced = 0;
    for (int i = 0; i < 3000; ++i) forced += forced_accidental(C, note_type_sharps, level_intermediate, r) == "#";
    EXPECT_NEAR(forced / 3000.0, 1.0 / 3, 0.04);
}

// ---- music symbol game -------------------------------------------------------------

TEST(SymbolGameTables, DefinitionsAndPictures) {
    const auto& d = symbol_definitions();
    EXPECT_STREQ(d[0], "Bass (F) Clef");
    EXPECT_STREQ(d[15], "Treble (G) Clef");
    EXPECT_STREQ(d[55], "Play - Start to Fine");
    EXPECT_STREQ(d[63], "Moderate Soft");
    // Only the two fermatas share a definition.
    std::map<std::string, std::set<int>> by_name;
    for (int j = 0; j < symbol_total; ++j) by_name[d[j]].insert(j);
    EXPECT_EQ(by_name.size(), 63u);
    EXPECT_EQ(by_name["Fermata"], (std::set<int>{27, 39}));
    EXPECT_EQ(symbol_picture_name(7), "symbol_07");
    EXPECT_EQ(symbol_picture_name(63), "symbol_63");
    for (int level = 0; level <= 3; ++level) EXPECT_EQ(symbol_count(level), 16 * (level + 1));
}

TEST(SymbolGameTables, LabelColoursAreNeverTwoShadesOfOneColourAndAlwaysRead) {
    // The allowed pairs, from the rule: no grey, halves of the palette apart,
    // not a colour with its own bright or dark shade, and at least 3:1 apart.
    std::set<std::pair<int, int>> allowed;
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) {
            const bool grey = a == 7 || a == 8 || b == 7 || b == 8;
            const bool halves_apart = (a < 8) != (b < 8);
            const bool reads = contrast_ratio(palette_colour(a), palette_colour(b)) >= 3.0;
            if (!grey && halves_apart && std::abs(a - b) != 8 && reads) allowed.insert({a, b});
        }
    for (std::uint32_t seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE(seed);
        Random r(seed);
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 20000; ++i) {
            const LabelColours c = draw_label_colours(r);
            seen.insert({c.back, c.text});
        }
        EXPECT_EQ(seen, allowed);  // every allowed pair turns up, and nothing else
    }
    // Shades of one colour, and pairs a student could not read: red on purple,
    // magenta on olive, black on blue, red on olive.
    const std::pair<int, int> never[] = {{1, 9}, {9, 1}, {6, 14}, {0, 8}, {5, 12}, {12, 5}, {6, 13}, {9, 0}, {6, 12}};
    for (const auto& [back, text] : never) EXPECT_FALSE(allowed.count({back, text})) << back << " " << text;
}

TEST(SymbolGameTables, LabelGridAndScatteredSymbols) {
    struct Case { int i, left, top; };
    for (const Case& c : {Case{0, 0, 0}, Case{3, 7245, 0}, Case{5, 2415, 300}, Case{63, 7245, 4500}}) {
        const UnitRect p = symbol_label_place(c.i);
        EXPECT_EQ(p.left, c.left) << c.i;
        EXPECT_EQ(p.top, c.top) << c.i;
        EXPECT_EQ(p.width, 2415);
        EXPECT_EQ(p.height, 315);
    }
    Random r(9);
    int lowest = 0;
    for (int i = 0; i < 5000; ++i) {
        const UnitPoint p = scatter_symbol(720, r);
        EXPECT_GE(p.left, 0);
        EXPECT_LE(p.left, 6599);
        EXPECT_GE(p.top, 4900);
        EXPECT_LE(p.top + 720, symbol_field_bottom);
        lowest = std::max(lowest, p.top);
    }
    EXPECT_GT(lowest, 6300);  // the whole field is used
}

TEST(SymbolGameTables, InstructionsPage) {
    const std::string t = symbol_game_instructions();
    EXPECT_EQ(t.substr(0, 18), "GAME INSTRUCTIONS\n");
    EXPECT_NE(t.find("\n\n\n\nTHINGS TO KNOW\n\nTo identify a musical symbol drag a definintion to one \n"),
              std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 30), "\nClick on any symbol for help.");
}
