// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/graded_piece.h"
#include "core/notation_style.h"
#include "core/piece_layout.h"
#include "core/recording_surface.h"

namespace cn::music {
namespace {

// ---- hand-made bars ------------------------------------------------------------------

// "q" quarter, "e" eighth, "s" sixteenth, "t" triplet eighth, "h" half, "w" whole,
// "Q" dotted quarter, "H" dotted half; a trailing "r" makes it a rest.
std::vector<Event> rhythm(const std::vector<std::string>& values, int midi_step = 6, int octave = 4) {
    // Lays the values end to end: each event starts where the one before ended. Each sounding
    // event gets one note, step 6 at octave 4 by default, the B4 of the stem cases.
    std::vector<Event> out;
    int at = 0;
    for (const std::string& v : values) {
        Event e;
        e.start = at;
        switch (v[0]) {
        case 'w': e.value = Value::whole; break;
        case 'h': e.value = Value::half; break;
        case 'H': e.value = Value::half, e.dots = 1; break;
        case 'q': e.value = Value::quarter; break;
        case 'Q': e.value = Value::quarter, e.dots = 1; break;
        case 'e': e.value = Value::eighth; break;
        case 's': e.value = Value::sixteenth; break;
        case 't': e.value = Value::eighth, e.triplet = true; break;
        }
        e.duration = value_ticks(e.value);
        // A dot adds half the value and a triplet takes two thirds of it, in integer ticks. If a
        // quarter is 12 ticks, a dotted quarter is 18 and a triplet eighth is 6 × 2 / 3 = 4.
        if (e.dots) e.duration += e.duration / 2;
        if (e.triplet) e.duration = e.duration * 2 / 3;
        // Only a second letter 'r' makes a rest, as in "er". Any other suffix is ignored.
        if (v.size() < 2 || v[1] != 'r') e.notes.push_back({{midi_step, 0, octave}});
        at += e.duration;
        out.push_back(e);
    }
    return out;
}

// A one-bar piece for the right hand alone, or for both hands when bass events are given.
Piece one_bar(Time t, std::vector<Event> treble, std::vector<Event> bass = {}) {
    Piece p;
    p.time = t;
    p.hands = bass.empty() ? Hands::right : Hands::both;
    Bar b;
    b.hands[0] = std::move(treble);
    b.hands[1] = std::move(bass);
    p.bars.push_back(b);
    return p;
}

// A note of the given step, octave and alteration, with the sign to print and no tie.
Note note_at(int step, int octave, int alter = 0, Sign shown = Sign::none) { return {{step, alter, octave}, shown, false}; }

// ---- reading a layout -------------------------------------------------------------------

int count(const PieceLayout& l, GlyphRole r, int system = -1) {
    // Counts glyphs of a role in one system or, when system is below zero, in all of them.
    return int(std::count_if(l.glyphs.begin(), l.glyphs.end(),
                             [&](const PlacedGlyph& g) { return g.role == r && (system < 0 || g.system == system); }));
}

int count(const PieceLayout& l, LineRole r) {
    return int(std::count_if(l.lines.begin(), l.lines.end(), [&](const PlacedLine& x) { return x.role == r; }));
}

// Pairs of glyphs of one staff of one system whose ink boxes overlap (by more than
// a hair: heads a third apart touch).
std::vector<std::pair<const PlacedGlyph*, const PlacedGlyph*>> overlaps(const PieceLayout& l) {
    // hair is 2% of a staff space, the slack allowed before two boxes count as overlapping.
    const double hair = l.space * 0.02;
    std::map<std::pair<int, int>, std::vector<const PlacedGlyph*>> by_staff;
    for (const PlacedGlyph& g : l.glyphs)
        if (g.role != GlyphRole::brace) by_staff[{g.system, g.staff}].push_back(&g);
    std::vector<std::pair<const PlacedGlyph*, const PlacedGlyph*>> out;
    for (auto& [key, gs] : by_staff) {
        // Because the glyphs are sorted by left edge, the inner loop can stop at the first glyph
        // that starts right of gs[i]'s right edge less the hair, since every later one starts
        // farther right.
        std::sort(gs.begin(), gs.end(), [](auto* a, auto* b) { return a->left < b->left; });
        for (std::size_t i = 0; i < gs.size(); ++i)
            for (std::size_t j = i + 1; j < gs.size() && gs[j]->left < gs[i]->right - hair; ++j)
                if (gs[j]->top < gs[i]->bottom - hair && gs[i]->top < gs[j]->bottom - hair) out.push_back({gs[i], gs[j]});
    }
    return out;
}

const char* role_name(GlyphRole r) {
    // The array is indexed by the enum's value, so the names must keep GlyphRole's declaration
    // order.
    static const char* names[] = {"brace", "clef", "key sign", "time digit", "head", "accidental",
                                  "dot", "rest", "flag", "dynamic", "tuplet"};
    return names[int(r)];
}

// ---- tables ----------------------------------------------------------------------------

TEST(PieceLayout, StemsPointByTheNotesPlaceOrTheirChordsFarthestNote) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        Staff staff;
        bool up;
    };
    const Case cases[] = {
        {"B4 on the middle line: down", {note_at(6, 4)}, Staff::treble, false},
        {"A4 below it: up", {note_at(5, 4)}, Staff::treble, true},
        {"C5 above it: down", {note_at(0, 5)}, Staff::treble, false},
        {"middle C: up", {note_at(0, 4)}, Staff::treble, true},
        {"D3 on the bass's middle line: down", {note_at(1, 3)}, Staff::bass, false},
        {"G2 low in the bass: up", {note_at(4, 2)}, Staff::bass, true},
        {"C4-E4-G4: up", {note_at(0, 4), note_at(2, 4), note_at(4, 4)}, Staff::treble, true},
        {"G4-D5: the D farther: down", {note_at(4, 4), note_at(1, 5)}, Staff::treble, false},
        {"E4-F5 equally far: down", {note_at(2, 4), note_at(3, 5)}, Staff::treble, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two halves are used because they have stems. Both carry the case's notes.
        std::vector<Event> ev = rhythm({"h", "h"});
        ev[0].notes = c.notes;
        ev[1].notes = c.notes;
        // A bass case puts a whole note in the treble and the case's notes in the bass.
        Piece p = c.staff == Staff::treble ? one_bar({4, 4}, ev) : one_bar({4, 4}, rhythm({"w"}), ev);
        const PieceLayout l = lay_out_piece(p, 800, 10);
        for (const PlacedEvent& e : l.events) {
            if (e.staff != c.staff) continue;
            ASSERT_TRUE(e.has_stem);
            EXPECT_EQ(e.stem_up, c.up);
            // The stem stands at the head's right going up, at its left going down,
            // and is three and a half spaces long at least.
            EXPECT_EQ(e.stem_x > e.x, c.up);
            // The length is measured from the head at the far end from the stem tip. For an up
            // stem that is the last head_y, the lowest; for a down stem it is the first, the
            // highest.
            const double far = c.up ? e.head_y.back() - e.stem_end_y : e.stem_end_y - e.head_y.front();
            EXPECT_GE(far, 3.5 * l.space - 1e-9);
        }
    }
}

TEST(PieceLayout, BeamsGroupByTheBeat) {
    struct Case {
        Time time;
        std::vector<std::string> values;
        std::vector<std::vector<int>> groups;
    };
    // groups index into the values. Beats bound the groups, a group never crosses the middle of a
    // 4/4 bar, and a rest ends a group. In 6/8 each dotted-quarter beat of three eighths forms a
    // group. In 3/4 "Q e e e" the dotted quarter leaves the eighth that ends beat two alone, so
    // only the pair on beat three is beamed.
    const Case cases[] = {
        {{2, 4}, {"e", "e", "e", "e"}, {{0, 1}, {2, 3}}},
        {{2, 4}, {"s", "s", "s", "s", "e", "e"}, {{0, 1, 2, 3}, {4, 5}}},
        {{3, 4}, {"e", "e", "e", "e", "e", "e"}, {{0, 1}, {2, 3}, {4, 5}}},
        {{3, 4}, {"Q", "e", "e", "e"}, {{2, 3}}},
        {{4, 4}, {"e", "e", "e", "e", "e", "e", "e", "e"}, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {{4, 4}, {"q", "e", "e", "e", "e", "q"}, {{1, 2}, {3, 4}}},  // never over the bar's middle
        {{4, 4}, {"e", "e", "q", "e", "er", "e", "e"}, {{0, 1}, {5, 6}}},
        {{4, 4}, {"t", "t", "t", "e", "e", "h"}, {{0, 1, 2}, {3, 4}}},
        {{4, 4}, {"e", "s", "s", "e", "e", "h"}, {{0, 1, 2}, {3, 4}}},
        {{6, 8}, {"e", "e", "e", "e", "e", "e"}, {{0, 1, 2}, {3, 4, 5}}},
        {{6, 8}, {"q", "e", "e", "e", "e"}, {{2, 3, 4}}},
        {{6, 8}, {"s", "s", "e", "e", "Q"}, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.time.beats) + "/" + std::to_string(c.time.beat_type);
        for (const std::string& v : c.values) what += " " + v;
        SCOPED_TRACE(what);
        const std::vector<Event> ev = rhythm(c.values);
        // The grouping itself is checked before its engraving.
        ASSERT_EQ(beam_groups(ev, c.time), c.groups);
        // The engraving: a beam for each group (a second one over the sixteenths),
        // the group's stems one way, no flag on a beamed note.
        const PieceLayout l = lay_out_piece(one_bar(c.time, ev), 900, 10);
        int beams = 0;
        for (const auto& g : c.groups) {
            // Every group gets a beam, and a second one when any of its notes is a sixteenth.
            beams += 1;
            bool sixteenths = false;
            for (int k : g) sixteenths = sixteenths || ev[std::size_t(k)].value == Value::sixteenth;
            beams += sixteenths ? 1 : 0;
            // A group's stems all point the way its first one does.
            for (int k : g) EXPECT_EQ(l.events[std::size_t(k)].stem_up, l.events[std::size_t(g[0])].stem_up);
        }
        EXPECT_EQ(count(l, LineRole::beam), beams);
        int flagged = 0;
        for (std::size_t k = 0; k < ev.size(); ++k) {
            bool beamed = false;
            for (const auto& g : c.groups) beamed = beamed || std::count(g.begin(), g.end(), int(k));
            // Flags are expected on unbeamed eighths and sixteenths that sound.
            flagged += !beamed && !ev[k].rest() && (ev[k].value == Value::eighth || ev[k].value == Value::sixteenth);
        }
        // A flag may be a glyph or drawn as lines, and four flag lines count as one flag.
        EXPECT_EQ(count(l, GlyphRole::flag) + count(l, LineRole::flag) / 4, flagged);
        // Only the case that starts with triplets gets a tuplet mark, and exactly one.
        EXPECT_EQ(count(l, GlyphRole::tuplet), ev[0].triplet ? 1 : 0);
        // A beamed stem ends on its beam: every stem end lies on the line through the
        // first and last.
        for (const auto& g : c.groups) {
            const PlacedEvent& a = l.events[std::size_t(g.front())];
            const PlacedEvent& z = l.events[std::size_t(g.back())];
            for (int k : g) {
                const PlacedEvent& e = l.events[std::size_t(k)];
                // t is the stem's fraction of the way from the first stem to the last, 0.5
                // halfway. The stem end must lie at that point on the straight line between the
                // outer stem ends.
                const double t = (e.stem_x - a.stem_x) / (z.stem_x - a.stem_x);
                EXPECT_NEAR(e.stem_end_y, a.stem_end_y + (z.stem_end_y - a.stem_end_y) * t, 1e-6);
            }
            EXPECT_LE(std::abs(z.stem_end_y - a.stem_end_y), l.space + 1e-9);  // slope at most a space
        }
    }
}

TEST(PieceLayout, SpacingGrowsWithDurationAndBothStavesShareTheirColumns) {
    // 4/4: eighth, eighth, quarter, half in the right hand; half, half in the left.
    const Piece p = one_bar({4, 4}, rhythm({"e", "e", "q", "h"}), rhythm({"h", "h"}, 1, 3));
    const PieceLayout l = lay_out_piece(p, 2000, 10);  // wide: the last system is not stretched
    std::map<int, std::vector<double>> x_at;
    // Events are gathered by tick across both staves, and events sounding at one tick must share
    // one x.
    for (const PlacedEvent& e : l.events) x_at[e.tick].push_back(e.x);
    for (const auto& [tick, xs] : x_at)
        for (double x : xs) EXPECT_DOUBLE_EQ(x, xs.front()) << tick;  // one vertical line
    std::vector<double> cols;
    for (const auto& [tick, xs] : x_at) cols.push_back(xs.front());
    // The right hand starts at ticks 0, 6, 12 and 24 and the left at 0 and 24, which gives four
    // columns.
    ASSERT_EQ(cols.size(), 4u);
    // Each gap is the room of the value sounding there: the first follows an eighth, and the last,
    // from 12 to 24, follows the quarter.
    const double eighth = cols[1] - cols[0], quarter = cols[3] - cols[2];
    // The columns at 0 and 6 are an eighth apart, 6 and 12 too, 12 and 24 a quarter.
    EXPECT_NEAR(cols[2] - cols[1], eighth, 1e-9);
    // Doubling a length adds one and a half spaces.
    EXPECT_NEAR(quarter - eighth, 1.5 * l.space, 1e-9);
    // The half note at 24 gets more room before the bar line than the quarter did.
    EXPECT_GT(l.systems[0].bar_lines[0] - cols[3], quarter);  // the half note's room
}

TEST(PieceLayout, SignsStandInColumnsLeftOfTheirHeadsAndDotsInSpaces) {
    // A chord C#4 E#4 G#4 B#4: four sharps a third apart need columns.
    std::vector<Event> ev = rhythm({"Q", "e", "h"});
    ev[0].notes = {note_at(0, 4, 1, Sign::sharp), note_at(2, 4, 1, Sign::sharp), note_at(4, 4, 1, Sign::sharp),
                   note_at(6, 4, 1, Sign::sharp)};
    ev[2].notes = {note_at(3, 5, 0, Sign::natural)};  // F5 on the top line: its dot goes up a space
    ev[2].dots = 0;
    const PieceLayout l = lay_out_piece(one_bar({4, 4}, ev), 900, 10);
    // Nothing may collide, even with four sharps stacked a third apart.
    EXPECT_TRUE(overlaps(l).empty());
    std::set<double> columns;
    for (const PlacedGlyph& g : l.glyphs)
        if (g.role == GlyphRole::accidental) {
            // A column is keyed by its right edge rounded to thousandths, so tiny floating-point
            // differences do not split one column.
            columns.insert(std::round(g.right * 1000));
            // Signs that stand left of the chord must end more than a head's half width left of
            // its x, which keeps them clear of the heads.
            if (g.right < l.events[0].x) {
                EXPECT_LT(g.right, l.events[0].x - head_half_width(false, symbol_em(l.space)));
            }
        }
    // Four sharps on the chord plus the natural on F5.
    EXPECT_EQ(count(l, GlyphRole::accidental), 5);
    EXPECT_GE(columns.size(), 3u);  // at least two columns for the chord, one for the F
    // The dotted chord: one dot per space, each right of the heads and in a space.
    const double top = l.systems[0].staff_top[0];
    int dots = 0;
    for (const PlacedGlyph& g : l.glyphs)
        if (g.role == GlyphRole::dot) {
            ++dots;
            // The dot's height in half spaces below the top line. An odd count puts it in a space.
            const double steps = (g.y - top) / (l.space / 2);
            EXPECT_NEAR(std::fmod(std::abs(steps), 2.0), 1.0, 1e-9);  // between two lines
            EXPECT_GT(g.left, l.events[0].x);
        }
    // All four chord heads sit on lines, so each dot moves into a space of its own, four dots in
    // all.
    EXPECT_EQ(dots, 4);
}

TEST(PieceLayout, WholeBarRestIsCentredAndRestsStandOnTheirLines) {
    Piece p = one_bar({3, 4}, rhythm({"h", "q"}), {});
    // one_bar saw no bass events and chose the right hand alone, so both hands are set here.
    p.hands = Hands::both;
    Event r;
    // 36 ticks fill the 3/4 bar, and the rest keeps a whole-note value although the bar is 3/4.
    r.duration = 36;
    r.value = Value::whole;
    r.whole_bar_rest = true;
    p.bars[0].hands[1] = {r};
    const PieceLayout l = lay_out_piece(p, 900, 10);
    const PlacedSystem& s = l.systems[0];
    int rests = 0;
    for (const PlacedGlyph& g : l.glyphs)
        if (g.role == GlyphRole::rest) {
            ++rests;
            EXPECT_EQ(g.staff, 1);
            EXPECT_NEAR(g.top, s.staff_top[1] + l.space, 1e-9);  // hangs from the fourth line
            EXPECT_NEAR(g.x, (s.music_left + s.bar_lines[0]) / 2, 1e-9);  // the middle of its bar
        }
    // Only the bass staff holds a rest.
    EXPECT_EQ(rests, 1);
}

// ---- generated pieces -----------------------------------------------------------------------

TEST(PieceLayout, GeneratedPiecesEngraveWithoutCollisions) {
    // A thousand seeds per level, each laid out at three widths with a space of 9. Only the count
    // of bad layouts and the first fault are reported.
    constexpr int pieces_per_level = 1000;
    const double widths[] = {700, 1100, 1900};
    for (int level = lowest_level; level <= highest_level; ++level) {
        int bad = 0;
        std::string first_bad;
        for (int seed = 0; seed < pieces_per_level; ++seed) {
            PieceRequest q;
            q.level = level;
            q.seed = std::uint32_t(seed);
            q.bars = piece_lengths[std::size_t(seed) % piece_lengths.size()];
            const Piece p = generate_piece(q);
            for (const double width : widths) {
                const PieceLayout l = lay_out_piece(p, width, 9);
                std::string fault;
                const auto o = overlaps(l);
                // The first overlapping pair names the fault, and any later check that fails
                // replaces it.
                if (!o.empty())
                    fault = std::string(role_name(o[0].first->role)) + " on " + role_name(o[0].second->role) + " in system " +
                            std::to_string(o[0].first->system + 1);
                // Systems of whole bars, in order, within the width; the bars of both
                // staves line up; every event placed once.
                int next_bar = 0;
                for (const PlacedSystem& s : l.systems) {
                    // Each system must continue where the last one ended and hold at least one
                    // bar.
                    if (s.first_bar != next_bar || s.last_bar < s.first_bar) fault = "systems skip bars";
                    next_bar = s.last_bar + 1;
                    if (s.right > l.width + 1e-6) fault = "a system wider than the width";
                    // A system has one bar line per bar.
                    if (int(s.bar_lines.size()) != s.last_bar - s.first_bar + 1) fault = "bar lines";
                }
                if (next_bar != int(p.bars.size())) fault = "bars missing";
                std::size_t events = 0;
                for (const Bar& b : p.bars) events += b.hands[0].size() + b.hands[1].size();
                if (l.events.size() != events) fault = "events missing";
                // Maps each tick to the system and x of the first event placed there. Whole-bar
                // rests sit centred in their bar, off the columns, so they are skipped.
                std::map<int, std::pair<int, double>> column;  // tick -> system, x
                for (const PlacedEvent& e : l.events) {
                    const Event& ev = p.bars[std::size_t(e.bar)].hands[std::size_t(e.staff)][std::size_t(e.event)];
                    if (ev.whole_bar_rest) continue;
                    auto [it, fresh] = column.insert({e.tick, {e.system, e.x}});
                    // Every later event at that tick must stand at the same x.
                    if (!fresh && std::abs(it->second.second - e.x) > 1e-9) fault = "staves not aligned";
                }
                std::pair<int, double> before{-1, 0};
                for (const auto& [tick, at] : column) {
                    // The map runs in tick order, so within one system x must rise strictly. A new
                    // system starts the comparison over.
                    if (at.first == before.first && at.second <= before.second) fault = "notes out of order";
                    before = at;
                }
                // Header: clef and key on every system, time on the first only.
                for (int s = 0; s < int(l.systems.size()); ++s) {
                    const int staves = p.hands == Hands::both ? 2 : 1;
                    if (count(l, GlyphRole::clef, s) != staves) fault = "clefs";
                    // Each staff shows one key sign per sharp or flat.
                    if (count(l, GlyphRole::key_sign, s) != staves * std::abs(p.key.fifths)) fault = "key signature";
                    if ((count(l, GlyphRole::time_digit, s) > 0) != (s == 0)) fault = "time signature";
                }
                // bad++ == 0 keeps the description of the first bad layout only.
                if (!fault.empty() && bad++ == 0)
                    first_bad = fault + " (seed " + std::to_string(seed) + ", width " + std::to_string(int(width)) + ")";
            }
        }
        EXPECT_EQ(bad, 0) << "level " << level << ": " << first_bad;
    }
}

TEST(PieceLayout, SystemsShareTheBarsEvenly) {
    // Bars of one width: as many systems as a full line needs, the bars shared out
    // evenly (never seven and one), every system stretched to the width.
    Piece p = one_bar({2, 4}, rhythm({"q", "q"}));
    // Eight identical bars of two quarters.
    for (int i = 1; i < 8; ++i) p.bars.push_back(p.bars.front());
    const PieceLayout one_line = lay_out_piece(p, 5000, 10);
    ASSERT_EQ(one_line.systems.size(), 1u);
    // A bar's width on one unstretched line, the unit for the widths below.
    const double bar_width = one_line.systems[0].bar_lines[1] - one_line.systems[0].bar_lines[0];
    // The first system, with the time signature, may hold one bar fewer.
    struct Case { double bars_on_a_line; std::vector<int> sizes; };
    // With room for 7.5 bars, eight do not fit, so there are two systems of four rather than seven
    // and one. 3.5 gives 2, 3, 3, with the first system short because of its time signature. 8.5
    // fits all eight bars on one line.
    const Case cases[] = {{7.5, {4, 4}}, {5.5, {4, 4}}, {3.5, {2, 3, 3}}, {8.5, {8}}};
    for (const Case& c : cases) {
        // music_left covers the system's header, so the width leaves room for that many bars after
        // it.
        const double width = one_line.systems[0].music_left + c.bars_on_a_line * bar_width;
        const PieceLayout l = lay_out_piece(p, width, 10);
        std::vector<int> sizes;
        for (const PlacedSystem& s : l.systems) sizes.push_back(s.last_bar - s.first_bar + 1);
        EXPECT_EQ(sizes, c.sizes) << c.bars_on_a_line;
        // With more than one system each is stretched, so its last bar line lies within a pixel of
        // its right edge.
        if (l.systems.size() > 1)
            for (const PlacedSystem& s : l.systems) EXPECT_NEAR(s.bar_lines.back(), s.right, 1.0) << c.bars_on_a_line;
    }
}

TEST(PieceLayout, NarrowWidthsShrinkTheMusicToOneBarASystem) {
    PieceRequest q;
    q.level = 8;
    q.seed = 3;
    q.bars = 8;
    const Piece p = generate_piece(q);
    // Ever narrower widths, down to zero and a negative one.
    for (double width : {400.0, 120.0, 30.0, 0.0, -5.0}) {
        SCOPED_TRACE(width);
        const PieceLayout l = lay_out_piece(p, width, 10);
        EXPECT_TRUE(overlaps(l).empty());
        if (width <= 120) {
            // At 120 or less the staff space shrinks below the 10 asked for, and each bar gets its
            // own system.
            EXPECT_LT(l.space, 10.0);
            EXPECT_EQ(l.systems.size(), p.bars.size());
        }
        // l.width may exceed a width of zero or below, so systems are checked against the larger
        // of the two.
        for (const PlacedSystem& s : l.systems) EXPECT_LE(s.right, std::max(width, l.width) + 1e-6);
        // The layout keeps a positive height even then.
        EXPECT_GT(l.height, 0);
    }
    // Bar numbers start every system after the first.
    const PieceLayout l = lay_out_piece(p, 120, 10);
    // One bar number per system after the first, giving that system's first bar counted from 1.
    ASSERT_EQ(l.texts.size(), l.systems.size() - 1);
    for (const PlacedText& t : l.texts) EXPECT_EQ(t.text, std::to_string(l.systems[std::size_t(t.system)].first_bar + 1));
}

TEST(PieceLayout, DrawsOnASurfaceWithOrWithoutTheMusicFont) {
    PieceRequest q;
    q.level = 6;
    q.seed = 12;
    q.bars = 8;
    const PieceLayout l = lay_out_piece(generate_piece(q), 1000, 9);
    // A recording surface, whose glyph and line records are compared with the layout.
    RecordingSurface s(1100, 800);
    s.set_scale(0, 0, 1100, 800);
    // The offsets 20 and 30 shift every glyph by exactly that much.
    draw_piece_layout(s, l, 20, 30);
    const auto glyphs = s.glyphs();
    ASSERT_EQ(glyphs.size(), l.glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_DOUBLE_EQ(glyphs[i].x1, l.glyphs[i].x + 20);
        EXPECT_DOUBLE_EQ(glyphs[i].y1, l.glyphs[i].y + 30);
        // Each glyph draws its own UTF-8 text, in layout order.
        EXPECT_EQ(glyphs[i].text, l.glyphs[i].glyph->utf8);
    }
    // Drawing may add lines of its own but drops none of the layout's.
    EXPECT_GE(s.lines().size(), l.lines.size());
    RecordingSurface plain(1100, 800);
    // With music symbols off no glyph is drawn, and the lines stay the same as with them.
    plain.music_symbols = false;
    draw_piece_layout(plain, l);
    EXPECT_TRUE(plain.glyphs().empty());
    EXPECT_EQ(plain.lines().size(), s.lines().size());
}

}  // namespace
}  // namespace cn::music
