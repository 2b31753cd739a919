// SPDX-License-Identifier: GPL-3.0-or-later
// The 38 scales: spelling, keys, accidentals, key signatures, fingering and the
// broken chords, and the shapes and layout of the scales page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/notation.h"
#include "core/recording_surface.h"
#include "core/scale_drawing.h"
#include "core/scales.h"

namespace cn {
namespace {

// Splits on runs of whitespace; a blank string gives no words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The spelled name of a letter and its accidental character: "C#", "Bb", "Cx", "E".
std::string spelled(char letter, char accidental) {
    // A space accidental stands for no sign, so only the letter is kept.
    std::string s(1, letter);
    if (accidental != ' ') s += accidental;
    return s;
}

// Pitch class of a spelled name counted as key_number mod 12 (A = 0).
int pitch_class(const std::string& name) {
    // The base values fix A at 0. Each sharp adds 1, 'x' adds 2 and 'b' takes away 1. Cb gives 3 -
    // 1 = 2, the class of B, and Fx gives 8 + 2 = 10, that of G. The double modulo keeps negative
    // sums within 0 to 11.
    static const std::map<char, int> base{{'A', 0}, {'B', 2}, {'C', 3}, {'D', 5}, {'E', 7}, {'F', 8}, {'G', 10}};
    int p = base.at(name[0]);
    for (std::size_t i = 1; i < name.size(); ++i) p += name[i] == '#' ? 1 : name[i] == 'x' ? 2 : name[i] == 'b' ? -1 : 0;
    return ((p % 12) + 12) % 12;
}

// One octave of each scale as it is spelled going up and (melodic minors) coming down.
struct Spelling {
    const char* code;
    const char* up;
    const char* down;  // nullptr: the same notes as going up
};
// A code is the note name padded with a space to two characters, then 'm' for a harmonic minor or
// 'mM' for a melodic minor. The table holds all 38.
const std::vector<Spelling> spellings{
    {"A", "A B C# D E F# G#", nullptr},       {"Ab", "Ab Bb C Db Eb F G", nullptr},
    {"B", "B C# D# E F# G# A#", nullptr},     {"Bb", "Bb C D Eb F G A", nullptr},
    {"C", "C D E F G A B", nullptr},          {"C#", "C# D# E# F# G# A# B#", nullptr},
    {"D", "D E F# G A B C#", nullptr},        {"Db", "Db Eb F Gb Ab Bb C", nullptr},
    {"E", "E F# G# A B C# D#", nullptr},      {"Eb", "Eb F G Ab Bb C D", nullptr},
    {"F", "F G A Bb C D E", nullptr},         {"F#", "F# G# A# B C# D# E#", nullptr},
    {"G", "G A B C D E F#", nullptr},         {"Gb", "Gb Ab Bb Cb Db Eb F", nullptr},
    {"A m", "A B C D E F G#", nullptr},       {"B m", "B C# D E F# G A#", nullptr},
    {"Bbm", "Bb C Db Eb F Gb A", nullptr},    {"C m", "C D Eb F G Ab B", nullptr},
    {"C#m", "C# D# E F# G# A B#", nullptr},   {"D m", "D E F G A Bb C#", nullptr},
    {"D#m", "D# E# F# G# A# B Cx", nullptr},  {"E m", "E F# G A B C D#", nullptr},
    {"F#m", "F# G# A B C# D E#", nullptr},    {"F m", "F G Ab Bb C Db E", nullptr},
    {"G m", "G A Bb C D Eb F#", nullptr},     {"G#m", "G# A# B C# D# E Fx", nullptr},
    {"A mM", "A B C D E F# G#", "A B C D E F G"},
    {"B mM", "B C# D E F# G# A#", "B C# D E F# G A"},
    {"BbmM", "Bb C Db Eb F G A", "Bb C Db Eb F Gb Ab"},
    {"C mM", "C D Eb F G A B", "C D Eb F G Ab Bb"},
    {"C#mM", "C# D# E F# G# A# B#", "C# D# E F# G# A B"},
    {"D mM", "D E F G A B C#", "D E F G A Bb C"},
    {"D#mM", "D# E# F# G# A# B# Cx", "D# E# F# G# A# B C#"},
    {"E mM", "E F# G A B C# D#", "E F# G A B C D"},
    {"F#mM", "F# G# A B C# D# E#", "F# G# A B C# D E"},
    {"F mM", "F G Ab Bb C D E", "F G Ab Bb C Db Eb"},
    {"G mM", "G A Bb C D E F#", "G A Bb C D Eb F"},
    {"G#mM", "G# A# B C# D# E# Fx", "G# A# B C# D# E F#"},
};

// Sorting the catalogue and finding no equal neighbours proves each code appears once. Am without
// its space, the empty string and names such as Cb are not codes.
TEST(ScaleTablesTest, TheCatalogueHoldsEachSpelledScaleOnce) {
    ASSERT_EQ(spellings.size(), 38u);
    const auto& codes = scale_codes();
    EXPECT_EQ(codes.front(), "A");
    EXPECT_EQ(codes[8], "Bbm");
    EXPECT_EQ(codes.back(), "G#mM");
    for (const Spelling& s : spellings) EXPECT_TRUE(is_scale_code(s.code)) << s.code;
    std::vector<std::string_view> sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (const char* missing : {"Cb", "Ebm", "Abm", "A#", "Am", ""}) EXPECT_FALSE(is_scale_code(missing)) << missing;

    EXPECT_EQ(scale_kind("C"), ScaleKind::Major);
    EXPECT_EQ(scale_kind("Bbm"), ScaleKind::HarmonicMinor);
    EXPECT_EQ(scale_kind("A mM"), ScaleKind::MelodicMinor);
    // scale_head strips a melodic code down to its harmonic one, which carries the shared
    // signature and fingering.
    EXPECT_EQ(scale_head("BbmM"), "Bbm");
}

// Letters and sounding accidentals spell every note of both octaves as written in
// the table, and the keys sound those spellings, for both hands.
TEST(ScaleTablesTest, LettersAccidentalsAndKeysAgreeWithTheSpelling) {
    // The 15 notes up cover two octaves, returning to the start's name through i % 7. Down index m
    // starts on the note under the top, so it reads down[(13 - m) % 7]. For C, m = 0 is B and m =
    // 13 is C.
    for (const Spelling& s : spellings) {
        const std::vector<std::string> up = words(s.up);
        const std::vector<std::string> down = words(s.down ? s.down : s.up);
        const UpDown<char> letters = scale_letters(s.code);
        const ScaleAccidentals acc = scale_accidentals(s.code);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(spelled(letters.up[i], acc.sounding.up[i]), up[i % 7]) << s.code << " up " << i;
        for (int m = 0; m < 14; ++m)
            EXPECT_EQ(spelled(letters.down[m], acc.sounding.down[m]), down[(13 - m) % 7]) << s.code << " down " << m;
        for (bool bass : {false, true}) {
            const UpDown<int> keys = scale_key_lists(bass, s.code);
            for (int i = 0; i < 15; ++i)
                EXPECT_EQ(((keys.up[i] % 12) + 12) % 12, pitch_class(up[i % 7])) << s.code << " up " << i;
            for (int m = 0; m < 14; ++m)
                EXPECT_EQ(((keys.down[m] % 12) + 12) % 12, pitch_class(down[(13 - m) % 7])) << s.code << " down " << m;
            // The top is 24 keys above the start, and the last note down lands on the first note
            // up.
            EXPECT_EQ(keys.up[14] - keys.up[0], 24) << s.code;
            EXPECT_EQ(keys.down[13], keys.up[0]) << s.code;
        }
    }
}

// The start holds the staff step and a key. Where a scale starts on a sharp or flat, the first key
// that sounds is one away from that key: A flat goes from 36 to 35, C sharp from 39 to 40.
TEST(ScaleTablesTest, FirstNotesForBothHands) {
    struct Case {
        const char* code;
        ScaleStart right, left;
        int right_key, left_key;  // the first key that sounds
    };
    const std::vector<Case> cases{
        {"A", {18, 36}, {20, 24}, 36, 24},   {"B m", {17, 38}, {19, 26}, 38, 26},
        {"C", {16, 39}, {18, 27}, 39, 27},   {"D mM", {15, 41}, {17, 29}, 41, 29},
        {"E", {14, 43}, {16, 31}, 43, 31},   {"F", {20, 32}, {15, 32}, 32, 32},
        {"G", {19, 34}, {14, 34}, 34, 34},   {"Ab", {18, 36}, {20, 24}, 35, 23},
        {"C#", {16, 39}, {18, 27}, 40, 28},  {"Gb", {19, 34}, {14, 34}, 33, 33},
        {"G#mM", {19, 34}, {14, 34}, 35, 35},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_start(false, c.code), c.right) << c.code;
        EXPECT_EQ(scale_start(true, c.code), c.left) << c.code;
        EXPECT_EQ(scale_key_lists(false, c.code).up[0], c.right_key) << c.code;
        EXPECT_EQ(scale_key_lists(true, c.code).up[0], c.left_key) << c.code;
    }
    // The left-hand C scale runs from the bass window's key 27 (C2) to its middle C.
    EXPECT_EQ(scale_key_lists(true, "C").up[14], 51);
    // Every scale stays on the keyboard strip of its window (treble keys 32..67,
    // bass indices 23..59) and within the 21 staff steps.
    for (std::string_view code : scale_codes()) {
        const UpDown<int> right = scale_key_lists(false, code), left = scale_key_lists(true, code);
        EXPECT_GE(right.up[0], 32) << code;
        EXPECT_LE(right.up[14], 67) << code;
        EXPECT_GE(left.up[0], 23) << code;
        EXPECT_LE(left.up[14], 59) << code;
        for (bool bass : {false, true}) {
            const int step = scale_start(bass, code).staff_step;
            EXPECT_GE(step - 14, 0) << code;
            EXPECT_LE(step, 20) << code;
        }
    }
}

// Melodic minors come down with four keys one lower than the reversed ascent: at m = 0, 1, 7 and
// 8, the seventh and sixth degrees of each octave. Every other scale comes down on exactly the
// keys it went up.
TEST(ScaleTablesTest, MelodicMinorsComeDownAsTheNaturalMinor) {
    for (std::string_view code : scale_codes()) {
        for (bool bass : {false, true}) {
            const UpDown<int> k = scale_key_lists(bass, code);
            std::vector<int> changed;
            for (int m = 0; m < 14; ++m)
                if (k.down[m] != k.up[13 - m]) {
                    changed.push_back(m);
                    EXPECT_EQ(k.down[m], k.up[13 - m] - 1) << code;
                }
            const std::vector<int> expected =
                scale_kind(code) == ScaleKind::MelodicMinor ? std::vector<int>{0, 1, 7, 8} : std::vector<int>{};
            EXPECT_EQ(changed, expected) << code;
        }
    }
    // C melodic minor comes down C Bb Ab G F Eb D C, keeping its E flat.
    const UpDown<int> c = scale_key_lists(false, "C mM");
    EXPECT_EQ(std::vector<int>(c.down.begin(), c.down.end()),
              (std::vector<int>{61, 59, 58, 56, 54, 53, 51, 49, 47, 46, 44, 42, 41, 39}));
}

// A major shares its signature with its relative minor and that minor's melodic form. Sharps are
// listed in the order F C G D A E B, and flats in the order B E A D G C.
TEST(ScaleTablesTest, KeySignatures) {
    const std::map<std::string, std::string> expected{
        {"C", ""}, {"A m", ""}, {"A mM", ""},
        {"G", "F#"}, {"E m", "F#"}, {"E mM", "F#"},
        {"D", "F# C#"}, {"B m", "F# C#"}, {"A", "F# C# G#"}, {"F#m", "F# C# G#"},
        {"E", "F# C# G# D#"}, {"C#m", "F# C# G# D#"}, {"B", "F# C# G# D# A#"}, {"G#m", "F# C# G# D# A#"},
        {"F#", "F# C# G# D# A# E#"}, {"D#m", "F# C# G# D# A# E#"}, {"D#mM", "F# C# G# D# A# E#"},
        {"C#", "F# C# G# D# A# E# B#"},
        {"F", "Bb"}, {"D m", "Bb"}, {"Bb", "Bb Eb"}, {"G m", "Bb Eb"}, {"Eb", "Bb Eb Ab"}, {"C m", "Bb Eb Ab"},
        {"Ab", "Bb Eb Ab Db"}, {"F m", "Bb Eb Ab Db"}, {"Db", "Bb Eb Ab Db Gb"}, {"Bbm", "Bb Eb Ab Db Gb"},
        {"BbmM", "Bb Eb Ab Db Gb"}, {"Gb", "Bb Eb Ab Db Gb Cb"},
    };
    for (const auto& [code, signs] : expected) EXPECT_EQ(scale_key_signature(code), words(signs)) << code;

    // Across all 38: at most seven sharps, no code has seven flats.
    for (std::string_view code : scale_codes()) {
        const std::vector<std::string> sig = scale_key_signature(code);
        EXPECT_LE(sig.size(), 7u) << code;
        // A second character 'b' marks a flat signature. Flats stop at six, so G flat major's
        // signature is the longest.
        if (!sig.empty() && sig[0][1] == 'b') {
            EXPECT_LE(sig.size(), 6u) << code;
        }
        // Melodic codes follow their head.
        if (scale_kind(code) == ScaleKind::MelodicMinor) {
            EXPECT_EQ(sig, scale_key_signature(scale_head(code))) << code;
        }
    }
}

// What is written before a note, together with the key signature, gives exactly
// the sounding accidental: 'n' cancels the signature, '*' (natural and sharp)
// makes a sharp, and where nothing is written the signature holds.
TEST(ScaleTablesTest, WrittenSignsAndKeySignatureSoundAsSpelled) {
    // The signature becomes a letter-to-sign map. A written 'n' clears its sign, '*' makes a
    // sharp, any other written sign is taken as it is, and a blank leaves the signature's sign.
    // The result must match the sounding accidental at every note.
    for (std::string_view code : scale_codes()) {
        std::map<char, char> signature;
        for (const std::string& s : scale_key_signature(code)) signature[s[0]] = s[1];
        const UpDown<char> letters = scale_letters(code);
        const ScaleAccidentals a = scale_accidentals(code);
        auto check = [&](char letter, char written, char sounding, const char* where, int i) {
            char effective = signature.count(letter) ? signature[letter] : ' ';
            if (written == 'n') effective = ' ';
            else if (written == '*') effective = '#';
            else if (written != ' ') effective = written;
            EXPECT_EQ(effective, sounding) << code << " " << where << " " << i;
        };
        for (int i = 0; i < 15; ++i) check(letters.up[i], a.written.up[i], a.sounding.up[i], "up", i);
        for (int m = 0; m < 14; ++m) check(letters.down[m], a.written.down[m], a.sounding.down[m], "down", m);
        // Majors write no sign going up. Harmonic minors write the same signs coming down as going
        // up, mirrored through 13 - m.
        if (scale_kind(code) == ScaleKind::Major) {
            EXPECT_TRUE(std::all_of(a.written.up.begin(), a.written.up.end(), [](char c) { return c == ' '; })) << code;
        }
        if (scale_kind(code) == ScaleKind::HarmonicMinor) {
            for (int m = 0; m < 14; ++m) EXPECT_EQ(a.written.down[m], a.written.up[13 - m]) << code;
        }
    }
    // D sharp minor writes a double sharp before C; its melodic form comes down
    // with a natural and a sharp before C sharp, and so does G sharp melodic on F sharp.
    EXPECT_EQ(scale_accidentals("D#m").written.up[6], 'x');
    EXPECT_EQ(scale_accidentals("D#m").written.down[7], 'x');
    for (const char* code : {"D#mM", "G#mM"}) {
        const ScaleAccidentals a = scale_accidentals(code);
        EXPECT_EQ(a.written.up[6], 'x') << code;
        // Coming down, indices 0 and 7 are the seventh degree of each octave, and index 1 is the
        // sixth degree of the upper one.
        EXPECT_EQ(a.written.down[0], '*') << code;
        EXPECT_EQ(a.written.down[7], '*') << code;
        EXPECT_EQ(a.written.down[1], 'n') << code;
    }
    // A minor writes G sharp; its melodic form F sharp G sharp up and naturals down.
    EXPECT_EQ(scale_accidentals("A m").written.up[6], '#');
    const ScaleAccidentals am = scale_accidentals("A mM");
    // Indices 5 and 6 are the sixth and seventh degrees of the lower octave.
    EXPECT_EQ(std::string(am.written.up.begin() + 5, am.written.up.begin() + 7), "##");
    EXPECT_EQ(std::string(am.written.down.begin(), am.written.down.begin() + 2), "nn");
}

// Melodic codes share their head's fingering, found through scale_head. Coming down, the digits
// run backward without the top note's digit, so the fifteenth digit is not played twice.
TEST(ScaleTablesTest, FingeringOfBothHands) {
    struct Case {
        const char* head;
        const char* right;
        const char* left;
    };
    const std::vector<Case> cases{
        {"A", "123123412312345", "543213214321321"},   {"Ab", "341231234123123", "321432132143213"},
        {"B", "123123412312345", "432143213214321"},   {"Bb", "212312341231234", "321432132143213"},
        {"C", "123123412312345", "543213214321321"},   {"C#", "231234123123412", "321432132143213"},
        {"D", "123123412312345", "543213214321321"},   {"Db", "231234123123412", "321432132143213"},
        {"E", "123123412312345", "543213214321321"},   {"Eb", "212341231234123", "321432132143213"},
        {"F", "123412312341234", "543213214321321"},   {"F#", "234123123412312", "432132143213214"},
        {"G", "123123412312345", "543213214321321"},   {"Gb", "234123123412312", "432132143213214"},
        {"A m", "123123412312345", "543213214321321"}, {"B m", "123123412312345", "432143213214321"},
        {"Bbm", "412312341231234", "213214321321432"}, {"C m", "123123412312345", "543213214321321"},
        {"C#m", "341231234123123", "321432132143213"}, {"D m", "123123412312345", "543213214321321"},
        {"D#m", "312341231234123", "214321321432132"}, {"E m", "123123412312345", "543213214321321"},
        {"F#m", "341231234123123", "432132143213214"}, {"F m", "123412312341234", "543213214321321"},
        {"G m", "123123412312345", "543213214321321"}, {"G#m", "341231234123123", "321432132143213"},
    };
    for (std::string_view code : scale_codes()) {
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.head == scale_head(code); });
        ASSERT_NE(c, cases.end()) << code;
        for (bool bass : {false, true}) {
            const std::string digits = bass ? c->left : c->right;
            const UpDown<char> f = scale_fingering(bass, code);
            EXPECT_EQ(std::string(f.up.begin(), f.up.end()), digits) << code;
            // Coming down: digit 14 first, digit 1 last.
            EXPECT_EQ(std::string(f.down.begin(), f.down.end()), std::string(digits.rbegin() + 1, digits.rend())) << code;
        }
    }
    // A code outside the catalogue gets blank digits.
    EXPECT_EQ(scale_fingering(false, "Cb").up[0], ' ');
}

// Which digits are written: first, last, and both sides of each thumb crossing.
TEST(ScaleTablesTest, DigitsWrittenAtTheCrossings) {
    // Builds each note's digit where finger_shown shows it, and a dot where it does not.
    auto shown = [](bool bass, bool descending, const std::string& code) {
        const UpDown<char> f = scale_fingering(bass, code);
        std::string out;
        const int n = descending ? 14 : 15;
        for (int i = 0; i < n; ++i) {
            const char d = descending ? f.down[i] : f.up[i];
            const bool on = descending ? finger_shown(bass, true, f.down, i) : finger_shown(bass, false, f.up, i);
            out += on ? d : '.';
        }
        return out;
    };
    // Right hand up: notes 1, 3, 4, 7, 8, 10, 11 and 15.
    EXPECT_EQ(shown(false, false, "C"), "1.31..41.31...5");
    // Left hand up: 5, 1, 3, 1, 4, 1, 3 and the final 1.
    EXPECT_EQ(shown(true, false, "C"), "5...13.14..13.1");
    // Coming down the senses turn round.
    EXPECT_EQ(shown(false, true, "C"), "4..13.14..13.1");
    EXPECT_EQ(shown(true, true, "C"), "231..41.31...5");
    // A scale starting on a black key crosses at once.
    EXPECT_EQ(shown(false, false, "Db"), "231..41.31..412");
    EXPECT_EQ(shown(false, false, "Bbm"), "41.31..41.31..4");
    // Out of range or without a digit: nothing.
    const UpDown<char> f = scale_fingering(false, "C");
    // Indices before 0 or past the end are never shown, and neither is a blank digit.
    EXPECT_FALSE(finger_shown(false, false, f.up, -1));
    EXPECT_FALSE(finger_shown(false, false, f.up, 15));
    const std::array<char, 3> blank{' ', ' ', ' '};
    EXPECT_FALSE(finger_shown(false, false, blank, 0));
}

// Groups 1 to 4 rise through the chord's positions up to the octave above, and 5 to 8 fall back in
// mirror. Degrees 10 and 12 lie in the upper octave. Groups outside 1 to 8 give all zeros.
TEST(ScaleTablesTest, BrokenChordGroups) {
    struct Case {
        int group;
        std::array<int, 3> degrees;
        const char* right;
        const char* left;
    };
    const std::vector<Case> cases{
        {1, {1, 3, 5}, "135", "531"},    {2, {3, 5, 8}, "125", "531"},   {3, {5, 8, 10}, "135", "521"},
        {4, {8, 10, 12}, "135", "531"},  {5, {12, 10, 8}, "531", "135"}, {6, {10, 8, 5}, "531", "125"},
        {7, {8, 5, 3}, "521", "135"},    {8, {5, 3, 1}, "531", "135"},
    };
    for (const Case& c : cases) {
        const std::array<int, 3> d = broken_chord_steps(c.group);
        EXPECT_EQ(d, c.degrees) << c.group;
        std::string right, left;
        for (int degree : d) {
            // In every case the left hand plays the right hand's digits of the group four away:
            // group 2's left 531 is group 6's right 531.
            right += chord_finger(false, c.group, degree, d[0], d[2]);
            left += chord_finger(true, c.group, degree, d[0], d[2]);
        }
        EXPECT_EQ(right, c.right) << c.group;
        EXPECT_EQ(left, c.left) << c.group;
    }
    EXPECT_EQ(broken_chord_steps(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(broken_chord_steps(9), (std::array<int, 3>{0, 0, 0}));
}

// Each of the seven letters has six title slots. Empty slots are skipped, and the codes from the
// rest, sorted, must equal the sorted catalogue, so no code is missing or made twice. The cases
// show the flat major in slot 3 and C# and D# harmonic minors in slot 4.
TEST(ScaleNamesTest, TheMenuTitlesGiveExactlyThe38Codes) {
    std::vector<std::string> made;
    for (char letter = 'A'; letter <= 'G'; ++letter) {
        const std::array<std::string, 6> titles = scale_type_titles(letter, "");
        for (int k = 0; k < 6; ++k)
            if (!titles[k].empty()) made.push_back(scale_code_from_title(titles[k], k));
    }
    std::vector<std::string> all(scale_codes().begin(), scale_codes().end());
    std::sort(made.begin(), made.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(made, all);

    const auto a = scale_type_titles('A', "");
    EXPECT_EQ(a[0], "A Major");
    EXPECT_EQ(a[3], "Ab Major");
    EXPECT_TRUE(a[4].empty() && a[5].empty());
    EXPECT_EQ(scale_type_titles('C', "")[4], "C# Minor Harmonic");
    EXPECT_EQ(scale_type_titles('B', "")[5], "Bb Minor Melodic");
    EXPECT_EQ(scale_type_titles('D', "")[3], "Db Major");
    EXPECT_EQ(scale_type_titles('D', "")[4], "D# Minor Harmonic");

    // With Do Re Mi names both names show, and the code still comes from the first two characters.
    const auto la = scale_type_titles('A', "La");
    EXPECT_EQ(la[0], "A / La Major");
    EXPECT_EQ(la[3], "Ab / Lab Major");
    EXPECT_EQ(scale_code_from_title(la[1], 1), "A m");
    EXPECT_EQ(scale_code_from_title(scale_type_titles('B', "Si")[5], 5), "BbmM");
    EXPECT_EQ(scale_letter_name('A', "", "La"), "A / La");
}

TEST(ScaleNamesTest, AnswersOfTheIdentificationLesson) {
    NoteNames letters;
    NoteNames solfege;
    // A default NoteNames answers with letters; the Do Re Mi names change only the note name, not
    // the words for the kind.
    build_note_names(language_do_re_mi, {}, solfege);
    EXPECT_EQ(scale_answer("Bbm", solfege), "Sib Minor Harmonic");
    EXPECT_EQ(scale_answer("Ab", letters), "Ab Major");
    EXPECT_EQ(scale_answer("C#mM", letters), "C# Minor Melodic");
    EXPECT_EQ(scale_answer("D mM", solfege), "R\xC3\xA9 Minor Melodic");
    EXPECT_EQ(scale_answer("A m", letters), "A Minor Harmonic");
}

// ---- shapes ----------------------------------------------------------------------------

RecordingSurface page() {
    // Every shape test draws on a 960 by 720 surface set to the scales page's scale.
    RecordingSurface s(960, 720);
    set_scale_page_scale(s);
    return s;
}

bool vertical(const DrawOp& l) { return l.x1 == l.x2; }

TEST(ScaleDrawingTest, LedgerLinesAboveAndBelowTheStaff) {
    // Offsets run at 90 per staff step from the head. Steps 0 to 4 take lines on the even steps
    // from the head down to step 4. Steps 16 to 20 take them on the even steps from 16 to the
    // head, so step 17's single line is 90 above it.
    const std::map<int, std::vector<double>> expected{
        {0, {0, 180, 360}}, {1, {90, 270}}, {2, {0, 180}}, {3, {90}}, {4, {0}}, {5, {}}, {10, {}},
        {15, {}},           {16, {0}},      {17, {-90}},   {18, {-180, 0}}, {19, {-270, -90}}, {20, {-360, -180, 0}},
    };
    for (const auto& [step, offsets] : expected) EXPECT_EQ(ledger_offsets(step), offsets) << step;
}

TEST(ScaleDrawingTest, NoteHeadsStemsAndLedgers) {
    struct Case {
        ScaleNoteKind kind;
        int step;
        bool stem_up;
        bool filled;
    };
    // The stem side depends on kind and step. A quarter points up at step 4 and down at step 3,
    // while an eighth still points up at step 3 and turns down at step 2. Up stems stand 90 right
    // of the head and end 450 above it; down stems stand 90 left and end 450 below. Half notes are
    // hollow.
    const std::vector<Case> cases{
        {ScaleNoteKind::quarter, 4, true, true},  {ScaleNoteKind::quarter, 3, false, true},
        {ScaleNoteKind::eighth, 3, true, true},   {ScaleNoteKind::eighth, 2, false, true},
        {ScaleNoteKind::half, 16, true, false},   {ScaleNoteKind::quarter, 20, true, true},
    };
    for (const Case& c : cases) {
        RecordingSurface s = page();
        s.set_fill_style(FillStyle::Transparent);
        const double x = 2000, y = scale_note_y(0, c.step);
        draw_scale_note(s, 0, x, c.kind, c.step, ' ');
        ASSERT_EQ(s.ellipses().size(), 1u);
        const DrawOp head = s.ellipses()[0];
        EXPECT_EQ(head.x1, x);
        EXPECT_EQ(head.y1, 90 + 90 * c.step);
        EXPECT_EQ(head.radius, 90);
        EXPECT_EQ(head.filled, c.filled);
        const auto lines = s.lines();
        ASSERT_GE(lines.size(), 1u);
        const DrawOp stem = lines[0];
        EXPECT_TRUE(vertical(stem));
        EXPECT_EQ(stem.x1, c.stem_up ? x + 90 : x - 90);
        EXPECT_EQ(stem.y2, c.stem_up ? y - 450 : y + 450);
        EXPECT_EQ(lines.size() - 1, ledger_offsets(c.step).size());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Each ledger line reaches 150 either side of the head's centre.
            EXPECT_EQ(lines[i].x1, x - 150);
            EXPECT_EQ(lines[i].x2, x + 150);
        }
        // The shape leaves the fill style as it found it.
        EXPECT_EQ(s.fill_style(), FillStyle::Transparent);
    }
}

TEST(ScaleDrawingTest, WrittenSignsStandLeftOfTheHead) {
    auto stems = [](char accidental) {
        RecordingSurface s = page();
        draw_written_accidental(s, accidental, 3000, 1000);
        std::vector<double> xs;
        for (const DrawOp& l : s.lines())
            if (vertical(l)) xs.push_back(l.x1);
        return std::make_pair(xs, s);
    };
    // Sharp: anchor (x - 270, y - 90), stems at anchor + 30 and + 120.
    {
        // With x at 3000 the anchor is 2730, so the stems fall at 2760 and 2850.
        auto [xs, s] = stems('#');
        EXPECT_EQ(xs, (std::vector<double>{2760, 2850}));
        EXPECT_EQ(s.lines().size(), 12u);
        EXPECT_EQ(s.lines()[0].x2 - s.lines()[0].x1, 165);
    }
    // Natural then sharp: the natural 180 further left.
    {
        auto [xs, s] = stems('*');
        // The natural's stems come 180 left of the sharp's and are drawn after them.
        EXPECT_EQ(xs, (std::vector<double>{2760, 2850, 2580, 2670}));
    }
    // Flat: its stem at anchor - 15 from y - 292 down to y + 98.
    {
        auto [xs, s] = stems('b');
        ASSERT_EQ(xs.size(), 1u);
        // The anchor 2730 less 15 gives 2715. The stem runs from 708 to 1098, 292 above and 98
        // below the y passed in.
        EXPECT_EQ(xs[0], 2715);
        EXPECT_EQ(s.lines()[0].y1, 1000 - 270 - 22);
        EXPECT_EQ(s.lines()[0].y2, 1000 - 270 + 368);
    }
    // Double sharp: a cross and four filled squares around the head's height.
    {
        RecordingSurface s = page();
        draw_written_accidental(s, 'x', 3000, 1000);
        EXPECT_EQ(s.lines().size(), 2u);
        const auto boxes = s.of_kind(DrawOp::Kind::Box);
        ASSERT_EQ(boxes.size(), 4u);
        for (const DrawOp& b : boxes) EXPECT_TRUE(b.filled);
        // The squares span y - 90 to y + 90, from 910 to 1090.
        EXPECT_EQ(boxes.front().y1, 910);
        EXPECT_EQ(boxes.back().y2, 910 + 180);
    }
    RecordingSurface s = page();
    draw_written_accidental(s, ' ', 3000, 1000);
    // A blank sign draws nothing at all.
    EXPECT_TRUE(s.ops.empty());
}

TEST(ScaleDrawingTest, KeySignaturePlaces) {
    // G flat major: six flats, the sixth (C) at step 9 on the treble staff and 11 on the bass staff.
    for (bool bass : {false, true}) {
        RecordingSurface s = page();
        const double top = 630;
        // The last argument is a palette index, and the strokes take that colour. Flat k stands
        // 150 right of the one before, starting at 30 + 405 - 15 = 420. A stem top is top +
        // 90(step - 6) - 292, so the treble C flat at step 9 starts at 630 + 270 - 292 = 608.
        draw_scale_key_signature(s, "Gb", bass, 30, top, 15);
        std::vector<DrawOp> stems;
        for (const DrawOp& l : s.lines())
            if (vertical(l) && l.y2 - l.y1 == 390) stems.push_back(l);
        ASSERT_EQ(stems.size(), 6u) << bass;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(stems[k].x1, 30 + 405 + 150 * k - 15);
        const int step = bass ? 11 : 9;
        EXPECT_EQ(stems[5].y1, top + 90 * (step - 6) - 270 - 22) << bass;
        EXPECT_EQ(stems[5].fore, palette_colour(15));
    }
    // Sharps of D sharp minor on the treble staff: F at the top line.
    EXPECT_EQ(key_signature_step("F#", false), 6);
    // On the bass staff the same sign stands two steps lower, 8 for F sharp.
    EXPECT_EQ(key_signature_step("F#", true), 8);
    EXPECT_EQ(key_signature_step("Gb", false), 12);
    RecordingSurface none = page();
    // A melodic A minor has no signature, so nothing is drawn.
    draw_scale_key_signature(none, "A mM", false, 30, 630, 15);
    EXPECT_TRUE(none.ops.empty());
}

// Each digit's strokes stay inside a box 90 wide centred on x and 90 tall below y. A character
// other than 1 to 5 draws nothing.
TEST(ScaleDrawingTest, FingerDigitsStayInTheirBox) {
    for (char d : std::string("12345")) {
        RecordingSurface s = page();
        draw_finger_digit(s, 1000, 500, d);
        EXPECT_FALSE(s.lines().empty()) << d;
        for (const DrawOp& l : s.lines()) {
            EXPECT_GE(std::min(l.x1, l.x2), 955) << d;
            EXPECT_LE(std::max(l.x1, l.x2), 1045) << d;
            EXPECT_GE(std::min(l.y1, l.y2), 500) << d;
            EXPECT_LE(std::max(l.y1, l.y2), 590) << d;
        }
    }
    RecordingSurface s = page();
    draw_finger_digit(s, 1000, 500, '6');
    EXPECT_TRUE(s.ops.empty());
}

TEST(ScaleDrawingTest, PrintStyleDrawsHeavierSigns) {
    // The print style draws each of the sharp's strokes 150 long at width 3, with stems of width
    // 2. It lengthens a quarter's stem to 600 and draws the head with aspect 0.9.
    const ScaleShapeStyle p = print_shape_style();
    RecordingSurface s;
    scale_glyph(s, ScaleGlyph::sharp, 1000, 1000, p);
    const auto lines = s.lines();
    ASSERT_EQ(lines.size(), 8u);  // three strokes per bar and two stems
    EXPECT_EQ(lines[0].width, 3);
    EXPECT_EQ(lines[0].x2 - lines[0].x1, 150);
    EXPECT_EQ(lines[7].width, 2);
    RecordingSurface n;
    draw_scale_note_at(n, 2000, 3000, ScaleNoteKind::quarter, 8, ' ', p);
    EXPECT_EQ(n.lines()[0].y2, 3000 - 600);
    EXPECT_EQ(n.ellipses()[0].aspect, 0.9);
}

// ---- the page -----------------------------------------------------------------------

TEST(ScalePageTest, TitleNamesTheBrokenChordsExceptForMelodicMinors) {
    // Melodic minors get no broken chords, so their title ends after Scale and a space. The
    // scale's name is used as given, in letters or solfège.
    EXPECT_EQ(scale_page_title("C Major", "C"), "C Major Scale With Broken Chords");
    EXPECT_EQ(scale_page_title("A Minor Melodic", "A mM"), "A Minor Melodic Scale ");
    EXPECT_EQ(scale_page_title("Sib Minor Harmonic", "Bbm"), "Sib Minor Harmonic Scale With Broken Chords");
}

// Going up, notes stand 555 apart from 1665 on the first staff. Coming down they stand 585 apart
// on the second staff, whose y begins 1800 lower, running from step 3 back to step 16.
TEST(ScalePageTest, CMajorTrebleNotesAndDigits) {
    const ScaleLists l = scale_lists(false, "C");
    RecordingSurface s = page();
    for (int i = 1; i <= 15; ++i) draw_scale_page_note(s, l, 0, i);
    for (int i = 1; i <= 14; ++i) draw_scale_page_note(s, l, 1, i);
    const auto heads = s.ellipses();
    ASSERT_EQ(heads.size(), 29u);
    // Up from middle C (step 16) one step at a time, then back down to it.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(heads[i].x1, 1110 + 555 * (i + 1));
        EXPECT_EQ(heads[i].y1, 90 + 90 * (16 - i));
        EXPECT_TRUE(heads[i].filled);
    }
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(heads[15 + i].x1, 1110 + 585 * (i + 1));
        EXPECT_EQ(heads[15 + i].y1, 1800 + 90 + 90 * (3 + i));
    }
    EXPECT_FALSE(heads.back().filled);  // the last note is a half note

    std::string up;
    for (int i = 1; i <= 15; ++i)
        if (scale_page_digit_shown(l, 0, i)) up += l.fingers.up[i - 1];
    // Right-hand C shows 1, 3, 1, 4, 1, 3, 1, 5: the two ends and both sides of each thumb
    // crossing.
    EXPECT_EQ(up, "13141315");
    // Digits below the top line's height stand 165 above it; higher notes have theirs 230 above the head.
    EXPECT_EQ(scale_page_digit_y(l, 0, 1), 630 - 165);
    // Step 6 is the top line at 630. At that height or higher the digit goes 230 above the head,
    // so note 11 gets 400, while note 1 at step 16 gets 465.
    EXPECT_EQ(scale_page_digit_y(l, 0, 15), scale_note_y(0, 2) - 230);
    EXPECT_EQ(scale_page_digit_y(l, 0, 11), scale_note_y(0, 6) - 230);  // on the top line itself
}

TEST(ScalePageTest, DSharpMelodicBassWritesItsSigns) {
    const ScaleLists l = scale_lists(true, "D#mM");
    // Going up the seventh degree (C double sharp) gets its sign at note 7 and 14.
    RecordingSurface s = page();
    // The double sharp's four filled squares are the only boxes this note draws.
    draw_scale_page_note(s, l, 0, 7);
    EXPECT_EQ(s.of_kind(DrawOp::Kind::Box).size(), 4u);
    // Coming down, C sharp (note 1 and 8) gets the natural-and-sharp pair: four stems.
    RecordingSurface d = page();
    draw_scale_page_note(d, l, 1, 8);
    int sign_stems = 0;
    const double x = scale_page_note_x(1, 8);
    // Stems more than 100 left of the head belong to the sign, which leaves out the note's own
    // stem 90 to either side.
    for (const DrawOp& line : d.lines())
        if (vertical(line) && line.x1 < x - 100) ++sign_stems;
    EXPECT_EQ(sign_stems, 4);
}

TEST(ScalePageTest, BrokenChordGroups) {
    // Chord notes sit in slots 23 units apart counted from 79, then scaled by 15. Group 1 opens at
    // slot 1 (102), and group 8's last note is slot 24. Degree 1 of C is step 16 and degree 5 is
    // step 12, on the staff whose y begins at 3600.
    const ScaleLists l = scale_lists(false, "C");
    const auto g1 = chord_group_notes(l, 1);
    EXPECT_EQ(g1[0].x, 15 * 102);
    EXPECT_EQ(g1[1].x, 15 * 125);
    EXPECT_EQ(g1[0].step, 16);
    EXPECT_EQ(g1[2].step, 12);
    EXPECT_EQ(g1[0].y, 3600 + 90 + 90 * 16);
    const auto g8 = chord_group_notes(l, 8);
    EXPECT_EQ(g8[2].x, 15 * (79 + 23 * 24));
    EXPECT_EQ(g8[2].degree, 1);

    RecordingSurface s = page();
    draw_chord_group(s, l, 2);
    const auto g2 = chord_group_notes(l, 2);
    const auto lines = s.lines();
    // The beam first: three lines of width 2, 15 apart downwards in group 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].width, 2);
        EXPECT_EQ(lines[i].x1, g2[0].x + 105);
        EXPECT_EQ(lines[i].x2, g2[2].x + 90);
        EXPECT_EQ(lines[i].y1, g2[0].y - 435 + 15 * i);
        EXPECT_EQ(lines[i].y2, g2[2].y - 435 + 15 * i);
    }
    EXPECT_EQ(s.ellipses().size(), 3u);
    // Eighth-note stems all go up to the beam.
    for (const ChordNote& n : g2) EXPECT_GE(n.step, 3);
    // A head low on the page, at 5130, keeps its digit at 4035. A head at 4050 has its digit 615
    // above it, at 3435.
    EXPECT_EQ(chord_digit_y(3600 + 90 + 90 * 16), 4035);
    EXPECT_EQ(chord_digit_y(3600 + 90 + 90 * 4), 3600 + 90 + 360 - 615);
}

TEST(ScalePageTest, BlockStaffClefAndSignature) {
    // Block 1 is a bass staff in G flat in palette colour 15. Its top line is at 2430, and its
    // five lines lie 180 apart across the full 9600.
    RecordingSurface s = page();
    draw_scale_block(s, 1, true, "Gb", 15);
    const auto lines = s.lines();
    // Five staff lines from 0 to 9600 at 2430 .. 3150.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].y1, 2430 + 180 * i);
        EXPECT_EQ(lines[i].x1, 0);
        EXPECT_EQ(lines[i].x2, 9600);
    }
    // The bass clef's dots, 15 lower than the top line plus their offsets.
    const auto dots = s.ellipses();
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].x1, 60);
    EXPECT_EQ(dots[0].y1, 2430 + 15 + 150);
    EXPECT_EQ(dots[1].y1, 2430 + 15 + 75);
    // Every op, whether staff line, clef or sign, takes the colour passed in.
    for (const DrawOp& op : s.ops) EXPECT_EQ(op.fore, palette_colour(15));
}

}  // namespace
}  // namespace cn
