// SPDX-License-Identifier: GPL-3.0-or-later
// Graded reading pieces: the plain model of a short piano piece (two staves,
// bars of notes, chords and rests with their written values, ties, triplets,
// accidentals as written, slurs, dynamics, key and time) and the seeded
// generator that writes one for each of the eight reading levels.
//
// Time is counted in ticks, 12 to the quarter note, so every value the levels use
// (down to sixteenths and eighth triplets) is a whole number of ticks. One seed
// gives one piece on every machine: the generator draws from its own random
// source and never from the standard library's distributions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cn::music {

inline constexpr int ticks_per_quarter = 12;
inline constexpr int ticks_per_whole = 4 * ticks_per_quarter;

inline constexpr int lowest_level = 1;
inline constexpr int highest_level = 8;
// The lengths a piece can have, in bars.
inline constexpr std::array<int, 4> piece_lengths{4, 8, 12, 16};

// A written pitch: letter (0 = C .. 6 = B), alteration in semitones (-2..2) and
// octave (4 holds middle C).
struct Pitch {
    int step = 0;
    int alter = 0;
    int octave = 4;
    // MIDI note number (middle C is 60).
    int midi() const;
    // Diatonic steps from C0: the letter's place, whatever the alteration.
    int diatonic() const { return octave * 7 + step; }
    friend bool operator==(const Pitch&, const Pitch&) = default;
};

enum class Sign { none, sharp, flat, natural };

// One head of a note or chord.
struct Note {
    Pitch pitch;
    Sign shown = Sign::none;  // the sign written before the head (bar rule applied)
    bool tie = false;         // tied to the same pitch in the hand's next event
    friend bool operator==(const Note&, const Note&) = default;
};

enum class Value { whole = 0, half = 1, quarter = 2, eighth = 3, sixteenth = 4 };
// Ticks of a value, without dots or triplet.
int value_ticks(Value v);

enum class Dynamic { none, p, mf, f };

// A note, a chord or a rest of one hand (one staff, one voice).
struct Event {
    int start = 0;          // ticks from the start of the bar
    int duration = 0;       // ticks it lasts (dots and triplet applied)
    Value value = Value::quarter;
    int dots = 0;           // 0 or 1
    bool triplet = false;   // three in the time of two
    bool whole_bar_rest = false;  // a rest that fills the bar, written as a whole rest
    std::vector<Note> notes;      // lowest first; empty for a rest
    bool slur_start = false;
    bool slur_stop = false;
    Dynamic dynamic = Dynamic::none;
    bool rest() const { return notes.empty(); }
    friend bool operator==(const Event&, const Event&) = default;
};

enum class Staff { treble = 0, bass = 1 };

struct Bar {
    // Events of the right hand (treble staff) and the left hand (bass staff).
    std::array<std::vector<Event>, 2> hands;
    // The harmony under the bar: scale degree of its chord's root (0 = tonic).
    int chord_degree = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
};

struct Key {
    int fifths = 0;     // sharps (positive) or flats (negative) of the signature
    bool minor = false;
    // Letter of the tonic (0 = C .. 6 = B) and its alteration.
    int tonic_step() const;
    int tonic_alter() const;
    // "C major", "F# minor", "Bb major".
    std::string name() const;
    friend bool operator==(const Key&, const Key&) = default;
};
// The alteration the signature gives a letter.
int key_alter(const Key& key, int step);

struct Time {
    int beats = 4;
    int beat_type = 4;
    int bar_ticks() const { return beats * ticks_per_whole / beat_type; }
    bool compound() const { return beat_type == 8 && beats % 3 == 0; }
    // Ticks of the beat the music is counted in (a dotted quarter in 6/8).
    int beat_ticks() const { return compound() ? 3 * ticks_per_whole / 8 : ticks_per_whole / beat_type; }
    friend bool operator==(const Time&, const Time&) = default;
};

enum class Hands { right, left, both };

struct Piece {
    int level = 1;
    std::uint32_t seed = 0;
    Key key;
    Time time;
    Hands hands = Hands::right;
    int phrase_bars = 4;
    std::vector<Bar> bars;
    // Whether a hand has a staff: both at levels with hands together, else one.
    bool has_staff(Staff s) const {
        return hands == Hands::both || (hands == Hands::right) == (s == Staff::treble);
    }
    friend bool operator==(const Piece&, const Piece&) = default;
};

// ---- the levels -------------------------------------------------------------------
struct LevelRules {
    Hands default_hands = Hands::right;
    std::vector<Key> keys;
    std::vector<Time> times;
    bool rests = false, dotted_half = false, eighths = false, eighth_rests = false;
    bool ties = false, sixteenths = false, triplets = false;
    bool slurs_and_dynamics = false;
    bool left_hand_long_notes = false;  // one held note a bar under the right hand
    bool both_hands_moving = false;     // the left hand moves in eighths too
    bool left_hand_chords = false;      // intervals and triads in the left hand
    bool right_hand_chords = false;
    int largest_leap = 2;   // in diatonic steps (2 is a third)
    int ledger_lines = 1;   // most ledger lines a note may need
    bool position_shifts = false;       // the hand's five-note position moves between phrases
    bool shifts_across_middle = false;  // and may cross middle C
};
// The rules of a level; a level out of range reads as the nearest one.
const LevelRules& level_rules(int level);

// What a piece is generated from. An empty key takes one of the level's keys by
// the seed; an empty hands the level's own. Out-of-range values are brought in:
// the level to 1..8, the length to the nearest of 4, 8, 12, 16, a key the level
// does not have to the level's first key.
struct PieceRequest {
    int level = 1;
    int bars = 8;
    std::optional<Hands> hands;
    std::optional<Key> key;
    std::uint32_t seed = 0;
    // Piano keys (A0 = 0) the student reads poorly: they are chosen more often,
    // within the level's rules.
    std::vector<int> weak_keys;
};

Piece generate_piece(const PieceRequest& request);

// The beamed groups of one hand's bar, as indexes of its events, each group of two
// or more: eighths and shorter notes beamed by the beat (by the dotted quarter in
// 6/8), four eighths of a half bar of 4/4 under one beam; a rest breaks a beam.
std::vector<std::vector<int>> beam_groups(const std::vector<Event>& events, const Time& time);

// The ledger lines a written pitch needs on a staff.
int ledger_lines(const Pitch& p, Staff staff);
// The pitch's place on its staff in half line spacings: 0 is the middle line, up positive.
int staff_position(const Pitch& p, Staff staff);

}  // namespace cn::music
