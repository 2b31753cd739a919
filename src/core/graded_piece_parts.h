// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the graded-piece generator share: the random source, the
// written values, the scale, the hands' windows and the steps of a piece.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "core/graded_piece.h"

namespace cn::music::generator {

// ---- random source ------------------------------------------------------------------
// SplitMix64: the same numbers from a seed on every machine and library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1.
    int below(int n) {
        if (n <= 1) return 0;
        return int(((next() >> 32) * std::uint64_t(n)) >> 32);
    }
    // True with a chance of percent in 100.
    bool chance(int percent) { return below(100) < percent; }
    // An index drawn by whole-number weights (all zero: the first).
    int weighted(const std::vector<int>& weights) {
        long total = 0;
        for (int w : weights) total += std::max(w, 0);
        if (total <= 0) return 0;
        long r = long(((next() >> 32) * std::uint64_t(total)) >> 32);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            r -= std::max(weights[i], 0);
            if (r < 0) return int(i);
        }
        return int(weights.size()) - 1;
    }

private:
    std::uint64_t state_;
};

inline int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int floor_mod(int a, int b) { return a - floor_div(a, b) * b; }

// ---- the written values a hand may use ---------------------------------------------------
struct Slot {
    int duration;
    Value value;
    int dots;
    bool triplet;
    bool rest;
};

enum class Role { melody, accompaniment, long_notes };

// ---- pitches -------------------------------------------------------------------------
struct Scale {
    Key key;
    int tonic_step;
    // The written pitch of a diatonic place (C0 = 0): the key's alteration, and in
    // a minor key the raised leading note.
    Pitch pitch(int d) const {
        Pitch p{floor_mod(d, 7), 0, floor_div(d, 7)};
        p.alter = key_alter(key, p.step);
        if (key.minor && degree(d) == 6) p.alter += 1;
        return p;
    }
    int degree(int d) const { return floor_mod(d - tonic_step, 7); }
    bool in_chord(int d, int root) const {
        const int k = floor_mod(degree(d) - root, 7);
        return k == 0 || k == 2 || k == 4;
    }
};

struct Window {
    int lo = 0, hi = 0;
    bool holds(int d) const { return d >= lo && d <= hi; }
};

// Where each hand may go at a level: a five-note position, an octave, or a moving
// window inside the staff's reach.
struct Reach {
    Window extent;
    int size;  // window size in steps above its lowest note
};

struct Slotted {
    Slot slot;
    int start;
    bool tied_from_previous = false;  // continues the hand's previous note
    bool whole_bar_rest = false;
};
using BarSlots = std::vector<Slotted>;

struct Onset {
    int bar = 0;
    Window window;
    std::vector<int> allowed;  // empty: any pitch of the window
    int chord = 0;             // the bar's chord
};

inline bool member(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// ---- rhythm (graded_piece_rhythm.cpp) ------------------------------------------------------

// The rhythm of one bar of one hand.
BarSlots bar_rhythm(const LevelRules& r, const Time& t, Role role, bool first_bar, bool final_bar, Draw& d,
                    bool no_rests = false);
Event make_event(const Slotted& s);

// ---- pitches (graded_piece_melody.cpp) -----------------------------------------------------
Reach reach_of(int level, Staff staff);

// The first window of a hand: a position or an octave on the tonic, as near the
// middle of the staff as the reach allows; below `ceiling` for the left hand.
Window first_window(int level, Staff staff, const Scale& sc, int ceiling, Draw& d);
// The chords of a phrase, as scale degrees of their roots, one a bar.
std::vector<int> phrase_chords(int bars, bool last, const Key& key, int level, Draw& d);
// The pitches of a melody: a walk mostly by step, leaps of a fourth or more
// turned back by a step, every constrained onset (downbeats on chord notes, the
// cadence) kept within reach.
std::vector<int> walk_melody(const std::vector<Onset>& onsets, const Scale& sc, int largest_leap,
                             const std::set<int>& weak_midi, Draw& d, bool force);
// Chord notes of a root in a window, from the bass note up.
std::vector<int> chord_tones_in(const Scale& sc, int root, Window w);
// The bass note of a chord nearest the last one: its root, else its third, else its fifth.
int bass_note(const Scale& sc, int root, Window w, int prev);

}  // namespace cn::music::generator
