// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/graded_piece.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace cn::music {

namespace {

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

constexpr int natural_semitone[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int sharp_steps[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
constexpr int flat_steps[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int floor_mod(int a, int b) { return a - floor_div(a, b) * b; }

// ---- levels ------------------------------------------------------------------------
Key major(int f) { return Key{f, false}; }
Key minor(int f) { return Key{f, true}; }

std::vector<LevelRules> make_levels() {
    std::vector<LevelRules> l(8);
    const Time t44{4, 4}, t34{3, 4}, t24{2, 4}, t68{6, 8};
    l[0].default_hands = Hands::right;
    l[0].keys = {major(0)};
    l[0].times = {t44};
    l[1] = l[0];
    l[1].default_hands = Hands::left;
    l[1].times = {t44, t34};
    l[1].rests = true;
    l[2] = l[1];
    l[2].default_hands = Hands::both;
    l[2].keys = {major(0), major(1)};
    l[2].times = {t24, t34, t44};
    l[2].dotted_half = true;
    l[2].left_hand_long_notes = true;
    l[3] = l[2];
    l[3].keys = {major(0), major(1), major(-1)};
    l[3].eighths = true;
    l[3].left_hand_long_notes = false;
    l[3].largest_leap = 4;
    l[4] = l[3];
    l[4].keys = {major(0), major(1), major(-1), major(2), major(-2), minor(0), minor(-1), minor(1)};
    l[4].eighth_rests = true;
    l[4].largest_leap = 5;
    l[5] = l[4];
    l[5].keys = {major(0), major(1), major(2), major(-1), major(-2),
                 minor(0), minor(1), minor(2), minor(-1), minor(-2)};
    l[5].times = {t24, t34, t44, t68};
    l[5].ties = true;
    l[5].both_hands_moving = true;
    l[5].slurs_and_dynamics = true;
    l[5].ledger_lines = 2;
    l[5].position_shifts = true;
    l[5].largest_leap = 7;
    l[6] = l[5];
    for (int f : {3, -3}) {
        l[6].keys.push_back(major(f));
        l[6].keys.push_back(minor(f));
    }
    l[6].sixteenths = true;
    l[6].left_hand_chords = true;
    l[6].shifts_across_middle = true;
    l[7] = l[6];
    for (int f : {4, -4}) {
        l[7].keys.push_back(major(f));
        l[7].keys.push_back(minor(f));
    }
    l[7].triplets = true;
    l[7].right_hand_chords = true;
    l[7].ledger_lines = 3;
    return l;
}

// ---- the written values a hand may use ---------------------------------------------------
struct Slot {
    int duration;
    Value value;
    int dots;
    bool triplet;
    bool rest;
};

// A rhythm cell: a few slots that start on a beat.
struct Cell {
    std::vector<Slot> slots;
    int weight;
    bool whole_bar = false;  // fills the bar by itself
    int length() const {
        int n = 0;
        for (const Slot& s : slots) n += s.duration;
        return n;
    }
    bool has_rest() const {
        for (const Slot& s : slots)
            if (s.rest) return true;
        return false;
    }
};

Slot note(Value v, int dots = 0) {
    int d = value_ticks(v);
    if (dots) d += d / 2;
    return {d, v, dots, false, false};
}
Slot rest(Value v, int dots = 0) {
    Slot s = note(v, dots);
    s.rest = true;
    return s;
}
Slot triplet_eighth() { return {ticks_per_quarter / 3, Value::eighth, 0, true, false}; }

enum class Role { melody, accompaniment, long_notes };

// The cells a hand may use at position pos of a bar.
std::vector<Cell> cells_at(const LevelRules& r, const Time& t, int pos, Role role, bool rests_allowed) {
    std::vector<Cell> out;
    const int bar = t.bar_ticks();
    const int q = ticks_per_quarter;
    auto add = [&](Cell c) {
        if (pos + c.length() > bar) return;
        if (c.has_rest() && !rests_allowed) return;
        out.push_back(std::move(c));
    };
    const bool busy = role == Role::melody;
    const bool moving = busy || r.both_hands_moving;
    if (role == Role::long_notes) {
        if (pos == 0) {
            if (bar == 4 * q) add({{note(Value::whole)}, 10, true});
            if (bar == 3 * q || t.compound()) add({{note(Value::half, 1)}, 10, true});
            if (bar == 2 * q) add({{note(Value::half)}, 10, true});
        }
        return out;
    }
    if (t.compound()) {
        const int beat = t.beat_ticks();
        if (pos % beat != 0) return out;
        if (pos == 0 && r.dotted_half) add({{note(Value::half, 1)}, busy ? 2 : 6, true});
        add({{note(Value::quarter, 1)}, busy ? 6 : 8});
        add({{note(Value::quarter), note(Value::eighth)}, busy ? 8 : 4});
        if (moving) add({{note(Value::eighth), note(Value::eighth), note(Value::eighth)}, busy ? 8 : 3});
        if (r.eighth_rests && moving) add({{rest(Value::eighth), note(Value::eighth), note(Value::eighth)}, 2});
        add({{rest(Value::quarter, 1)}, 1});
        if (r.sixteenths && busy)
            add({{note(Value::sixteenth), note(Value::sixteenth), note(Value::eighth), note(Value::eighth)}, 3});
        return out;
    }
    if (pos % q != 0) return out;
    const bool four = bar == 4 * q, three = bar == 3 * q;
    if (pos == 0 && four) add({{note(Value::whole)}, busy ? 1 : 5, true});
    if (r.dotted_half && (pos == 0 || (four && pos == q))) add({{note(Value::half, 1)}, busy ? 2 : 4});
    if ((four && pos % (2 * q) == 0) || (three && pos <= q) || pos == 0) add({{note(Value::half)}, busy ? 6 : 8});
    add({{note(Value::quarter)}, busy ? 12 : 6});
    if (r.rests) {
        if ((four && pos % (2 * q) == 0) || pos == 0) add({{rest(Value::half)}, 1});
        add({{rest(Value::quarter)}, 1});
    }
    if (r.eighths && moving) {
        add({{note(Value::eighth), note(Value::eighth)}, busy ? 7 : 3});
        if ((four && pos % (2 * q) == 0) || (!four && pos + 2 * q <= bar))
            add({{note(Value::quarter, 1), note(Value::eighth)}, busy ? 4 : 2});
    }
    if (r.eighth_rests && busy) {
        add({{rest(Value::eighth), note(Value::eighth)}, 1});
        add({{note(Value::eighth), rest(Value::eighth)}, 1});
    }
    if (r.sixteenths && busy) {
        add({{note(Value::sixteenth), note(Value::sixteenth), note(Value::sixteenth), note(Value::sixteenth)}, 3});
        add({{note(Value::eighth), note(Value::sixteenth), note(Value::sixteenth)}, 2});
        add({{note(Value::sixteenth), note(Value::sixteenth), note(Value::eighth)}, 2});
    }
    if (r.triplets && busy) add({{triplet_eighth(), triplet_eighth(), triplet_eighth()}, 3});
    return out;
}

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

int ledger_count(int d, Staff staff) {
    const int pos = d - (staff == Staff::treble ? 34 : 22);
    if (pos >= 6) return (pos - 4) / 2;
    if (pos <= -6) return (-pos - 4) / 2;
    return 0;
}

// Where each hand may go at a level: a five-note position, an octave, or a moving
// window inside the staff's reach.
struct Reach {
    Window extent;
    int size;  // window size in steps above its lowest note
};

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

struct Slotted {
    Slot slot;
    int start;
    bool tied_from_previous = false;  // continues the hand's previous note
    bool whole_bar_rest = false;
};
using BarSlots = std::vector<Slotted>;

// The rhythm of one bar of one hand.
BarSlots bar_rhythm(const LevelRules& r, const Time& t, Role role, bool first_bar, bool final_bar, Draw& d,
                    bool no_rests = false) {
    BarSlots out;
    const int bar = t.bar_ticks();
    if (final_bar) {
        // The tonic held to the end of the bar, or a half note and a rest where the
        // level has no dotted half.
        std::vector<Cell> whole = cells_at(r, t, 0, Role::long_notes, false);
        if (!whole.empty() && (bar != 3 * ticks_per_quarter || r.dotted_half)) {
            out.push_back({whole[0].slots[0], 0});
        } else {
            out.push_back({note(Value::half), 0});
            out.push_back({rest(Value::quarter), 2 * ticks_per_quarter});
        }
        return out;
    }
    int pos = 0;
    bool rested = false;
    while (pos < bar) {
        const bool rests_ok = r.rests && !rested && !no_rests && !(first_bar && pos == 0) && role != Role::long_notes;
        std::vector<Cell> cells = cells_at(r, t, pos, role, rests_ok);
        if (role == Role::accompaniment && pos == 0) {
            // The bass sounds on the downbeat.
            std::erase_if(cells, [](const Cell& c) { return c.slots[0].rest; });
        }
        if (cells.empty()) cells = cells_at(r, t, pos, role, false);
        if (cells.empty()) {
            // Cannot happen with the tables above; keep the bar whole all the same.
            out.push_back({{bar - pos, Value::quarter, 0, false, true}, pos});
            break;
        }
        std::vector<int> weights;
        for (const Cell& c : cells) weights.push_back(c.weight);
        const Cell& c = cells[std::size_t(d.weighted(weights))];
        for (const Slot& s : c.slots) {
            out.push_back({s, pos});
            pos += s.duration;
            if (s.rest) rested = true;
        }
    }
    // A bar of rest is written as one whole rest, whatever the time.
    if (out.size() == 1 && out[0].slot.rest) out[0] = {{bar, Value::whole, 0, false, true}, 0, false, true};
    return out;
}

// The weight of a melodic move in diatonic steps.
int move_weight(int m) {
    m = std::abs(m);
    if (m == 0) return 2;
    if (m == 1) return 12;
    if (m == 2) return 5;
    return 2;
}

struct Onset {
    int bar = 0;
    Window window;
    std::vector<int> allowed;  // empty: any pitch of the window
    int chord = 0;             // the bar's chord
};

bool member(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
bool member_key(const std::vector<Key>& v, const Key& k) { return std::find(v.begin(), v.end(), k) != v.end(); }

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

Event make_event(const Slotted& s) {
    Event e;
    e.start = s.start;
    e.duration = s.slot.duration;
    e.value = s.slot.value;
    e.dots = s.slot.dots;
    e.triplet = s.slot.triplet;
    e.whole_bar_rest = s.whole_bar_rest;
    return e;
}

Sign sign_of(int alter) {
    if (alter > 0) return Sign::sharp;
    if (alter < 0) return Sign::flat;
    return Sign::natural;
}

}  // namespace

int Pitch::midi() const { return 12 * (octave + 1) + natural_semitone[floor_mod(step, 7)] + alter; }

int value_ticks(Value v) {
    switch (v) {
    case Value::whole: return ticks_per_whole;
    case Value::half: return ticks_per_whole / 2;
    case Value::quarter: return ticks_per_quarter;
    case Value::eighth: return ticks_per_quarter / 2;
    case Value::sixteenth: return ticks_per_quarter / 4;
    }
    return ticks_per_quarter;
}

int Key::tonic_step() const {
    const int major_step = floor_mod(fifths * 4, 7);
    return minor ? floor_mod(major_step + 5, 7) : major_step;
}

int Key::tonic_alter() const { return key_alter(*this, tonic_step()); }

std::string Key::name() const {
    static const char letters[] = "CDEFGAB";
    std::string s;
    s += letters[tonic_step()];
    const int a = tonic_alter();
    if (a > 0) s += '#';
    if (a < 0) s += 'b';
    return s + (minor ? " minor" : " major");
}

int key_alter(const Key& key, int step) {
    step = floor_mod(step, 7);
    for (int i = 0; i < std::min(std::abs(key.fifths), 7); ++i)
        if ((key.fifths > 0 ? sharp_steps : flat_steps)[i] == step) return key.fifths > 0 ? 1 : -1;
    return 0;
}

const LevelRules& level_rules(int level) {
    static const std::vector<LevelRules> levels = make_levels();
    return levels[std::size_t(std::clamp(level, lowest_level, highest_level) - 1)];
}

std::vector<std::vector<int>> beam_groups(const std::vector<Event>& events, const Time& time) {
    const int unit = time.beat_ticks();
    std::vector<std::vector<int>> groups;
    std::vector<int> run;
    int run_unit = -1;
    auto close = [&] {
        if (run.size() >= 2) groups.push_back(run);
        run.clear();
    };
    for (int i = 0; i < int(events.size()); ++i) {
        const Event& e = events[std::size_t(i)];
        const bool beamable = !e.rest() && (e.value == Value::eighth || e.value == Value::sixteenth);
        const int u = e.start / unit;
        if (!beamable || (e.start + e.duration - 1) / unit != u) {
            close();
            continue;
        }
        if (u != run_unit) close();
        run.push_back(i);
        run_unit = u;
    }
    close();
    // 4/4: two beats of plain eighth pairs in one half bar share a beam.
    if (time.beats == 4 && time.beat_type == 4) {
        auto plain_pair = [&](const std::vector<int>& g, int beat) {
            return g.size() == 2 && events[std::size_t(g[0])].start == beat * unit &&
                   events[std::size_t(g[0])].value == Value::eighth && !events[std::size_t(g[0])].triplet &&
                   events[std::size_t(g[1])].value == Value::eighth && !events[std::size_t(g[1])].triplet &&
                   events[std::size_t(g[0])].dots == 0;
        };
        for (std::size_t k = 0; k + 1 < groups.size(); ++k) {
            const int beat = events[std::size_t(groups[k][0])].start / unit;
            if ((beat == 0 || beat == 2) && plain_pair(groups[k], beat) && plain_pair(groups[k + 1], beat + 1)) {
                groups[k].insert(groups[k].end(), groups[k + 1].begin(), groups[k + 1].end());
                groups.erase(groups.begin() + long(k) + 1);
            }
        }
    }
    return groups;
}

int ledger_lines(const Pitch& p, Staff staff) { return ledger_count(p.diatonic(), staff); }

int staff_position(const Pitch& p, Staff staff) { return p.diatonic() - (staff == Staff::treble ? 34 : 22); }

Piece generate_piece(const PieceRequest& request) {
    Piece piece;
    piece.level = std::clamp(request.level, lowest_level, highest_level);
    const LevelRules& r = level_rules(piece.level);
    int bars = piece_lengths[0];
    for (int len : piece_lengths)
        if (std::abs(len - request.bars) < std::abs(bars - request.bars)) bars = len;
    piece.seed = request.seed;
    Draw d(request.seed ^ (std::uint64_t(piece.level) << 40) ^ (std::uint64_t(bars) << 48));

    piece.key = r.keys[std::size_t(d.below(int(r.keys.size())))];
    if (request.key) piece.key = member_key(r.keys, *request.key) ? *request.key : r.keys[0];
    piece.time = r.times[std::size_t(d.below(int(r.times.size())))];
    piece.hands = request.hands.value_or(r.default_hands);
    if (piece.level <= 2 && piece.hands == Hands::both) piece.hands = r.default_hands;
    piece.phrase_bars = piece.level <= 2 ? 2 : 4;
    piece.bars.resize(std::size_t(bars));

    const Scale sc{piece.key, piece.key.tonic_step()};
    const Time& t = piece.time;
    const bool two_hands = piece.hands == Hands::both;
    const Staff melody_staff = piece.hands == Hands::left ? Staff::bass : Staff::treble;
    const int mh = int(melody_staff);
    const int phrases = bars / piece.phrase_bars;

    // The harmony, the melody's places and rhythm, and a tune that keeps every rule
    // over them; where no tune can (a tie or a short bar asking too much), another
    // draw of the three.
    std::vector<Window> mel_win, acc_win;
    std::vector<BarSlots> mel;
    std::vector<int> melody;
    auto phrase_of = [&](int bar) { return bar / piece.phrase_bars; };
    auto first_note = [](const BarSlots& s) -> int {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (!s[i].slot.rest) return int(i);
        return -1;
    };
    std::set<int> weak_midi;
    for (int k : request.weak_keys) weak_midi.insert(k + 21);
    for (int attempt = 0; melody.empty(); ++attempt) {
        const bool last_attempt = attempt == 40;
        // Harmony: a chord a bar, half cadences inside the piece, V-I at its end.
        for (int p = 0; p < phrases; ++p) {
            const std::vector<int> ch = phrase_chords(piece.phrase_bars, p == phrases - 1, piece.key, piece.level, d);
            for (int b = 0; b < piece.phrase_bars; ++b)
                piece.bars[std::size_t(p * piece.phrase_bars + b)].chord_degree = ch[std::size_t(b)];
        }

        // Where the hands play, phrase by phrase.
        mel_win.assign(std::size_t(phrases), Window{});
        acc_win.assign(std::size_t(phrases), Window{});
        mel_win[0] = first_window(piece.level, melody_staff, sc, 1000, d);
        if (two_hands) acc_win[0] = first_window(piece.level, Staff::bass, sc, mel_win[0].lo, d);
        for (int p = 1; p < phrases; ++p) {
            mel_win[std::size_t(p)] = mel_win[std::size_t(p - 1)];
            acc_win[std::size_t(p)] = acc_win[std::size_t(p - 1)];
            if (!r.position_shifts) continue;
            const Reach mr = reach_of(piece.level, melody_staff);
            Window m = mel_win[std::size_t(p)];
            const int shift = d.below(7) - 3;
            m.lo = std::clamp(m.lo + shift, mr.extent.lo, mr.extent.hi - mr.size);
            if (!r.shifts_across_middle && melody_staff == Staff::treble) m.lo = std::max(m.lo, 28);
            m.hi = m.lo + mr.size;
            if (two_hands) {
                const Reach ar = reach_of(piece.level, Staff::bass);
                Window a = acc_win[std::size_t(p)];
                a.lo = std::clamp(a.lo + d.below(7) - 3, ar.extent.lo, ar.extent.hi - ar.size);
                if (!r.shifts_across_middle) a.lo = std::min(a.lo, 28 - ar.size);
                while (a.lo + ar.size >= m.lo && a.lo > ar.extent.lo) --a.lo;
                a.hi = a.lo + ar.size;
                if (a.hi >= m.lo) continue;  // keep the last phrase's places
                acc_win[std::size_t(p)] = a;
            }
            mel_win[std::size_t(p)] = m;
        }

        // The melody's rhythm, ties over bar lines where the harmony allows them.
        mel.assign(std::size_t(bars), BarSlots{});
        // The bar before the last leads to the tonic without a rest.
        for (int b = 0; b < bars; ++b)
            mel[std::size_t(b)] = bar_rhythm(r, t, Role::melody, b == 0, b == bars - 1, d, b == bars - 2);
        if (r.ties) {
            for (int b = 0; b + 1 <= bars - 3; ++b) {
                if ((b + 1) % piece.phrase_bars == 0) continue;
                BarSlots& a = mel[std::size_t(b)];
                BarSlots& c = mel[std::size_t(b + 1)];
                if (a.back().slot.rest || c.front().slot.rest || a.back().tied_from_previous) continue;
                const Window w = mel_win[std::size_t(phrase_of(b))];
                std::vector<int> ok = chord_tones_in(sc, piece.bars[std::size_t(b + 1)].chord_degree, w);
                if (first_note(a) == int(a.size()) - 1)
                    std::erase_if(ok, [&](int x) { return !sc.in_chord(x, piece.bars[std::size_t(b)].chord_degree); });
                if (ok.empty() || !d.chance(30)) continue;
                c.front().tied_from_previous = true;
            }
        }

        // The melody's onsets and what each must be.
        std::vector<Onset> onsets;
        for (int b = 0; b < bars; ++b) {
            const BarSlots& s = mel[std::size_t(b)];
            const int chord = piece.bars[std::size_t(b)].chord_degree;
            const Window w = mel_win[std::size_t(phrase_of(b))];
            const int fn = first_note(s);
            for (int i = 0; i < int(s.size()); ++i) {
                if (s[std::size_t(i)].slot.rest) continue;
                if (s[std::size_t(i)].tied_from_previous) {
                    // The tie's first note sounds on into this bar: it belongs to both chords.
                    Onset& o = onsets.back();
                    std::vector<int> ok = chord_tones_in(sc, chord, o.window);
                    if (!o.allowed.empty())
                        std::erase_if(ok, [&](int x) { return !member(o.allowed, x); });
                    o.allowed = ok;
                    continue;
                }
                Onset o{b, w, {}, chord};
                if (i == fn) o.allowed = chord_tones_in(sc, chord, w);
                onsets.push_back(o);
            }
        }
        // The cadence: the last note on the tonic nearest the middle of its window, the
        // one before it a step away.
        {
            Onset& fin = onsets.back();
            int tonic = fin.window.lo;
            for (int c = fin.window.lo; c <= fin.window.hi; ++c)
                if (sc.degree(c) == 0 && (sc.degree(tonic) != 0 ||
                                          std::abs(2 * c - fin.window.lo - fin.window.hi) <
                                              std::abs(2 * tonic - fin.window.lo - fin.window.hi)))
                    tonic = c;
            fin.allowed = {tonic};
            Onset& pen = onsets[onsets.size() - 2];
            std::vector<int> near;
            for (int c : {tonic - 1, tonic + 1})
                if (pen.window.holds(c) && (pen.allowed.empty() || member(pen.allowed, c))) near.push_back(c);
            if (!near.empty()) pen.allowed = near;
        }
        // A few walks, the first that moves mostly by step (else the one nearest it).
        melody.clear();
        int best_balance = -1000;
        for (int attempt = 0; attempt < 12; ++attempt) {
            std::vector<int> m = walk_melody(onsets, sc, r.largest_leap, weak_midi, d, last_attempt);
            if (m.empty()) break;
            int balance = 0;
            for (std::size_t i = 1; i < m.size(); ++i) {
                const int step = std::abs(m[i] - m[i - 1]);
                balance += step == 1 ? 1 : step == 0 ? 0 : -1;
            }
            if (balance > best_balance) best_balance = balance, melody = m;
            if (balance >= 0) break;
        }
        if (best_balance < 0 && !last_attempt) melody.clear();
    }

    // Melody events.
    {
        std::size_t k = 0;
        for (int b = 0; b < bars; ++b) {
            std::vector<Event>& ev = piece.bars[std::size_t(b)].hands[std::size_t(mh)];
            for (std::size_t i = 0; i < mel[std::size_t(b)].size(); ++i) {
                const Slotted& s = mel[std::size_t(b)][i];
                Event e = make_event(s);
                if (!s.slot.rest) {
                    if (s.tied_from_previous) {
                        Event& prev = piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].back();
                        for (Note& n : prev.notes) n.tie = true;
                        for (Note n : prev.notes) e.notes.push_back({n.pitch, Sign::none, false});
                    } else {
                        const int top = melody[k++];
                        std::vector<int> ds{top};
                        // Chords in the right hand: chord notes under the tune on a long downbeat.
                        if (r.right_hand_chords && melody_staff == Staff::treble && two_hands && i == 0 &&
                            s.slot.duration >= ticks_per_quarter && b < bars - 1 && d.chance(40)) {
                            const int chord = piece.bars[std::size_t(b)].chord_degree;
                            const Window w = mel_win[std::size_t(phrase_of(b))];
                            if (sc.in_chord(top, chord)) {
                                const int extra = 1 + d.below(2);
                                for (int c = top - 1; c >= std::max(w.lo, top - 7) && int(ds.size()) <= extra; --c)
                                    if (sc.in_chord(c, chord)) ds.insert(ds.begin(), c);
                            }
                        }
                        for (int x : ds) e.notes.push_back({sc.pitch(x), Sign::none, false});
                    }
                }
                ev.push_back(e);
            }
        }
    }

    // The left hand under the tune.
    if (two_hands) {
        int prev = (acc_win[0].lo + acc_win[0].hi) / 2;
        for (int b = 0; b < bars; ++b) {
            Bar& bar = piece.bars[std::size_t(b)];
            const Window acc = acc_win[std::size_t(phrase_of(b))];
            const bool cadence = b >= bars - 2;
            BarSlots s;
            if (r.left_hand_long_notes || b == bars - 1) {
                s = bar_rhythm(r, t, Role::long_notes, false, false, d);
                if (!cadence && b > 0 && r.rests && d.chance(8)) {
                    s = {{{t.bar_ticks(), Value::whole, 0, false, true}, 0, false, true}};
                }
            } else {
                s = bar_rhythm(r, t, Role::accompaniment, b == 0, false, d);
            }
            for (std::size_t i = 0; i < s.size(); ++i) {
                Event e = make_event(s[i]);
                if (!s[i].slot.rest) {
                    // Below every right-hand note sounding with it (the thumbs may share
                    // middle C, never at once).
                    Window w = acc;
                    for (const Event& up : bar.hands[0])
                        if (!up.rest() && up.start < e.start + e.duration && e.start < up.start + up.duration)
                            w.hi = std::min(w.hi, up.notes.front().pitch.diatonic() - 1);
                    if (w.hi < w.lo + 2) w = acc;
                    const std::vector<int> tones = chord_tones_in(sc, bar.chord_degree, w);
                    int base;
                    if (i == 0 || s[i].start == 0) {
                        base = bass_note(sc, bar.chord_degree, w, prev);
                        if (cadence) {
                            // The roots of V and I, the hand reaching down out of its
                            // position for them where it must.
                            int best = 1000;
                            for (int c = std::min(w.lo, w.hi - 7); c <= w.hi; ++c)
                                if (sc.degree(c) == bar.chord_degree &&
                                    (best == 1000 || (w.holds(c) && !w.holds(best)) ||
                                     (w.holds(c) == w.holds(best) && std::abs(c - prev) < std::abs(best - prev))))
                                    best = c;
                            if (best != 1000) base = best;
                        }
                    } else {
                        std::vector<int> ws;
                        // Broken chords within a sixth; an octave only where nothing nearer fits.
                        for (int c : tones)
                            ws.push_back(c == prev ? 1 : std::abs(c - prev) <= 5 ? 8 - std::abs(c - prev) : 0);
                        if (std::all_of(ws.begin(), ws.end(), [](int w) { return w == 0; })) ws.assign(ws.size(), 1);
                        base = tones.empty() ? prev : tones[std::size_t(d.weighted(ws))];
                    }
                    std::vector<int> ds{base};
                    if (r.left_hand_chords && s[i].slot.duration >= ticks_per_quarter && d.chance(60)) {
                        const int extra = 1 + d.below(2);
                        for (int c = base + 1; c <= std::min(w.hi, base + 7) && int(ds.size()) <= extra; ++c)
                            if (sc.in_chord(c, bar.chord_degree)) ds.push_back(c);
                    }
                    for (int x : ds) e.notes.push_back({sc.pitch(x), Sign::none, false});
                    prev = base;
                }
                bar.hands[1].push_back(e);
            }
        }
    }

    // Slurs over the runs of notes of each phrase, and a dynamic at each phrase's start.
    if (r.slurs_and_dynamics) {
        Dynamic current = Dynamic::none;
        for (int p = 0; p < phrases; ++p) {
            std::vector<Event*> run;
            int run_onsets = 0;
            bool marked = false;
            auto close = [&] {
                if (run_onsets >= 2 && d.chance(70)) {
                    run.front()->slur_start = true;
                    run.back()->slur_stop = true;
                }
                run.clear();
                run_onsets = 0;
            };
            for (int b = p * piece.phrase_bars; b < (p + 1) * piece.phrase_bars; ++b) {
                std::vector<Event>& ev = piece.bars[std::size_t(b)].hands[std::size_t(mh)];
                for (std::size_t i = 0; i < ev.size(); ++i) {
                    Event& e = ev[i];
                    if (e.rest()) { close(); continue; }
                    const bool tied_on = !(i == 0 && b > 0 && !piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].empty() &&
                                           !piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].back().rest() &&
                                           piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].back().notes[0].tie);
                    if (!marked && tied_on) {
                        marked = true;
                        if (p == 0 || d.chance(40)) {
                            static const Dynamic all[] = {Dynamic::p, Dynamic::mf, Dynamic::f};
                            Dynamic next = all[d.below(3)];
                            if (next == current) next = all[(int(next) % 3)];
                            e.dynamic = current = next;
                        }
                    }
                    if (run.empty() && !tied_on) continue;  // a slur starts on a struck note
                    run.push_back(&e);
                    if (tied_on) ++run_onsets;
                }
            }
            close();
        }
    }

    // Accidentals by the bar rule: a sign where the key or the bar so far says otherwise;
    // a note tied over the bar line keeps its sign unwritten.
    for (int b = 0; b < bars; ++b) {
        for (int h = 0; h < 2; ++h) {
            std::map<int, int> state;
            std::vector<Event>& ev = piece.bars[std::size_t(b)].hands[std::size_t(h)];
            for (std::size_t i = 0; i < ev.size(); ++i) {
                for (Note& n : ev[i].notes) {
                    const bool tied_over = i == 0 && b > 0 && !piece.bars[std::size_t(b - 1)].hands[std::size_t(h)].empty() &&
                                           [&] {
                                               for (const Note& m : piece.bars[std::size_t(b - 1)].hands[std::size_t(h)].back().notes)
                                                   if (m.tie && m.pitch == n.pitch) return true;
                                               return false;
                                           }();
                    if (tied_over) continue;
                    const int pos = n.pitch.diatonic();
                    const auto it = state.find(pos);
                    const int current = it != state.end() ? it->second : key_alter(piece.key, n.pitch.step);
                    if (n.pitch.alter != current) {
                        n.shown = sign_of(n.pitch.alter);
                        state[pos] = n.pitch.alter;
                    }
                }
            }
        }
    }
    return piece;
}

}  // namespace cn::music
