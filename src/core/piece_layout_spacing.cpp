// SPDX-License-Identifier: GPL-3.0-or-later
// The spacing of a laid-out piece: what each event needs, the width of each bar
// and the bars of each system.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/piece_layout_engraver.h"

namespace cn::music::engraving {

namespace {

// Each doubling of a note's length adds the same width (in line spacings).
double duration_space(int ticks) {
    return 2.3 + 1.5 * std::log2(std::max(ticks, 1) / 3.0);
}

}  // namespace

Engraver::Engraver(const Piece& p, double width, double space) : p_(p), space_(space) {
    grand_ = p.hands == Hands::both;
    if (p.has_staff(Staff::treble)) staves_.push_back(0);
    if (p.has_staff(Staff::bass)) staves_.push_back(1);
    width_ = width / space;
}

PieceLayout Engraver::run() {
    analyse();
    plan_bars();
    break_systems();
    PieceLayout out = place();
    return out;
}

void Engraver::analyse() {
    info_.resize(p_.bars.size());
    int beam_id = 0;
    for (std::size_t b = 0; b < p_.bars.size(); ++b) {
        for (int h : staves_) {
            const std::vector<Event>& ev = p_.bars[b].hands[std::size_t(h)];
            const Staff staff = Staff(h);
            std::vector<Info> here;
            for (std::size_t i = 0; i < ev.size(); ++i) {
                Info in;
                in.e = &ev[i];
                in.bar = int(b);
                in.staff = h;
                in.index = int(i);
                for (const Note& n : ev[i].notes) in.pos.push_back(staff_position(n.pitch, staff));
                in.stemmed = !ev[i].rest() && ev[i].value != Value::whole;
                if (!in.pos.empty()) {
                    const int sum = in.pos.front() + in.pos.back();
                    in.stem_up = sum < 0;
                }
                in.half = ev[i].rest() ? 0.0 : (ev[i].value == Value::whole ? whole_half : head_half);
                if (ev[i].rest()) {
                    const Box bx = box_of(rest_glyph(ev[i]), 0, 0, rest_em_of(ev[i]));
                    in.half = (bx.right - bx.left) / 2;
                }
                here.push_back(in);
            }
            // Beams: one stem direction for the group, by its note farthest from the middle.
            for (const std::vector<int>& g : beam_groups(ev, p_.time)) {
                int hi = -100, lo = 100;
                for (int k : g)
                    for (int ps : here[std::size_t(k)].pos) hi = std::max(hi, ps), lo = std::min(lo, ps);
                const bool up = hi + lo < 0;
                for (int k : g) {
                    here[std::size_t(k)].beam = beam_id;
                    here[std::size_t(k)].stem_up = up;
                }
                ++beam_id;
            }
            for (Info& in : here) {
                if (in.beam < 0 && in.stemmed)
                    in.flags = in.e->value == Value::eighth ? 1 : in.e->value == Value::sixteenth ? 2 : 0;
                place_signs(in);
                in.left_need = in.sign_cols > 0 ? sign_gap + in.sign_cols * (sign_width + sign_gap) : 0.0;
                double right = in.half;
                if (in.e->dots) right = in.half + 0.45 + 0.5;
                if (in.flags && in.stem_up) right = std::max(right, in.half + 1.1);
                in.right_need = right;
                info_[b].push_back(in);
            }
        }
    }
}

// Signs in columns from the head leftwards, the highest first, each in the
// nearest column where it touches no sign already there.
void Engraver::place_signs(Info& in) {
    in.sign_col.assign(in.pos.size(), -1);
    std::vector<std::vector<Box>> cols;
    for (int k = int(in.pos.size()) - 1; k >= 0; --k) {
        const Note& n = in.e->notes[std::size_t(k)];
        if (n.shown == Sign::none) continue;
        const Box b = box_of(sign_glyph(n.shown), 0, y_of(in.pos[std::size_t(k)]), sign_size);
        int c = 0;
        for (;; ++c) {
            if (c == int(cols.size())) cols.emplace_back();
            bool clash = false;
            for (const Box& o : cols[std::size_t(c)]) clash = clash || (b.top < o.bottom + 0.1 && o.top < b.bottom + 0.1);
            if (!clash) break;
        }
        cols[std::size_t(c)].push_back(b);
        in.sign_col[std::size_t(k)] = c;
    }
    in.sign_cols = int(cols.size());
}

void Engraver::plan_bars() {
    const int bar_ticks = p_.time.bar_ticks();
    for (std::size_t b = 0; b < p_.bars.size(); ++b) {
        BarPlan plan;
        std::set<int> ticks;
        for (const Info& in : info_[b]) ticks.insert(in.e->start);
        for (int t : ticks) plan.columns.push_back({t});
        for (Info& in : info_[b]) {
            in.column = int(std::distance(ticks.begin(), ticks.find(in.e->start)));
            Column& c = plan.columns[std::size_t(in.column)];
            if (in.e->whole_bar_rest) continue;  // centred in the bar, apart from the columns
            c.left_need = std::max(c.left_need, in.left_need + in.half);
            c.right_need = std::max(c.right_need, in.right_need);
        }
        for (Column& c : plan.columns) c.left_need = std::max(c.left_need, head_half);
        plan.lead = 1.2 + plan.columns.front().left_need;
        double x = plan.lead;
        for (std::size_t i = 0; i < plan.columns.size(); ++i) {
            Column& c = plan.columns[i];
            c.x = x;
            const int next = i + 1 < plan.columns.size() ? plan.columns[i + 1].tick : bar_ticks;
            double advance = duration_space(next - c.tick);
            if (i + 1 < plan.columns.size())
                advance = std::max(advance, c.right_need + 0.35 + plan.columns[i + 1].left_need);
            else
                advance = std::max(advance, c.right_need + 1.0);
            x += advance;
        }
        plan.width = x;
        // A bar of rests only still has room for its whole rest.
        plan.width = std::max(plan.width, plan.lead + 4.0);
        plans_.push_back(plan);
    }
}

double Engraver::header_width(bool first) const {
    const int signs = std::abs(p_.key.fifths);
    double w = 0.8 + 2.2 + 0.7;           // clef
    if (signs) w += signs * (sign_width + 0.25) + 0.5;
    if (first) w += 1.8 + 0.6;            // time signature
    return w;
}

void Engraver::break_systems() {
    left_ = grand_ ? 4.2 : 0.3;
    // Too narrow for the widest bar: every measure shrinks with the line spacing.
    double widest = 0;
    for (const BarPlan& b : plans_) widest = std::max(widest, b.width);
    const double need = left_ + header_width(true) + widest;
    if (need > width_) {
        space_ *= width_ / need;
        width_ = need;
    }
    // As few systems as the bars fill, then the bars shared out among them as
    // evenly as their widths allow, so no system ends with a bar or two alone.
    const std::size_t bars = plans_.size();
    const auto room = [&](std::size_t system) { return width_ - left_ - header_width(system == 0); };
    std::size_t count = 0;
    for (std::size_t b = 0; b < bars; ++count) {
        double used = plans_[b].width;
        std::size_t e = b;
        while (e + 1 < bars && used + plans_[e + 1].width <= room(count)) used += plans_[++e].width;
        b = e + 1;
    }
    // cost[k][i]: the least sum of squared empty shares of k systems holding the first i bars.
    const double none = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> cost(count + 1, std::vector<double>(bars + 1, none));
    std::vector<std::vector<std::size_t>> start(count + 1, std::vector<std::size_t>(bars + 1, 0));
    cost[0][0] = 0;
    for (std::size_t k = 1; k <= count; ++k)
        for (std::size_t i = 1; i <= bars; ++i) {
            double used = 0;
            for (std::size_t a = i; a-- > 0;) {
                used += plans_[a].width;
                if (used > room(k - 1)) break;
                if (cost[k - 1][a] == none) continue;
                const double empty = 1.0 - used / room(k - 1);
                if (cost[k - 1][a] + empty * empty < cost[k][i]) {
                    cost[k][i] = cost[k - 1][a] + empty * empty;
                    start[k][i] = a;
                }
            }
        }
    std::vector<std::pair<int, int>> found;
    for (std::size_t k = count, i = bars; k > 0; --k) {
        found.push_back({int(start[k][i]), int(i) - 1});
        i = start[k][i];
    }
    systems_.assign(found.rbegin(), found.rend());
}

}  // namespace cn::music::engraving
