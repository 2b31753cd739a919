// SPDX-License-Identifier: GPL-3.0-or-later
// The placing of a laid-out piece: the systems, their staves, clefs, signatures
// and bar lines, every head, stem, beam, flag, rest and sign, then the ties and
// slurs, all scaled to the line spacing.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/piece_layout_engraver.h"

namespace cn::music::engraving {

namespace {

// Staff positions of the key signature's signs on the treble staff (the bass's are
// two lower).
constexpr int sharp_places[7] = {4, 1, 5, 2, -1, 3, 0};
constexpr int flat_places[7] = {0, 3, -1, 2, -2, 1, -3};

}  // namespace

// Places each system in line spacings against its own staff's top line at y = 0, measures the ink
// above and below each staff, then shifts everything to the staff tops it picks and stacks the
// systems downward with 2.5 between them. Curves come after every system stands, since they read
// final system positions, and scaling to `space_` comes last because every step before works in
// line spacings.
PieceLayout Engraver::place() {
    PieceLayout out;
    out.space = space_;
    out.grand_staff = grand_;
    out.width = width_;
    double y_top = 0;
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        const auto [first, last] = systems_[si];
        const int sys = int(si);
        const bool first_system = si == 0;
        const bool last_system = si + 1 == systems_.size();
        // Stretch the bars to the width. The systems share the bars evenly, so the
        // last is stretched too; a piece on one short line keeps its natural spacing.
        const double start = left_ + header_width(first_system);
        double natural = 0, leads = 0;
        for (int b = first; b <= last; ++b) natural += plans_[std::size_t(b)].width, leads += plans_[std::size_t(b)].lead;
        const double room = width_ - start;
        // Only the part of each bar after its lead is stretched, and the leads are taken out of
        // both sides. Example: room 100, leads 6, natural 60 gives (100 − 6) / (60 − 6) ≈ 1.74.
        // The 1e-9 floor keeps a system made only of leads from dividing by zero.
        double factor = (room - leads) / std::max(natural - leads, 1e-9);
        // A piece on one system that fills less than 70% of the room keeps its natural spacing:
        // natural 50 in room 100 gives factor 1.
        if (last_system && systems_.size() == 1 && natural < room * 0.7) factor = 1.0;
        // Bars are never drawn narrower than their natural width.
        factor = std::max(factor, 1.0);

        // Everything is first placed against its own staff's top line (y = 0).
        std::vector<PlacedGlyph> gl;
        std::vector<PlacedLine> ln;
        std::vector<PlacedEvent> evs;
        PlacedSystem ps;
        ps.first_bar = first;
        ps.last_bar = last;
        ps.left = left_;
        ps.music_left = start;
        // Records each glyph with its ink box at placement, so the dynamics and the staff extents
        // below can test collisions against what is already placed.
        auto glyph = [&](const MusicGlyph* g, double x, double y, double em, GlyphRole role, int staff) {
            PlacedGlyph pg;
            pg.glyph = g;
            pg.x = x;
            pg.y = y;
            pg.em = em;
            pg.role = role;
            pg.system = sys;
            pg.staff = staff;
            const Box b = box_of(g, x, y, em);
            pg.left = b.left;
            pg.top = b.top;
            pg.right = b.right;
            pg.bottom = b.bottom;
            gl.push_back(pg);
        };
        auto line = [&](double x1, double y1, double x2, double y2, double t, LineRole role, int staff) {
            ln.push_back({x1, y1, x2, y2, t, role, sys, staff});
        };

        // Clefs, key and time.
        for (int h : staves_) {
            // With one staff every hand maps to staff 0, while `bass` still follows the hand, so a
            // lone left hand gets a bass clef on staff 0.
            const int st = staff_of_hand(h);
            const bool bass = h == 1;
            // y counts spaces down from the top line (lines at 0 to 4), so the treble clef sits on
            // the second line from the bottom and the bass clef on the second from the top.
            glyph(bass ? &glyphs::bass_clef : &glyphs::treble_clef, left_ + 0.8, bass ? 1.0 : 3.0,
                  clef_em(1.0, bass), GlyphRole::clef, st);
            double x = left_ + 0.8 + 2.2 + 0.7;
            const int signs = std::abs(p_.key.fifths);
            for (int k = 0; k < signs; ++k) {
                // Sign k of the key uses entry k of the table; the bass staff shifts every sign
                // two positions lower.
                const int place = (p_.key.fifths > 0 ? sharp_places : flat_places)[k] - (bass ? 2 : 0);
                // The sign is drawn at x plus its width, the same right-edge origin the
                // accidentals use, so each sign's ink starts near x.
                glyph(p_.key.fifths > 0 ? &glyphs::sharp : &glyphs::flat, x + sign_width, y_of(place), sign_size,
                      GlyphRole::key_sign, st);
                x += sign_width + 0.25;
            }
            // The extra gap after the key applies only when there are signs, so a key with no
            // sharps or flats adds no width.
            if (signs) x += 0.5;
            // Only the first system shows the time signature.
            if (first_system) {
                const double cx = x + 0.9;
                const std::string top = std::to_string(p_.time.beats), bottom = std::to_string(p_.time.beat_type);
                // Each number is centred on cx, with digits 1.4 apart. Example: "12" starts at cx
                // − 0.7, so its digits sit at cx − 0.7 and cx + 0.7; the top number is placed at y
                // 1.0 and the bottom at 3.0.
                for (auto [text, y] : {std::pair{top, 1.0}, std::pair{bottom, 3.0}}) {
                    const double w = 1.4;
                    double dx = cx - w * (double(text.size()) - 1) / 2;
                    for (char c : text) {
                        glyph(glyphs::digit(c), dx, y, digit_em, GlyphRole::time_digit, st);
                        dx += w;
                    }
                }
            }
        }

        // The bars.
        double x = start;
        // Maps an event to its index in `evs`. Pointers into `evs` are taken only after a bar's
        // events are all pushed, because a later push_back may move the vector.
        std::map<const Event*, std::size_t> event_index;
        for (int b = first; b <= last; ++b) {
            const BarPlan& plan = plans_[std::size_t(b)];
            const double bar_start = x;
            // Keeps the lead at its natural width and stretches the rest: lead 2, width 12, factor
            // 1.5 gives 2 + 10 × 1.5 = 17.
            const double width = plan.lead + (plan.width - plan.lead) * factor;
            const double bar_end = bar_start + width;
            // Column x is mapped the same way, so columns stay in step with the stretched bar
            // width.
            auto col_x = [&](int c) { return bar_start + plan.lead + (plan.columns[std::size_t(c)].x - plan.lead) * factor; };
            for (const Info& in : info_[std::size_t(b)]) {
                const int st = staff_of_hand(in.staff);
                const Event& e = *in.e;
                PlacedEvent pe;
                pe.bar = b;
                pe.staff = Staff(in.staff);
                pe.event = in.index;
                // Piece tick is bar index times ticks per bar plus the event's start within its
                // bar.
                pe.tick = b * p_.time.bar_ticks() + e.start;
                pe.system = sys;
                // A whole-bar rest is centred in its bar rather than on its column.
                pe.x = e.whole_bar_rest ? (bar_start + bar_end) / 2 : col_x(in.column);
                // Rests get no heads, so their `head_y` stays empty; the slur code and curve code
                // later skip events on that test.
                if (e.rest()) {
                    glyph(rest_glyph(e), pe.x, rest_y(e), rest_em_of(e), GlyphRole::rest, st);
                    if (e.dots) glyph(&dot_glyph, pe.x + in.half + 0.45, 1.5, head_em, GlyphRole::dot, st);
                    event_index[&e] = evs.size();
                    evs.push_back(pe);
                    continue;
                }
                const MusicGlyph* head = e.value == Value::whole ? &glyphs::whole_head
                                         : e.value == Value::half ? &glyphs::void_head
                                                                  : &glyphs::black_head;
                // A set, so chord notes whose dots land in the same space share one dot.
                std::set<int> dots;
                for (std::size_t k = 0; k < in.pos.size(); ++k) {
                    const double y = y_of(in.pos[k]);
                    pe.head_y.push_back(y);
                    glyph(head, pe.x, y, head_em, GlyphRole::head, st);
                    if (in.sign_col[k] >= 0) {
                        // Sign column 0 is nearest the head; each further column moves one sign
                        // width plus a gap to the left.
                        const double right = pe.x - in.half - sign_gap - in.sign_col[k] * (sign_width + sign_gap);
                        glyph(sign_glyph(e.notes[k].shown), right, y, sign_size, GlyphRole::accidental, st);
                    }
                    // A note on a line (even position) has its dot raised to the space above:
                    // position 0 gets 1, −2 gets −1. A note in a space (odd position, including
                    // negative ones, where % gives −1) keeps its own.
                    if (e.dots) dots.insert(in.pos[k] % 2 == 0 ? in.pos[k] + 1 : in.pos[k]);
                    // Ledger lines.
                    for (int lp = 6; lp <= in.pos[k]; lp += 2)
                        line(pe.x - in.half - ledger_reach, y_of(lp), pe.x + in.half + ledger_reach, y_of(lp),
                             ledger_line_thickness, LineRole::ledger, st);
                    for (int lp = -6; lp >= in.pos[k]; lp -= 2)
                        line(pe.x - in.half - ledger_reach, y_of(lp), pe.x + in.half + ledger_reach, y_of(lp),
                             ledger_line_thickness, LineRole::ledger, st);
                }
                // All dots share one x to the right of the widest head, whatever their position.
                for (int dp : dots) glyph(&dot_glyph, pe.x + in.half + 0.45 + 0.25, y_of(dp), head_em, GlyphRole::dot, st);
                if (in.stemmed) {
                    pe.has_stem = true;
                    pe.stem_up = in.stem_up;
                    // `head_y` is lowest note first and y grows downward, so back() is the highest
                    // head and front() the lowest.
                    const double top_head = pe.head_y.back(), low_head = pe.head_y.front();
                    // A sixteenth's flag needs a longer stem, so its stem gets half a space more.
                    const double extra = in.flags == 2 ? 0.5 : 0.0;
                    if (in.stem_up) {
                        pe.stem_x = pe.x + in.half - stem_thickness / 2;
                        // Stems reach at least the middle line (y 2): a head at position −8 (y 6)
                        // gives 6 − 3.5 = 2.5, and min lifts that to 2.0.
                        pe.stem_end_y = std::min(top_head - stem_length - extra, 2.0);
                    } else {
                        // A stem down sits at the head's left edge, inset by half the stem's
                        // thickness.
                        pe.stem_x = pe.x - in.half + stem_thickness / 2;
                        pe.stem_end_y = std::max(low_head + stem_length + extra, 2.0);
                    }
                }
                event_index[&e] = evs.size();
                evs.push_back(pe);
            }
            // Beams, then stems and flags.
            std::map<int, std::pair<std::vector<PlacedEvent*>, std::vector<const Info*>>> groups;
            for (const Info& in : info_[std::size_t(b)])
                if (in.beam >= 0) {
                    groups[in.beam].first.push_back(&evs[event_index[in.e]]);
                    groups[in.beam].second.push_back(&in);
                }
            // A group is drawn on the staff of its first event.
            for (auto& [id, g] : groups) beam(g.first, g.second, glyph, line, staff_of_hand(g.second.front()->staff));
            for (const Info& in : info_[std::size_t(b)]) {
                const PlacedEvent& pe = evs[event_index[in.e]];
                if (!pe.has_stem) continue;
                const int st = staff_of_hand(in.staff);
                // The stem starts at the head farthest from its tip, so it runs through every head
                // of a chord.
                const double from = pe.stem_up ? pe.head_y.front() : pe.head_y.back();
                line(pe.stem_x, from, pe.stem_x, pe.stem_end_y, stem_thickness, LineRole::stem, st);
                // Only events with a flag count get flags; this comment holds for events not in a
                // beam group.
                if (in.flags) flag(pe, in.flags, glyph, line, st);
            }
            x = bar_end;
            ps.bar_lines.push_back(bar_end);
        }
        // The staff lines run to the end of the system's last bar.
        ps.right = x;

        // Dynamics under the treble (or only) staff.
        for (int b = first; b <= last; ++b)
            for (const Info& in : info_[std::size_t(b)]) {
                // Dynamics are placed after every bar of the system, so the collision scan sees
                // every glyph and line of the staff.
                if (in.e->dynamic == Dynamic::none) continue;
                const int st = staff_of_hand(in.staff);
                const PlacedEvent& pe = evs[event_index[in.e]];
                const std::vector<const MusicGlyph*> letters =
                    in.e->dynamic == Dynamic::p ? std::vector<const MusicGlyph*>{&dynamic_p}
                    : in.e->dynamic == Dynamic::f ? std::vector<const MusicGlyph*>{&dynamic_f}
                                                  : std::vector<const MusicGlyph*>{&dynamic_m, &dynamic_f};
                // Its ink, drawn on a baseline at 0, then put below everything it spans.
                double dx = pe.x - in.half, span_right = dx, rise = 0;
                for (const MusicGlyph* g : letters) {
                    const Box b = box_of(g, span_right, 0, head_em);
                    span_right = b.right + 0.05;
                    rise = std::max(rise, -b.top);
                }
                // Starts from the bottom staff line (4) and drops below any glyph or non-staff
                // line of this staff that overlaps the letters' span within 0.3.
                double low = 4.0;
                for (const PlacedGlyph& g : gl)
                    if (g.staff == st && g.right > dx - 0.3 && g.left < span_right + 0.3) low = std::max(low, g.bottom);
                for (const PlacedLine& l : ln)
                    if (l.staff == st && l.role != LineRole::staff && std::max(l.x1, l.x2) > dx - 0.3 &&
                        std::min(l.x1, l.x2) < span_right + 0.3)
                        low = std::max(low, std::max(l.y1, l.y2) + l.thickness);
                // The baseline sits at least at 6.6 and 0.4 below the lowest ink plus the letters'
                // rise: low 5.2 with rise 0.9 gives 6.5, so 6.6 wins.
                const double base = std::max(6.6, low + rise + 0.4);
                for (const MusicGlyph* g : letters) {
                    glyph(g, dx, base, head_em, GlyphRole::dynamic, st);
                    // Relies on `gl.back()` being the letter just pushed, so the next letter
                    // starts 0.05 past its ink.
                    dx = gl.back().right + 0.05;
                }
            }

        // The staves' vertical extents, then their places.
        double above[2] = {-1.0, -1.0}, below[2] = {5.0, 5.0};
        for (const PlacedGlyph& g : gl) above[g.staff] = std::min(above[g.staff], g.top), below[g.staff] = std::max(below[g.staff], g.bottom);
        for (const PlacedLine& l : ln) {
            above[l.staff] = std::min(above[l.staff], std::min(l.y1, l.y2) - l.thickness);
            below[l.staff] = std::max(below[l.staff], std::max(l.y1, l.y2) + l.thickness);
        }
        // Room for the slurs above the notes they cover.
        for (const PlacedEvent& e : evs) {
            const Event& ev = p_.bars[std::size_t(e.bar)].hands[std::size_t(e.staff)][std::size_t(e.event)];
            if (!in_slur(ev, e) || e.head_y.empty()) continue;
            const int st = staff_of_hand(int(e.staff));
            const double top = e.has_stem && e.stem_up ? e.stem_end_y : e.head_y.back() - 0.5;
            above[st] = std::min(above[st], top - 3.3);
        }
        // Later systems need room above the treble staff for the bar number.
        const double number_room = first_system ? 0.0 : 3.0;
        ps.top = y_top;
        const double treble_top = y_top + std::max(-above[0], number_room) + 0.5;
        double bass_top = treble_top;
        // The bass staff's top is at least 10 below the treble's, or lower so the treble's lowest
        // ink and bass's highest ink are 1.5 apart: below 7, above −2 gives 7 + 2 + 1.5 = 10.5.
        if (staves_.size() == 2) bass_top = treble_top + std::max(4.0 + 6.0, below[0] - above[1] + 1.5);
        ps.staff_top[0] = treble_top;
        ps.staff_top[1] = bass_top;
        const double tops[2] = {treble_top, bass_top};
        ps.bottom = (staves_.size() == 2 ? bass_top + below[1] : treble_top + below[0]);
        // The next system starts 2.5 below this one; the final height takes that last gap back
        // off.
        y_top = ps.bottom + 2.5;

        // Staff lines, bar lines, the system's line and brace.
        for (std::size_t k = 0; k < staves_.size(); ++k)
            for (int i = 0; i < 5; ++i)
                line(left_, i, ps.right, i, staff_line_thickness, LineRole::staff, int(k));
        // Moves every glyph, line and event from its staff's own y = 0 to that staff's top.
        for (PlacedGlyph& g : gl) g.y += tops[g.staff], g.top += tops[g.staff], g.bottom += tops[g.staff];
        for (PlacedLine& l : ln) l.y1 += tops[l.staff], l.y2 += tops[l.staff];
        for (PlacedEvent& e : evs) {
            const double t = tops[staff_of_hand(int(e.staff))];
            for (double& y : e.head_y) y += t;
            e.stem_end_y += t;
        }
        // Bar lines and the system line are added after the shift in final coordinates, from the
        // top treble line to the lowest staff's bottom line, tagged staff 0 so nothing shifts them
        // again.
        const double bottom_line = (staves_.size() == 2 ? bass_top : treble_top) + 4.0;
        for (std::size_t k = 0; k < ps.bar_lines.size(); ++k) {
            const double bx = ps.bar_lines[k];
            const bool final_bar = last_system && k + 1 == ps.bar_lines.size();
            if (final_bar) {
                ln.push_back({bx - 0.25, treble_top, bx - 0.25, bottom_line, 0.5, LineRole::bar, sys, 0});
                ln.push_back({bx - 1.0, treble_top, bx - 1.0, bottom_line, bar_line_thickness * 1.6, LineRole::bar, sys, 0});
            } else {
                ln.push_back({bx, treble_top, bx, bottom_line, bar_line_thickness * 1.6, LineRole::bar, sys, 0});
            }
        }
        // The system line and brace are drawn only when `grand_` is set; the brace's em grows in
        // proportion to the span from the top treble line to the bottom line.
        if (grand_) {
            ln.push_back({left_, treble_top, left_, bottom_line, bar_line_thickness * 1.6, LineRole::system_line, sys, 0});
            const double span = bottom_line - treble_top;
            PlacedGlyph br;
            br.glyph = &brace_glyph;
            br.x = left_ - 0.4;
            br.y = treble_top;
            br.em = span / (0.826 + 0.026);
            br.role = GlyphRole::brace;
            br.system = sys;
            const Box b = box_of(&brace_glyph, br.x, br.y, br.em);
            br.left = b.left, br.top = b.top, br.right = b.right, br.bottom = b.bottom;
            gl.push_back(br);
        }
        // Bar indices count from 0, so the number shown is `first + 1`, set 1.6 above the top line
        // on every system but the first.
        if (!first_system)
            out.texts.push_back({left_ + 0.2, treble_top - 1.6, std::to_string(first + 1), sys});

        out.glyphs.insert(out.glyphs.end(), gl.begin(), gl.end());
        out.lines.insert(out.lines.end(), ln.begin(), ln.end());
        out.events.insert(out.events.end(), evs.begin(), evs.end());
        out.systems.push_back(ps);
    }
    // `y_top` already includes the 2.5 gap after the last system, which is taken off here.
    out.height = y_top - 2.5;
    // Curves are added before scaling, since their offsets are in line spacings like everything
    // else here.
    add_curves(out);
    scale(out);
    return out;
}

// A beam over a group's stems: sloped with its outer notes by at most a line
// spacing (flat when an inner note reaches further), every stem at least three
// spaces long and reaching the middle line; a second beam over each run of
// sixteenths; a triplet's 3 on the beam's side.
template <class GlyphFn, class LineFn>
void Engraver::beam(std::vector<PlacedEvent*> es, std::vector<const Info*> ins, GlyphFn& glyph, LineFn& line, int st) {
    // The direction is the first event's; the reference head is the one nearest the beam, the
    // highest for stems up and the lowest for stems down.
    const bool up = es.front()->stem_up;
    bool sixteenths = false;
    // Any sixteenth in the group lengthens the minimum stem by one beam step, to fit the second
    // beam.
    for (const Info* in : ins) sixteenths = sixteenths || in->e->value == Value::sixteenth;
    auto ref = [&](const PlacedEvent* e) { return up ? e->head_y.back() : e->head_y.front(); };
    const double x0 = es.front()->stem_x, x1 = es.back()->stem_x;
    // The slope follows the outer notes but moves at most one space: outer refs at 4.0 and 2.5
    // give −1.5, clamped to −1.
    double dy = std::clamp(ref(es.back()) - ref(es.front()), -1.0, 1.0);
    for (std::size_t k = 1; k + 1 < es.size(); ++k) {
        const double r = ref(es[k]);
        // An inner note reaching past both outer notes toward the beam makes the beam flat.
        const bool beyond = up ? r < std::min(ref(es.front()), ref(es.back())) : r > std::max(ref(es.front()), ref(es.back()));
        if (beyond) dy = 0;
    }
    // Stems must be at least 3.0 long, or 3.75 with sixteenths.
    const double min_len = stem_length - 0.5 + (sixteenths ? beam_step : 0.0);
    double y0 = ref(es.front()) + (up ? -stem_length : stem_length);
    // A group whose outer stems share an x gets a flat beam.
    auto y_at = [&](double x) { return y0 + (x1 > x0 ? dy * (x - x0) / (x1 - x0) : 0.0); };
    double shift = 0;
    for (const PlacedEvent* e : es) {
        const double y = y_at(e->stem_x);
        // `shift` is the largest amount any stem falls short of the minimum length or of the
        // middle line; moving the whole beam by it keeps the slope. Example up: beam at 1.0 over a
        // ref at 3.5 needs y ≤ 0.5, so shift 0.5.
        if (up) shift = std::max({shift, y - (ref(e) - min_len), y - 2.0});
        else shift = std::max({shift, (ref(e) + min_len) - y, 2.0 - y});
    }
    y0 += up ? -shift : shift;
    // These ends replace the ones set in `place`, which draws the stems from them.
    for (PlacedEvent* e : es) e->stem_end_y = y_at(e->stem_x);
    const double inward = up ? 1.0 : -1.0;
    // The beam spans the outer edges of the outer stems and is centred half its thickness inward,
    // so its outer edge meets the stem tips.
    const double l = x0 - stem_thickness / 2, r = x1 + stem_thickness / 2;
    line(l, y_at(l) + inward * beam_thickness / 2, r, y_at(r) + inward * beam_thickness / 2, beam_thickness,
         LineRole::beam, st);
    // The second beam sits one step further inward, toward the heads.
    const double off = inward * (beam_step + beam_thickness / 2);
    // Walks runs of consecutive sixteenths; each run gets one second-beam segment.
    for (std::size_t k = 0; k < es.size();) {
        if (ins[k]->e->value != Value::sixteenth) {
            ++k;
            continue;
        }
        std::size_t j = k;
        while (j + 1 < es.size() && ins[j + 1]->e->value == Value::sixteenth) ++j;
        double a = es[k]->stem_x - stem_thickness / 2, b = es[j]->stem_x + stem_thickness / 2;
        // A lone sixteenth gets a 1.1 stub pointing back to the previous note, or forward when it
        // starts the group.
        if (j == k) {  // a lone sixteenth: a short beam towards its neighbour
            if (k > 0) a = b - 1.1;
            else b = a + 1.1;
        }
        line(a, y_at(a) + off, b, y_at(b) + off, beam_thickness, LineRole::beam, st);
        k = j + 1;
    }
    // Whether a 3 is drawn is decided by the first event's triplet mark alone, set 1.3 beyond the
    // beam at its middle.
    if (ins.front()->e->triplet) {
        const double mid = (x0 + x1) / 2;
        glyph(glyphs::digit('3'), mid, y_at(mid) + (up ? -1.3 : 1.3), tuplet_em, GlyphRole::tuplet, st);
    }
}

template <class GlyphFn, class LineFn>
void Engraver::flag(const PlacedEvent& pe, int flags, GlyphFn& glyph, LineFn& line, int st) {
    // A stem up takes the font's flag glyph at its tip; a stem down gets each flag built from four
    // line segments, the first thicker, each further flag 0.8 higher.
    if (pe.stem_up) {
        glyph(flags == 2 ? &flag_sixteenth : &flag_eighth, pe.stem_x - stem_thickness / 2, pe.stem_end_y, head_em,
              GlyphRole::flag, st);
        return;
    }
    // The font has flags for stems up only: a stem down gets its flags drawn.
    for (int f = 0; f < flags; ++f) {
        const double y0 = pe.stem_end_y - f * 0.8;
        const double xs[] = {0.0, 0.35, 0.85, 1.05, 0.95};
        const double ys[] = {0.0, -0.9, -1.6, -2.3, -2.9};
        for (int k = 0; k + 1 < 5; ++k)
            line(pe.stem_x + xs[k], y0 + ys[k], pe.stem_x + xs[k + 1], y0 + ys[k + 1], k == 0 ? 0.3 : 0.18,
                 LineRole::flag, st);
    }
}

// Whether an event lies under a slur of its hand.
bool Engraver::in_slur(const Event&, const PlacedEvent& pe) {
    // Built on first call: walks each hand in piece order, marking every event from a `slur_start`
    // through the next `slur_stop` inclusive. The null entry keeps the set non-empty when the
    // piece has no slurs, so the walk happens once.
    if (slurred_.empty()) {
        for (int h : staves_) {
            bool open = false;
            for (const Bar& b : p_.bars)
                for (const Event& e : b.hands[std::size_t(h)]) {
                    if (e.slur_start) open = true;
                    if (open) slurred_.insert(&e);
                    if (e.slur_stop) open = false;
                }
        }
        slurred_.insert(nullptr);
    }
    // The event is looked up from the placed event's bar, staff and index, with the staff used as
    // the hand.
    return slurred_.count(&p_.bars[std::size_t(pe.bar)].hands[std::size_t(pe.staff)][std::size_t(pe.event)]) > 0;
}

// Ties and slurs, once every system stands in its place: a curve that runs on
// to the next system ends at the right of its own and starts again before the
// next one's first note.
void Engraver::add_curves(PieceLayout& out) {
    // Per hand, `seq` holds that hand's placed events in bar order, so ties and slurs join an
    // event only to events that follow it in the same hand.
    for (int h : staves_) {
        std::vector<std::size_t> seq;
        for (std::size_t i = 0; i < out.events.size(); ++i)
            if (int(out.events[i].staff) == h) seq.push_back(i);
        const int st = staff_of_hand(h);
        auto event_of = [&](const PlacedEvent& pe) -> const Event& {
            return p_.bars[std::size_t(pe.bar)].hands[std::size_t(h)][std::size_t(pe.event)];
        };
        auto half_of = [&](const Event& e) { return e.value == Value::whole ? whole_half : head_half; };
        auto add = [&](const PlacedEvent& a, const PlacedEvent& b, double xa, double ya, double xb, double yb,
                       double bend, CurveRole role) {
            // A tie between two events of one system is one curve.
            if (a.system == b.system) {
                out.curves.push_back({xa, ya, xb, yb, bend, role, a.system, st});
                return;
            }
            const PlacedSystem& sa = out.systems[std::size_t(a.system)];
            const PlacedSystem& sb = out.systems[std::size_t(b.system)];
            // Each part bends as a curve of its own length does.
            auto part_bend = [&](double length) {
                // Each part keeps the sign of the bend but limits its size to 0.2 + 0.15 × length:
                // a part 2 long bends at most 0.5.
                return std::copysign(std::min(std::abs(bend), 0.2 + 0.15 * std::abs(length)), bend);
            };
            // The first part runs level to 0.3 before its system's right end.
            const double end_a = sa.right - 0.3;
            out.curves.push_back({xa, ya, end_a, ya, part_bend(end_a - xa), role, a.system, st});
            // The second part starts up to 2.5 before the note but no earlier than 0.5 before the
            // music; if that leaves under 0.6 it starts 1.2 before the note.
            double start_b = std::max(sb.music_left - 0.5, xb - 2.5);
            if (start_b > xb - 0.6) start_b = xb - 1.2;
            // `yb0` is `ya`'s height above its staff top carried over to the next system's staff;
            // for a tie the part starts at the target head's height instead.
            const double yb0 = yb + (ya - sa.staff_top[st]) - (yb - sb.staff_top[st]);
            out.curves.push_back({start_b, role == CurveRole::tie ? yb : yb0, xb, yb, part_bend(xb - start_b), role,
                                  b.system, st});
        };
        for (std::size_t k = 0; k + 1 < seq.size(); ++k) {
            const PlacedEvent& a = out.events[seq[k]];
            const PlacedEvent& b = out.events[seq[k + 1]];
            const Event& ea = event_of(a);
            const Event& eb = event_of(b);
            for (std::size_t n = 0; n < ea.notes.size(); ++n) {
                if (!ea.notes[n].tie) continue;
                std::size_t m = 0;
                while (m < eb.notes.size() && !(eb.notes[m].pitch == ea.notes[n].pitch)) ++m;
                if (m == eb.notes.size()) continue;
                // A tie bends away from the stem; a stemless note at or above the middle line gets
                // it above. In a chord only the top note's tie goes above.
                bool above = a.has_stem ? !a.stem_up : a.head_y[n] - out.systems[std::size_t(a.system)].staff_top[st] <= 2.0;
                if (ea.notes.size() > 1) above = n + 1 == ea.notes.size();
                const double side = above ? -1.0 : 1.0;
                // The tie starts 0.25 past the head, 0.7 further when the note is dotted so it
                // clears the dot.
                const double xa = a.x + half_of(ea) + 0.25 + (ea.dots ? 0.7 : 0.0);
                const double xb = b.x - half_of(eb) - 0.25;
                add(a, b, xa, a.head_y[n] + side * 0.6, xb, b.head_y[m] + side * 0.6,
                    side * std::min(0.9, 0.35 + 0.08 * std::abs(xb - xa)), CurveRole::tie);
            }
            // A slur runs from an event marked `slur_start` to the next later event marked
            // `slur_stop`; with none, nothing is drawn.
            if (!ea.slur_start) continue;
            std::size_t j = k + 1;
            while (j < seq.size() && !event_of(out.events[seq[j]]).slur_stop) ++j;
            if (j == seq.size()) continue;
            const PlacedEvent& z = out.events[seq[j]];
            // Above the notes, as a piano part's phrase marks are written, clear
            // of the dynamics under the staff; a slur over a system break is two
            // slurs, each clear of its own system's notes.
            auto end_y = [&](const PlacedEvent& e) {
                // A slur end sits 0.9 above the up-stem tip or the highest head.
                return (e.has_stem && e.stem_up ? e.stem_end_y : e.head_y.back()) - 0.9;
            };
            auto part = [&](int system, double x1, double y1, double x2, double y2) {
                // Upward bend growing with length between 0.6 and 2.0: a 20-space part bends 0.6 +
                // 0.8 = 1.4.
                const double bend = -std::clamp(0.6 + 0.04 * (x2 - x1), 0.6, 2.0);
                for (std::size_t i = k; i <= j; ++i) {
                    const PlacedEvent& e = out.events[seq[i]];
                    if (e.head_y.empty() || e.system != system || e.x <= x1 || e.x >= x2) continue;
                    const double need = end_y(e) - 0.3;
                    const double t = (e.x - x1) / (x2 - x1);
                    // Height of the curve above each covered note, with the bend peaking at the
                    // middle (4t(1−t) is 1 at t = ½); wherever it falls below 0.3 above the note,
                    // both ends are raised by the difference.
                    const double at = y1 + (y2 - y1) * t + bend * 4 * t * (1 - t);
                    if (at > need) y1 -= at - need, y2 -= at - need;
                }
                out.curves.push_back({x1, y1, x2, y2, bend, CurveRole::slur, system, st});
            };
            // Across a break the slur becomes two level parts, each clear only of its own system's
            // notes.
            if (a.system == z.system) {
                part(a.system, a.x, end_y(a), z.x, end_y(z));
            } else {
                const PlacedSystem& sa = out.systems[std::size_t(a.system)];
                const PlacedSystem& sz = out.systems[std::size_t(z.system)];
                part(a.system, a.x, end_y(a), sa.right - 0.3, end_y(a));
                part(z.system, std::min(sz.music_left - 0.5, z.x - 1.5), end_y(z), z.x, end_y(z));
            }
        }
    }
}

// Multiplies every coordinate, size, thickness and bend by the line spacing; ticks, indices and
// bar numbers stay as they are.
void Engraver::scale(PieceLayout& out) const {
    const double s = space_;
    out.width *= s;
    out.height *= s;
    for (PlacedSystem& ps : out.systems) {
        ps.top *= s, ps.bottom *= s, ps.left *= s, ps.right *= s, ps.music_left *= s;
        ps.staff_top[0] *= s, ps.staff_top[1] *= s;
        for (double& x : ps.bar_lines) x *= s;
    }
    for (PlacedGlyph& g : out.glyphs) {
        g.x *= s, g.y *= s, g.em *= s;
        g.left *= s, g.top *= s, g.right *= s, g.bottom *= s;
    }
    for (PlacedLine& l : out.lines) l.x1 *= s, l.y1 *= s, l.x2 *= s, l.y2 *= s, l.thickness *= s;
    for (PlacedCurve& c : out.curves) c.x1 *= s, c.y1 *= s, c.x2 *= s, c.y2 *= s, c.bend *= s;
    for (PlacedText& t : out.texts) t.x *= s, t.y *= s;
    for (PlacedEvent& e : out.events) {
        e.x *= s, e.stem_x *= s, e.stem_end_y *= s;
        for (double& y : e.head_y) y *= s;
    }
}

}  // namespace cn::music::engraving
