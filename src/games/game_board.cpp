// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/game_common.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/chord_staff.h"
#include "core/notation.h"
#include "platform/clock.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Pictures are drawn at this many pixels per game unit, sharp on a large window.
constexpr double picture_density = 3.0;

// Rounds each side to whole pixels at picture_density. For example, a 20 by 29 unit picture
// becomes 60 by 87 pixels, and a side of 12.5 units gives 37.5, which std::lround takes up to 38.
QSize picture_pixels(double width, double height) {
    return QSize(int(std::lround(width * picture_density)), int(std::lround(height * picture_density)));
}

// Asks the counter which digit each position should show and gives that position's label the
// matching picture from w.digit. Index 0 is the rightmost digit, as the left edges in
// place_game_counters show.
void show_counter(GameWindow& w, QLabel* const* labels, DigitCounter& counter, int value) {
    for (const auto& [position, d] : counter.show(value)) labels[position]->setPixmap(w.digit[d]);
}

// The colour and the current point are set first because print writes at the current point in the
// current fore colour.
void print_at(Surface& s, double x, double y, const std::string& text, int colour) {
    s.set_fore_colour(palette_colour(colour));
    s.set_current(x, y);
    s.print(text);
}

}  // namespace

// ---- points and counters ----------------------------------------------------------------

void set_game_points(GameWindow& w) {
    // The points table depends on the speed class the window reports and on the user level, so it
    // is rebuilt whenever either may have changed.
    w.state.points = game_points(w.points_interval(), app_settings().user_level);
}

void add_points(GameWindow& w, int value) {
    // The score changes first, then the four points labels are redrawn from the new score.
    add_points(w.state.score, value);
    show_counter(w, w.points.data(), w.state.points_digits, w.state.score);
}

void apply_penalty(GameWindow& w, int unit, bool reset) {
    GameState& g = w.state;
    // When the shared rule returns false, the labels are left untouched. On a reset the digit
    // cache is cleared after the zeroed total is drawn.
    if (!apply_penalty(g.score, unit, reset, g.penalty_total, g.penalty_enabled)) return;
    show_counter(w, w.penalty.data(), g.penalty_digits, g.penalty_total);
    if (reset) g.penalty_digits.clear_cache();
}

void apply_bonus(GameWindow& w, int unit, bool reset) {
    GameState& g = w.state;
    if (!apply_bonus(g.score, unit, reset, g.bonus_total, g.bonus_enabled)) return;
    show_counter(w, w.bonus.data(), g.bonus_digits, g.bonus_total);
    if (reset) g.bonus_digits.clear_cache();
}

void score_event(GameWindow& w, int value) {
    // Penalty and bonus are settled with the same unit before the answer's own value is added.
    apply_penalty(w, w.state.points.unit, false);
    apply_bonus(w, w.state.points.unit, false);
    add_points(w, value);
}

void show_clock(GameWindow& w) {
    show_counter(w, w.clock.data(), w.state.clock_digits, w.state.clock.seconds_left);
}

// ---- drawing ----------------------------------------------------------------------------

void set_game_window_scale(GameWindow& w) {
    // Only the top edge moves: a header of 40 makes the scale start at chord_scale_top - 40, so
    // everything placed from 0 down stays put and the band above 0 holds the header.
    w.surface().set_scale(chord_scale_left, chord_scale_top - w.header, chord_scale_right, chord_scale_bottom);
}

void draw_game_staff(GameWindow& w) {
    Surface& s = w.surface();
    s.set_draw_width(1);
    draw_chord_staff(chord_staff_top, s, 15);
}

void draw_game_clef(GameWindow& w) {
    Surface& s = w.surface();
    if (w.bass()) draw_small_bass_clef(chord_staff_top, 15, 0, 0, s);
    else draw_small_treble_clef(chord_staff_top, 15, 0, 0, s);
}

void draw_game_labels(GameWindow& w, int first_colour, int second_colour, bool visible) {
    Surface& s = w.surface();
    s.set_font(FontSpec{"Arial", w.drawn_points(12), true, false});
    // Under the points digits, or beside them in the header band.
    const double x = w.header > 0 ? 100 : 0;
    // With a header the caption is centred in the band from -header to 0; without one it sits at
    // 35, below the points digits at 0.
    const double y = w.header > 0 ? -w.header + (w.header - s.text_height()) / 2 : 35;
    if (visible) {
        // Each caption is printed twice, first two units right and one down in the first colour,
        // then in place in the second, which gives a shadow.
        print_at(s, x + 2, y + 1, "Points", first_colour);
        print_at(s, x, y, "Points", second_colour);
    } else {
        // The caption is written over with blanks on the window's colour.
        s.set_fore_colour(s.back_colour());
        // The box reaches one unit left of the caption, 70 units right and two past its height, so
        // both the shadow and the text are covered.
        s.box(x - 1, y - 2, x + 70, y + 1 + s.text_height() + 2, true);
    }
    print_at(s, 37, 411, "Bonus", first_colour);
    print_at(s, 35, 410, "Bonus", second_colour);
    print_at(s, 547, 411, "Penalty", first_colour);
    print_at(s, 545, 410, "Penalty", second_colour);
}

void draw_speed_label(GameWindow& w, bool visible) {
    Surface& s = w.surface();
    s.set_font(FontSpec{"Arial", w.drawn_points(12), true, false});
    const double line = s.text_height();
    // A speed word written before is cleared first.
    s.set_fore_colour(s.back_colour());
    // The box spans both text lines and their shadow, so a shorter speed word leaves no letters of
    // a longer one behind.
    s.box(-1, 268, 80, 272 + 2 * line, true);
    const std::string word = speed_word(w.Timer1.interval());
    // Two passes: the shadow at 271 in colour 12, then the text at 270 in colour 14. An empty
    // speed word leaves only "Speed" on the second line.
    for (const auto& [top, colour] : {std::pair{271.0, 12}, std::pair{270.0, 14}}) {
        if (!word.empty()) print_at(s, 2, top, word, colour);
        print_at(s, 2, top + line, "Speed", colour);
    }
    draw_game_labels(w, 12, 14, visible);
}

// ---- pictures and layout ------------------------------------------------------------------

void load_game_pictures(GameWindow& w, bool note_faces) {
    load_faces(w);
    const QSize face = picture_pixels(face_size, face_size);
    w.face_left->setPixmap(load_picture(QStringLiteral("face_l.grf"), face));
    w.face_right->setPixmap(load_picture(QStringLiteral("face_r.grf"), face));
    for (int i = 0; i < 10; ++i)
        w.digit[i] = load_picture(game_picture::digit(i), picture_pixels(digit_width, digit_height));
    for (QLabel* l : w.points) l->setPixmap(w.digit[0]);
    for (QLabel* l : w.bonus) l->setPixmap(w.digit[0]);
    for (QLabel* l : w.penalty) l->setPixmap(w.digit[0]);
    // The clock labels read 1, 2, 0 from left to right, because index 0 is the rightmost digit.
    w.clock[2]->setPixmap(w.digit[1]);
    w.clock[1]->setPixmap(w.digit[2]);
    w.clock[0]->setPixmap(w.digit[0]);
    w.clock_image->setPixmap(load_picture(QString::fromLatin1(game_picture::clock), face));
    w.bonus_face->setPixmap(load_picture(QString::fromLatin1(game_picture::bonus_face), face));
    w.penalty_face->setPixmap(load_picture(QString::fromLatin1(game_picture::penalty_face), face));
    if (note_faces) {
        const QSize note = picture_pixels(note_face_width, 29);
        // The same picture goes to note_face and note_face_orig, so the latter can restore
        // note_face after it has been given another picture.
        const QPixmap face_picture = load_picture(QString::fromLatin1(game_picture::note_face), note);
        w.note_face->setPixmap(face_picture);
        w.note_face_orig->setPixmap(face_picture);
        w.note_hit->setPixmap(load_picture(QString::fromLatin1(game_picture::note_hit), note));
    }
    const QPixmap ledger = load_picture(QString::fromLatin1(game_picture::ledger_line),
                                        picture_pixels(ledger_width, ledger_height));
    for (QLabel* l : w.line_) {
        l->setPixmap(ledger);
        w.canvas()->place(l, 0, 0, ledger_width, ledger_height);
    }
}

void place_game_counters(GameWindow& w) {
    Canvas* c = w.canvas();
    // Digits are 24 units apart, with index 0 rightmost; the clock, for example, runs from 560 to
    // 608.
    const int clock_lefts[3] = {608, 584, 560};
    const int penalty_lefts[3] = {588, 564, 540};
    const int bonus_lefts[3] = {72, 48, 24};
    const int points_lefts[4] = {72, 48, 24, 0};
    // The points and the clock stand at the top, in the header band when the
    // game has one.
    const int top = w.header > 0 ? -w.header + (w.header - digit_height) / 2 : 0;
    for (int k = 0; k < 3; ++k) {
        c->place(w.clock[k], clock_lefts[k], top, digit_width, digit_height);
        c->place(w.penalty[k], penalty_lefts[k], 434, digit_width, digit_height);
        c->place(w.bonus[k], bonus_lefts[k], 434, digit_width, digit_height);
    }
    for (int k = 0; k < 4; ++k) c->place(w.points[k], points_lefts[k], top, digit_width, digit_height);
    // The faces stand just right of their counters, so the digits stay readable
    // (and clear of the command row, which starts at 124 and ends at 516).
    const int face_top = 434 + (digit_height - indicator_face_size) / 2;
    // Each face stands two units right of its ones digit and is centred on the bottom row at 434.
    c->place(w.bonus_face, bonus_lefts[0] + digit_width + 2, face_top, indicator_face_size, indicator_face_size);
    c->place(w.penalty_face, penalty_lefts[0] + digit_width + 2, face_top, indicator_face_size,
             indicator_face_size);
    c->place(w.clock_image, 528, top, face_size, face_size);
    c->place(w.face_right, 300, 67, face_size, face_size);
    c->place(w.face_left, 300, 67, face_size, face_size);
}

void show_game_counters(GameWindow& w, bool visible) {
    for (QLabel* l : w.points) l->setVisible(visible);
    for (QLabel* l : w.bonus) l->setVisible(visible);
    for (QLabel* l : w.penalty) l->setVisible(visible);
    for (QLabel* l : w.clock) l->setVisible(visible);
    w.clock_image->setVisible(visible);
    if (visible) {
        // The faces stand over the digits they sit on.
        w.bonus_face->raise();
        w.penalty_face->raise();
    }
}

void layout_game_window(GameWindow& w, int answer_top, int command_top, int last_button) {
    set_game_window_scale(w);
    Canvas* c = w.canvas();
    for (int i = 0; i <= last_button && i < static_cast<int>(w.but.size()); ++i) {
        if (i <= 6) {
            // Letter buttons are 70 wide with 19-unit gaps: A starts at 19, B at 108, and G at
            // 553, ending at 623.
            c->place(w.but[i], 19 * (i + 1) + 70 * i, answer_top, 70, 35);
            std::string name(1, char('A' + i));
            to_display_name(name, session().note_names);
            w.but[i]->setText(answer_caption(i, name));
        } else if (i <= 10) {
            // Command buttons are 80 wide with 24-unit gaps: Quit at 124, Skip at 228, Setup at
            // 332 and Help at 436, ending at 516.
            c->place(w.but[i], 24 * (i - 6) + 80 * (i - 7) + 100, command_top, 80, 35);
        }
    }
    place_game_counters(w);
    // Buttons 11 and 12 and the accidental pictures are placed only when the caller asks for
    // button 12 and the window has it.
    if (last_button == 12 && w.but.size() > 12) {
        c->place(w.but[11], 64, 155, 70, 35);
        c->place(w.but[12], 512, 155, 70, 35);
        w.but[11]->show();
        w.but[12]->show();
        if (w.Picture1) {
            // The game has placed the strip's left edge (whole end keys included).
            c->move_to(w.Picture1, c->placement(w.Picture1).left(), 290);
            w.Picture1->show();
        }
        if (w.flat) c->move_to(w.flat, 30, 155);
        if (w.sharp) c->move_to(w.sharp, 590, 155);
        if (w.force_sharp) c->move_to(w.force_sharp, 304, 150);
        if (w.force_flat) c->move_to(w.force_flat, 304, 150);
        c->move_to(w.note_hit, 288, 24);
        c->move_to(w.note_face, 288, 24);
    }
    // The last button shown is capped at the last one that exists.
    show_buttons(0, std::min(last_button, static_cast<int>(w.but.size()) - 1), w);
    show_game_counters(w, true);
}

void flash_game_window(GameWindow& w, bool counters_visible) {
    show_game_counters(w, false);
    Surface& s = w.surface();
    Random& r = session().random;
    auto background = [&](int colour) {
        s.set_back_colour(palette_colour(colour));
        s.clear();
    };
    // Four random colours from 0 to 15 follow each other 0.2 seconds apart. repaint paints at once
    // instead of waiting for the event loop.
    background(r.between(0, 15));
    for (int i = 0; i < 3; ++i) {
        w.canvas()->repaint();
        pause_seconds(0.2);
        background(r.between(0, 15));
    }
    w.canvas()->repaint();
    pause_seconds(0.2);
    background(w.background());
    if (counters_visible) show_game_counters(w, true);
}

void toggle_counters(GameWindow& w) {
    // The flag, the counter labels and the drawn Points caption are switched together.
    w.counters_visible = !w.counters_visible;
    show_game_counters(w, w.counters_visible);
    draw_game_labels(w, 12, 14, w.counters_visible);
}

}  // namespace cn
