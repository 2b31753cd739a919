// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print_sheets.h"

#include <algorithm>
#include <cmath>

#include "core/notation.h"
#include "core/recording_surface.h"
#include "core/notation_style.h"
#include "core/scale_drawing.h"
#include "core/scales.h"

namespace cn {

namespace {

// Built once by a function-local static on first use, so every paper drawing here shares one style
// object and the returned reference stays valid for the rest of the program.
const ScaleShapeStyle& paper() {
    static const ScaleShapeStyle style = print_shape_style();
    return style;
}

// Head centre of a note at a staff step in a printed block.
double printed_note_y(int block_top, int step) { return block_top + 590 + 90.0 * step; }

}  // namespace

// Leaves the current point at x sheet_left, y 200, so the sheet's first print (its heading) lands
// there. print_empty_staff does not call it and draws with whatever state the surface already
// holds.
void setup_printer_page(Surface& s) {
    s.set_font({"Arial", 12, true, false});
    s.set_fore_colour(palette_colour(0));
    s.set_fill_colour(palette_colour(0));
    s.set_current(sheet_left, 200);
    s.set_fill_style(FillStyle::Solid);
    s.set_draw_width(2);
}

void print_staff(Surface& s, int top, int left) {
    draw_scale_staff(s, top, left, left + printed_staff_length, -1, paper());
}

void print_treble_clef(Surface& s, int top_line, int x) { draw_scale_clef(s, false, x, top_line, -1, paper()); }

void print_bass_clef(Surface& s, int top_line, int x) { draw_scale_clef(s, true, x, top_line, -1, paper()); }

// The head's y comes from printed_note_y, 90 twips per step below block_top + 590. For example,
// step 2 in a block at 500 lands at 500 + 590 + 180 = 1270, and a negative step rises above that.
void print_note(Surface& s, int block_top, int x, ScaleNoteKind kind, int step, char accidental, int stem) {
    draw_scale_note_at(s, x, printed_note_y(block_top, step), kind, step, accidental, paper(), stem);
}

// The second line starts at sheet_left and at whatever y the first print left as current, so the
// gap between the lines follows the surface's own line advance rather than a fixed offset.
void print_footer(Surface& s, int y, const std::string& print_text) {
    s.set_current(sheet_left, y);
    s.print(print_text, true);
    s.set_current(sheet_left, s.current_y());
    s.print("Printed using \"A Clavenote\"", true);
}

// Five grand staves 2800 apart. For i = 4 the treble top is 500 + 11200 = 11700 and the bass top
// is 12950, both above the footer at 14000. The two vertical lines join each treble top line to
// its bass top line at both ends.
void print_empty_staff(Surface& s, const std::string& print_text) {
    for (int i = 0; i <= 4; ++i) {
        const int a = 500 + 2800 * i;
        print_staff(s, a, sheet_left);
        print_treble_clef(s, a, 530);
        print_staff(s, a + 1250, sheet_left);
        s.line(sheet_left, a, sheet_left, a + 1250);
        s.line(sheet_left + printed_staff_length, a, sheet_left + printed_staff_length, a + 1250);
        print_bass_clef(s, a + 1250, 575);
    }
    print_footer(s, 14000, print_text);
}

// The level is clamped into 0..3, so level 7 on bass gives 0..20 and level -1 on treble gives
// 12..16. Each row's range contains the row before it, so a higher level only widens the choice.
void fun_paper_step_range(bool bass, int user_level, int& low, int& high) {
    static const int treble[4][2] = {{12, 16}, {9, 16}, {4, 16}, {0, 20}};
    static const int bass_steps[4][2] = {{7, 11}, {4, 11}, {4, 16}, {0, 20}};
    const int level = user_level < 0 ? 0 : (user_level > 3 ? 3 : user_level);
    low = bass ? bass_steps[level][0] : treble[level][0];
    high = bass ? bass_steps[level][1] : treble[level][1];
}

FunPaperSteps fun_paper_steps(int user_level, Random& random) {
    FunPaperSteps steps{};
    for (int i = 0; i < 5; ++i) {
        int low = 0, high = 0;
        fun_paper_step_range(i >= 2, user_level, low, high);
        for (int& step : steps[i])
            step = static_cast<int>(std::floor(random.unit() * (high - low + 1))) + low;
    }
    return steps;
}

void print_fun_paper(Surface& s, const FunPaperSteps& steps, const std::string& date,
                     const std::string& print_text) {
    setup_printer_page(s);
    s.print("SIGHT READING FUN PAPER - " + date + std::string(20, ' ') + "Name:", true);
    for (int i = 0; i <= 4; ++i) {
        // Blocks are 2400 apart. Notes are placed against the block top a, and the staff is drawn
        // at a + 1130, so step 0 sits 590 below a.
        const int a = 500 + 2400 * i;
        const bool engraved_rules = engraved(s);
        // The same for both clefs, so the notes stand in columns down the page.
        const double start_right =
            std::max(engraved_staff_start_right("", false, 530), engraved_staff_start_right("", true, 530));
        for (int k = 1; k <= 15; ++k) {
            // Not engraved, the fifteen notes run 615 apart from 1115 (k = 1) to 9725 (k = 15).
            // Engraved, the same two ends bound engraved_line_x.
            int x = 500 + 615 * k;
            if (engraved_rules) x = int(std::lround(engraved_line_x(start_right, 1115, 9725, 15, k, ' ', true)));
            print_note(s, a, x, ScaleNoteKind::whole, steps[i][k - 1], ' ');
        }
        print_staff(s, a + 1130, sheet_left);
        if (i < 2) print_treble_clef(s, a + 1130, 530);
        else print_bass_clef(s, a + 1130, 575);
    }
    print_footer(s, 13000, print_text);
}

// Runs draw on a recording surface and takes the union of every recorded op's bounds. The first
// take seeds e from its own corners, since e has no meaningful start value.
ScaleRect sheet_extent(const std::function<void(Surface&)>& draw) {
    RecordingSurface r(816, 1056);  // a letter page in twips (15 a pixel)
    r.char_width_twips = 140;
    r.line_height_twips = 280;
    draw(r);
    bool any = false;
    ScaleRect e;
    auto take = [&](double x1, double y1, double x2, double y2) {
        if (!any) e = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        e.left = std::min({e.left, x1, x2});
        e.top = std::min({e.top, y1, y2});
        e.right = std::max({e.right, x1, x2});
        e.bottom = std::max({e.bottom, y1, y2});
        any = true;
    };
    for (const DrawOp& op : r.ops) {
        switch (op.kind) {
        case DrawOp::Kind::Line:
        case DrawOp::Kind::Box: take(op.x1, op.y1, op.x2, op.y2); break;
        case DrawOp::Kind::Ellipse:
        // Ellipses and arcs are boxed by their centre plus and minus their radii, so an arc counts
        // as its whole ellipse.
        case DrawOp::Kind::Arc: take(op.x1 - op.rx, op.y1 - op.ry, op.x1 + op.rx, op.y1 + op.ry); break;
        case DrawOp::Kind::Text:
            take(op.x1, op.y1, op.x1 + r.text_width(op.text), op.y1 + r.text_height());
            break;
        // A glyph reaches 0.5 em left, 0.6 em right, 0.9 em above and 0.6 em below its anchor. An
        // em of 400 at (1000, 2000) gives x 800..1240 and y 1640..2240.
        case DrawOp::Kind::Glyph: take(op.x1 - 0.5 * op.em, op.y1 - 0.9 * op.em, op.x1 + 0.6 * op.em, op.y1 + 0.6 * op.em); break;
        default: break;
        }
    }
    // When nothing was drawn, the result is a 1 by 1 rectangle at the origin rather than an empty
    // or inverted one.
    if (!any) return {0, 0, 1, 1};
    const double margin = 2 * scale_line_spacing;
    return {e.left - margin, e.top - margin, e.right + margin, e.bottom + margin};
}

int scale_sheet_footer_y(const std::string& code) {
    // The melodic minor sheet skips the chord staves in print_scale_sheet, so its footer sits
    // higher.
    return scale_kind(code) == ScaleKind::MelodicMinor ? 8000 : 11500;
}

namespace {

// Clef and key signature at the start of a printed staff with its top line at top.
void print_staff_start(Surface& s, bool bass, const std::string& code, int top) {
    print_staff(s, top, sheet_left);
    if (bass) print_bass_clef(s, top, 575);
    else print_treble_clef(s, top, 530);
    draw_scale_key_signature(s, code, bass, 530, top, -1, paper());
}

// A head lower than the staff's top line gets its digit at the fixed height block_top + 960, which
// is 165 above that line. A higher head gets its digit 230 above itself, clearing ledger notes. In
// block 500, step -5 puts the head at 640, above the top line at 1625, so the digit goes at 410.
void print_digit_for(Surface& s, int block_top, int x, double head_y, char digit) {
    const double top_line = block_top + 1125;
    const double y = head_y > top_line ? block_top + 960 : head_y - 230;
    draw_finger_digit(s, x, y, digit, paper());
}

// The staves at 6440 and 8870 are each 1125 below the block tops 5315 and 7745 used for their
// notes. That offset is the same one print_scale_sheet uses between its blocks and their staves.
void print_chord_staves(Surface& s, const ScaleLists& l) {
    print_staff_start(s, l.bass, l.code, 6440);
    print_staff_start(s, l.bass, l.code, 8870);
    const int first = l.start.staff_step;
    const bool engraved_rules = engraved(s);
    const double start_right = engraved_staff_start_right(l.code, l.bass, 530);
    // cursor counts in 15-twip units and gains 23 per note, so note n (1..24) sits at 500 + 15 *
    // (79 + 23n), from 2030 to 9965. (cursor - 79) / 23 recovers n for engraved_line_x.
    int cursor = 79;
    for (int g = 1; g <= 8; ++g) {
        const std::array<int, 3> degrees = broken_chord_steps(g);
        double first_x = 0, first_y = 0, last_x = 0, last_y = 0;
        // Engraved, the group's stems share the engraver's direction.
        int stem = 0;
        if (engraved_rules)
            stem = group_stem_up_by_rule({first - (degrees[0] - 1), first - (degrees[1] - 1), first - (degrees[2] - 1)})
                       ? 1
                       : -1;
        for (int n = 0; n < 3; ++n) {
            const int d = degrees[n];
            const int step = first - (d - 1);
            cursor += 23;
            int x = 500 + 15 * cursor;
            if (engraved_rules)
                x = int(std::lround(engraved_line_x(start_right, 500 + 15 * 102, 500 + 15 * (79 + 23 * 24), 24,
                                                    (cursor - 79) / 23, ' ')));
            const double y = printed_note_y(5315, step);
            print_note(s, 5315, x, ScaleNoteKind::eighth, step, ' ', stem);
            const char finger = chord_finger(l.bass, g, d, degrees[0], degrees[2]);
            // The digit sits 785 above the head but never lower than 6290, which is 150 above the
            // first staff's top line, so low notes do not push their digits into the staff.
            draw_finger_digit(s, x + 75, std::min(y - 785, 6290.0), finger, paper());
            if (n == 0) {
                first_x = x;
                first_y = y;
            }
            last_x = x;
            last_y = y;
        }
        // Three beam lines 15 apart, centred 590 above the first and the last head
        // (engraved stems down: below them).
        if (stem < 0) draw_beam(s, first_x - 90, first_y + 605, last_x - 90, last_y + 605, -15, 3, 3);
        else draw_beam(s, first_x + 90, first_y - 605, last_x + 90, last_y - 605, 15, 3, 3);
    }
    // Solid chords: each group's three notes stacked, with their fingers in a column.
    for (int g = 1; g <= 8; ++g) {
        const std::array<int, 3> degrees = broken_chord_steps(g);
        // The eight chords stand 1050 apart, from 500 + 15 * 120 = 2300 for g = 1 to 500 + 15 *
        // 610 = 9650 for g = 8.
        const int x = 500 + 15 * (120 + 70 * (g - 1));
        std::array<int, 3> sorted = degrees;
        // A larger degree gives a smaller step, which is higher on the page, so sorted[2] is the
        // highest note.
        std::sort(sorted.begin(), sorted.end());
        int stem = 0;
        if (engraved_rules)
            stem = group_stem_up_by_rule({first - (degrees[0] - 1), first - (degrees[1] - 1), first - (degrees[2] - 1)})
                       ? 1
                       : -1;
        for (const int d : degrees) print_note(s, 7745, x, ScaleNoteKind::eighth, first - (d - 1), ' ', stem);
        // Highest note first: 5 (right hand) or 1 (left hand) at the top.
        const char top = chord_finger(l.bass, g, sorted[2], degrees[0], degrees[2]);
        const char middle = chord_finger(l.bass, g, sorted[1], degrees[0], degrees[2]);
        const char bottom = chord_finger(l.bass, g, sorted[0], degrees[0], degrees[2]);
        draw_finger_digit(s, x, 8450, top, paper());
        draw_finger_digit(s, x, 8585, middle, paper());
        draw_finger_digit(s, x, 8720, bottom, paper());
    }
}

}  // namespace

void print_scale_sheet(Surface& s, bool bass, const std::string& code, const std::string& title,
                       const std::string& print_text) {
    setup_printer_page(s);
    const bool melodic = scale_kind(code) == ScaleKind::MelodicMinor;
    const bool major = scale_kind(code) == ScaleKind::Major;
    std::string heading = title + " Scale ";
    // A code ending in 'M' gets no chords phrase in its heading. An empty code does get the
    // phrase.
    if (code.empty() || code.back() != 'M') heading += "With Broken & Solid Chords";
    s.print(heading, true);
    const ScaleLists l = scale_lists(bass, code);
    const bool engraved_rules = engraved(s);
    for (int j = 0; j <= 1; ++j) {
        const int a = 500 + 2400 * j;
        print_staff_start(s, bass, code, a + 1125);
        const int count = j == 0 ? scale_up_notes : scale_down_notes;
        // Unengraved, note i sits at 1610 + pitch * i, 555 apart going up and 585 coming down.
        // Engraved, that line's first and last x bound engraved_line_x.
        const int pitch = j == 0 ? 555 : 585;
        char first_sign = ' ';
        // first_sign is the first note's written accidental and goes to engraved_line_x. Major
        // scales pass ' ' here and for every note.
        if (!major) first_sign = j == 0 ? l.written.up[0] : l.written.down[0];
        // Going up from the first step; coming down from two steps below the top.
        int step = j == 0 ? l.start.staff_step : l.start.staff_step - 13;
        for (int i = 1; i <= count; ++i) {
            int x = 1610 + pitch * i;
            if (engraved_rules)
                x = int(std::lround(engraved_line_x(engraved_staff_start_right(code, bass, 530), 1610 + pitch,
                                                    1610 + pitch * count, count, i, first_sign)));
            // Only the last note of the descending line is a half note; every other note is a
            // quarter.
            const ScaleNoteKind kind = (j == 1 && i == count) ? ScaleNoteKind::half : ScaleNoteKind::quarter;
            const char written = major ? ' ' : (j == 0 ? l.written.up[i - 1] : l.written.down[i - 1]);
            print_note(s, a, x, kind, step, written);
            const auto& fingers = j == 0 ? std::span<const char>(l.fingers.up) : std::span<const char>(l.fingers.down);
            if (finger_shown(bass, j == 1, fingers, i - 1))
                print_digit_for(s, a, x, printed_note_y(a, step), fingers[i - 1]);
            // Going up the step shrinks, since a smaller step is 90 twips higher; coming down it
            // grows.
            step += j == 0 ? -1 : 1;
        }
    }
    if (!melodic) print_chord_staves(s, l);
    print_footer(s, scale_sheet_footer_y(code), print_text);
}

}  // namespace cn
