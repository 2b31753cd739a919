// SPDX-License-Identifier: GPL-3.0-or-later
// The pitches of a graded piece: where each hand plays, the chords of a phrase, the
// tune's walk and the bass notes.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "core/graded_piece_parts.h"

namespace cn::music::generator {

namespace {

// The weight of a melodic move in diatonic steps.
int move_weight(int m) {
    m = std::abs(m);
    if (m == 0) return 2;
    if (m == 1) return 12;
    if (m == 2) return 5;
    return 2;
}

}  // namespace

Reach reach_of(int level, Staff staff) {
    const bool t = staff == Staff::treble;
    if (level <= 4) return {t ? Window{28, 36} : Window{17, 28}, 4};
    if (level == 5) return {t ? Window{28, 40} : Window{15, 29}, 7};
    if (level == 6) return {t ? Window{28, 42} : Window{14, 28}, 7};
    if (level == 7) return {t ? Window{26, 42} : Window{14, 30}, 8};
    return {t ? Window{24, 44} : Window{12, 32}, 9};
}

// The first window of a hand: a position or an octave on the tonic, as near the
// middle of the staff as the reach allows; below `ceiling` for the left hand.
Window first_window(int level, Staff staff, const Scale& sc, int ceiling, Draw& d) {
    const Reach r = reach_of(level, staff);
    const bool t = staff == Staff::treble;
    if (level == 1) return t ? Window{28, 32} : Window{21, 25};
    if (level == 2) return t ? Window{28, 32} : Window{21, 25};
    if (level <= 4) {
        // Five-finger positions on the tonic; in C the left hand may also take F3-C4
        // (both thumbs on middle C).
        if (t) {
            int lo = 28 + floor_mod(sc.tonic_step - 0, 7);
            return {lo, lo + 4};
        }
        if (level == 4 && sc.key.fifths == 0 && !sc.key.minor && d.chance(50)) return {24, 28};
        int lo = 21 + sc.tonic_step;
        while (lo + 4 > 28) lo -= 7;
        return {lo, lo + 4};
    }
    const int centre = t ? 34 : 22;
    Window best{};
    int best_off = 1000;
    for (int lo = sc.tonic_step; lo < 60; lo += 7) {
        Window w{lo, lo + r.size};
        if (w.lo < r.extent.lo || w.hi > r.extent.hi || w.hi >= ceiling) continue;
        const int off = std::abs((w.lo + w.hi) - 2 * centre);
        if (off < best_off) best_off = off, best = w;
    }
    if (best_off == 1000) {
        // No window on the tonic fits: the one nearest the middle that does.
        int lo = std::clamp(centre - r.size / 2, r.extent.lo, r.extent.hi - r.size);
        while (lo + r.size >= ceiling && lo > r.extent.lo) --lo;
        best = {lo, lo + r.size};
    }
    return best;
}

// The chords of a phrase, as scale degrees of their roots, one a bar.
std::vector<int> phrase_chords(int bars, bool last, const Key& key, int level, Draw& d) {
    if (bars == 2) return last ? std::vector<int>{4, 0} : std::vector<int>{0, 4};
    std::vector<int> second{3, 5};
    if (level >= 6 && !key.minor) second.push_back(1);
    const int two = second[std::size_t(d.below(int(second.size())))];
    if (last) return {0, two, 4, 0};
    return {0, two, d.chance(50) ? 0 : 3, 4};
}


// The pitches of a melody: a walk mostly by step, leaps of a fourth or more
// turned back by a step, every constrained onset (downbeats on chord notes, the
// cadence) kept within reach.
std::vector<int> walk_melody(const std::vector<Onset>& onsets, const Scale& sc, int largest_leap,
                             const std::set<int>& weak_midi, Draw& d, bool force) {
    const int n = int(onsets.size());
    std::vector<int> out(std::size_t(n), 0);
    auto augmented_second = [&](int a, int b) {
        if (!sc.key.minor || std::abs(a - b) != 1) return false;
        const int x = sc.degree(a), y = sc.degree(b);
        return (x == 5 && y == 6) || (x == 6 && y == 5);
    };
    auto allowed_at = [&](int i, int c) {
        const Onset& o = onsets[std::size_t(i)];
        return o.window.holds(c) && (o.allowed.empty() || member(o.allowed, c));
    };
    // From the end backwards: the pitches of each onset from which the rest of the
    // tune can still be reached, for each turn owed (0 none, 1 a step down, 2 a step
    // up after a leap).
    auto turn_after = [](int m) { return std::abs(m) >= 3 ? (m > 0 ? 1 : 2) : 0; };
    auto move_ok = [&](int from, int to, int turn) {
        const int m = to - from;
        if (turn == 1 && m != -1) return false;
        if (turn == 2 && m != 1) return false;
        return std::abs(m) <= largest_leap && !augmented_second(from, to);
    };
    std::vector<std::map<int, std::array<bool, 3>>> feasible(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        const Onset& o = onsets[std::size_t(i)];
        for (int c = o.window.lo; c <= o.window.hi; ++c) {
            if (!allowed_at(i, c)) continue;
            std::array<bool, 3> ok{};
            for (int turn = 0; turn < 3; ++turn) {
                if (i == n - 1) { ok[std::size_t(turn)] = true; continue; }
                for (const auto& [nx, nturns] : feasible[std::size_t(i + 1)]) {
                    if (!move_ok(c, nx, turn)) continue;
                    if (i + 1 == n - 1 || nturns[std::size_t(turn_after(nx - c))]) { ok[std::size_t(turn)] = true; break; }
                }
            }
            if (ok[0] || ok[1] || ok[2]) feasible[std::size_t(i)][c] = ok;
        }
    }
    auto feasible_at = [&](int i, int c, int turn) {
        const auto it = feasible[std::size_t(i)].find(c);
        return it != feasible[std::size_t(i)].end() && it->second[std::size_t(turn)];
    };
    bool any_start = false;
    for (const auto& [c, t] : feasible[0]) any_start = any_start || t[0];
    if (!any_start && !force) return {};
    int steps = 0, others = 0, repeats = 0;
    int turn = 0;  // the turn the next move owes
    for (int i = 0; i < n; ++i) {
        const Onset& o = onsets[std::size_t(i)];
        std::vector<int> cands, weights;
        for (const auto& [c, t] : feasible[std::size_t(i)]) {
            if (i > 0) {
                const int prev = out[std::size_t(i - 1)];
                if (!move_ok(prev, c, turn)) continue;
                if (c == prev && repeats >= 2) continue;
                if (i < n - 1 && !feasible_at(i, c, turn_after(c - prev))) continue;
            } else if (!t[0]) {
                continue;
            }
            int w = i == 0 ? 4 : move_weight(c - out[std::size_t(i - 1)]);
            if (weak_midi.count(sc.pitch(c).midi())) w *= 3;
            cands.push_back(c);
            weights.push_back(w);
        }
        // Mostly by step: once the leaps and thirds catch up with the steps, a step
        // wherever one is possible.
        if (i > 0 && others >= steps) {
            std::vector<int> sc2, sw;
            for (std::size_t k = 0; k < cands.size(); ++k)
                if (std::abs(cands[k] - out[std::size_t(i - 1)]) <= 1) sc2.push_back(cands[k]), sw.push_back(weights[k]);
            if (!sc2.empty()) cands = sc2, weights = sw;
        }
        int chosen;
        if (!cands.empty()) {
            chosen = cands[std::size_t(d.weighted(weights))];
        } else {
            // Nothing keeps every rule: the allowed pitch nearest the last one.
            const int prev = i > 0 ? out[std::size_t(i - 1)] : (o.window.lo + o.window.hi) / 2;
            chosen = o.window.lo;
            int best = 1000;
            for (int c = o.window.lo; c <= o.window.hi; ++c) {
                if (!allowed_at(i, c)) continue;
                if (std::abs(c - prev) < best) best = std::abs(c - prev), chosen = c;
            }
        }
        if (i > 0) {
            const int m = chosen - out[std::size_t(i - 1)];
            if (m == 0) ++repeats; else repeats = 0;
            if (std::abs(m) == 1) ++steps;
            else if (m != 0) ++others;
            turn = turn_after(m);
        }
        out[std::size_t(i)] = chosen;
    }
    return out;
}

// Chord notes of a root in a window, from the bass note up.
std::vector<int> chord_tones_in(const Scale& sc, int root, Window w) {
    std::vector<int> v;
    for (int c = w.lo; c <= w.hi; ++c)
        if (sc.in_chord(c, root)) v.push_back(c);
    return v;
}

// The bass note of a chord nearest the last one: its root, else its third, else its fifth.
int bass_note(const Scale& sc, int root, Window w, int prev) {
    for (int k : {0, 2, 4}) {
        int best = -1000;
        for (int c = w.lo; c <= w.hi; ++c)
            if (sc.degree(c) == floor_mod(root + k, 7) && std::abs(c - prev) < std::abs(best - prev)) best = c;
        if (best != -1000) return best;
    }
    return w.lo;
}

}  // namespace cn::music::generator
