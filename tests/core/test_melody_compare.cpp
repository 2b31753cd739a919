// SPDX-License-Identifier: GPL-3.0-or-later
// The melody check used on the arranged pieces: reading notes and metre from a
// MIDI file, picking the melody, and aligning an arrangement with its reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/melody_compare.h"
#include "core/midi_writer.h"
#include "hex_bytes.h"

namespace cn {
namespace {

std::vector<TimedNote> line(const std::vector<int>& pitches, double start = 0) {
    std::vector<TimedNote> out;
    for (std::size_t k = 0; k < pitches.size(); ++k) out.push_back({start + double(k), pitches[k]});
    return out;
}

// Two phrases of a tune, each eight notes.
const std::vector<int> phrase_a{60, 62, 64, 65, 67, 65, 64, 62};
const std::vector<int> phrase_b{72, 71, 69, 67, 65, 64, 62, 60};

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(MelodyCompareTest, ReadsNotesAndMetreOfAWrittenFile) {
    NoteListing listing;
    std::string error;
    ASSERT_TRUE(read_note_listing(note_tune_file(39), listing, &error)) << error;
    ASSERT_FALSE(listing.notes.empty());
    EXPECT_EQ(listing.notes.front().pitch, 60);  // the tune of middle C starts on it
    ASSERT_FALSE(listing.metre.empty());
    EXPECT_FALSE(read_note_listing("MThd\0\0", listing, &error));
    EXPECT_FALSE(error.empty());
}

TEST(MelodyCompareTest, ReadsTheTrackAndEndOfEachNote) {
    // Track 1, channel 1: C5 let go by a note off, D5 by a note on without velocity
    // (running status). Track 2, channel 2: E5 struck again while it sounds, then
    // never let go before the track ends.
    const std::string file = test::hex(
        "4D546864 00000006 0001 0002 01E0"
        "4D54726B 00000015 00904850 8360804800 00904A50 83604A00 00FF2F00"
        "4D54726B 0000000D 00914C50 83604C50 8360FF2F00");
    NoteListing listing;
    ASSERT_TRUE(read_note_listing(file, listing));
    const std::vector<std::array<double, 4>> expected{  // onset, pitch, track, end
        {0, 72, 1, 1}, {0, 76, 2, 1}, {1, 74, 1, 2}, {1, 76, 2, 2}};
    ASSERT_EQ(listing.notes.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const TimedNote& n = listing.notes[k];
        EXPECT_EQ((std::array<double, 4>{n.quarter, double(n.pitch), double(n.track), n.end}), expected[k]) << k;
    }
}

TEST(MelodyCompareTest, MelodyIsTheHighestNoteOfEachOnset) {
    // The second chord is spread over a few ticks, as abc2midi plays chords.
    const auto m = melody_of({{0, 48}, {0, 64}, {0, 60}, {1, 50}, {1.021, 62}, {1.042, 67}, {1.063, 59}, {2, 55}});
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].pitch, 64);
    EXPECT_EQ(m[1].pitch, 67);
    EXPECT_EQ(m[2].pitch, 55);
}

TEST(MelodyCompareTest, TopVoiceIsTheHighestNoteSounding) {
    // A tune (track 2) of E5 for a quarter, D5 dotted, C5 for an eighth, and the
    // right hand's rocking chords beside it (track 3). Read by its voice the tune
    // is always E5 D5 C5; the top voice shows what a listener hears above it.
    const std::vector<TimedNote> tune{{0, 76, 2, 1}, {1, 74, 2, 2.5}, {2.5, 72, 2, 3}};
    const auto chord = [](double at, double end, std::initializer_list<int> pitches) {
        std::vector<TimedNote> out;
        for (int p : pitches) out.push_back({at, p, 3, end});
        return out;
    };
    const auto join_notes = [](std::initializer_list<std::vector<TimedNote>> parts) {
        std::vector<TimedNote> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        std::stable_sort(out.begin(), out.end(), [](const TimedNote& a, const TimedNote& b) { return a.quarter < b.quarter; });
        return out;
    };
    struct Case {
        const char* name;
        std::vector<TimedNote> chords;
        std::vector<int> top_voice;
    };
    const std::vector<Case> cases{
        {"chords under the tune add nothing while it holds",
         join_notes({chord(0, 0.5, {67, 70}), chord(0.5, 1.5, {67, 70}), chord(1.5, 2.5, {65, 71})}), {76, 74, 72}},
        {"a chord rising above the tune is heard as the melody, and its held G5 hides the D5",
         join_notes({chord(0, 0.5, {67, 70}), chord(0.5, 1.5, {76, 79}), chord(1.5, 2.5, {76, 79})}), {76, 79, 79, 72}},
        {"a chord begun under the tune's E5 is left above its D5",
         join_notes({chord(0.5, 2, {72, 75})}), {76, 75, 72}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto notes = join_notes({tune, c.chords});
        std::vector<int> top, by_voice;
        for (const auto& n : melody_of(notes)) top.push_back(n.pitch);
        for (const auto& n : melody_of(notes, 2)) by_voice.push_back(n.pitch);
        EXPECT_EQ(top, c.top_voice);
        EXPECT_EQ(by_voice, (std::vector<int>{76, 74, 72}));
    }
}

TEST(MelodyCompareTest, BarsFollowTheMetreAndThePickup) {
    const std::vector<TimeSignatureChange> three_four{{0, 3, 4}, {7, 2, 4}};
    EXPECT_EQ(bar_at(three_four, 0, 0), 1);
    EXPECT_EQ(bar_at(three_four, 0, 2.9), 1);
    EXPECT_EQ(bar_at(three_four, 0, 3), 2);
    EXPECT_EQ(bar_at(three_four, 1, 0.5), 0);  // the upbeat
    EXPECT_EQ(bar_at(three_four, 1, 1), 1);
    EXPECT_EQ(bar_at(three_four, 1, 7), 3);    // 2/4 from here on
    EXPECT_EQ(bar_at(three_four, 1, 9), 4);
}

TEST(MelodyCompareTest, AlignsRepeatsTranspositionAndNamesTheWrongNotes) {
    const auto reference = line(join({phrase_a, phrase_b, {48, 50, 52, 53}}));
    struct Case {
        const char* name;
        std::vector<int> arranged;
        int transposition;
        int matching;
        std::vector<NoteMatch> expected_at;  // first notes of the arrangement
    };
    std::vector<int> wrong = join({phrase_a, phrase_b});
    wrong[3] = 66;       // F# for F
    wrong[9] = 71 - 12;  // an octave slip
    const std::vector<Case> cases{
        {"the same", join({phrase_a, phrase_b}), 0, 16, {}},
        {"a repeat taken", join({phrase_a, phrase_a, phrase_b}), 0, 24, {}},
        {"an octave lower, second phrase only", [] {
             auto p = phrase_b;
             for (int& x : p) x -= 12;
             return p;
         }(), 12, 8, {}},
        {"a whole tone higher", [] {
             auto p = join({phrase_a, phrase_b});
             for (int& x : p) x += 2;
             return p;
         }(), -2, 16, {}},
        {"an added introduction", join({{30, 31}, phrase_a}), 0, 8, {NoteMatch::extra, NoteMatch::extra, NoteMatch::same}},
        {"wrong notes", wrong, 0, 14, {NoteMatch::same, NoteMatch::same, NoteMatch::same, NoteMatch::other}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MelodyComparison r = compare_melodies(line(c.arranged), reference);
        EXPECT_EQ(r.transposition, c.transposition);
        EXPECT_EQ(r.matching, c.matching);
        ASSERT_EQ(r.notes.size(), c.arranged.size());
        for (std::size_t k = 0; k < c.expected_at.size(); ++k) EXPECT_EQ(r.notes[k].match, c.expected_at[k]) << k;
    }
    const MelodyComparison r = compare_melodies(line(wrong), reference);
    EXPECT_EQ(r.notes[9].match, NoteMatch::octave);
    EXPECT_EQ(r.notes[9].reference_index, 9);
}

}  // namespace
}  // namespace cn
