// SPDX-License-Identifier: GPL-3.0-or-later
// Chord types, spelling, inversions and their layout on the chord staff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/chord_drawing.h"
#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/notation.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

using Kind = DrawOp::Kind;

// Names in order, so that a chord can be compared against a plain list of strings.
std::vector<std::string> names_of(const std::vector<SpelledChordNote>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.name);
    return out;
}

// The letter_shift of each note in order. In the cases below it is -1 where the letter moved down
// and 1 where it moved up.
std::vector<int> shifts_of(const std::vector<SpelledChordNote>& notes) {
    std::vector<int> out;
    for (const auto& n : notes) out.push_back(n.letter_shift);
    return out;
}

// The chord name as the windows build it.
std::string chord_name(const std::string& root, int type, int extension) {
    // effective_extension picks the extension the type really takes, so an extension the type
    // ignores drops out: chord_dom7 with extension 2 is named "C7", as the table below checks.
    return root + chord_suffix(type, chord_extensions[effective_extension(type, extension)].text);
}

std::vector<SpelledChordNote> spell(const std::string& root, int key, int type, int extension, int inversion,
                                    bool bass = false) {
    // Derives the chord name from root, type and extension the way the windows do, then spells it.
    // bass chooses the octave of the bass clef.
    return spell_chord(key, chord_name(root, type, extension), type, extension, inversion, bass);
}

// ---- tables ---------------------------------------------------------------------

TEST(ChordScale, MajorAndHarmonicMinorStepsAndSpelling) {
    // offsets are the semitones above key for each of the 15 entries: two octaves and the top
    // note.
    struct Case {
        int key;
        char letter;
        bool major;
        std::vector<int> offsets;
        std::vector<std::string> names;
    };
    // Minor scales are harmonic: the seventh is raised, so A minor has G#, A# minor has G## and Gb
    // minor has F.
    const std::vector<Case> cases = {
        {39, 'C', true, {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24},
         {"C", "D", "E", "F", "G", "A", "B", "C", "D", "E", "F", "G", "A", "B", "C"}},
        {36, 'A', false, {0, 2, 3, 5, 7, 8, 11, 12, 14, 15, 17, 19, 20, 23, 24},
         {"A", "B", "C", "D", "E", "F", "G#", "A", "B", "C", "D", "E", "F", "G#", "A"}},
        {37, 'A', false, {0, 2, 3, 5, 7, 8, 11, 12, 14, 15, 17, 19, 20, 23, 24},
         {"A#", "B#", "C#", "D#", "E#", "F#", "G##", "A#", "B#", "C#", "D#", "E#", "F#", "G##", "A#"}},
        {45, 'G', false, {0, 2, 3, 5, 7, 8, 11, 12, 14, 15, 17, 19, 20, 23, 24},
         {"Gb", "Ab", "Bbb", "Cb", "Db", "Ebb", "F", "Gb", "Ab", "Bbb", "Cb", "Db", "Ebb", "F", "Gb"}},
        {40, 'D', true, {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24},
         {"Db", "Eb", "F", "Gb", "Ab", "Bb", "C", "Db", "Eb", "F", "Gb", "Ab", "Bb", "C", "Db"}},
    };
    for (const Case& c : cases) {
        const ChordScale scale = build_chord_scale(c.key, c.letter, c.major);
        for (int i = 0; i < 15; ++i) {
            // An entry's key is key plus its offset: for C at 39, entry 7 is 39 + 12 = 51.
            EXPECT_EQ(scale[i].key, c.key + c.offsets[i]) << c.letter << " entry " << i;
            EXPECT_EQ(scale[i].name, c.names[i]) << c.letter << " entry " << i;
        }
    }
}

// A Respelled pairs the new name with how far its letter moved. Lowering Cb gives Bb with -1;
// raising C# gives D with 1; adding a sign keeps the letter, with 0.
TEST(ChordRespelling, LowerAndRaise) {
    struct Case {
        const char* in;
        Respelled lowered, raised;
    };
    const Case cases[] = {
        {"C", {"Cb", 0}, {"C#", 0}},   {"C#", {"C", 0}, {"D", 1}},   {"C##", {"C#", 0}, {"D#", 1}},
        {"Cb", {"Bb", -1}, {"C", 0}},  {"Fb", {"Eb", -1}, {"F", 0}}, {"Ab", {"G", -1}, {"A", 0}},
        {"Bb", {"A", -1}, {"B", 0}},   {"Db", {"C", -1}, {"D", 0}},  {"Eb", {"D", -1}, {"E", 0}},
        {"Gb", {"F", -1}, {"G", 0}},   {"G#", {"G", 0}, {"A", 1}},   {"B#", {"B", 0}, {"C#", 1}},
        {"E#", {"E", 0}, {"F#", 1}},   {"A#", {"A", 0}, {"B", 1}},   {"F#", {"F", 0}, {"G", 1}},
        {"Bbb", {"Ab", -1}, {"Bb", 0}}, {"G##", {"G#", 0}, {"A#", 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lower_spelled(c.in), c.lowered) << c.in;
        EXPECT_EQ(raise_spelled(c.in), c.raised) << c.in;
    }
}

TEST(ChordNames, SuffixesNoteCountsAndDisplayNames) {
    struct Case {
        int type, extension;
        const char* name;
        int notes;
    };
    // Extension texts carry their own spacing, so "C9 " and "C6 " end in a blank. chord_aug
    // ignores extension 5 and is named plain "Caug".
    const Case cases[] = {
        {chord_major, 0, "C", 3},       {chord_major, 2, "C9 ", 4},     {chord_major, 7, "C5-", 3},
        {chord_minor, 0, "Cm", 3},      {chord_minor, 6, "Cm11+", 4},   {chord_minor, 8, "Cm5+", 3},
        {chord_dom7, 2, "C7", 4},       {chord_m7, 0, "Cm7", 4},        {chord_maj7, 0, "Cmaj7", 4},
        {chord_sixth, 0, "C6", 4},      {chord_dim7, 0, "Cdim7", 4},    {chord_m7b5, 0, "Cm7b5", 4},
        {chord_aug, 5, "Caug", 3},      {chord_dim, 0, "Cdim", 3},      {chord_major, 1, "C6 ", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chord_name("C", c.type, c.extension), c.name);
        EXPECT_EQ(chord_note_count(c.type, c.extension), c.notes) << c.name;
    }
    // The menu item texts differ from the name texts by their leading blank.
    EXPECT_EQ(chord_extensions[6].item, " 11+");
    EXPECT_EQ(chord_extensions[1].item, " 6 ");

    NoteNames solfa;
    // Do-re-mi note names change only the root letter of a display name. Default NoteNames leave
    // the name as it is spelled.
    build_note_names(language_do_re_mi, {}, solfa);
    EXPECT_EQ(chord_display_name("C#m7b5", solfa), "Do#m7b5");
    EXPECT_EQ(chord_display_name("Bbm11+", NoteNames{}), "Bbm11+");
}

// Entries are positions in the chord scale, not semitones. A triad has no fourth inversion, so
// that list is empty.
TEST(ChordInversions, ScalePositionsPerShape) {
    struct Case {
        int type, added_tone;
        std::vector<std::vector<int>> inversions;
    };
    const std::vector<Case> cases = {
        {chord_major, 0, {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}, {}}},
        {chord_minor, 5, {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}, {}}},
        {chord_dim, 0, {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}, {}}},
        {chord_m7b5, 0, {{0, 2, 4, 6}, {2, 4, 6, 7}, {4, 6, 7, 9}, {6, 7, 9, 11}}},
        {chord_sixth, 0, {{0, 2, 4, 5}, {2, 4, 5, 7}, {4, 5, 7, 9}, {5, 7, 9, 11}}},
        {chord_minor, 6, {{0, 2, 4, 5}, {2, 4, 5, 7}, {4, 5, 7, 9}, {5, 7, 9, 11}}},
        {chord_major, 9, {{0, 8, 2, 4}, {1, 2, 4, 7}, {2, 4, 7, 8}, {4, 7, 8, 9}}},
        {chord_minor, 11, {{0, 2, 4, 10}, {2, 3, 4, 7}, {3, 4, 7, 9}, {4, 7, 9, 10}}},
        // Only Major and Minor take an added tone.
        {chord_dom7, 9, {{0, 2, 4, 6}, {2, 4, 6, 7}, {4, 6, 7, 9}, {6, 7, 9, 11}}},
    };
    // With added tone 9 the ninth, scale entry 8, stands second in root position (0, 8, 2, 4), so
    // these chords are not listed lowest first.
    for (const Case& c : cases)
        for (int inv = 0; inv < 4; ++inv)
            EXPECT_EQ(inversion_notes(c.type, c.added_tone, inv), c.inversions[inv]) << c.type << "/" << inv;
}

// ---- spelling ------------------------------------------------------------------

TEST(ChordSpelling, TheListedChords) {
    using V = std::vector<std::string>;
    // Each inversion moves the lowest note to the top: C E G, then E G C, then G C E. Inversion 3
    // of a triad is empty.
    EXPECT_EQ(names_of(spell("C", 39, chord_major, 0, 0)), (V{"C", "E", "G"}));
    EXPECT_EQ(names_of(spell("C", 39, chord_major, 0, 1)), (V{"E", "G", "C"}));
    EXPECT_EQ(names_of(spell("C", 39, chord_major, 0, 2)), (V{"G", "C", "E"}));
    EXPECT_TRUE(spell("C", 39, chord_major, 0, 3).empty());

    // The seventh, 9 semitones above C, is spelled A rather than Bbb, and its letter shift is -1.
    const auto cdim7 = spell("C", 39, chord_dim7, 0, 0);
    EXPECT_EQ(names_of(cdim7), (V{"C", "Eb", "Gb", "A"}));
    EXPECT_EQ(shifts_of(cdim7), (std::vector<int>{0, 0, 0, -1}));

    const auto asharp_m7 = spell("A#", 37, chord_m7, 0, 0);
    EXPECT_EQ(names_of(asharp_m7), (V{"A#", "C#", "E#", "G#"}));

    // Extension 4 adds the tone 8 semitones up. Here it is spelled A with a letter shift of -1;
    // the staff spelling test below writes it Bbb.
    const auto dflat_m6 = spell("Db", 40, chord_minor, 4, 0);
    EXPECT_EQ(names_of(dflat_m6), (V{"Db", "Fb", "Ab", "A"}));
    EXPECT_EQ(shifts_of(dflat_m6), (std::vector<int>{0, 0, 0, -1}));

    // The raised fifth, 8 semitones above G#, is spelled E with a letter shift of 1, while E
    // augmented writes its fifth as B#.
    const auto gsharp_aug = spell("G#", 47, chord_aug, 0, 0);
    EXPECT_EQ(names_of(gsharp_aug), (V{"G#", "B#", "E"}));
    EXPECT_EQ(shifts_of(gsharp_aug), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(names_of(spell("E", 43, chord_aug, 0, 0)), (V{"E", "G#", "B#"}));

    // Extension 2 adds the ninth, which is listed second, before the third. added_tone_name
    // reports it and ninth_chord_message quotes it.
    EXPECT_EQ(names_of(spell("A", 36, chord_minor, 2, 0)), (V{"A", "B", "C", "E"}));
    EXPECT_EQ(added_tone_name(36, "Am9 ", chord_minor, 2, false), "B");
    EXPECT_EQ(ninth_chord_message("B"),
              "Chords with a 9th or 11th not in true inverted order. Play \"B\" where desired. Assumes inclusion of "
              "7th and or 9th, 5th is optional.");
    // The altered ninth and eleventh, in the inversion that moves them.
    EXPECT_EQ(names_of(spell("C", 39, chord_major, 5, 1)), (V{"Db", "E", "G", "C"}));
    EXPECT_EQ(names_of(spell("C", 39, chord_major, 6, 2)), (V{"F#", "G", "C", "E"}));
    EXPECT_EQ(added_tone_name(39, "C11+", chord_major, 6, false), "F#");
    // Unlike extensions 2, 5 and 6 here, extension 4 gives an empty added-tone name.
    EXPECT_EQ(added_tone_name(39, "C6-", chord_major, 4, false), "");
}

TEST(ChordSpelling, TheStaffKeepsTwoTonesOffOneLetter) {
    using V = std::vector<std::string>;
    // spell_chord_for_staff respells a tone when the table puts it on the letter of another
    // member, as the cases below show.
    auto staff = [](const std::string& root, int key, int type, int ext, int inv) {
        return names_of(spell_chord_for_staff(key, chord_name(root, type, ext), type, ext, inv, false));
    };
    // The table spells the lowered sixth of Db minor as A, beside the fifth Ab;
    // the staff writes it Bbb.
    EXPECT_EQ(staff("Db", 40, chord_minor, 4, 0), (V{"Db", "Fb", "Ab", "Bbb"}));
    // The flat ninth of Ab, one semitone up, would share the letter A with the root, so the staff
    // writes Bbb. added_tone_name gives that staff spelling too.
    EXPECT_EQ(staff("Ab", 47, chord_major, 5, 0), (V{"Ab", "Bbb", "C", "Eb"}));
    EXPECT_EQ(added_tone_name(47, "Ab9-", chord_major, 5, false), "Bbb");
    // The sharp eleventh of A#, 6 semitones up, is written D## so that it does not share the
    // letter E with the fifth E#.
    EXPECT_EQ(staff("A#", 37, chord_major, 6, 0), (V{"A#", "C##", "E#", "D##"}));
    // The flat ninth of Gb becomes Abb rather than share the root's letter G.
    EXPECT_EQ(staff("Gb", 45, chord_minor, 5, 0), (V{"Gb", "Abb", "Bbb", "Db"}));
    // Tones that land on a free letter keep the table's spelling.
    EXPECT_EQ(staff("C", 39, chord_dim7, 0, 0), (V{"C", "Eb", "Gb", "A"}));
    EXPECT_EQ(staff("G#", 47, chord_aug, 0, 0), (V{"G#", "B#", "E"}));
}

// The key passed sets only the pitch. The root is placed at 12 for the bass clef and at 36 for the
// treble, whatever octave it came from.
TEST(ChordSpelling, RootsMoveIntoTheClefOctave) {
    for (int key : {0, 12, 36, 48, 60}) {
        EXPECT_EQ(spell("A", key, chord_major, 0, 0, true)[0].key, 12);
        EXPECT_EQ(spell("A", key, chord_major, 0, 0, false)[0].key, 36);
    }
    EXPECT_EQ(spell("G#", 47, chord_major, 0, 0, true)[0].key, 23);
    EXPECT_EQ(spell("G#", 47, chord_major, 0, 0, false)[0].key, 47);
    // Ab is written on the A that begins the octave, so it sounds a semitone below it.
    EXPECT_EQ(spell("Ab", 47, chord_major, 0, 0, false)[0].key, 35);
    EXPECT_EQ(spell("Ab", 23, chord_major, 0, 0, true)[0].key, 11);
}

// Semitones above the root of each chord member, for a type and extension.
std::multiset<int> chord_formula(int type, int extension) {
    const int third = type == chord_minor ? 3 : 4;
    switch (type) {
    case chord_major:
    case chord_minor:
        switch (extension) {
        case 0: return {0, third, 7};
        case 1: return {0, third, 7, 9};
        case 2: return {0, third, 7, 2};
        case 3: return {0, third, 7, 5};
        case 4: return {0, third, 7, 8};
        case 5: return {0, third, 7, 1};
        case 6: return {0, third, 7, 6};
        case 7: return {0, third, 6};
        default: return {0, third, 8};
        }
    case chord_dom7: return {0, 4, 7, 10};
    case chord_m7: return {0, 3, 7, 10};
    case chord_maj7: return {0, 4, 7, 11};
    case chord_sixth: return {0, 4, 7, 9};
    case chord_dim7: return {0, 3, 6, 9};
    case chord_m7b5: return {0, 3, 6, 10};
    case chord_aug: return {0, 4, 8};
    // chord_dim, and any type not listed above, takes this default.
    default: return {0, 3, 6};
    }
}

struct Root {
    const char* name;
    int key;
};
// Every root either window can ask for, with both spellings of the black keys.
const Root all_roots[] = {{"A", 36},  {"A#", 37}, {"Bb", 37}, {"B", 38},  {"C", 39},  {"C#", 40},
                          {"Db", 40}, {"D", 41},  {"D#", 42}, {"Eb", 42}, {"E", 43},  {"F", 44},
                          {"F#", 45}, {"Gb", 45}, {"G", 46},  {"G#", 47}, {"Ab", 47}};

// The table counts semitones up from A, which matches keys where 36 is A. The double modulo keeps
// the result in 0..11, so Cb gives 3 - 1 = 2, the class of B.
int pitch_class(const std::string& name) {
    static const int letter[7] = {0, 2, 3, 5, 7, 8, 10};
    return ((letter[name[0] - 'A'] + accidental_offset(name)) % 12 + 12) % 12;
}

// The key a note written at y on the chord staff sounds, with its spelled accidental.
int written_key(int y, bool bass, const std::string& name) {
    // Diatonic steps counted from C0; the top line is F5 (treble) or A3 (bass).
    const int top = bass ? 3 * 7 + 5 : 5 * 7 + 3;
    // The top staff line is at y 105 and each letter step is 15 pixels, so y must lie a whole
    // number of steps from that line.
    EXPECT_EQ((105 - y) % 15, 0) << y;
    const int step = top + (105 - y) / 15;
    static const int semitone[7] = {0, 2, 4, 5, 7, 9, 11};
    static const char letters[] = "CDEFGAB";
    EXPECT_EQ(letters[step % 7], name[0]) << "written at y " << y;
    // In the treble, y 255 is 10 steps below the top line: step 38 - 10 = 28, the letter C, key 12
    // * 5 + 0 - 21 = 39, the key that C has in all_roots.
    return 12 * (step / 7 + 1) + semitone[step % 7] - 21 + accidental_offset(name);
}

template <typename F>
void for_every_chord(F f) {
    for (const bool bass : {false, true})
        for (const Root& root : all_roots)
            for (int type = 0; type < chord_type_count; ++type)
                for (int ext = 0; ext < (takes_extension(type) ? chord_extension_count : 1); ++ext)
                    f(bass, root, type, ext, chord_name(root.name, type, ext));
}

TEST(ChordSpelling, EveryChordSoundsItsIntervals) {
    for_every_chord([](bool bass, const Root& root, int type, int ext, const std::string& name) {
        const int added = chord_extensions[ext].added_tone;
        const bool stacked = added != 9 && added != 11;  // notes listed from the lowest up
        // The root as the spelling places it in the chosen clef; it is the base of every interval.
        const int root_key = chord_root_in_clef(root.key, bass, name[0]);
        const std::multiset<int> formula = chord_formula(type, ext);
        for (int inv = 0; inv < chord_note_count(type, ext); ++inv) {
            const auto notes = spell_chord(root.key, name, type, ext, inv, bass);
            ASSERT_EQ(int(notes.size()), chord_note_count(type, ext)) << name << " " << inv;
            std::multiset<int> intervals;
            for (std::size_t i = 0; i < notes.size(); ++i) {
                const SpelledChordNote& n = notes[i];
                // Each spelled name must name the pitch its key sounds and carry at most two
                // accidentals.
                EXPECT_EQ(pitch_class(n.name), ((n.key % 12) + 12) % 12) << name << " inv " << inv << " " << n.name;
                EXPECT_LE(n.name.size(), 3u) << name;
                intervals.insert(((n.key - root_key) % 12 + 12) % 12);
                if (stacked && i > 0) {
                    EXPECT_GT(n.key, notes[i - 1].key) << name << " inv " << inv;
                }
            }
            std::multiset<int> expected;
            for (int s : formula) expected.insert(s % 12);
            // The intervals, folded into one octave, must match the formula as a multiset, so a
            // doubled or missing member fails.
            EXPECT_EQ(intervals, expected) << name << " inv " << inv;
            // The bass of each inversion is the next chord member up.
            if (stacked) {
                std::vector<int> members(formula.begin(), formula.end());
                std::sort(members.begin(), members.end());
                // Inversion inv starts on member inv of the sorted formula. C6 is 0, 4, 7, 9, so
                // its first inversion starts 4 semitones up, on E.
                EXPECT_EQ(((notes[0].key - root_key) % 12 + 12) % 12, members[inv] % 12) << name << " inv " << inv;
            }
        }
        // One past the last inversion gives no notes.
        EXPECT_EQ(int(spell_chord(root.key, name, type, ext, chord_note_count(type, ext), bass).size()), 0);
    });
}

// ---- the windows' roots and keys ---------------------------------------------------

TEST(ChordWindowsRoots, DictionaryKeysAndTheirStripPositions) {
    // A strip position and a sharp-or-flat choice give the root's name and key. The sharp flag
    // picks only the spelling, as F# and Gb share key 33.
    EXPECT_EQ(chord_dictionary_root(false, 21, true), (ChordRoot{"F#", 33}));
    EXPECT_EQ(chord_dictionary_root(false, 21, false), (ChordRoot{"Gb", 33}));
    EXPECT_EQ(chord_dictionary_root(true, 21, false), (ChordRoot{"Ab", 11}));
    EXPECT_EQ(chord_dictionary_root(true, 0, true), (ChordRoot{"A", 12}));
    EXPECT_EQ(chord_dictionary_root(true, 16, true), (ChordRoot{"C", 39}));
    EXPECT_EQ(chord_dictionary_root(false, 4, true), (ChordRoot{"C", 39}));
    EXPECT_EQ(chord_dictionary_root(false, 20, true), (ChordRoot{"E", 67}));
    EXPECT_EQ(chord_dictionary_root(true, 36, true), (ChordRoot{"G#", 47}));
    // Every key of both strips: the root's key is found again at the key's place,
    // and names the key's pitch.
    static const int letter_class[7] = {0, 2, 3, 5, 7, 8, 10};
    // Treble positions run from 0 to 35 and bass positions from 0 to 36. Each root's key must lead
    // back to its own position.
    for (const bool bass : {false, true})
        for (int p = 0; p <= (bass ? 36 : 35); ++p)
            for (const bool sharp : {false, true}) {
                const ChordRoot r = chord_dictionary_root(bass, p, sharp);
                EXPECT_EQ(chord_strip_position(r.key, bass, false), p) << bass << " " << p;
                EXPECT_EQ(((letter_class[r.name[0] - 'A'] + accidental_offset(r.name)) % 12 + 12) % 12, r.key % 12);
            }
    // The treble F# major chord, and the bass octave step.
    EXPECT_EQ(chord_strip_position(45, false, false), 26);
    EXPECT_EQ(chord_strip_position(49, false, false), 28);
    EXPECT_EQ(chord_strip_position(52, false, false), 29);
    EXPECT_EQ(chord_strip_position(12, true, true), 7);
    EXPECT_EQ(chord_strip_position(15, true, true), 9);
    EXPECT_EQ(chord_strip_position(11, true, true), 26);
}

TEST(ChordWindowsRoots, ReadingRootsAndTuneKeys) {
    struct Case {
        const char *natural, *altered;
        int natural_key, altered_key, bass_natural_tune, bass_altered_tune;
    };
    // Roots are indexed by letter from A. The altered root is the flat, except for C and F, which
    // take the sharp. The bass tune keys lie 12 below the treble keys for A and B, and 24 below
    // for the rest.
    const Case cases[7] = {{"A", "Ab", 36, 35, 24, 23}, {"B", "Bb", 38, 37, 26, 25}, {"C", "C#", 39, 40, 15, 16},
                           {"D", "Db", 41, 40, 17, 16}, {"E", "Eb", 43, 42, 19, 18}, {"F", "F#", 44, 45, 20, 21},
                           {"G", "Gb", 46, 45, 22, 21}};
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(chord_reading_root(i, true), (ChordRoot{c.natural, c.natural_key}));
        EXPECT_EQ(chord_reading_root(i, false), (ChordRoot{c.altered, c.altered_key}));
        EXPECT_EQ(chord_reading_tune_key(i, true, false), c.natural_key);
        EXPECT_EQ(chord_reading_tune_key(i, false, false), c.altered_key);
        EXPECT_EQ(chord_reading_tune_key(i, true, true), c.bass_natural_tune);
        EXPECT_EQ(chord_reading_tune_key(i, false, true), c.bass_altered_tune);
        // The tune plays the root that is drawn.
        for (const bool natural : {true, false}) {
            const ChordRoot r = chord_reading_root(i, natural);
            // In the treble, the first note of the spelled root position is the tune key.
            EXPECT_EQ(spell_chord(r.key, r.name, chord_major, 0, 0, false)[0].key,
                      chord_reading_tune_key(i, natural, false));
            const ChordLayout bass = layout_chord_inversions(r.key, true, r.name, chord_major, 0);
            // In the bass, the tune key is the layout's top_index note, raised an octave when the
            // chord stands octave_up.
            EXPECT_EQ(bass.notes[bass.top_index].key + (bass.octave_up ? 12 : 0),
                      chord_reading_tune_key(i, natural, true));
        }
    }
}

// ---- the chord staff ------------------------------------------------------------

TEST(ChordLayout, RootLetterPlaces) {
    // Each letter step is 15 pixels, and a higher pitch has a smaller y. In the bass, A and B sit
    // above G, at 210 and 195, since those roots stand an octave up.
    const char* letters = "ABCDEFG";
    const int treble[] = {285, 270, 255, 240, 225, 210, 195};
    const int bass[] = {210, 195, 285, 270, 255, 240, 225};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(chord_root_y(letters[i], false), treble[i]) << letters[i];
        EXPECT_EQ(chord_root_y(letters[i], true), bass[i]) << letters[i];
    }
}

TEST(ChordLayout, CMajorAndC6InTheTreble) {
    // Columns are 129 pixels apart, and an unmoved column's bar is 32 to the right of its x.
    const ChordLayout major = layout_chord_inversions(39, false, "C", chord_major, 0);
    ASSERT_EQ(major.columns.size(), 3u);
    EXPECT_EQ(major.top_index, 2);
    EXPECT_EQ(major.columns[0].x, 124);
    EXPECT_FALSE(major.columns[0].moved);
    EXPECT_EQ(major.columns[0].bar_x, 156);
    EXPECT_EQ(major.columns[1].x, 253);
    // Drawn from the top note down: G, E, C.
    EXPECT_EQ(major.notes[2].name, "C");
    EXPECT_EQ(major.notes[2].y, 255);
    EXPECT_EQ(major.notes[0].y, 195);
    EXPECT_TRUE(major.signs.empty());

    const ChordLayout six = layout_chord_inversions(39, false, "C6", chord_sixth, 0);
    // 1st inversion E G A C: drawn C, A, G (a second below A, moved), E.
    std::vector<ChordNotePlace> first;
    for (const auto& n : six.notes)
        if (n.inversion == 1) first.push_back(n);
    const ChordColumnPlace column = six.columns[1];
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[1].name, "A");
    EXPECT_EQ(first[1].x, column.x);
    EXPECT_EQ(first[2].name, "G");
    // A note a second below its neighbour is pushed 44 to the right, and its column's bar moves
    // from 32 to 76 right of x.
    EXPECT_EQ(first[2].x, column.x + 44);
    EXPECT_TRUE(first[2].moved);
    EXPECT_EQ(first[3].x, column.x);
    EXPECT_EQ(column.bar_x, column.x + 76);
}

TEST(ChordLayout, AccidentalsStepLeftDownTheColumn) {
    // C dim7, root position: A (no sign), Gb a second below, Eb, C.
    const ChordLayout l = layout_chord_inversions(39, false, "Cdim7", chord_dim7, 0);
    std::vector<ChordSignPlace> root_signs;
    for (const auto& s : l.signs)
        if (l.notes[s.note].inversion == 0) root_signs.push_back(s);
    ASSERT_EQ(root_signs.size(), 2u);
    const double column = l.columns[0].x;
    EXPECT_EQ(l.notes[root_signs[0].note].name, "Gb");
    // Each sign sits 23 left of the column plus its own offset, 20 for the first and 30 for the
    // next one down, and 15 above the head's y.
    EXPECT_EQ(root_signs[0].x, column - 23 - 20);
    EXPECT_EQ(root_signs[0].y, 195 - 15);
    EXPECT_EQ(root_signs[1].x, column - 23 - 30);
    EXPECT_EQ(l.notes[0].name, "A");
    EXPECT_EQ(l.notes[0].y, 180);  // one staff step below the B of the scale

    // A double flat draws two flats, the second 20 further left.
    const ChordLayout gb = layout_chord_inversions(45, false, "Gbm", chord_minor, 0);
    std::vector<double> xs;
    for (const auto& s : gb.signs)
        if (gb.notes[s.note].name == "Bbb" && gb.notes[s.note].inversion == 0) xs.push_back(s.x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0] - xs[1], 20);
}

TEST(ChordLayout, BassRootsAAndBStandAnOctaveUp) {
    const ChordLayout am = layout_chord_inversions(12, true, "Am", chord_minor, 0);
    // The bass A minor is written at key 12 and y 210, and flagged octave_up, so it sounds at 24.
    EXPECT_TRUE(am.octave_up);
    EXPECT_EQ(am.notes[2].name, "A");
    EXPECT_EQ(am.notes[2].y, 210);
    EXPECT_EQ(am.notes[2].key, 12);
    // The spelling decides, not the key: Ab at key 35 stands an octave up, while G# at the same
    // key does not.
    EXPECT_TRUE(layout_chord_inversions(35, true, "Ab", chord_major, 0).octave_up);
    EXPECT_FALSE(layout_chord_inversions(35, true, "G#", chord_major, 0).octave_up);
}

// Every chord of both clefs: the notes are written where they sound, heads never
// collide, signs never run into each other, the chord stays on the staff.
TEST(ChordLayout, EveryChordIsWrittenWhereItSounds) {
    for_every_chord([](bool bass, const Root& root, int type, int ext, const std::string& name) {
        const ChordLayout l = layout_chord_inversions(root.key, bass, name, type, ext);
        // There is one column per inversion, and the last bar may not pass chord_staff_right_bar.
        ASSERT_EQ(int(l.columns.size()), chord_note_count(type, ext)) << name;
        EXPECT_LE(l.columns.back().bar_x, chord_staff_right_bar) << name;
        // Sounding keys must stay within the strip of their clef: 32 to 67 in the treble, 11 to 47
        // in the bass.
        const int lowest_strip = bass ? 11 : 32, highest_strip = bass ? 47 : 67;
        for (std::size_t i = 0; i < l.notes.size(); ++i) {
            const ChordNotePlace& n = l.notes[i];
            const int sounding = n.key + (l.octave_up ? 12 : 0);
            EXPECT_EQ(written_key(n.y, bass, n.name), sounding) << name << " " << n.name;
            EXPECT_GE(sounding, lowest_strip) << name;
            EXPECT_LE(sounding, highest_strip) << name;
            // y 30 to 285 covers notes from two ledger lines above the staff to two below, as the
            // ledger test shows.
            EXPECT_GE(n.y, 30) << name;
            EXPECT_LE(n.y, 285) << name;
            for (std::size_t j = 0; j < i; ++j) {
                const ChordNotePlace& m = l.notes[j];
                // Heads of a second touch: (dx / 52)^2 + (dy / 26)^2 >= 1.
                const double dx = (m.x - n.x) / 52, dy = (m.y - n.y) / 26.0;
                const bool apart = dx * dx + dy * dy >= 0.999;
                EXPECT_TRUE(apart) << name << " heads of " << m.name << " and " << n.name;
            }
        }
        // Every sign clear of every head of its column.
        for (const ChordSignPlace& s : l.signs)
            for (const ChordNotePlace& n : l.notes) {
                if (n.inversion != l.notes[s.note].inversion) continue;
                // A sign covers x - 22 to x - 9 and y - 7 to y + 30; a head covers x ± 26 and y ±
                // 13. A gap on any one side keeps them apart.
                const bool apart = s.x - 9 <= n.x - 26 || s.x - 22 >= n.x + 26 || s.y + 30 <= n.y - 13 ||
                                   s.y - 7 >= n.y + 13;
                EXPECT_TRUE(apart) << name << " sign of " << l.notes[s.note].name << " on " << n.name;
            }
        const ChordColumnPlace* previous = nullptr;
        for (const ChordColumnPlace& c : l.columns) {
            for (const ChordSignPlace& s : l.signs) {
                if (l.notes[s.note].inversion != c.inversion) continue;
                // Signs of the first column must start at x 46 or further right. Signs of later
                // columns must start 2 past the previous column's bar.
                const double limit = previous ? previous->bar_x + 2 : 46;  // the bar before, or the clef
                EXPECT_GE(s.x - 22, limit) << name << " sign reaching back";
                for (const ChordSignPlace& t : l.signs) {
                    if (&t == &s || t.note == s.note || l.notes[t.note].inversion != c.inversion) continue;
                    // Signs of two different notes need 30 pixels between them vertically or 13
                    // horizontally.
                    const bool apart = std::fabs(t.y - s.y) >= 30 || std::fabs(t.x - s.x) >= 13;
                    EXPECT_TRUE(apart) << name << " signs of " << l.notes[s.note].name << " and "
                                       << l.notes[t.note].name;
                }
            }
            previous = &c;
        }
    });
}

TEST(ChordLayout, FourMovedColumnsAreDrawnCloserToStayOnTheStaff) {
    // C9: every inversion holds a second.
    const ChordLayout l = layout_chord_inversions(39, false, "C9 ", chord_major, 2);
    ASSERT_EQ(l.columns.size(), 4u);
    EXPECT_TRUE(l.columns[1].moved && l.columns[2].moved && l.columns[3].moved);
    EXPECT_LE(l.columns[3].bar_x, 639);
    // Moved columns are drawn closer, which keeps the last bar between 631 and 639.
    EXPECT_GT(l.columns[3].bar_x, 630);
    // A dominant seventh, a second in three of its columns, ends at the staff's end.
    const ChordLayout g7 = layout_chord_inversions(46, false, "G7", chord_dom7, 0);
    EXPECT_EQ(g7.columns[3].bar_x, 639);
}

// ---- drawing --------------------------------------------------------------------

class ChordNoteTest : public testing::Test {
protected:
    // Every drawing test first sets the chord scale on a 642 by 479 surface.
    ChordNoteTest() { set_chord_scale(s); }
    RecordingSurface s{642, 479};
    ActivityColours colours{1, 12, 2, 15, 15, 12};
    NoteNames names;

    std::vector<DrawOp> lines_after_heads() {
        std::vector<DrawOp> out;
        for (const DrawOp& op : s.ops)
            if (op.kind == Kind::Line) out.push_back(op);
        return out;
    }
};

// The head is a filled ellipse of radius 26 at aspect 0.5, with a hole of radius 13 at aspect
// 0.75. The letter starts 8 left of the centre and 13 above it.
TEST_F(ChordNoteTest, HeadHoleAndLetter) {
    s.set_font(chord_letter_font(s));
    draw_chord_note(s, 124, 255, "C#", colours, true, names);
    const auto e = s.ellipses();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].radius, 26);
    EXPECT_EQ(e[0].aspect, 0.5);
    EXPECT_TRUE(e[0].filled);
    EXPECT_EQ(e[0].fill, palette_colour(2));
    EXPECT_EQ(e[1].radius, 13);
    EXPECT_EQ(e[1].aspect, 0.75);
    EXPECT_EQ(e[1].fill, palette_colour(1));
    const auto t = s.texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "C#");  // the name as written, accidental and all
    EXPECT_EQ(t[0].x1, 116);
    EXPECT_EQ(t[0].y1, 242);
    // 642 pixels wide: 9630 twips, so about 17 points.
    EXPECT_NEAR(s.font().point_size, 9630 * 0.00177, 0.05);
    EXPECT_TRUE(s.font().bold);
}

TEST_F(ChordNoteTest, LedgerLinesAndTheLineThroughTheHole) {
    struct Case {
        int y;
        std::vector<double> ledger_ys;  // full ledger lines
        bool line_through_hole;
        double aspect;
    };
    // Ledger lines run 32 either side of x, and the line through the hole runs from 13 left to 14
    // right. In these cases that line appears only at y 105, 165 and 225, and ledgers fall every
    // 30 from 255 down or from 75 up.
    const std::vector<Case> cases = {
        {105, {}, true, 0.5},   {90, {}, false, 0.49},     {150, {}, false, 0.49}, {165, {}, true, 0.5},
        {225, {}, true, 0.5},   {240, {}, false, 0.5},     {255, {255}, false, 0.5},
        {270, {255}, false, 0.5}, {285, {255, 285}, false, 0.5}, {75, {75}, false, 0.5},
        {60, {75}, false, 0.5}, {30, {45, 75}, false, 0.5},
    };
    for (const Case& c : cases) {
        s.ops.clear();
        draw_chord_note(s, 200, c.y, "E", colours, false, names);
        std::vector<double> ledgers;
        bool through = false;
        for (const DrawOp& l : s.lines()) {
            EXPECT_EQ(l.fore, palette_colour(15));
            if (l.x1 == 168 && l.x2 == 232) ledgers.push_back(l.y1);
            if (l.x1 == 187 && l.x2 == 214 && l.y1 == c.y) through = true;
        }
        std::sort(ledgers.begin(), ledgers.end());
        EXPECT_EQ(ledgers, c.ledger_ys) << c.y;
        EXPECT_EQ(through, c.line_through_hole) << c.y;
        // The head's aspect is 0.49 at y 90 and 150 and 0.5 at the other positions.
        EXPECT_EQ(s.ellipses()[0].aspect, c.aspect) << c.y;
        EXPECT_TRUE(s.texts().empty());
    }
}

TEST_F(ChordNoteTest, AChordDrawsSignsNotesAndBars) {
    const ChordLayout l = layout_chord_inversions(39, false, "Cm", chord_minor, 0);
    draw_chord_layout(s, l, colours, false, names);
    // There are two ellipses per note, the head and the hole. Bars stand at 156, 285 and 414, 129
    // apart, from y 105 to 225.
    EXPECT_EQ(s.ellipses().size(), 2 * l.notes.size());
    std::vector<double> bars;
    int flat_lines = 0;
    for (const DrawOp& op : s.lines()) {
        if (op.y1 == 105 && op.y2 == 225 && op.x1 == op.x2) bars.push_back(op.x1);
        if (op.width == 2) ++flat_lines;
    }
    EXPECT_EQ(bars, (std::vector<double>{156, 285, 414}));
    // Lines of width 2 are counted as flat strokes: six for each Eb.
    EXPECT_EQ(flat_lines, 6 * 3);  // Eb in each inversion
}

}  // namespace
}  // namespace cn
