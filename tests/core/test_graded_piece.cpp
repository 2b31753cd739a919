// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "core/graded_piece.h"

namespace cn::music {
namespace {

// Seeds looked at per level by the property tests.
constexpr int seeds_per_level = 10000;

// Level 1, seed 7, 4 bars: MIDI note / ticks of each event.
constexpr const char* level_one_seed_seven = "60/24 62/12 64/12 62/12 64/12 62/12 64/12 62/12 65/12 64/12 62/12 60/48 ";

// Always returns a value in [0, b) for a positive b, even for a negative a, which plain % does
// not: floor_mod(-3, 7) gives -3 % 7 = -3, then (-3 + 7) % 7 = 4.
int floor_mod(int a, int b) { return ((a % b) + b) % b; }

// Scale degree (0 = tonic) of a written pitch in a key.
int degree_of(const Pitch& p, const Key& k) { return floor_mod(p.step - k.tonic_step(), 7); }

// True when the pitch's degree is the root, third or fifth of the triad built on degree root. In C
// major with root 4, a D has degree 1, and floor_mod(1 - 4, 7) = 4 makes it the fifth. Only the
// step is compared, so the alteration is not checked here.
bool chord_note(const Pitch& p, const Key& k, int root) {
    const int x = floor_mod(degree_of(p, k) - root, 7);
    return x == 0 || x == 2 || x == 4;
}

// The bar count cycles through piece_lengths by seed, so consecutive seeds cover every length;
// hands, key and weak keys keep their defaults.
PieceRequest request_for(int level, std::uint32_t seed) {
    PieceRequest q;
    q.level = level;
    q.seed = seed;
    q.bars = piece_lengths[seed % piece_lengths.size()];
    return q;
}

// Every note of one hand in order, with its bar.
struct Played {
    int bar;
    // Points into the Piece passed to events_of, so that Piece must outlive the returned list.
    const Event* event;
};
// Bars in order, then each bar's events in order, so the list is the hand's whole line across bar
// lines; hands is indexed by the Staff's numeric value.
std::vector<Played> events_of(const Piece& p, Staff s) {
    std::vector<Played> out;
    for (std::size_t b = 0; b < p.bars.size(); ++b)
        for (const Event& e : p.bars[b].hands[std::size_t(s)]) out.push_back({int(b), &e});
    return out;
}

// A left-hand-only piece carries its tune on the bass staff; both-hands and right-hand pieces
// carry it on the treble.
Staff melody_staff(const Piece& p) { return p.hands == Hands::left ? Staff::bass : Staff::treble; }

// The written form of a value: what a level may use.
using Written = std::tuple<Value, int, bool, bool>;  // value, dots, triplet, rest

std::set<Written> allowed_values(int level, const Time& t) {
    const LevelRules& r = level_rules(level);
    std::set<Written> s{{Value::whole, 0, false, false}, {Value::half, 0, false, false},
                        {Value::quarter, 0, false, false}};
    if (r.rests) {
        s.insert({Value::half, 0, false, true});
        s.insert({Value::quarter, 0, false, true});
        s.insert({Value::whole, 0, false, true});  // whole-bar rests only, checked apart
    }
    if (r.dotted_half) s.insert({Value::half, 1, false, false});
    if (r.eighths) {
        s.insert({Value::eighth, 0, false, false});
        s.insert({Value::quarter, 1, false, false});
    }
    if (r.eighth_rests) s.insert({Value::eighth, 0, false, true});
    if (t.compound()) s.insert({Value::quarter, 1, false, true});
    if (r.sixteenths) s.insert({Value::sixteenth, 0, false, false});
    if (r.triplets) s.insert({Value::eighth, 0, true, false});
    return s;
}

// Reads a bar's signs as a player does: the key, then each sign until the bar
// line, on its own line or space of its own staff; a note tied over the bar line
// keeps the pitch it had.
void check_accidentals(const Piece& p, Staff s, std::vector<std::string>& faults) {
    // Carry the previous bar's tied notes into the next bar; only the pitch in held is compared,
    // and with a tied chord only the last tied note is kept.
    const Pitch* tied_from = nullptr;
    Pitch held{};
    for (std::size_t b = 0; b < p.bars.size(); ++b) {
        // Signs last to the end of the bar only, keyed by diatonic position, so a sign on one line
        // or space does not affect the same letter in another octave.
        std::map<int, int> signs;
        const auto& ev = p.bars[b].hands[std::size_t(s)];
        for (std::size_t i = 0; i < ev.size(); ++i) {
            for (const Note& n : ev[i].notes) {
                // Only the first event of a bar can continue a tie, and only at the same pitch. It
                // is skipped before touching signs, so its carried alteration does not change how
                // later notes in the bar read.
                const bool continued = tied_from && i == 0 && n.pitch == held;
                if (continued) {
                    if (n.shown != Sign::none) faults.push_back("a tied note repeats its sign in bar " + std::to_string(b + 1));
                    continue;
                }
                const int pos = n.pitch.diatonic();
                // A sign already written earlier in the bar wins over the key signature.
                int alter = signs.count(pos) ? signs[pos] : key_alter(p.key, n.pitch.step);
                if (n.shown != Sign::none) {
                    // A natural maps to 0. A sign equal to what the note would read anyway is a
                    // fault: a shown sharp on F in G major, where the key already gives +1.
                    const int written = n.shown == Sign::sharp ? 1 : n.shown == Sign::flat ? -1 : 0;
                    if (written == alter) faults.push_back("a sign that says nothing in bar " + std::to_string(b + 1));
                    alter = written;
                    signs[pos] = alter;
                }
                // After any sign is applied, what the player reads must be the pitch's actual
                // alteration.
                if (alter != n.pitch.alter) faults.push_back("a note reads wrong in bar " + std::to_string(b + 1));
            }
        }
        // Reset every bar so a tie carries over only one bar line, and only from the bar's last
        // event when it is not a rest.
        tied_from = nullptr;
        if (!ev.empty() && !ev.back().rest())
            for (const Note& n : ev.back().notes)
                if (n.tie) tied_from = &n.pitch, held = n.pitch;
    }
}

// Every rule a piece of its level keeps; the faults found, empty when none.
std::vector<std::string> faults_of(const Piece& p) {
    std::vector<std::string> f;
    const LevelRules& r = level_rules(p.level);
    auto fault = [&](std::string what) { f.push_back(std::move(what)); };
    if (std::find(r.keys.begin(), r.keys.end(), p.key) == r.keys.end()) fault("key " + p.key.name());
    if (std::find(r.times.begin(), r.times.end(), p.time) == r.times.end()) fault("time");
    // Each phrase is 2 or 4 bars, and the piece must be made of whole phrases.
    if (p.phrase_bars != 2 && p.phrase_bars != 4) fault("phrase length");
    if (p.bars.size() % std::size_t(p.phrase_bars) != 0) fault("bars not in whole phrases");
    const std::set<Written> values = allowed_values(p.level, p.time);
    const int bar_ticks = p.time.bar_ticks();

    for (Staff s : {Staff::treble, Staff::bass}) {
        for (std::size_t b = 0; b < p.bars.size(); ++b) {
            const auto& ev = p.bars[b].hands[std::size_t(s)];
            // A staff the piece does not have must be empty in every bar.
            if (!p.has_staff(s)) {
                if (!ev.empty()) fault("notes on a staff the piece does not have");
                continue;
            }
            // Running tick count: each event must start where the previous one ended, beginning at
            // 0.
            int at = 0;
            for (const Event& e : ev) {
                if (e.start != at) fault("a gap or overlap in bar " + std::to_string(b + 1));
                // Ticks derived from the written form: a dot adds half, then a triplet takes two
                // thirds; a 12-tick value dotted is 18, and as a triplet it is 8.
                int d = value_ticks(e.value);
                if (e.dots) d += d / 2;
                if (e.triplet) d = d * 2 / 3;
                // A whole-bar rest is exempt from the value check, but it must be a rest that
                // starts the bar and fills it.
                if (e.whole_bar_rest) {
                    if (!e.rest() || e.start != 0 || e.duration != bar_ticks) fault("whole-bar rest");
                } else if (d != e.duration) {
                    fault("duration does not match its value");
                }
                if (!values.count({e.value, e.dots, e.triplet, e.rest()})) fault("a value the level does not have");
                if (e.rest() && e.value == Value::whole && !e.whole_bar_rest) fault("a whole rest inside a bar");
                if ((e.slur_start || e.slur_stop || e.dynamic != Dynamic::none) && !r.slurs_and_dynamics)
                    fault("slur or dynamic below its level");
                if (e.notes.size() > 1) {
                    const bool may = s == Staff::bass ? r.left_hand_chords : r.right_hand_chords;
                    if (!may) fault("a chord below its level");
                }
                for (std::size_t k = 0; k < e.notes.size(); ++k) {
                    const Note& n = e.notes[k];
                    // Chord notes must rise strictly by diatonic position, which also rules out
                    // two notes on one line or space.
                    if (k > 0 && !(e.notes[k - 1].pitch.diatonic() < n.pitch.diatonic())) fault("chord not lowest first");
                    if (ledger_lines(n.pitch, s) > r.ledger_lines) fault("too many ledger lines");
                    if (n.tie && !r.ties) fault("a tie below its level");
                    // Notes keep the key signature; the only exception is degree 6 raised by one
                    // in a minor key (G# in A minor).
                    if (n.pitch.alter != key_alter(p.key, n.pitch.step) &&
                        !(p.key.minor && degree_of(n.pitch, p.key) == 6 && n.pitch.alter == key_alter(p.key, n.pitch.step) + 1))
                        fault("a note outside the key");
                    // In two-hand pieces every left-hand note, not only the first, belongs to the
                    // bar's chord.
                    if (s == Staff::bass && p.hands == Hands::both && !chord_note(n.pitch, p.key, p.bars[b].chord_degree))
                        fault("left hand off the harmony in bar " + std::to_string(b + 1));
                }
                at += e.duration;
            }
            if (at != bar_ticks) fault("bar " + std::to_string(b + 1) + " does not add up");
        }
        // Sign faults are appended to f directly, once per staff the piece has.
        if (p.has_staff(s)) check_accidentals(p, s, f);
    }

    // Ranges: levels 1 and 2 in the C position, then the level's ledger lines; the
    // left hand always below the right.
    for (const Played& x : events_of(p, Staff::treble))
        for (const Note& n : x.event->notes) {
            // Levels 1 and 2 keep the right hand within MIDI 60 to 67, and the left within 48 to
            // 55 below.
            if (p.level <= 2 && (n.pitch.midi() < 60 || n.pitch.midi() > 67)) fault("right hand out of the C position");
            if (p.level <= 6 && p.hands == Hands::both && n.pitch.diatonic() < 28) fault("right hand below middle C");
        }
    for (const Played& x : events_of(p, Staff::bass))
        for (const Note& n : x.event->notes) {
            if (p.level <= 2 && (n.pitch.midi() < 48 || n.pitch.midi() > 55)) fault("left hand out of the C position");
            if (p.level <= 6 && n.pitch.diatonic() > 28) fault("left hand above middle C");
        }
    if (p.hands == Hands::both)
        for (std::size_t b = 0; b < p.bars.size(); ++b)
            for (const Event& l : p.bars[b].hands[1])
                for (const Event& rr : p.bars[b].hands[0]) {
                    if (l.rest() || rr.rest()) continue;
                    // Two sounding events overlap in time when each starts before the other ends;
                    // with chords lowest first, the left's top note must stay below the right's
                    // lowest.
                    if (l.start < rr.start + rr.duration && rr.start < l.start + l.duration &&
                        l.notes.back().pitch.midi() >= rr.notes.front().pitch.midi())
                        fault("the hands cross in bar " + std::to_string(b + 1));
                }

    // The tune: starts on a note of the tonic chord, moves mostly by step, leaps
    // within the level and a leap of a fourth or more turned back by a step.
    const Staff ms = melody_staff(p);
    // One pitch per struck note, the chord's top note taken as the tune; a note tied over adds no
    // new pitch, and ties are followed across bar lines.
    std::vector<Pitch> tune;
    std::vector<int> tune_bar;
    bool continued = false;
    for (const Played& x : events_of(p, ms)) {
        if (x.event->rest()) continue;
        if (!continued) {
            tune.push_back(x.event->notes.back().pitch);
            tune_bar.push_back(x.bar);
        }
        continued = x.event->notes.back().tie;
    }
    // Return early: the leap and cadence checks below read tune[size - 2].
    if (tune.size() < 2) {
        fault("a tune of fewer than two notes");
        return f;
    }
    if (!chord_note(tune.front(), p.key, 0)) fault("does not start on a note of the tonic chord");
    if (events_of(p, ms).front().event->rest()) fault("starts with a rest");
    int steps = 0, others = 0;
    for (std::size_t i = 1; i < tune.size(); ++i) {
        // Distance in diatonic steps: 1 is a step, 0 a repeat counted neither way.
        const int m = tune[i].diatonic() - tune[i - 1].diatonic();
        if (std::abs(m) == 1) ++steps;
        else if (m != 0) ++others;
        if (std::abs(m) > r.largest_leap) fault("a leap beyond the level");
        // Three diatonic steps is a fourth; the next move must be one step the other way, so C4 up
        // to F4 must go on to E4. A leap into the last note is not checked.
        if (std::abs(m) >= 3 && i + 1 < tune.size()) {
            const int back = tune[i + 1].diatonic() - tune[i].diatonic();
            if (back != (m > 0 ? -1 : 1)) fault("a leap not turned back by a step");
        }
    }
    if (steps < others) fault("more leaps than steps");
    // Each bar's first struck note (or a note tied into it) belongs to its chord.
    for (std::size_t b = 0; b < p.bars.size(); ++b)
        for (const Event& e : p.bars[b].hands[std::size_t(ms)])
            if (!e.rest()) {
                // Only the bar's first struck event counts, a note tied in from the bar before
                // included.
                if (!chord_note(e.notes.back().pitch, p.key, p.bars[b].chord_degree))
                    fault("bar " + std::to_string(b + 1) + " begins off its chord");
                break;
            }

    // The cadence: V then I; the tune ends on the tonic, reached by a step; the
    // bass goes from the dominant to the tonic.
    const std::size_t n = p.bars.size();
    // Degree 4 is V and 0 is I; the piece has at least two bars here.
    if (p.bars[n - 2].chord_degree != 4 || p.bars[n - 1].chord_degree != 0) fault("no V-I at the end");
    // Checks the last bar of each phrase but the final one, which the V-I check covers: with 8
    // bars in 4-bar phrases, only bar 4 must be on V.
    for (std::size_t ph = std::size_t(p.phrase_bars); ph < n; ph += std::size_t(p.phrase_bars))
        if (p.bars[ph - 1].chord_degree != 4) fault("a phrase that does not end on V");
    const auto& last = p.bars[n - 1].hands[std::size_t(ms)];
    // The first event of the last bar must be the tonic with the tonic's own alteration, so a key
    // such as F# minor needs the sharp.
    if (last.empty() || last.front().rest() || degree_of(last.front().notes.back().pitch, p.key) != 0 ||
        last.front().notes.back().pitch.alter != p.key.tonic_alter())
        fault("does not end on the tonic");
    for (std::size_t i = 1; i < last.size(); ++i)
        if (!last[i].rest()) fault("notes after the final tonic");
    if (std::abs(tune.back().diatonic() - tune[tune.size() - 2].diatonic()) != 1) fault("the last note not reached by a step");
    if (p.hands == Hands::both) {
        const auto& bass_end = p.bars[n - 1].hands[1];
        const auto& bass_pen = p.bars[n - 2].hands[1];
        // The bass is read by its lowest note, notes[0].
        if (bass_end.empty() || bass_end[0].rest() || degree_of(bass_end[0].notes[0].pitch, p.key) != 0)
            fault("the bass does not end on the tonic");
        if (bass_pen.empty() || bass_pen[0].rest() || degree_of(bass_pen[0].notes[0].pitch, p.key) != 4)
            fault("the bass has no dominant before the end");
    }
    // Level 3: one held note a bar in the left hand.
    if (r.left_hand_long_notes && p.hands == Hands::both)
        for (const Bar& b : p.bars)
            if (b.hands[1].size() != 1) fault("the left hand moves at level 3");
    return f;
}

// One test instance per level, the level being the parameter.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, PiecesKeepEveryRuleOfTheirLevel) {
    const int level = GetParam();
    std::map<std::string, int> faults;
    std::map<std::string, int> first_seed;
    std::set<std::string> keys_seen;
    std::set<std::pair<int, int>> times_seen;
    for (int seed = 0; seed < seeds_per_level; ++seed) {
        PieceRequest q = request_for(level, std::uint32_t(seed));
        // At level 3 and up one seed in ten is one-handed: seeds 9, 29, 49 … right, seeds 19, 39,
        // 59 … left.
        if (level >= 3 && seed % 10 == 9) q.hands = seed % 20 == 9 ? Hands::right : Hands::left;
        const Piece p = generate_piece(q);
        // ASSERT stops this level at once, since the checks below assume the requested length.
        ASSERT_EQ(int(p.bars.size()), q.bars);
        keys_seen.insert(p.key.name());
        times_seen.insert({p.time.beats, p.time.beat_type});
        for (const std::string& what : faults_of(p)) {
            // Counts each fault text and keeps the first seed that showed it, so a failure can be
            // reproduced.
            if (faults[what]++ == 0) first_seed[what] = seed;
        }
    }
    for (const auto& [what, count] : faults)
        ADD_FAILURE() << what << ": " << count << " pieces, the first with seed " << first_seed[what];
    // Over many seeds every key and time of the level turns up.
    EXPECT_EQ(keys_seen.size(), level_rules(level).keys.size());
    EXPECT_EQ(times_seen.size(), level_rules(level).times.size());
}

// The range's end is exclusive, hence the + 1; the name generator gives instance names such as
// Level3.
INSTANTIATE_TEST_SUITE_P(GradedPiece, EveryLevel, ::testing::Range(lowest_level, highest_level + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(GradedPiece, OneSeedOnePieceAndSeedsDiffer) {
    for (int level = lowest_level; level <= highest_level; ++level) {
        SCOPED_TRACE(level);
        const PieceRequest q = request_for(level, 4242);
        // The same request must give an equal Piece.
        EXPECT_EQ(generate_piece(q), generate_piece(q));
        std::set<std::vector<int>> tunes;
        for (std::uint32_t seed = 0; seed < 50; ++seed) {
            std::vector<int> tune;
            const Piece p = generate_piece(request_for(level, seed * 4));
            for (const Played& x : events_of(p, Staff::treble))
                tune.push_back(x.event->rest() ? -1 : x.event->notes.back().pitch.midi() * 1000 + x.event->duration);
            tunes.insert(tune);
        }
        EXPECT_GE(tunes.size(), level == 2 ? 1u : 45u);
    }
    // A fixed piece, so a change of the generator that changes every sheet a
    // teacher printed shows here: level 1, seed 7, 4 bars.
    PieceRequest q;
    q.level = 1;
    q.bars = 4;
    q.seed = 7;
    const Piece p = generate_piece(q);
    std::string written;
    for (const Played& x : events_of(p, Staff::treble))
        written += std::to_string(x.event->notes.empty() ? 0 : x.event->notes[0].pitch.midi()) + "/" +
                   std::to_string(x.event->duration) + " ";
    EXPECT_EQ(written, std::string(level_one_seed_seven));
}

TEST(GradedPiece, RequestsOutOfRangeAreBroughtIn) {
    struct Case {
        int level, bars;
        std::optional<Key> key;
        int want_level, want_bars;
        std::optional<Key> want_key;
    };
    // Levels clamp to 1..8, bar counts to 4..16 in whole phrases (5 to 4, 11 to 12), and a key
    // outside the level falls back to Key{0, false}.
    const Case cases[] = {
        {0, 8, {}, 1, 8, {}},
        {-5, 8, {}, 1, 8, {}},
        {9, 8, {}, 8, 8, {}},
        {3, 0, {}, 3, 4, {}},
        {3, 5, {}, 3, 4, {}},
        {3, 11, {}, 3, 12, {}},
        {3, 1000, {}, 3, 16, {}},
        {3, 8, Key{1, false}, 3, 8, Key{1, false}},
        {3, 8, Key{-4, false}, 3, 8, Key{0, false}},  // Ab major is not a level-3 key
        {8, 8, Key{4, true}, 8, 8, Key{4, true}},
    };
    for (const Case& c : cases) {
        PieceRequest q;
        q.level = c.level;
        q.bars = c.bars;
        q.key = c.key;
        q.seed = 99;
        const Piece p = generate_piece(q);
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.bars));
        EXPECT_EQ(p.level, c.want_level);
        EXPECT_EQ(int(p.bars.size()), c.want_bars);
        if (c.want_key) {
            EXPECT_EQ(p.key, *c.want_key);
        }
        // Each adjusted request must still give a piece without faults.
        EXPECT_TRUE(faults_of(p).empty());
    }
    // Any seed is a seed: the largest one too.
    PieceRequest q = request_for(8, 0xFFFFFFFFu);
    EXPECT_TRUE(faults_of(generate_piece(q)).empty());
}

TEST(GradedPiece, WeakNotesComeMoreOften) {
    // The right hand's F4 and A4 (keys 44 and 48) at level 5, in C major.
    const std::set<int> weak{44, 48};
    auto share = [&](bool with_weak) {
        int hits = 0, all = 0;
        for (std::uint32_t seed = 0; seed < 400; ++seed) {
            PieceRequest q = request_for(5, seed);
            q.key = Key{0, false};
            // Weak keys are given as piano key numbers, MIDI − 21: 44 and 48 are MIDI 65 and 69.
            if (with_weak) q.weak_keys = {44, 48};
            const Piece p = generate_piece(q);
            EXPECT_TRUE(faults_of(p).empty());
            for (const Played& x : events_of(p, Staff::treble))
                for (const Note& n : x.event->notes) {
                    ++all;
                    hits += weak.count(n.pitch.midi() - 21) ? 1 : 0;
                }
        }
        return double(hits) / all;
    };
    const double plain = share(false), weighted = share(true);
    // The weighted share of those notes over 400 seeds must beat the plain one by 30 percent.
    EXPECT_GT(weighted, plain * 1.3) << plain << " " << weighted;
}

TEST(GradedPiece, KeysAndLedgerLines) {
    struct KeyCase {
        Key key;
        const char* name;
    };
    const KeyCase keys[] = {{{0, false}, "C major"},  {{-2, false}, "Bb major"}, {{3, true}, "F# minor"},
                            {{-4, true}, "F minor"},  {{4, true}, "C# minor"},   {{-3, false}, "Eb major"}};
    for (const KeyCase& k : keys) EXPECT_EQ(k.key.name(), k.name);
    struct LedgerCase {
        Pitch p;
        Staff s;
        int lines;
    };
    // The cases read Pitch as step, alteration, octave: {0, 0, 4} takes one ledger line on either
    // staff, and {3, 0, 4} none on the treble.
    const LedgerCase ledgers[] = {
        {{0, 0, 4}, Staff::treble, 1}, {{6, 0, 3}, Staff::treble, 1}, {{5, 0, 3}, Staff::treble, 2},
        {{3, 0, 3}, Staff::treble, 3}, {{5, 0, 5}, Staff::treble, 1}, {{0, 0, 6}, Staff::treble, 2},
        {{2, 0, 6}, Staff::treble, 3}, {{3, 0, 4}, Staff::treble, 0}, {{0, 0, 4}, Staff::bass, 1},
        {{2, 0, 2}, Staff::bass, 1},   {{5, 0, 1}, Staff::bass, 3},   {{3, 0, 2}, Staff::bass, 0},
    };
    for (const LedgerCase& c : ledgers) EXPECT_EQ(ledger_lines(c.p, c.s), c.lines) << c.p.midi();
}

}  // namespace
}  // namespace cn::music
