// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/games.h"
#include "core/midi_answers.h"
#include "core/notes.h"

namespace cn {
namespace {

// The cases put MIDI note 21 on key 0 and note 108 on key 87. The channel nibble does not matter
// (0x9F still counts), and a note on with velocity 0 counts as a key up. A message that is cut
// short, has a data byte without a status byte, has a status byte where data belongs, or is any
// other kind gives none.
TEST(MidiMessages, NotesOnAndOffAndEverythingElse) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        MidiKeyEvent::Kind kind;
        int key;
    };
    const Case cases[] = {
        {"note on, middle C", {0x90, 60, 100}, MidiKeyEvent::key_down, middle_c_key},
        {"note on, other channel", {0x9F, 60, 1}, MidiKeyEvent::key_down, middle_c_key},
        {"note on velocity 0 is a key up", {0x90, 60, 0}, MidiKeyEvent::key_up, middle_c_key},
        {"note off", {0x80, 60, 64}, MidiKeyEvent::key_up, middle_c_key},
        {"lowest piano key A0", {0x90, 21, 80}, MidiKeyEvent::key_down, 0},
        {"highest piano key C8", {0x90, 108, 80}, MidiKeyEvent::key_down, 87},
        {"below the piano", {0x90, 20, 80}, MidiKeyEvent::none, -1},
        {"above the piano", {0x90, 109, 80}, MidiKeyEvent::none, -1},
        {"note 0", {0x90, 0, 80}, MidiKeyEvent::none, -1},
        {"cut-off note on", {0x90, 60}, MidiKeyEvent::none, -1},
        {"running-status data alone", {60, 100, 0}, MidiKeyEvent::none, -1},
        {"status byte where data belongs", {0x90, 0x90, 60}, MidiKeyEvent::none, -1},
        {"system exclusive", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, MidiKeyEvent::none, -1},
        {"clock", {0xF8}, MidiKeyEvent::none, -1},
        {"active sensing", {0xFE}, MidiKeyEvent::none, -1},
        {"controller", {0xB0, 64, 127}, MidiKeyEvent::none, -1},
        {"poly pressure", {0xA0, 60, 10}, MidiKeyEvent::none, -1},
        {"empty", {}, MidiKeyEvent::none, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MidiKeyEvent e = read_midi_message(c.bytes);
        EXPECT_EQ(e.kind, c.kind);
        // For none the key is not compared; the -1 in those cases is only a placeholder.
        if (c.kind != MidiKeyEvent::none) {
            EXPECT_EQ(e.key, c.key);
        }
    }
}

// The spelled notes come from choose_note instead of fixed keys. The ASSERTs stop the test if the
// spelling is not the one the cases below rely on.
TEST(MidiAnswers, NoteReadOnTheStaff) {
    // Asked notes are spelled and sound as choose_note gives them.
    Random rng(7);
    bool naturals = false;
    const ChosenNote b_flat = choose_note(false, level_advanced, note_type_flats, naturals, middle_c_key + 10, rng);
    ASSERT_EQ(b_flat.name, "Bb");
    const ChosenNote f_sharp = choose_note(true, level_advanced, note_type_sharps, naturals, middle_c_key - 6, rng);
    ASSERT_EQ(f_sharp.name, "F#");
    const int c4 = middle_c_key;
    struct Case {
        const char* what;
        int played;
        int asked;
        bool octave;
        bool right;
    };
    // Without the octave flag, any key a whole number of octaves away counts as right. With the
    // flag, only the very key counts. Key 0 answers c4 + 9 because both are A, and -1 (no key)
    // never answers.
    const Case cases[] = {
        {"the very key", c4, c4, false, true},
        {"an octave up, any octave", c4 + 12, c4, false, true},
        {"two octaves down, any octave", c4 - 24, c4, false, true},
        {"an octave up, octave must match", c4 + 12, c4, true, false},
        {"the very key, octave must match", c4, c4, true, true},
        {"next key up", c4 + 1, c4, false, false},
        {"B-flat answered by the B-flat key", b_flat.key, b_flat.key, true, true},
        {"B-flat is not answered by B", b_flat.key + 1, b_flat.key, false, false},
        {"B-flat answered by a lower B-flat", b_flat.key - 12, b_flat.key, false, true},
        {"F-sharp answered by its black key", c4 - 6, f_sharp.key, true, true},
        {"F-sharp is not answered by F", c4 - 7, f_sharp.key, false, false},
        {"lowest A for a high A", 0, c4 + 9, false, true},
        {"no key", -1, c4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(played_key_answers(c.played, c.asked, c.octave), c.right);
    }
}

// Game numbers step over white keys only, seven to an octave: 24 is C4, 25 is D (+2), 23 is B
// (-1), 17 is C3 (-12), and 0 is the G 41 keys below C4. The letter check ties game_note_letter to
// the key each number gives.
TEST(MidiAnswers, GameNotesSoundTheirKeys) {
    struct Case {
        int number;
        int key;
    };
    // 24 is middle C; the games' letters run G, A, B, C, ... from number 0.
    const Case cases[] = {{24, middle_c_key}, {25, middle_c_key + 2}, {23, middle_c_key - 1}, {21, middle_c_key - 5},
                          {17, middle_c_key - 12}, {16, middle_c_key - 13}, {31, middle_c_key + 12}, {37, middle_c_key + 23},
                          {0, middle_c_key - 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(game_note_key(c.number), c.key);
        EXPECT_EQ(white_key_letter(game_note_key(c.number))[0], game_note_letter(c.number));
    }
}

// Runs the game's loop. rocket_aim_left fixes the rocket's x from the note's place. Each step
// moves the note left by note_step_x and raises the rocket by rocket_climb. The loop ends on a
// detonation or once the rocket is above the note's top, and every combination of tops and x
// places must end in a hit.
TEST(MidiAnswers, TheRocketAimedByAPlayedKeyHitsTheNote) {
    // The note game's steps: the note moves towards the clef, the rocket climbs,
    // until it detonates or passes the note.
    for (int note_top : {60, 120, 200, 260}) {
        for (int note_x : {250, 400, 560}) {
            // Packs both loop values into one trace number, for example 120400 for top 120 and x
            // 400.
            SCOPED_TRACE(note_top * 1000 + note_x);
            const int height = 29;
            int rocket_left = rocket_aim_left(note_x, note_top, height);
            int rocket_top = answer_place_y;
            int x = note_x;
            bool hit = false;
            while (!hit && rocket_top >= note_top) {
                x -= note_step_x;
                rocket_top -= rocket_climb;
                hit = rocket_detonates(rocket_left, rocket_top, x, note_top, height);
            }
            EXPECT_TRUE(hit);
        }
    }
}

TEST(MidiAnswers, TonicInAnyOctave) {
    const int g = middle_c_key + 7;
    struct Case {
        int played;
        int tonic;
        bool right;
    };
    // Three octaves down (g - 36) is still the tonic. One key up, and g - 5 (D), are not.
    const Case cases[] = {{g, g, true}, {g - 36, g, true}, {g + 1, g, false}, {g - 5, g, false}, {-1, g, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        EXPECT_EQ(played_key_is_tonic(c.played, c.tonic), c.right);
    }
}

// Without the octave flag, the held keys must give exactly the chord's set of pitch letters.
// Inversions and octave moves pass; a missing or extra pitch fails. The spread seventh c - 5, c +
// 5, c + 11, c + 14 is G, F, B, D, but doubling G in place of F leaves out the seventh.
TEST(MidiAnswers, ChordsInAnyInversionAndOctave) {
    const int c = middle_c_key;
    const std::vector<int> c_major{c, c + 4, c + 7};
    const std::vector<int> g7{c + 7, c + 11, c + 14, c + 17};
    struct Case {
        const char* what;
        std::vector<int> held;
        std::vector<int> chord;
        bool octave;
        bool right;
    };
    // The last two cases show that with the octave flag, every held key must appear among the
    // drawn keys. A drawing that holds two inversions accepts either one, and c + 24 is refused
    // because the drawing only reaches c + 12.
    const Case cases[] = {
        {"root position", {c, c + 4, c + 7}, c_major, false, true},
        {"first inversion", {c + 4, c + 7, c + 12}, c_major, false, true},
        {"second inversion two octaves down", {c - 17, c - 12, c - 8}, c_major, false, true},
        {"inversion, octave must match", {c + 4, c + 7, c + 12}, c_major, true, false},
        {"the very keys, octave must match", {c + 7, c, c + 4}, c_major, true, true},
        {"C minor is not C major", {c, c + 3, c + 7}, c_major, false, false},
        {"a missing tone", {c, c + 4}, c_major, false, false},
        {"an extra tone", {c, c + 4, c + 7, c + 10}, c_major, false, false},
        {"dominant seventh spread out", {c - 5, c + 5, c + 11, c + 14}, g7, false, true},
        {"dominant seventh without its seventh", {c + 7, c + 11, c + 14, c + 19}, g7, false, false},
        {"nothing held", {}, c_major, false, false},
        {"an inversion drawn, octave must match", {c + 4, c + 7, c + 12}, {c, c + 4, c + 7, c + 4, c + 7, c + 12}, true,
         true},
        {"a key the drawing lacks, octave must match", {c + 4, c + 7, c + 24}, {c, c + 4, c + 7, c + 12}, true,
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(held_keys_answer_chord(k.held, k.chord, k.octave), k.right);
    }
}

TEST(MidiAnswers, ChordSizeCountsPitchesNotKeys) {
    // 51 is 39 an octave up, so the six keys hold only the three pitches 39, 43 and 46.
    EXPECT_EQ(chord_pitch_count({39, 43, 46, 43, 46, 51}), 3u);  // C major in two inversions
    EXPECT_EQ(chord_pitch_count({46, 50, 53, 56}), 4u);
}

// key_down is given the key, the time in ms and the chord size. It returns the sorted keys once
// that many different keys are down within the window, and an empty list otherwise. A key that
// falls outside the window is dropped: with 39 at 0 and 43 at 600, 39 goes, and 51 at 800
// completes 43, 46, 51.
TEST(MidiAnswers, ChordGatheringWithinHalfASecond) {
    struct Press {
        int key;
        double ms;
        bool up = false;  // a key going up instead
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<int> answer;  // handed over after the last press
    };
    const Case cases[] = {
        {"three keys together", {{39, 0}, {43, 20}, {46, 40}}, {39, 43, 46}},
        {"played as a broken chord within the window", {{46, 0}, {39, 250}, {43, 480}}, {39, 43, 46}},
        {"first key too early: still gathering", {{39, 0}, {43, 600}, {46, 700}}, {}},
        {"first key too early, then completed", {{39, 0}, {43, 600}, {46, 700}, {51, 800}}, {43, 46, 51}},
        {"a key let go before the chord is full", {{39, 0}, {43, 10}, {39, 20, true}, {46, 30}}, {}},
        {"the same key struck twice counts once", {{39, 0}, {39, 10}, {43, 20}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChordGatherer g;
        std::vector<int> got;
        for (const Press& p : c.presses) {
            if (p.up) {
                g.key_up(p.key);
                // A key up ends any answer handed over earlier, so only presses after it can
                // supply the expected result.
                got.clear();
            } else {
                got = g.key_down(p.key, p.ms, 3);
            }
        }
        EXPECT_EQ(got, c.answer);
    }
    // After an answer the next chord starts afresh.
    ChordGatherer g;
    g.key_down(39, 0, 3);
    g.key_down(43, 1, 3);
    EXPECT_EQ(g.key_down(46, 2, 3).size(), 3u);
    EXPECT_EQ(g.held_count(), 0u);
    EXPECT_TRUE(g.key_down(50, 3, 3).empty());
}

TEST(MidiAnswers, KeysPressedWhileBusyAreStale) {
    struct Case {
        const char* what;
        double entered, now, busy_until;
        bool stale;
    };
    // A key goes stale if more than midi_busy_limit_ms passed before it was handled (exactly the
    // limit is still fresh), or if it was entered before the busy mark. Entered at 1000 with a
    // mark of 1005 is stale; entered at 1006 is fresh.
    const Case cases[] = {
        {"handled at once", 1000, 1001, 0, false},
        {"handled at the limit", 1000, 1000 + midi_busy_limit_ms, 0, false},
        {"waited out a pause", 1000, 2200, 0, true},
        {"came during the last answer's faces", 1000, 1010, 1005, true},
        {"came just after the last answer", 1006, 1010, 1005, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(midi_event_is_stale(c.entered, c.now, c.busy_until), c.stale);
    }
    // Only an answer that held the program moves the mark.
    EXPECT_EQ(busy_mark_after(1000, 2200, 500), 2200);  // the wrong-answer faces
    // Handling from 1000 to 2200 moves the mark to 2200, while a 2 ms handling keeps the earlier
    // mark of 500.
    EXPECT_EQ(busy_mark_after(1000, 1002, 500), 500);   // a chord key gathered
}

}  // namespace
}  // namespace cn
