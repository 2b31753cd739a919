#include "core/print_sheets.h"

#include <cmath>

#include "core/notation.h"

namespace cn {

namespace {

constexpr int staff_line_gap = 180;

void filled_circle(Surface& s, double x, double y, double radius, double aspect, Rgb colour) {
    const FillStyle old = s.fill_style();
    const Rgb old_fill = s.fill_colour();
    const Rgb old_fore = s.fore_colour();
    s.set_fill_style(FillStyle::Solid);
    s.set_fill_colour(colour);
    s.set_fore_colour(colour);
    s.circle(x, y, radius, aspect);
    s.set_fill_style(old);
    s.set_fill_colour(old_fill);
    s.set_fore_colour(old_fore);
}

void dot(Surface& s, double x, double y, double radius) { filled_circle(s, x, y, radius, 1.0, s.fore_colour()); }

// A bar of a sharp or natural on paper: three strokes of width 3.
void paper_bars(Surface& s, double ax, double ay, double from, double length) {
    // The bars rise 60 over their length, as on the screen.
    s.set_draw_width(3);
    for (const int base : {15, 195})
        for (const int k : {0, 15, 30})
            s.line(ax + from, ay + base + k, ax + from + length, ay + base + k - 60);
    s.set_draw_width(2);
}

void paper_sharp(Surface& s, double ax, double ay) {
    paper_bars(s, ax, ay, 0, 150);
    s.set_draw_width(2);
    s.line(ax + 30, ay - 75, ax + 30, ay + 285);
    s.line(ax + 120, ay - 105, ax + 120, ay + 255);
}

void paper_natural(Surface& s, double ax, double ay) {
    paper_bars(s, ax, ay, 30, 90);
    s.set_draw_width(2);
    s.line(ax + 30, ay - 75, ax + 30, ay + 195);
    s.line(ax + 120, ay - 30, ax + 120, ay + 255);
}

void paper_flat(Surface& s, double ax, double ay) {
    s.line(ax - 15, ay - 22, ax - 15, ay + 368);
    s.line(ax - 15, ay + 374, ax + 45, ay + 338);
    s.line(ax + 45, ay + 338, ax + 93, ay + 254);
    s.line(ax + 86, ay + 254, ax + 57, ay + 194);
    s.line(ax + 57, ay + 194, ax + 21, ay + 194);
    s.line(ax + 21, ay + 194, ax - 15, ay + 220);
}

void paper_double_sharp(Surface& s, double ax, double ay) {
    s.line(ax + 15, ay, ax + 135, ay + 180);
    s.line(ax + 135, ay, ax + 15, ay + 180);
    for (const auto& c : {std::pair{0, 0}, std::pair{120, 0}, std::pair{0, 150}, std::pair{120, 150}})
        s.box(ax + c.first, ay + c.second, ax + c.first + 30, ay + c.second + 30, true);
}

// The sign before a note head at (x, y).
void paper_accidental(Surface& s, double x, double y, const std::string& sign) {
    if (sign == "#") paper_sharp(s, x - 270, y - 90);
    else if (sign == "b") paper_flat(s, x - 270, y - 270);
    else if (sign == "n") paper_natural(s, x - 270, y - 90);
    else if (sign == "x") paper_double_sharp(s, x - 270, y - 90);
    else if (sign == "*") {
        paper_sharp(s, x - 270, y - 90);
        paper_natural(s, x - 450, y - 90);
    }
}

// Ledger lines of a note at a staff step, around its head centre y.
void paper_ledger_lines(Surface& s, double y, int step, double from, double to) {
    auto at = [&](double dy) { s.line(from, y + dy, to, y + dy); };
    switch (step) {
    case 0: at(0); at(180); at(360); break;
    case 1: at(90); at(270); break;
    case 2: at(0); at(180); break;
    case 3: at(90); break;
    case 4: case 16: at(0); break;
    case 17: at(-90); break;
    case 18: at(0); at(-180); break;
    case 19: at(-90); at(-270); break;
    case 20: at(0); at(-180); at(-360); break;
    default: break;
    }
}

}  // namespace

void setup_printer_page(Surface& s) {
    s.set_font({"Arial", 12, true, false});
    s.set_fore_colour(palette_colour(0));
    s.set_current(sheet_left, 200);
    s.set_fill_style(FillStyle::Solid);
    s.set_draw_width(2);
}

void print_staff(Surface& s, int top, int left) {
    for (int k = 0; k <= 4; ++k)
        s.line(left, top + k * staff_line_gap, left + printed_staff_length, top + k * staff_line_gap);
    s.line(left, top, left, top + 4 * staff_line_gap);
    s.line(left + printed_staff_length, top, left + printed_staff_length, top + 4 * staff_line_gap);
}

void print_treble_clef(Surface& s, int y, int x) {
    dot(s, x + 30, y + 825, 22);
    s.set_draw_width(4);
    s.line(x + 30, y + 825, x + 90, y + 900);
    s.line(x + 150, y + 825, x + 90, y + 900);
    s.line(x + 150, y + 825, x + 150, y - 225);
    s.line(x + 255, y, x + 150, y - 225);
    s.line(x + 255, y, x + 150, y + 180);
    s.line(x + 29, y + 450, x + 150, y + 180);
    s.line(x + 29, y + 450, x + 150, y + 720);
    s.line(x + 255, y + 540, x + 150, y + 720);
    s.line(x + 255, y + 540, x + 150, y + 360);
    s.line(x + 90, y + 450, x + 150, y + 360);
    s.set_draw_width(2);
}

void print_bass_clef(Surface& s, int top_line, int x) {
    const int y = top_line + 15;
    dot(s, x - 15, y + 150, 22);
    s.set_draw_width(4);
    s.line(x - 15, y + 150, x + 75, y);
    s.line(x + 180, y, x + 75, y);
    s.line(x + 180, y, x + 240, y + 150);
    s.line(x + 150, y + 375, x + 240, y + 150);
    s.line(x + 150, y + 375, x - 15, y + 555);
    s.set_draw_width(2);
    dot(s, x + 300, y + 75, 15);
    dot(s, x + 300, y + 225, 15);
}

void print_note(Surface& s, int block_top, int x, PrintedNote kind, int step, const std::string& accidental) {
    const double y = block_top + 590 + 90.0 * step;
    const Rgb black = palette_colour(0);
    if (kind == PrintedNote::whole) {
        filled_circle(s, x, y, 150, 0.5, black);
        filled_circle(s, x, y, 75, 0.75, palette_colour(15));
        paper_ledger_lines(s, y, step, x - 225, x + 195);
    } else {
        if (kind == PrintedNote::half) {
            const FillStyle old = s.fill_style();
            s.set_fill_style(FillStyle::Transparent);
            s.circle(x, y, 90, 0.9);
            s.set_fill_style(old);
        } else {
            filled_circle(s, x, y, 90, 0.9, black);
        }
        const int stem_from = kind == PrintedNote::eighth ? 3 : 4;
        if (step < stem_from) s.line(x - 90, y, x - 90, y + 600);
        else s.line(x + 90, y, x + 90, y - 600);
        paper_ledger_lines(s, y, step, x - 158, x + 128);
    }
    paper_accidental(s, x, y, accidental);
}

void print_footer(Surface& s, int y, const std::string& print_text) {
    s.set_current(sheet_left, y);
    s.print(print_text, true);
    s.set_current(sheet_left, s.current_y());
    s.print("Printed using \"A Clavenote\"", true);
}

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
        const int a = 500 + 2400 * i;
        for (int k = 1; k <= 15; ++k) print_note(s, a, 500 + 615 * k, PrintedNote::whole, steps[i][k - 1], "");
        print_staff(s, a + 1130, sheet_left);
        if (i < 2) print_treble_clef(s, a + 1130, 530);
        else print_bass_clef(s, a + 1130, 575);
    }
    print_footer(s, 13000, print_text);
}

}  // namespace cn
