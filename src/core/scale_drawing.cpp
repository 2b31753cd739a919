// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scale_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/notation.h"
#include "core/notation_style.h"

namespace cn {

namespace {

// Keeps the drawing state a shape changes and puts it back afterwards.
class StateGuard {
public:
    // Takes the fore and fill colours, fill style and draw width when built and restores all four
    // when destroyed; the font, current point and clip are not kept. Each public drawing function
    // below opens with one, so what it changes does not leak to the caller.
    explicit StateGuard(Surface& s)
        : s_(s), fore_(s.fore_colour()), fill_(s.fill_colour()), style_(s.fill_style()), width_(s.draw_width()) {}
    ~StateGuard() {
        s_.set_fore_colour(fore_);
        s_.set_fill_colour(fill_);
        s_.set_fill_style(style_);
        s_.set_draw_width(width_);
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    Surface& s_;
    Rgb fore_, fill_;
    FillStyle style_;
    int width_;
};

// A negative colour leaves the fore colour as it is.
void use_colour(Surface& s, int colour) {
    if (colour >= 0) s.set_fore_colour(palette_colour(colour));
}

// A solid dot in the fore colour.
void dot(Surface& s, double x, double y, double radius) {
    // Changes the fill colour and style; callers rely on their StateGuard to put them back.
    s.set_fill_colour(s.fore_colour());
    s.set_fill_style(FillStyle::Solid);
    s.circle(x, y, radius);
}

// For each offset k in the upper and lower lists draws a line from (x1, ay + k) to (x2, ay + k -
// rise), rising by rise to the right; in the print style the offsets 15, 30, 45 put three lines
// close together into one thick bar.
void sign_bars(Surface& s, double x1, double x2, double ay, double rise, const ScaleShapeStyle& st) {
    s.set_draw_width(st.bar_width);
    for (const auto* bars : {&st.upper_bars, &st.lower_bars})
        for (double k : *bars) s.line(x1, ay + k, x2, ay + k - rise);
}

// ---- engraved ----

double scale_sign_em() { return sign_em(scale_line_spacing); }
double whole_em() { return symbol_em(scale_line_spacing); }
// Heads with stems a little smaller than whole notes, so the stems stand where
// the beams meet them.
double stemmed_head_em() { return symbol_em(scale_line_spacing) * 0.92; }
double digit_em() { return scale_line_spacing * 1.4; }

void engraver_width(Surface& s, double spacings) {
    // Turns a thickness given in staff spacings into a draw width for this surface.
    s.set_draw_width(s.draw_width_for(spacings * scale_line_spacing));
}

// A sign whose note's head is centred at y, its ink ending at right.
void engraved_scale_sign(Surface& s, ScaleGlyph glyph, double right, double y) {
    switch (glyph) {
    case ScaleGlyph::sharp: s.glyph(right, y, glyphs::sharp, scale_sign_em()); break;
    case ScaleGlyph::natural: s.glyph(right, y, glyphs::natural, scale_sign_em()); break;
    case ScaleGlyph::flat: s.glyph(right, y, glyphs::flat, scale_sign_em()); break;
    case ScaleGlyph::double_sharp: s.glyph(right, y, glyphs::double_sharp, scale_sign_em()); break;
    }
}

}  // namespace

// ---- styles --------------------------------------------------------------------------------

const ScaleShapeStyle& display_shape_style() {
    // Built once, on first use, with the struct's default values, and shared by every caller.
    static const ScaleShapeStyle style;
    return style;
}

ScaleShapeStyle print_shape_style() {
    // Starts from the defaults and changes only these fields.
    ScaleShapeStyle p;
    p.staff_width = 2;
    p.clef_width = 4;
    p.note_width = 2;
    p.upper_bars = {15, 30, 45};
    p.lower_bars = {195, 210, 225};
    p.bar_width = 3;
    p.sharp_bar_length = 150;
    p.sign_stem_width = 2;
    p.digit_width = 1;
    p.head_aspect = 0.9;
    p.stem_length = 600;
    p.ledger_left = 158;
    p.ledger_right = 128;
    return p;
}

// ---- staff and clefs ------------------------------------------------------------------------

void draw_scale_staff(Surface& s, double top, double left, double right, int colour, const ScaleShapeStyle& st) {
    // Five lines scale_line_spacing apart, closed by a vertical line at each end; an engraved
    // surface uses the engraver's staff-line thickness instead of staff_width.
    StateGuard keep(s);
    use_colour(s, colour);
    s.set_draw_width(st.staff_width);
    if (engraved(s)) engraver_width(s, staff_line_thickness);
    for (int i = 0; i < 5; ++i) s.line(left, top + scale_line_spacing * i, right, top + scale_line_spacing * i);
    s.line(left, top, left, top + 4 * scale_line_spacing);
    s.line(right, top, right, top + 4 * scale_line_spacing);
}

void draw_scale_clef(Surface& s, bool bass, double x0, double top, int colour, const ScaleShapeStyle& st) {
    StateGuard keep(s);
    use_colour(s, colour);
    s.set_draw_width(st.clef_width);
    if (engraved(s)) {
        s.set_fill_colour(s.fore_colour());
        // The engraved bass clef is placed on the second line from the top, the treble clef on the
        // fourth; the fill colour is set to the fore colour for the clef's shape.
        const double line_y = bass ? top + scale_line_spacing : top + 3 * scale_line_spacing;
        draw_engraved_clef(s, bass, bass ? x0 - 30 : x0 + 15, line_y, clef_em(scale_line_spacing, bass), 0);
        return;
    }
    if (bass) {
        // The drawn bass clef: a dotted curve of straight lines from top + 15 and two dots to its
        // right.
        const double y = top + 15;
        dot(s, x0 - 15, y + 150, 22);
        s.line(x0 - 15, y + 150, x0 + 75, y);
        s.line(x0 + 180, y, x0 + 75, y);
        s.line(x0 + 180, y, x0 + 240, y + 150);
        s.line(x0 + 150, y + 375, x0 + 240, y + 150);
        s.line(x0 + 150, y + 375, x0 - 15, y + 555);
        dot(s, x0 + 300, y + 75, 15);
        dot(s, x0 + 300, y + 225, 15);
        return;
    }
    // The drawn treble clef, built from straight lines that reach 225 above the staff's top and
    // 900 below it.
    const double y = top;
    dot(s, x0 + 30, y + 825, 22);
    s.line(x0 + 30, y + 825, x0 + 90, y + 900);
    s.line(x0 + 150, y + 825, x0 + 90, y + 900);
    s.line(x0 + 150, y + 825, x0 + 150, y - 225);
    s.line(x0 + 255, y, x0 + 150, y - 225);
    s.line(x0 + 255, y, x0 + 150, y + 180);
    s.line(x0 + 29, y + 450, x0 + 150, y + 180);
    s.line(x0 + 29, y + 450, x0 + 150, y + 720);
    s.line(x0 + 255, y + 540, x0 + 150, y + 720);
    s.line(x0 + 255, y + 540, x0 + 150, y + 360);
    s.line(x0 + 90, y + 450, x0 + 150, y + 360);
}

// ---- signs -----------------------------------------------------------------------------------

void scale_glyph(Surface& s, ScaleGlyph glyph, double ax, double ay, const ScaleShapeStyle& st) {
    StateGuard keep(s);
    if (engraved(s)) {
        // The anchor stands where it does for the drawn signs: a flat's 270 above
        // its note's centre, the others' 90; the ink ends 150 right of it.
        engraved_scale_sign(s, glyph, ax + 150, glyph == ScaleGlyph::flat ? ay + 270 : ay + 90);
        return;
    }
    switch (glyph) {
    case ScaleGlyph::sharp:
        // A sharp is two rising bars sharp_bar_length long and two upright stems 90 apart, the
        // right one 30 higher.
        sign_bars(s, ax, ax + st.sharp_bar_length, ay, 60, st);
        s.set_draw_width(st.sign_stem_width);
        s.line(ax + 30, ay - 75, ax + 30, ay + 285);
        s.line(ax + 120, ay - 105, ax + 120, ay + 255);
        break;
    case ScaleGlyph::natural:
        sign_bars(s, ax + 30, ax + 120, ay, 60, st);
        s.set_draw_width(st.sign_stem_width);
        s.line(ax + 30, ay - 75, ax + 30, ay + 195);
        s.line(ax + 120, ay - 30, ax + 120, ay + 255);
        break;
    case ScaleGlyph::flat:
        s.set_draw_width(st.sign_stem_width);
        s.line(ax - 15, ay - 22, ax - 15, ay + 368);
        s.line(ax - 15, ay + 374, ax + 45, ay + 338);
        s.line(ax + 45, ay + 338, ax + 93, ay + 254);
        s.line(ax + 86, ay + 254, ax + 57, ay + 194);
        s.line(ax + 57, ay + 194, ax + 21, ay + 194);
        s.line(ax + 21, ay + 194, ax - 15, ay + 220);
        break;
    case ScaleGlyph::double_sharp:
        s.set_draw_width(st.sign_stem_width);
        // A double sharp is two crossing lines with a small filled square at each of their four
        // ends.
        s.line(ax + 15, ay, ax + 135, ay + 180);
        s.line(ax + 135, ay, ax + 15, ay + 180);
        for (double cx : {ax, ax + 120})
            for (double cy : {ay, ay + 150}) s.box(cx, cy, cx + 30, cy + 30, true);
        break;
    }
}

void draw_written_accidental(Surface& s, char accidental, double x, double y, const ScaleShapeStyle& st) {
    // The note's x and y become the sign's anchor: 270 to the left, and 90 above the note's
    // centre, or 270 for a flat. '*' puts a natural 180 further left before a sharp; any other
    // character, such as ' ', draws nothing.
    switch (accidental) {
    case '#': scale_glyph(s, ScaleGlyph::sharp, x - 270, y - 90, st); break;
    case 'b': scale_glyph(s, ScaleGlyph::flat, x - 270, y - 270, st); break;
    case 'n': scale_glyph(s, ScaleGlyph::natural, x - 270, y - 90, st); break;
    case 'x': scale_glyph(s, ScaleGlyph::double_sharp, x - 270, y - 90, st); break;
    case '*':
        scale_glyph(s, ScaleGlyph::sharp, x - 270, y - 90, st);
        scale_glyph(s, ScaleGlyph::natural, x - 450, y - 90, st);
        break;
    default: break;
    }
}

// A sign is a letter and '#', or a letter and anything else for a flat; other sizes give 0. The
// step is such that 6 sits on the staff's top line (see draw_scale_key_signature): in the treble a
// flat on B gives 10, the middle line, and in the bass the same sign gives 12, two steps lower. A
// letter not in its table gives 0 (2 in the bass).
int key_signature_step(const std::string& sign, bool bass) {
    if (sign.size() != 2) return 0;
    int step = 0;
    if (sign[1] == '#') {
        switch (sign[0]) {
        case 'F': step = 6; break;
        case 'C': step = 9; break;
        case 'G': step = 5; break;
        case 'D': step = 8; break;
        case 'A': step = 11; break;
        case 'E': step = 7; break;
        case 'B': step = 10; break;
        default: break;
        }
    } else {
        switch (sign[0]) {
        case 'B': step = 10; break;
        case 'E': step = 7; break;
        case 'A': step = 11; break;
        case 'D': step = 8; break;
        case 'G': step = 12; break;
        case 'C': step = 9; break;
        default: break;
        }
    }
    return bass ? step + 2 : step;
}

void draw_scale_key_signature(Surface& s, std::string_view code, bool bass, double x0, double top, int colour,
                              const ScaleShapeStyle& st) {
    StateGuard keep(s);
    use_colour(s, colour);
    const std::vector<std::string> signs = scale_key_signature(code);
    for (std::size_t k = 0; k < signs.size(); ++k) {
        // Signs are 150 apart from 405 right of x0: the third (k = 2) is at x0 + 705; its y is
        // scale_step_height per step below the top line.
        const double x = x0 + 405 + 150.0 * static_cast<double>(k);
        const double y = top + scale_step_height * (key_signature_step(signs[k], bass) - 6);
        // The sign stands where it would before a note at x + 270.
        draw_written_accidental(s, signs[k][1], x + 270, y, st);
    }
}

// ---- notes -------------------------------------------------------------------------------

std::vector<double> ledger_offsets(int step) {
    // Gives each ledger line's offset from the note's centre. Above the staff (step 4 or less)
    // every even step from the note down to 4 gets a line: step 2 gives 0 and 2 *
    // scale_step_height, step 3 gives one line a step below. Below it (16 or more) every even step
    // from 16 up to the note: step 17 gives one line a step above. Steps 5 to 15 give none.
    std::vector<double> r;
    if (step <= 4)
        for (int t = step; t <= 4; ++t) {
            if (t % 2 == 0) r.push_back(scale_step_height * (t - step));
        }
    if (step >= 16)
        for (int t = 16; t <= step; ++t) {
            if (t % 2 == 0) r.push_back(scale_step_height * (t - step));
        }
    return r;
}

// Steps grow downward with 10 on the middle line, so a note below the middle line has its stem up.
bool stem_up_by_rule(int step) { return step > 10; }

bool group_stem_up_by_rule(const std::vector<int>& steps) {
    // Compares the farthest note on each side of the middle line; a tie, including all notes on
    // the middle line, gives stems down. Example: steps 8, 11, 12 give above 2, below 2, so stems
    // down.
    int above = 0, below = 0;  // the farthest distance from the middle line on each side
    for (const int step : steps) {
        if (step > 10) below = std::max(below, step - 10);
        else above = std::max(above, 10 - step);
    }
    return below > above;
}

double engraved_staff_start_right(std::string_view code, bool bass, double x0) {
    // Where the staff's opening ends: the right edge of the last key-signature sign, or without
    // one the right edge of the clef's ink.
    const std::size_t signs = scale_key_signature(code).size();
    // The last sign's ink ends 150 right of its place (see scale_glyph).
    if (signs > 0) return x0 + 405 + 150.0 * static_cast<double>(signs - 1) + 150;
    const GlyphInk ink = clef_ink(bass, 0, clef_em(scale_line_spacing, bass));
    return x0 + 15 + ink.width;  // both clefs' ink begins 15 right of x0
}

double engraved_line_x(double start_right, double first, double last, int count, int note, char first_sign,
                       bool whole) {
    // How far the first note's ink reaches left of its centre: its head, or the
    // sign before it (ending 120 left of the centre, 154 wide; a natural and a
    // sharp 180 further).
    double lead = whole ? head_half_width(true, whole_em()) : head_half_width(false, stemmed_head_em());
    if (first_sign == '#' || first_sign == 'b' || first_sign == 'n' || first_sign == 'x') lead = 274;
    else if (first_sign == '*') lead = 454;
    // The first note moves right only when its ink would come closer than one line spacing to the
    // opening; the others are spread evenly from there to last. Example: start_right + spacing +
    // lead = 1300, first 1110, last 8880, count 15: note 1 at 1300, note 8 at 1300 + 7580 * 7 / 14
    // = 5090, note 15 at 8880.
    const double engraved_first = std::max(first, start_right + scale_line_spacing + lead);
    if (count <= 1 || note <= 1) return engraved_first;
    return engraved_first + (last - engraved_first) * (note - 1) / (count - 1);
}

void draw_scale_note_at(Surface& s, double x, double y, ScaleNoteKind kind, int step, char accidental,
                        const ScaleShapeStyle& st, int stem) {
    // stem above 0 forces the stem up, below 0 down, and 0 lets stem_up_by_rule decide.
    StateGuard keep(s);
    s.set_draw_width(st.note_width);
    double left = st.ledger_left, right = st.ledger_right;
    if (engraved(s)) {
        const bool whole = kind == ScaleNoteKind::whole;
        const double em = whole ? whole_em() : stemmed_head_em();
        if (whole) {
            s.glyph(x, y, glyphs::whole_head, em);
            left = st.whole_ledger_left;
            right = st.whole_ledger_right;
        } else {
            if (kind != ScaleNoteKind::half) s.set_fore_colour(s.fill_colour());
            s.glyph(x, y, kind == ScaleNoteKind::half ? glyphs::void_head : glyphs::black_head, em);
            engraver_width(s, stem_thickness);
            // The stem's outer edge is flush with the head's.
            const double ratio = std::fabs(s.units_per_pixel_x() / s.units_per_pixel_y());
            const double half = (head_half_width(false, em) - stem_thickness * scale_line_spacing / 2) * ratio;
            const bool up = stem != 0 ? stem > 0 : stem_up_by_rule(step);
            if (up) s.line(x + half, y - 15, x + half, y - st.stem_length);
            else s.line(x - half, y + 15, x - half, y + st.stem_length);
        }
        engraver_width(s, ledger_line_thickness);
        // Ledger lines reach ledger_left to the left and ledger_right to the right of the centre;
        // whole notes use their own, wider, pair.
        for (double o : ledger_offsets(step)) s.line(x - left, y + o, x + right, y + o);
        draw_written_accidental(s, accidental, x, y, st);
        return;
    }
    switch (kind) {
    case ScaleNoteKind::whole: {
        // A whole note is a filled ellipse in the fore colour with a smaller one in the background
        // colour laid over it as the hole; the fore colour is put back for the stems, ledger lines
        // and sign that follow.
        const Rgb hole = s.back_colour();
        s.set_fill_style(FillStyle::Solid);
        s.set_fill_colour(s.fore_colour());
        s.circle(x, y, st.whole_radius, st.whole_aspect);
        const Rgb fore = s.fore_colour();
        s.set_fore_colour(hole);
        s.set_fill_colour(hole);
        s.circle(x, y, st.whole_hole_radius, st.whole_hole_aspect);
        s.set_fore_colour(fore);
        left = st.whole_ledger_left;
        right = st.whole_ledger_right;
        break;
    }
    case ScaleNoteKind::half:
        s.set_fill_style(FillStyle::Transparent);
        s.circle(x, y, st.head_radius, st.head_aspect);
        break;
    case ScaleNoteKind::quarter:
    case ScaleNoteKind::eighth:
        s.set_fill_style(FillStyle::Solid);
        s.circle(x, y, st.head_radius, st.head_aspect);
        break;
    }
    if (kind != ScaleNoteKind::whole) {
        // The drawn stem goes up on the head's right side from step 4 (from step 3 for an eighth),
        // otherwise down on its left side.
        const int lowest_up = kind == ScaleNoteKind::eighth ? 3 : 4;
        if (step >= lowest_up) s.line(x + st.head_radius, y, x + st.head_radius, y - st.stem_length);
        else s.line(x - st.head_radius, y, x - st.head_radius, y + st.stem_length);
    }
    for (double o : ledger_offsets(step)) s.line(x - left, y + o, x + right, y + o);
    draw_written_accidental(s, accidental, x, y, st);
}

void draw_finger_digit(Surface& s, double x, double y, char digit, const ScaleShapeStyle& st) {
    StateGuard keep(s);
    if (engraved_digits(s)) {
        // Only '1' to '5' have a glyph; any other character draws nothing. The glyph stands 45
        // below y, the middle of the drawn digit's box.
        if (digit >= '1' && digit <= '5') s.glyph(x, y + 45, *glyphs::digit(digit), digit_em());
        return;
    }
    s.set_draw_width(st.digit_width);
    // Drawn digits are straight strokes in a box 90 wide and 90 high: l and r 45 either side of x,
    // t at y, m 45 and b 90 below it; any other character draws nothing.
    const double l = x - 45, r = x + 45, t = y, m = y + 45, b = y + 90;
    auto top = [&] { s.line(l, t, r, t); };
    auto middle = [&] { s.line(l, m, r, m); };
    auto bottom = [&] { s.line(l, b, r, b); };
    switch (digit) {
    case '1': s.line(x, t, x, b); break;
    case '2':
        top();
        s.line(r, t, r, m);
        middle();
        s.line(l, m, l, b);
        bottom();
        break;
    case '3':
        top();
        s.line(r, t, r, m);
        middle();
        s.line(r, m, r, b);
        bottom();
        break;
    case '4':
        s.line(l, t, l, m);
        middle();
        s.line(x + 30, t, x + 30, b);
        break;
    case '5':
        top();
        s.line(l, t, l, m);
        middle();
        s.line(r, m, r, b);
        bottom();
        break;
    default: break;
    }
}

// Draws count parallel lines spacing apart; a negative spacing stacks them upward.
void draw_beam(Surface& s, double x1, double y1, double x2, double y2, double spacing, int count, int width) {
    StateGuard keep(s);
    s.set_draw_width(width);
    for (int i = 0; i < count; ++i) s.line(x1, y1 + spacing * i, x2, y2 + spacing * i);
}

// ---- the display page -----------------------------------------------------------------------

void set_scale_page_scale(Surface& s) { s.set_scale(0, 0, scale_page_width, scale_page_height); }

// Uses the display style with the note's y taken from its step within the block.
void draw_scale_note(Surface& s, double block_top, double x, ScaleNoteKind kind, int step, char accidental) {
    draw_scale_note_at(s, x, scale_note_y(block_top, step), kind, step, accidental, display_shape_style());
}

std::string scale_page_title(const std::string& title, std::string_view code) {
    // The title, " Scale ", and "With Broken Chords" for any kind but melodic minor, which keeps a
    // trailing space.
    std::string text = title + " " + "Scale ";
    if (scale_kind(code) != ScaleKind::MelodicMinor) text += "With Broken Chords";
    return text;
}

void draw_scale_page_title(Surface& s, const std::string& text, const FontSpec& font) {
    // The text is printed twice: 30 right and 30 down in palette colour 4 as a shadow, then at the
    // origin in colour 14 over it. Only the fore colour is put back; the font stays set.
    const Rgb fore = s.fore_colour();
    s.set_font(font);
    s.set_fore_colour(palette_colour(4));
    s.set_current(30, 30);
    s.print(text);
    s.set_fore_colour(palette_colour(14));
    s.set_current(0, 0);
    s.print(text);
    s.set_fore_colour(fore);
}

void draw_scale_block(Surface& s, int block, bool bass, std::string_view code, int colour) {
    // The staff runs across the whole page; the bass clef starts at 75, the treble at 30, the key
    // signature at 30.
    const double staff = scale_block_staff(block);
    draw_scale_staff(s, staff, 0, scale_page_width, colour);
    draw_scale_clef(s, bass, bass ? 75 : 30, staff, colour);
    draw_scale_key_signature(s, code, bass, 30, staff, colour);
}

// Block 0 notes are 555 apart, other blocks 585, after 1110: block 0's first note is at 1665.
double scale_page_note_x(int block, int note) { return 1110.0 + (block == 0 ? 555.0 : 585.0) * note; }

int scale_page_note_step(const ScaleLists& l, int block, int note) {
    // Block 0 climbs one step a note from the start; block 1 begins 13 steps above the start and
    // comes back down. With a start of 14: block 0's note 15 is step 0, block 1's note 1 is step 1
    // and note 14 is step 14.
    const int first = l.start.staff_step;
    return block == 0 ? first - (note - 1) : first - 13 + (note - 1);
}

bool scale_page_digit_shown(const ScaleLists& l, int block, int note) {
    // Each block's first and last notes always show their finger; the others ask finger_shown with
    // the note's index from 0.
    if (block == 0) return note == 1 || note == 15 || finger_shown(l.bass, false, l.fingers.up, note - 1);
    return note == 1 || note == 14 || finger_shown(l.bass, true, l.fingers.down, note - 1);
}

double scale_page_digit_y(const ScaleLists& l, int block, int note) {
    const double top_line = scale_block_staff(block);
    const double y = scale_note_y(scale_block_top(block), scale_page_note_step(l, block, note));
    // A note below the staff's top line has its digit at a fixed 165 above that line; a higher
    // note has it 230 above itself.
    return y > top_line ? top_line - 165 : y - 230;
}

double scale_page_note_x(const ScaleLists& l, int block, int note, bool engraved_rules) {
    const double classic = scale_page_note_x(block, note);
    if (!engraved_rules) return classic;
    const int count = scale_block_notes(block);
    char first_sign = ' ';
    // Only a kind other than major passes the first note's written sign, so a major scale's first
    // note leads with its head.
    if (l.kind != ScaleKind::Major) first_sign = block == 0 ? l.written.up[0] : l.written.down[0];
    return engraved_line_x(engraved_staff_start_right(l.code, l.bass, 30), scale_page_note_x(block, 1),
                           scale_page_note_x(block, count), count, note, first_sign);
}

void draw_scale_page_note(Surface& s, const ScaleLists& l, int block, int note) {
    // Only the last note of block 1 is a half note; all others are quarters.
    const bool last = block == 1 && note == 14;
    const ScaleNoteKind kind = last ? ScaleNoteKind::half : ScaleNoteKind::quarter;
    const double x = scale_page_note_x(l, block, note, engraved(s));
    char written = ' ';
    if (l.kind != ScaleKind::Major) written = block == 0 ? l.written.up[note - 1] : l.written.down[note - 1];
    draw_scale_note(s, scale_block_top(block), x, kind, scale_page_note_step(l, block, note), written);
    if (scale_page_digit_shown(l, block, note)) {
        const char finger = block == 0 ? l.fingers.up[note - 1] : l.fingers.down[note - 1];
        draw_finger_digit(s, x, scale_page_digit_y(l, block, note), finger);
    }
}

std::array<ChordNote, 3> chord_group_notes(const ScaleLists& l, int group, bool engraved_rules) {
    // Each group holds three of 24 running positions: group 1 takes 1 to 3, with position 1 at 15
    // * (79 + 23) = 1530. Engraved, they are spread between positions 1 and 24 by engraved_line_x
    // with no leading sign.
    const std::array<int, 3> degrees = broken_chord_steps(group);
    std::array<ChordNote, 3> notes{};
    for (int j = 0; j < 3; ++j) {
        ChordNote& n = notes[j];
        n.degree = degrees[j];
        // Each degree above the first is one step higher, a smaller step number.
        n.step = l.start.staff_step - (n.degree - 1);
        const int index = 3 * (group - 1) + j + 1;
        n.x = 15.0 * (79 + 23 * index);
        if (engraved_rules)
            n.x = engraved_line_x(engraved_staff_start_right(l.code, l.bass, 30), 15.0 * (79 + 23), 15.0 * (79 + 23 * 24),
                                  24, index, ' ');
        n.y = scale_note_y(scale_block_top(2), n.step);
        n.finger = chord_finger(l.bass, group, n.degree, degrees[0], degrees[2]);
    }
    return notes;
}

// The digit stands 615 above its note but never lower than 4035.
double chord_digit_y(double note_y) { return std::min(note_y - 615, 4035.0); }

void draw_chord_group(Surface& s, const ScaleLists& l, int group) {
    const bool engraved_rules = engraved(s);
    const std::array<ChordNote, 3> notes = chord_group_notes(l, group, engraved_rules);
    const double delta = group == 2 || group == 7 ? 15 : -15;
    if (engraved_rules && !group_stem_up_by_rule({notes[0].step, notes[1].step, notes[2].step})) {
        // Stems down from the heads' left sides, the beam below them.
        draw_beam(s, notes[0].x - 105, notes[0].y + 435, notes[2].x - 90, notes[2].y + 435, -delta);
        for (const ChordNote& n : notes) {
            draw_scale_note_at(s, n.x, n.y, ScaleNoteKind::eighth, n.step, ' ', display_shape_style(), -1);
            draw_finger_digit(s, n.x + 75, chord_digit_y(n.y), n.finger);
        }
        return;
    }
    // Stems up: the beam runs 435 above the heads, from just right of the first note to just right
    // of the last.
    draw_beam(s, notes[0].x + 105, notes[0].y - 435, notes[2].x + 90, notes[2].y - 435, delta);
    for (const ChordNote& n : notes) {
        if (engraved_rules) draw_scale_note_at(s, n.x, n.y, ScaleNoteKind::eighth, n.step, ' ', display_shape_style(), 1);
        else draw_scale_note(s, scale_block_top(2), n.x, ScaleNoteKind::eighth, n.step, ' ');
        draw_finger_digit(s, n.x + 75, chord_digit_y(n.y), n.finger);
    }
}

}  // namespace cn
