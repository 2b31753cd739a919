// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chord_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/chord_staff.h"
#include "core/chords.h"
#include "core/notation.h"
#include "core/notation_style.h"

namespace cn {

namespace {

constexpr double head_radius = 26;
constexpr double head_aspect = 0.5;
constexpr double flat_head_aspect = 0.49;  // heads at y 90 and 150
constexpr double hole_radius = 13;
constexpr double hole_aspect = 0.75;
constexpr double ledger_half_width = 32;
// The lower note of a second stands right of the upper one, far enough for the
// two heads (52 x 26, half a line apart) to touch without overlapping.
constexpr double moved_offset = 44;
constexpr double bar_offset = 32;
constexpr double column_step = 129, moved_column_step = moved_offset + 126;
constexpr double sign_start = 23;  // the first sign of a column stands left of column x - 23
constexpr double second_flat_offset = 20;
constexpr double packed_second_flat_offset = 12;
constexpr double sign_width = 13;  // a sign reaches from x - 22 to x - 9
constexpr double sign_reach = 22;
constexpr double sign_clearance = 2;  // between a bar line and the next column's signs
constexpr double clef_right = 46;     // signs keep right of this, clear of the small clefs

// Engraved, a small sign's ink is 16 wide (from x - 25 to x - 9) and almost three
// steps high, so signs a third apart are staggered too, and the first column
// keeps a staff space clear of the engraved clef, whose ink ends at 66.
struct SignRules {
    double width, reach, clearance_steps, clef_limit;
};
constexpr SignRules classic_sign_rules{sign_width, sign_reach, 2, clef_right};
constexpr SignRules engraved_sign_rules{18, 25, 3, 66 + chord_line_spacing};

}  // namespace

int chord_root_y(char letter, bool bass) {
    if (!bass) return 1260 - 15 * letter;
    if (letter == 'A' || letter == 'B') return 1185 - 15 * letter;
    return 1290 - 15 * letter;
}

namespace {

// compact_signs: each sign as close to its column as the signs above it allow
// (used when the chord would not fit with the signs stepping left note by note).
ChordLayout lay_out(int root_key, bool bass, std::string_view chord_name, int type, int extension_index,
                    bool compact_signs, bool engraved_rules) {
    const SignRules& rules = engraved_rules ? engraved_sign_rules : classic_sign_rules;
    ChordLayout layout;
    layout.engraved_spacing = engraved_rules;
    if (chord_name.empty()) return layout;
    layout.top_index = chord_top_index(type, extension_index);
    layout.octave_up = bass && chord_root_in_clef(root_key, bass, chord_name[0]) < 15;
    const int root_y = chord_root_y(chord_name[0], bass);
    auto sign_kind = [](std::string_view sign) { return sign == "##" ? 'x' : sign[0]; };
    // Packed, the two flats of a double flat touch (engraved flats are wider).
    const double second_flat = engraved_rules ? engraved_sign_rules.width
                               : compact_signs ? packed_second_flat_offset
                                               : second_flat_offset;

    double column_x = chord_first_column_x;
    for (int inversion = 0; inversion <= layout.top_index; ++inversion) {
        const std::vector<SpelledChordNote> notes =
            spell_chord_for_staff(root_key, chord_name, type, extension_index, inversion, bass);
        const int first_note = int(layout.notes.size());
        const std::size_t first_sign = layout.signs.size();
        double sign_x = column_x - sign_start;
        int counted = 0;
        bool have_previous = false;
        int previous_y = 0;

        // A note already in the column at x whose place is within a step of y.
        auto crowded = [&](double x, int y) {
            for (int m = first_note; m < int(layout.notes.size()); ++m)
                if (layout.notes[m].x == x && std::abs(layout.notes[m].y - y) <= chord_staff_step) return true;
            return false;
        };

        for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
            const int y = root_y - chord_staff_step * it->scale_index - chord_staff_step * it->letter_shift;
            const bool second_below = have_previous && y == previous_y + chord_staff_step;
            const int index = int(layout.notes.size());
            const std::string_view sign = accidental_of(it->name);
            const double sy = y - chord_staff_step;
            ++counted;
            have_previous = true;
            previous_y = y;

            if (!sign.empty()) {
                if (compact_signs) sign_x = column_x - sign_start;
                else if (index > first_note) sign_x -= second_below ? 20 : 10;
                if (counted > 3) sign_x = column_x - sign_start;
                // A sign that would run into one already drawn for a note less
                // than a third away steps further left (going back to the first
                // place of the column can put two signs of a second together).
                const double width = sign == "bb" ? rules.width + second_flat : rules.width;
                while (std::any_of(layout.signs.begin() + first_sign, layout.signs.end(),
                                   [&](const ChordSignPlace& g) {
                                       return std::fabs(g.y - sy) < rules.clearance_steps * chord_staff_step &&
                                              g.x - rules.width < sign_x && sign_x - width < g.x;
                                   }))
                    sign_x -= 10;
                layout.signs.push_back({index, sign_kind(sign), sign_x, sy});
                if (sign == "bb") {
                    layout.signs.push_back({index, 'b', sign_x - second_flat, sy});
                    ++counted;
                }
            }

            // A second away from a head at the column's place: to the right.
            // Drawn from the top down this moves the lower note of a second,
            // and of three notes a step apart the middle one.
            double x = column_x;
            if (crowded(x, y)) x += moved_offset;
            if (crowded(x, y)) x += moved_offset;
            layout.notes.push_back({inversion, it->order, it->key, it->name, x, y, x != column_x});
        }

        // Signs reaching back into the previous column (or the clef) move the
        // whole column to the right.
        double reach = column_x;
        for (std::size_t g = first_sign; g < layout.signs.size(); ++g)
            reach = std::min(reach, layout.signs[g].x - rules.reach);
        const double limit = layout.columns.empty() ? rules.clef_limit : layout.columns.back().bar_x + sign_clearance;
        if (reach < limit) {
            const double d = limit - reach;
            column_x += d;
            for (std::size_t g = first_sign; g < layout.signs.size(); ++g) layout.signs[g].x += d;
            for (int m = first_note; m < int(layout.notes.size()); ++m) layout.notes[m].x += d;
        }

        double right_most = column_x;
        for (int m = first_note; m < int(layout.notes.size()); ++m)
            right_most = std::max(right_most, layout.notes[m].x);
        const bool column_moved = right_most > column_x;
        layout.columns.push_back({inversion, column_x, column_moved, right_most + bar_offset});
        if (!column_moved) column_x += column_step;
        else column_x += moved_column_step;
    }

    // Keep the last column on the staff: take the overflow out of the gaps
    // between the columns (and between the clef and the first column), never
    // closer than a column's signs allow.
    const int count = int(layout.columns.size());
    double overflow = count == 0 ? 0 : layout.columns.back().bar_x - chord_staff_right_bar;
    if (overflow > 0) {
        std::vector<double> slack(count, 0), closer(count, 0);
        for (int c = 0; c < count; ++c) {
            double left = layout.columns[c].x - head_radius;
            for (const ChordSignPlace& g : layout.signs)
                if (layout.notes[g.note].inversion == c) left = std::min(left, g.x - rules.reach);
            const double limit = c == 0 ? rules.clef_limit : layout.columns[c - 1].bar_x + sign_clearance;
            slack[c] = std::max(0.0, left - limit);
        }
        while (overflow > 0) {
            const int open = int(std::count_if(slack.begin(), slack.end(), [](double v) { return v > 0; }));
            if (open == 0) break;
            const double share = std::ceil(overflow / open);
            for (int c = count - 1; c >= 0 && overflow > 0; --c) {
                const double take = std::min({share, slack[c], overflow});
                closer[c] += take;
                slack[c] -= take;
                overflow -= take;
            }
        }
        std::vector<double> shift(count, 0);
        for (int c = 0; c < count; ++c) shift[c] = (c > 0 ? shift[c - 1] : 0) + closer[c];
        for (ChordColumnPlace& c : layout.columns) {
            c.x -= shift[c.inversion];
            c.bar_x -= shift[c.inversion];
        }
        for (ChordSignPlace& g : layout.signs) g.x -= shift[layout.notes[g.note].inversion];
        for (ChordNotePlace& n : layout.notes) n.x -= shift[n.inversion];
    }
    return layout;
}

}  // namespace

ChordLayout layout_chord_inversions(int root_key, bool bass, std::string_view chord_name, int type,
                                    int extension_index, bool engraved_rules) {
    auto overflows = [](const ChordLayout& l) { return !l.columns.empty() && l.columns.back().bar_x > chord_staff_right_bar; };
    ChordLayout layout = lay_out(root_key, bass, chord_name, type, extension_index, false, engraved_rules);
    if (overflows(layout)) layout = lay_out(root_key, bass, chord_name, type, extension_index, true, engraved_rules);
    // A few five-note chords with many signs have no room for the engraved
    // staggering; they keep the packed classic places.
    if (engraved_rules && overflows(layout))
        layout = lay_out(root_key, bass, chord_name, type, extension_index, true, false);
    return layout;
}

FontSpec chord_letter_font(const Surface& s) {
    const double width_twips = std::fabs(s.scale().width()) / s.units_per_pixel_x() * 15.0;
    return FontSpec{"Arial", std::max(6.0, width_twips * 0.00177), true, false};
}

void draw_chord_note(Surface& s, double x, int y, const std::string& name, const ActivityColours& colours,
                     bool show_name, const NoteNames& names) {
    const bool glyph_head = engraved(s);
    const Rgb note = palette_colour(colours.note);
    const int old_width = s.draw_width();
    if (glyph_head) {
        // Heads a little smaller than the lesson staff's, so a second's two heads
        // side by side (moved_offset apart) do not touch.
        s.set_fore_colour(note);
        s.glyph(x, y, glyphs::whole_head, symbol_em(chord_line_spacing) * 0.92);
        s.set_fore_colour(palette_colour(colours.staff));
        s.set_draw_width(s.draw_width_for(ledger_line_thickness * chord_line_spacing));
    } else {
        const FillStyle old_style = s.fill_style();
        s.set_fill_style(FillStyle::Solid);
        s.set_fore_colour(note);
        s.set_fill_colour(note);
        s.circle(x, y, head_radius, (y == 150 || y == 90) ? flat_head_aspect : head_aspect);
        const Rgb hole = palette_colour(colours.background);
        s.set_fore_colour(hole);
        s.set_fill_colour(hole);
        s.circle(x, y, hole_radius, hole_aspect);
        s.set_fill_style(old_style);
        s.set_fore_colour(palette_colour(colours.staff));
    }
    const int n = int(std::lround((y - 15) / 15.0));
    const int odd = (n % 2 != 0) ? chord_staff_step : 0;
    if (n >= 5 && n <= 15) {
        // An engraved head is open: the staff line shows through it.
        if (!odd && !glyph_head) s.line(x - 13, y, x + 14, y);
    } else if (n <= 4) {
        for (int k = 0; k <= 4 - n; k += 2) {
            const double ly = y + k * chord_staff_step + odd;
            s.line(x - ledger_half_width, ly, x + ledger_half_width, ly);
        }
    } else {
        for (int k = 0; k <= n - 16; k += 2) {
            const double ly = y - k * chord_staff_step - odd;
            s.line(x - ledger_half_width, ly, x + ledger_half_width, ly);
        }
    }
    s.set_draw_width(old_width);

    if (show_name && !name.empty()) {
        // The letter stands on the head: where the head is in the staff's colour
        // (the Paper look) it takes the background's.
        if (colours.note == colours.staff) s.set_fore_colour(palette_colour(colours.background));
        s.set_current(x - 8, y - 13);
        s.print(display_name_of(name, names));
    }
}

void draw_chord_layout(Surface& s, const ChordLayout& layout, const ActivityColours& colours, bool show_names,
                       const NoteNames& names) {
    const Rgb staff = palette_colour(colours.staff);
    std::size_t sign = 0;
    for (std::size_t i = 0; i < layout.notes.size(); ++i) {
        const ChordNotePlace& n = layout.notes[i];
        for (; sign < layout.signs.size() && layout.signs[sign].note == int(i); ++sign) {
            const ChordSignPlace& g = layout.signs[sign];
            // Engraved signs take their note's colour, as the lesson staff's do.
            s.set_fore_colour(engraved(s) ? palette_colour(colours.note) : staff);
            if (g.sign == 'b') draw_small_flat(g.x, g.y, s);
            else if (g.sign == 'x') draw_small_double_sharp(g.x, g.y, s);
            else draw_small_sharp(g.x, g.y, s);
        }
        draw_chord_note(s, n.x, n.y, n.name, colours, show_names, names);
        const bool column_ends = i + 1 == layout.notes.size() || layout.notes[i + 1].inversion != n.inversion;
        if (column_ends) {
            for (const ChordColumnPlace& c : layout.columns) {
                if (c.inversion != n.inversion) continue;
                s.set_fore_colour(staff);
                s.line(c.bar_x, chord_bar_top, c.bar_x, chord_bar_bottom);
            }
        }
    }
}

}  // namespace cn
