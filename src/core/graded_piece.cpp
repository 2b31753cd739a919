// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/graded_piece.h"

#include <algorithm>
#include <cstdlib>

#include "core/graded_piece_parts.h"

namespace cn::music {

using namespace generator;

namespace {

constexpr int natural_semitone[7] = {0, 2, 4, 5, 7, 9, 11};
// key_alter reads only the first |fifths| entries of one table, so a key with n sharps or flats
// alters just those steps.
constexpr int sharp_steps[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
constexpr int flat_steps[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F

// ---- levels ------------------------------------------------------------------------
Key major(int f) { return Key{f, false}; }
Key minor(int f) { return Key{f, true}; }

// Each level starts as a copy of the one before, keeping its options unless set again, as level 4
// does for left_hand_long_notes; entry 0 is level 1.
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

int ledger_count(int d, Staff staff) {
    // Counted from the staff's reference note, positions up to ±5 need no ledger, 6 and 7 one, 8
    // and 9 two; e.g. -8 gives (8 - 4) / 2 = 2.
    const int pos = d - (staff == Staff::treble ? 34 : 22);
    if (pos >= 6) return (pos - 4) / 2;
    if (pos <= -6) return (-pos - 4) / 2;
    return 0;
}

}  // namespace

// floor_mod keeps any step on a letter; e.g. step 0, octave 4, no alteration gives 12 * 5 + 0 =
// 60.
int Pitch::midi() const { return 12 * (octave + 1) + natural_semitone[floor_mod(step, 7)] + alter; }

int value_ticks(Value v) {
    switch (v) {
    case Value::whole: return ticks_per_whole;
    case Value::half: return ticks_per_whole / 2;
    case Value::quarter: return ticks_per_quarter;
    case Value::eighth: return ticks_per_quarter / 2;
    case Value::sixteenth: return ticks_per_quarter / 4;
    }
    // Reached only by a value outside the enumerators, which counts as a quarter.
    return ticks_per_quarter;
}

int Key::tonic_step() const {
    // A fifth up is four diatonic steps and the relative minor five steps above its major; e.g.
    // fifths 2 gives 1, D; minor with fifths 0 gives 5, A.
    const int major_step = floor_mod(fifths * 4, 7);
    return minor ? floor_mod(major_step + 5, 7) : major_step;
}

// The tonic takes the key's own alteration; e.g. fifths -2 gives step 6 with a flat, so name()
// reads "Bb major".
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
    // At most seven entries are read; e.g. fifths 3 sharpens steps 3, 0 and 4, F, C and G.
    for (int i = 0; i < std::min(std::abs(key.fifths), 7); ++i)
        if ((key.fifths > 0 ? sharp_steps : flat_steps)[i] == step) return key.fifths > 0 ? 1 : -1;
    return 0;
}

const LevelRules& level_rules(int level) {
    static const std::vector<LevelRules> levels = make_levels();
    // Out-of-range levels take the nearest end; level L reads entry L - 1.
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
        // A rest, a longer value or a note crossing a beat boundary ends the run; only runs of two
        // or more become groups.
        const bool beamable = !e.rest() && (e.value == Value::eighth || e.value == Value::sixteenth);
        const int u = e.start / unit;
        // The last tick is start + duration - 1, so a note ending exactly on the next beat stays
        // in its own beat.
        if (!beamable || (e.start + e.duration - 1) / unit != u) {
            close();
            continue;
        }
        // A new beat closes the run, so notes of neighbouring beats share a group only through the
        // 4/4 merge.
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
        // Joins a pair on beat 0 with one on beat 1, or 2 with 3, into a group of four; after the
        // erase, k moves past the merged group.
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
}  // namespace cn::music
