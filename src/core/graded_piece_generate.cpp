// SPDX-License-Identifier: GPL-3.0-or-later
// A graded piece from its request: the harmony, the tune and its rhythm, the left
// hand under it, slurs and dynamics, and the accidentals by the bar rule.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "core/graded_piece_parts.h"

namespace cn::music {

using namespace generator;

namespace {

bool member_key(const std::vector<Key>& v, const Key& k) { return std::find(v.begin(), v.end(), k) != v.end(); }

Sign sign_of(int alter) {
    if (alter > 0) return Sign::sharp;
    if (alter < 0) return Sign::flat;
    return Sign::natural;
}

}  // namespace

// Builds the piece in a fixed order: level and length, key, time and hands, then repeated attempts
// at harmony, hand windows, rhythm and tune until a tune is found, then the events of both hands,
// slurs and dynamics, and last the accidentals, which need every note and tie in place.
Piece generate_piece(const PieceRequest& request) {
    Piece piece;
    piece.level = std::clamp(request.level, lowest_level, highest_level);
    const LevelRules& r = level_rules(piece.level);
    // The nearest allowed length, with ties going to the shorter one because the test is strict: a
    // request of 6 stays at 4, and a request of 10 becomes 8.
    int bars = piece_lengths[0];
    for (int len : piece_lengths)
        if (std::abs(len - request.bars) < std::abs(bars - request.bars)) bars = len;
    piece.seed = request.seed;
    // Level and length are mixed into bits well above the 32-bit seed, so one seed gives a
    // different piece at each level and length.
    Draw d(request.seed ^ (std::uint64_t(piece.level) << 40) ^ (std::uint64_t(bars) << 48));

    // A key is drawn even when one is requested, so the calls on the draw that follow are the same
    // either way.
    piece.key = r.keys[std::size_t(d.below(int(r.keys.size())))];
    // A requested key that the level lacks falls back to the level's first key, not to the drawn
    // one.
    if (request.key) piece.key = member_key(r.keys, *request.key) ? *request.key : r.keys[0];
    piece.time = r.times[std::size_t(d.below(int(r.times.size())))];
    piece.hands = request.hands.value_or(r.default_hands);
    // Levels 1 and 2 never play hands together; a request for both falls back to the level's own
    // hands.
    if (piece.level <= 2 && piece.hands == Hands::both) piece.hands = r.default_hands;
    // Every allowed length is a multiple of 4, so the phrases divide the piece evenly; 12 bars at
    // level 3 make 3 phrases of 4.
    piece.phrase_bars = piece.level <= 2 ? 2 : 4;
    piece.bars.resize(std::size_t(bars));

    const Scale sc{piece.key, piece.key.tonic_step()};
    const Time& t = piece.time;
    const bool two_hands = piece.hands == Hands::both;
    // The tune is on the bass staff only for left-hand pieces; with both hands it is in the treble
    // and the left hand accompanies.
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
    // Index of the bar's first struck slot, or -1 when every slot is a rest.
    auto first_note = [](const BarSlots& s) -> int {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (!s[i].slot.rest) return int(i);
        return -1;
    };
    std::set<int> weak_midi;
    // Piano keys count from A0, which is MIDI note 21; key 39 becomes 60, middle C.
    for (int k : request.weak_keys) weak_midi.insert(k + 21);
    // Attempt 40 passes force to walk_melody and skips the step-balance test, so the loop ends
    // there at the latest once a tune has onsets.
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
        // A ceiling of 1000 leaves the tune's window uncapped; the left hand's first window must
        // stay below the tune's lowest place.
        mel_win[0] = first_window(piece.level, melody_staff, sc, 1000, d);
        if (two_hands) acc_win[0] = first_window(piece.level, Staff::bass, sc, mel_win[0].lo, d);
        for (int p = 1; p < phrases; ++p) {
            mel_win[std::size_t(p)] = mel_win[std::size_t(p - 1)];
            acc_win[std::size_t(p)] = acc_win[std::size_t(p - 1)];
            if (!r.position_shifts) continue;
            const Reach mr = reach_of(piece.level, melody_staff);
            Window m = mel_win[std::size_t(p)];
            const int shift = d.below(7) - 3;
            // The shifted window is clamped so that a window of the reach's size stays inside the
            // reach's extent; for level 5 treble (28..40, size 7), lo stays in 28..33.
            m.lo = std::clamp(m.lo + shift, mr.extent.lo, mr.extent.hi - mr.size);
            // 28 is middle C in diatonic steps (4 * 7 + 0), so without crossing a treble tune
            // never starts its window below it.
            if (!r.shifts_across_middle && melody_staff == Staff::treble) m.lo = std::max(m.lo, 28);
            m.hi = m.lo + mr.size;
            if (two_hands) {
                const Reach ar = reach_of(piece.level, Staff::bass);
                Window a = acc_win[std::size_t(p)];
                a.lo = std::clamp(a.lo + d.below(7) - 3, ar.extent.lo, ar.extent.hi - ar.size);
                // Without crossing, the left window's top is at most middle C, the only place the
                // thumbs may share.
                if (!r.shifts_across_middle) a.lo = std::min(a.lo, 28 - ar.size);
                while (a.lo + ar.size >= m.lo && a.lo > ar.extent.lo) --a.lo;
                a.hi = a.lo + ar.size;
                // If the hands still overlap, the continue also skips the tune's new window, so
                // both hands keep the previous phrase's places.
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
            // The tie is made into bar b + 1, which is never one of the last two bars; in 8 bars,
            // b runs to 4, so bars 6 and 7 stay untied for the cadence.
            for (int b = 0; b + 1 <= bars - 3; ++b) {
                // No tie leaves a phrase's last bar for the next phrase.
                if ((b + 1) % piece.phrase_bars == 0) continue;
                BarSlots& a = mel[std::size_t(b)];
                BarSlots& c = mel[std::size_t(b + 1)];
                if (a.back().slot.rest || c.front().slot.rest || a.back().tied_from_previous) continue;
                const Window w = mel_win[std::size_t(phrase_of(b))];
                std::vector<int> ok = chord_tones_in(sc, piece.bars[std::size_t(b + 1)].chord_degree, w);
                // When the held note is bar b's only struck note, it is also that bar's
                // constrained first note, so it must fit both chords.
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
                // A tied note makes no onset of its own; it narrows the previous onset to the
                // tones of this bar's chord as well.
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
                // Only the bar's first struck note must be a chord tone; an empty allowed list
                // lets the walk choose any place in the window.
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
            // If neither neighbour of the tonic fits, the note before the last keeps its earlier
            // constraint.
            if (!near.empty()) pen.allowed = near;
        }
        // A few walks, the first that moves mostly by step (else the one nearest it).
        melody.clear();
        int best_balance = -1000;
        // This counter is separate from the outer attempt; each walk is scored on its own.
        for (int attempt = 0; attempt < 12; ++attempt) {
            std::vector<int> m = walk_melody(onsets, sc, r.largest_leap, weak_midi, d, last_attempt);
            // An empty walk means no starting pitch could satisfy the rules; the best earlier
            // walk, if any, is kept.
            if (m.empty()) break;
            int balance = 0;
            for (std::size_t i = 1; i < m.size(); ++i) {
                const int step = std::abs(m[i] - m[i - 1]);
                // Steps score +1, repeats 0 and larger moves -1; moves of 1, 1, 2 and 0 give 1,
                // which is accepted at once.
                balance += step == 1 ? 1 : step == 0 ? 0 : -1;
            }
            if (balance > best_balance) best_balance = balance, melody = m;
            if (balance >= 0) break;
        }
        // A walk that is mostly leaps discards the whole attempt: harmony, windows and rhythm are
        // drawn again.
        if (best_balance < 0 && !last_attempt) melody.clear();
    }

    // Melody events.
    {
        // k walks the tune in onset order; tied slots use no pitch, just as they added no onset,
        // so the two stay in step.
        std::size_t k = 0;
        for (int b = 0; b < bars; ++b) {
            std::vector<Event>& ev = piece.bars[std::size_t(b)].hands[std::size_t(mh)];
            for (std::size_t i = 0; i < mel[std::size_t(b)].size(); ++i) {
                const Slotted& s = mel[std::size_t(b)][i];
                Event e = make_event(s);
                if (!s.slot.rest) {
                    if (s.tied_from_previous) {
                        // The continuation copies every head of the previous event, chord notes
                        // included, and marks each of them tied.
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
                                // Chord tones are added downward, within an octave below the tune
                                // and no lower than the window, and each is inserted at the front
                                // to keep the notes lowest first.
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
        // The first bass choice is measured from the middle of the left hand's first window.
        int prev = (acc_win[0].lo + acc_win[0].hi) / 2;
        for (int b = 0; b < bars; ++b) {
            Bar& bar = piece.bars[std::size_t(b)];
            const Window acc = acc_win[std::size_t(phrase_of(b))];
            const bool cadence = b >= bars - 2;
            BarSlots s;
            if (r.left_hand_long_notes || b == bars - 1) {
                s = bar_rhythm(r, t, Role::long_notes, false, false, d);
                // A whole-bar rest is possible only where the level allows rests, never in the
                // first bar or the two cadence bars.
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
                    // If the limit leaves fewer than three places, the full window is used; the
                    // hands may then meet.
                    if (w.hi < w.lo + 2) w = acc;
                    const std::vector<int> tones = chord_tones_in(sc, bar.chord_degree, w);
                    int base;
                    if (i == 0 || s[i].start == 0) {
                        // bass_note picks the root nearest the previous bass, else the third, else
                        // the fifth.
                        base = bass_note(sc, bar.chord_degree, w, prev);
                        if (cadence) {
                            // The roots of V and I, the hand reaching down out of its
                            // position for them where it must.
                            int best = 1000;
                            // The search reaches down so that at least an octave is searched,
                            // preferring a root inside the window and then the one nearest the
                            // previous bass; 1000 marks that none has been found yet.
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
                        // Left-hand chord tones are stacked upward from the bass, within an octave
                        // and the window's top.
                        for (int c = base + 1; c <= std::min(w.hi, base + 7) && int(ds.size()) <= extra; ++c)
                            if (sc.in_chord(c, bar.chord_degree)) ds.push_back(c);
                    }
                    for (int x : ds) e.notes.push_back({sc.pitch(x), Sign::none, false});
                    // prev follows the lowest left-hand note, so the next choice is measured from
                    // the bass line and not from the chord notes above it.
                    prev = base;
                }
                bar.hands[1].push_back(e);
            }
        }
    }

    // Slurs over the runs of notes of each phrase, and a dynamic at each phrase's start.
    if (r.slurs_and_dynamics) {
        // current lasts across phrases, so a new marking always differs from the one in force.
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
                    // tied_on is false only for a bar's first event continuing the previous bar's
                    // tie; it is true for every struck note.
                    const bool tied_on = !(i == 0 && b > 0 && !piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].empty() &&
                                           !piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].back().rest() &&
                                           piece.bars[std::size_t(b - 1)].hands[std::size_t(mh)].back().notes[0].tie);
                    if (!marked && tied_on) {
                        marked = true;
                        // The first phrase always gets a dynamic on its first struck note; later
                        // phrases get one only sometimes.
                        if (p == 0 || d.chance(40)) {
                            static const Dynamic all[] = {Dynamic::p, Dynamic::mf, Dynamic::f};
                            Dynamic next = all[d.below(3)];
                            // A repeat moves to the next marking in turn: p (1) becomes all[1],
                            // mf; mf becomes f; and f (3) becomes all[0], p.
                            if (next == current) next = all[(int(next) % 3)];
                            e.dynamic = current = next;
                        }
                    }
                    if (run.empty() && !tied_on) continue;  // a slur starts on a struck note
                    run.push_back(&e);
                    // Tied continuations can extend a run but do not count toward the two struck
                    // notes a slur needs.
                    if (tied_on) ++run_onsets;
                }
            }
            // Each run is closed at the end of its phrase, so no slur crosses into the next
            // phrase.
            close();
        }
    }

    // Accidentals by the bar rule: a sign where the key or the bar so far says otherwise;
    // a note tied over the bar line keeps its sign unwritten.
    for (int b = 0; b < bars; ++b) {
        for (int h = 0; h < 2; ++h) {
            // The written alterations are keyed by diatonic place, octave included, and start
            // afresh for each bar and each staff.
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
                    // A note carried over by a tie gets no sign and leaves the bar's state
                    // unchanged.
                    if (tied_over) continue;
                    const int pos = n.pitch.diatonic();
                    const auto it = state.find(pos);
                    const int current = it != state.end() ? it->second : key_alter(piece.key, n.pitch.step);
                    // In G major, an F natural differs from the signature's sharp, so it gets a
                    // natural and is recorded; a later F natural in that octave of the same bar
                    // needs no sign, but an F sharp then needs one.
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
