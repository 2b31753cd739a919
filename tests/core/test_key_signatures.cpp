// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_signatures.h"
#include "core/notation.h"
#include "core/recording_surface.h"

namespace cn {
namespace {

using A = Accidental;

// A sign's drawn position; the defaulted equality lets whole vectors of places be compared with
// EXPECT_EQ, and the stream operator below makes a failing place print as (x,y).
struct Place {
    int x, y;
    friend bool operator==(const Place&, const Place&) = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p) { return os << "(" << p.x << "," << p.y << ")"; }

// Only the note names of the layout are collected, at origin 0,0 on the treble staff, so this
// checks which signs appear and in what order, not where they go.
std::vector<std::string> notes_of(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& a : key_signature_layout(key, false, 0, 0)) out.push_back(a.note);
    return out;
}

// Each major key and its relative minor must give the same count and kind of sign. A minor name
// may have a space before the m ("A m", "E m"), and both spellings must read alike.
TEST(KeySignatureTest, EveryKeyOfTheLesson) {
    struct Case {
        const char* key;
        KeySignature sig;
        std::vector<std::string> notes;
    };
    const std::vector<std::string> sharps{"F#", "C#", "G#", "D#", "A#", "E#", "B#"};
    const std::vector<std::string> flats{"Bb", "Eb", "Ab", "Db", "Gb", "Cb"};
    // Takes the first n names in the order signs are written; for example, first(sharps, 3) is F#,
    // C#, G# for A major and F# minor. Here n never exceeds the list's length.
    auto first = [](const std::vector<std::string>& v, int n) { return std::vector<std::string>(v.begin(), v.begin() + n); };
    const std::vector<Case> cases{
        {"C", {A::none, 0}, {}},           {"G", {A::sharp, 1}, first(sharps, 1)},
        {"D", {A::sharp, 2}, first(sharps, 2)}, {"A", {A::sharp, 3}, first(sharps, 3)},
        {"E", {A::sharp, 4}, first(sharps, 4)}, {"B", {A::sharp, 5}, first(sharps, 5)},
        {"F#", {A::sharp, 6}, first(sharps, 6)}, {"C#", {A::sharp, 7}, sharps},
        {"F", {A::flat, 1}, first(flats, 1)},   {"Bb", {A::flat, 2}, first(flats, 2)},
        {"Eb", {A::flat, 3}, first(flats, 3)},  {"Ab", {A::flat, 4}, first(flats, 4)},
        {"Db", {A::flat, 5}, first(flats, 5)},  {"Gb", {A::flat, 6}, flats},
        {"Am", {A::none, 0}, {}},          {"A m", {A::none, 0}, {}},
        {"Em", {A::sharp, 1}, first(sharps, 1)}, {"E m", {A::sharp, 1}, first(sharps, 1)},
        {"Bm", {A::sharp, 2}, first(sharps, 2)}, {"F#m", {A::sharp, 3}, first(sharps, 3)},
        {"C#m", {A::sharp, 4}, first(sharps, 4)}, {"G#m", {A::sharp, 5}, first(sharps, 5)},
        {"D#m", {A::sharp, 6}, first(sharps, 6)}, {"Dm", {A::flat, 1}, first(flats, 1)},
        {"Gm", {A::flat, 2}, first(flats, 2)},  {"Cm", {A::flat, 3}, first(flats, 3)},
        {"Fm", {A::flat, 4}, first(flats, 4)},  {"Bbm", {A::flat, 5}, first(flats, 5)},
    };
    // The key name is streamed into both checks, so a failure shows which case broke.
    for (const Case& c : cases) {
        EXPECT_EQ(key_signature(c.key), c.sig) << c.key;
        EXPECT_EQ(notes_of(c.key), c.notes) << c.key;
    }
    // Names the lesson never shows have no signature rather than a wrong one.
    EXPECT_EQ(key_signature("Abm"), KeySignature{});
    // An empty name gets the same default signature as an unknown one.
    EXPECT_EQ(key_signature(""), KeySignature{});
}

// Places on the staff, top line 1470: F# on the treble top line, G# in the space
// above it; on the bass staff everything one line lower (F# on the fourth line).
TEST(KeySignatureTest, SignsStandOnTheirLinesAndSpaces) {
    // Lays out the signs with the staff origin at x 4250 and the top line at y 1470, keeping only
    // the positions.
    auto places = [](const std::string& key, bool bass) {
        std::vector<Place> out;
        for (const auto& a : key_signature_layout(key, bass, 4250, 1470)) out.push_back({a.x, a.y});
        return out;
    };
    // Signs step 345 to the right, starting 345 after the origin (4595). Up and down they move in
    // multiples of 210: C# at 2100 is three steps of 210 below F# at 1470, and G# at 1260 is one
    // step above it. Each bass place is 420 below its treble place.
    const std::vector<Place> c_sharp_treble{{4595, 1470}, {4940, 2100}, {5285, 1260}, {5630, 1890},
                                            {5975, 2520}, {6320, 1680}, {6665, 2310}};
    const std::vector<Place> c_sharp_bass{{4595, 1890}, {4940, 2520}, {5285, 1680}, {5630, 2310},
                                          {5975, 2940}, {6320, 2100}, {6665, 2730}};
    const std::vector<Place> g_flat_treble{{4595, 2320}, {4940, 1690}, {5285, 2530},
                                           {5630, 1900}, {5975, 2740}, {6320, 2110}};
    const std::vector<Place> g_flat_bass{{4595, 2740}, {4940, 2110}, {5285, 2950},
                                         {5630, 2320}, {5975, 3160}, {6320, 2530}};
    EXPECT_EQ(places("C#", false), c_sharp_treble);
    EXPECT_EQ(places("C#", true), c_sharp_bass);
    EXPECT_EQ(places("Gb", false), g_flat_treble);
    EXPECT_EQ(places("Gb", true), g_flat_bass);
    // D#m has F#'s six sharps, Bbm Db's five flats, at the same places.
    EXPECT_EQ(places("D#m", true), std::vector<Place>(c_sharp_bass.begin(), c_sharp_bass.begin() + 6));
    EXPECT_EQ(places("Bbm", false), std::vector<Place>(g_flat_treble.begin(), g_flat_treble.begin() + 5));
    // With bass set, a sharp's offset is 420, the same shift that separates the treble and bass
    // lists. A flat's offset is 850 + 420, which adds that shift to the 850 between the top line
    // and the first treble flat (2320 - 1470).
    EXPECT_EQ(accidental_offset(A::sharp, 1, true), 420);
    EXPECT_EQ(accidental_offset(A::flat, 1, true), 850 + 420);
}

// Draws B-flat minor on the bass staff in colour 11, and separately draws flats straight at the
// expected bass places, the first five of g_flat_bass. Both surfaces get the same activity scale,
// so their recorded coordinates can be compared one to one.
TEST(KeySignatureTest, DrawsTheGlyphsInTheColour) {
    RecordingSurface s;
    set_activity_scale(s);
    draw_key_signature(s, "Bbm", true, 4250, 1470, 11);

    RecordingSurface expected;
    set_activity_scale(expected);
    for (auto [x, y] : {std::pair{4595, 2740}, {4940, 2110}, {5285, 2950}, {5630, 2320}, {5975, 3160}})
        draw_flat(x, y, expected);
    // This is an ASSERT so the loop below never indexes past the shorter op list.
    ASSERT_EQ(s.ops.size(), expected.ops.size());
    for (std::size_t i = 0; i < s.ops.size(); ++i) {
        EXPECT_EQ(s.ops[i].x1, expected.ops[i].x1);
        EXPECT_EQ(s.ops[i].y1, expected.ops[i].y1);
        EXPECT_EQ(s.ops[i].x2, expected.ops[i].x2);
        EXPECT_EQ(s.ops[i].y2, expected.ops[i].y2);
        // Every recorded op must carry the palette colour passed to draw_key_signature, not the
        // colour the direct draw_flat calls left.
        EXPECT_EQ(s.ops[i].fore, palette_colour(11));
    }

    // A key with no signs must record no drawing at all, including the spaced minor spelling.
    for (const char* none : {"C", "Am", "A m"}) {
        RecordingSurface empty;
        set_activity_scale(empty);
        draw_key_signature(empty, none, false, 4250, 1470, 10);
        EXPECT_TRUE(empty.ops.empty()) << none;
    }
}

// The treble tonics run from Ab at 35 to G#m at 47, so a flat key sits one below its letter: Ab 35
// under A 36, Gb 45 under G 46. A minor tonic is its own letter: Bbm gives 37, one below B at 38.
// Each bass tonic is 12 lower, so C gives 39 on the treble staff and 27 on the bass staff.
TEST(KeySignatureTest, TonicSoundsInTheClefsOctave) {
    struct Case {
        const char* key;
        int treble;
    };
    for (const Case& c : std::vector<Case>{{"A", 36}, {"Ab", 35}, {"B", 38}, {"Bbm", 37}, {"C", 39}, {"C#", 40},
                                           {"Dm", 41}, {"D#m", 42}, {"E", 43}, {"F", 44}, {"F#m", 45},
                                           {"G", 46}, {"Gb", 45}, {"G#m", 47}}) {
        EXPECT_EQ(tonic_key_number(c.key, false), c.treble) << c.key;
        EXPECT_EQ(tonic_key_number(c.key, true), c.treble - 12) << c.key;
    }
}

}  // namespace
}  // namespace cn
