// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythm of a graded piece: the cells each hand may use and a bar of them.
#include <algorithm>
#include <vector>

#include "core/graded_piece_parts.h"

namespace cn::music::generator {

namespace {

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

}  // namespace

// The rhythm of one bar of one hand.
BarSlots bar_rhythm(const LevelRules& r, const Time& t, Role role, bool first_bar, bool final_bar, Draw& d,
                    bool no_rests) {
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

}  // namespace cn::music::generator
