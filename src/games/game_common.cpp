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
#include "games/demo_game.h"
#include "games/hall_of_fame.h"
#include "games/note_game.h"
#include "platform/answer_keys.h"
#include "notation/answer_recording.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "settings/setup_dialog.h"
#include "shell/common_routines.h"
#include "shell/help_form.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace game_picture {
// Picture names are built from the index; for example, digit 7 gives "digit_7".
QString digit(int d) { return QStringLiteral("digit_%1").arg(d); }
QString obstacle(int i) { return QStringLiteral("obstacle_%1").arg(i); }
// The bass and treble clefs get different pictures.
QString note_game_icon(bool bass) { return bass ? QStringLiteral("rocket_b.gra") : QStringLiteral("rocket_t.gra"); }
QString drive_game_icon(bool bass) { return bass ? QStringLiteral("drive_b") : QStringLiteral("drive_t"); }
}  // namespace game_picture

namespace {

// Pictures are drawn at this many pixels per game unit, sharp on a large window.
constexpr double picture_density = 3.0;
// Pixels per game unit of a game window on the design screen (1016 pixels for 642 units).
constexpr double design_pixels_per_unit = 1016.0 / 642.0;

QSize picture_pixels(double width, double height) {
    return QSize(int(std::lround(width * picture_density)), int(std::lround(height * picture_density)));
}

void show_counter(GameWindow& w, QLabel* const* labels, DigitCounter& counter, int value) {
    for (const auto& [position, d] : counter.show(value)) labels[position]->setPixmap(w.digit[d]);
}


void print_at(Surface& s, double x, double y, const std::string& text, int colour) {
    s.set_fore_colour(palette_colour(colour));
    s.set_current(x, y);
    s.print(text);
}

}  // namespace

// ---- the game window ------------------------------------------------------------------

GameWindow::GameWindow(const QString& tag, int background, bool bass)
    : DrillWindow(tag), bass_(bass), background_(background) {
    // The widget's palette and the drawing surface both take the background colour, so undrawn
    // areas match drawn ones.
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(palette_colour(background)));
    setPalette(p);
    setAutoFillBackground(true);

    Surface& s = surface();
    set_game_scale(s);
    s.set_back_colour(palette_colour(background));
    s.set_fill_style(FillStyle::Transparent);
    s.clear();

    // Every picture label starts hidden, scaled to its placed size and see-through.
    for (auto& l : points) l = picture();
    for (auto& l : bonus) l = picture();
    for (auto& l : penalty) l = picture();
    for (auto& l : clock) l = picture();
    for (auto& l : line_) l = picture();
    note_face = picture();
    note_face_orig = picture();
    note_hit = picture();
    clock_image = picture();
    bonus_face = picture();
    penalty_face = picture();
    // Only the two indicator faces are watched here, so their clicks reach eventFilter.
    bonus_face->setCursor(Qt::PointingHandCursor);
    penalty_face->setCursor(Qt::PointingHandCursor);
    watch(bonus_face);
    watch(penalty_face);

    // Buttons 0 to 6 are the letters and 7 to 10 are Quit, Skip, Setup and Help, the indices
    // run_game_command switches on.
    make_buttons(11);
    const char* captions[11] = {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "&Quit", "&Skip", "Set&up", "&Help"};
    for (int i = 0; i < 11; ++i) {
        but[i]->setText(QString::fromUtf8(captions[i]));
        set_game_font(but[i], i < 7 ? 14 : 10);
        // No button takes keyboard focus; letters reach the game through the AnswerKeys set up
        // below.
        but[i]->setFocusPolicy(Qt::NoFocus);
        if (i < 7) but[i]->setStyle(letter_button_style());
    }
    // The Counters button starts hidden and, once shown, toggles the counters and their captions.
    Command1 = new QPushButton(QStringLiteral("Counters"), canvas());
    Command1->setFocusPolicy(Qt::NoFocus);
    set_game_font(Command1, 10);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { toggle_counters(*this); });

    // Fonts recorded by set_game_font are resized each time the canvas changes size.
    connect(canvas(), &Canvas::resized, this, [this] { apply_fonts(); });
    // Our pictures grow with the window, so the notes need no nudge for the
    // screen size (that offset centred fixed-size pictures on a larger screen).
    resolution_offset = 0;

    // The keys A to G answer while the game is in front.
    new AnswerKeys(
        *this, [this](int letter, bool) { return letter_control(letter); }, true,
        [this](QWidget* control, int letter) { press_letter(control, letter); });
}

void GameWindow::press_letter(QWidget* control, int) {
    // Only push buttons are clicked; any other control is ignored here.
    if (auto* b = qobject_cast<QPushButton*>(control)) b->click();
}

void GameWindow::move_rocket(int left, int top) {
    // The position is remembered even when there is no rocket yet.
    rocket_left = left;
    rocket_top = top;
    if (rocket) canvas()->move_to(rocket, left, top);
}

bool GameWindow::shown_full() const {
    // Inside an MDI sub-window, the sub-window's minimised state counts; otherwise the top-level
    // window's does.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return !sub->isMinimized();
    return !window()->isMinimized();
}

QLabel* GameWindow::picture(QWidget* parent) {
    // With no parent the label goes on the canvas. It starts hidden, so callers show it after
    // placing it.
    auto* l = new QLabel(parent ? parent : canvas());
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->hide();
    return l;
}

void GameWindow::watch(QWidget* w) {
    w->installEventFilter(this);
}

QPointF GameWindow::to_units(QPoint p) const {
    // Takes the pixel offset from where unit (0,0) falls on the surface and scales it by units per
    // pixel on each axis, so points in a header band come out with negative y.
    const ImageSurface& s = canvas()->surface();
    const QPointF origin = s.to_pixels(0, 0);
    return {(p.x() - origin.x()) * s.units_per_pixel_x(), (p.y() - origin.y()) * s.units_per_pixel_y()};
}

void GameWindow::set_game_font(QWidget* w, double points, bool bold, const QString& family) {
    QFont f(family);
    f.setBold(bold);
    // Points become pixels at 96 per 72, so 14 points give 18.67, rounded to 19, and never fewer
    // than 6. The widget is recorded so apply_fonts can rescale it.
    f.setPixelSize(std::max(6, int(std::lround(points * 96.0 / 72.0))));
    w->setFont(f);
    fonts_.push_back({w, points});
    apply_fonts();
}

double GameWindow::drawn_points(double design_points) const {
    // Scales the design size by the current pixels per unit against the design ratio of 1016/642
    // (about 1.58). At 3.17 pixels per unit, 12 points become 24; the result is never below 4.
    const double ppu = 1.0 / canvas()->surface().units_per_pixel_x();
    return std::max(4.0, design_points * ppu / design_pixels_per_unit);
}

void GameWindow::apply_fonts() {
    // Each recorded widget gets its design size times one shared factor: 10 points at twice the
    // design scale give about 26.7, rounded to 27 pixels.
    const double ppu = 1.0 / canvas()->surface().units_per_pixel_x();
    const double factor = ppu / design_pixels_per_unit;
    for (const OwnFont& o : fonts_) {
        QFont f = o.w->font();
        f.setPixelSize(std::max(6, int(std::lround(o.points * 96.0 / 72.0 * factor))));
        o.w->setFont(f);
    }
}

void GameWindow::redraw() {
    // The background is cleared first, then the staff, clef and speed label are drawn; the
    // subclass's own labels come last, on top.
    Surface& s = surface();
    s.set_back_colour(palette_colour(background_));
    s.clear();
    draw_game_staff(*this);
    draw_game_clef(*this);
    draw_speed_label(*this, counters_visible);
    draw_own_labels();
}

bool GameWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Every right press calls on_right_press, but it is consumed only on labels other than the
        // canvas, so buttons still receive it.
        if (m->button() == Qt::RightButton) {
            on_right_press();
            return watched != canvas() && qobject_cast<QLabel*>(watched) != nullptr;
        }
        if (m->button() != Qt::LeftButton) return false;
        // The indicator faces are tested before the general label case, since they are labels too.
        if (watched == bonus_face) {
            bonus_face_clicked(*this);
            return true;
        }
        if (watched == penalty_face) {
            penalty_face_clicked(*this);
            return true;
        }
        // A drag starts only on a visible rocket while drag_mode is set. The pointer becomes the
        // rocket picture at its on-screen size times the screen's pixel ratio, and drag_cursor_
        // records that this override must be undone.
        if (watched == rocket && rocket->isVisible() && drag_mode) {
            dragging_ = true;
            const QPixmap icon = rocket->pixmap().scaled(rocket->size() * rocket->devicePixelRatioF(),
                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (!icon.isNull()) {
                QApplication::setOverrideCursor(QCursor(icon));
                drag_cursor_ = true;
            }
            return true;
        }
        // Any other watched label goes to on_label_click and is consumed.
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            on_label_click(label);
            return true;
        }
    } else if (e->type() == QEvent::MouseMove && watched == rocket && dragging_) {
        // Move events on the rocket carry positions relative to the rocket, so the global position
        // is mapped into canvas pixels first.
        const QPoint at = canvas()->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        drag_over(control_at(at), to_units(at));
        return true;
    } else if (e->type() == QEvent::MouseButtonRelease && watched == rocket && dragging_) {
        end_drag(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
    }
    return false;
}

void GameWindow::end_drag(QPoint global) {
    const QPoint at = canvas()->mapFromGlobal(global);
    // A release outside the canvas gives no target: the cursor is restored and dragging stops, but
    // on_drop is not called.
    drop(canvas()->rect().contains(at) ? control_at(at) : nullptr, to_units(at));
}

QWidget* GameWindow::control_at(QPoint at) {
    const QObjectList& kids = canvas()->children();
    // Children are searched from last to first, and Qt moves raised widgets to the end, so the
    // topmost visible one wins. The rocket is skipped so the widget under it is found, and the
    // canvas answers when nothing covers the point.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && child != rocket && child->isVisible() && child->geometry().contains(at)) return child;
    }
    return canvas();
}

void GameWindow::drag_over(QWidget* target, QPointF at) {
    dragging_ = true;
    on_drag_over(target, at);
}

void GameWindow::drop(QWidget* target, QPointF at) {
    // The cursor is restored only when an override was set, since a null rocket picture sets none.
    if (drag_cursor_) QApplication::restoreOverrideCursor();
    drag_cursor_ = false;
    dragging_ = false;
    if (target) on_drop(target, at);
}

// ---- points and counters ----------------------------------------------------------------

void set_game_points(GameWindow& w) {
    // Call again after the speed or user level changes, or the points stay at the old values.
    w.state.points = game_points(w.points_interval(), app_settings().user_level);
}

void add_points(GameWindow& w, int value) {
    add_points(w.state.score, value);
    show_counter(w, w.points.data(), w.state.points_digits, w.state.score);
}

void apply_penalty(GameWindow& w, int unit, bool reset) {
    GameState& g = w.state;
    // A false result leaves the penalty digits as they were.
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
    apply_penalty(w, w.state.points.unit, false);
    apply_bonus(w, w.state.points.unit, false);
    add_points(w, value);
}

void show_clock(GameWindow& w) {
    show_counter(w, w.clock.data(), w.state.clock_digits, w.state.clock.seconds_left);
}

// ---- drawing ----------------------------------------------------------------------------

void set_game_window_scale(GameWindow& w) {
    // The header band sits above 0, so its height is subtracted from the top of the scale.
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
    // The same centring in the header band as the points digits use.
    const double y = w.header > 0 ? -w.header + (w.header - s.text_height()) / 2 : 35;
    if (visible) {
        print_at(s, x + 2, y + 1, "Points", first_colour);
        print_at(s, x, y, "Points", second_colour);
    } else {
        // The caption is written over with blanks on the window's colour.
        s.set_fore_colour(s.back_colour());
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
    // Clears both lines so a previous speed word cannot show through.
    s.box(-1, 268, 80, 272 + 2 * line, true);
    const std::string word = speed_word(w.Timer1.interval());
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
    w.clock[2]->setPixmap(w.digit[1]);
    w.clock[1]->setPixmap(w.digit[2]);
    w.clock[0]->setPixmap(w.digit[0]);
    w.clock_image->setPixmap(load_picture(QString::fromLatin1(game_picture::clock), face));
    w.bonus_face->setPixmap(load_picture(QString::fromLatin1(game_picture::bonus_face), face));
    // The indicator faces are drawn at face size but placed at indicator_face_size.
    w.penalty_face->setPixmap(load_picture(QString::fromLatin1(game_picture::penalty_face), face));
    if (note_faces) {
        const QSize note = picture_pixels(note_face_width, 29);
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
    // Only indices below but.size() are touched, so a window with fewer buttons is safe to lay
    // out.
    for (int i = 0; i <= last_button && i < static_cast<int>(w.but.size()); ++i) {
        if (i <= 6) {
            c->place(w.but[i], 19 * (i + 1) + 70 * i, answer_top, 70, 35);
            std::string name(1, char('A' + i));
            to_display_name(name, session().note_names);
            w.but[i]->setText(answer_caption(i, name));
        } else if (i <= 10) {
            c->place(w.but[i], 24 * (i - 6) + 80 * (i - 7) + 100, command_top, 80, 35);
        }
    }
    place_game_counters(w);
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
    show_buttons(0, std::min(last_button, static_cast<int>(w.but.size()) - 1), w);
    show_game_counters(w, true);
}

void flash_game_window(GameWindow& w, bool counters_visible) {
    // Hidden counters would otherwise stand on the flashing colours.
    show_game_counters(w, false);
    Surface& s = w.surface();
    Random& r = session().random;
    auto background = [&](int colour) {
        s.set_back_colour(palette_colour(colour));
        s.clear();
    };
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
    w.counters_visible = !w.counters_visible;
    show_game_counters(w, w.counters_visible);
    draw_game_labels(w, 12, 14, w.counters_visible);
}

// ---- the travelling note ------------------------------------------------------------------

GameNote choose_game_note(bool bass) {
    // The note follows the current user level and the session's random source.
    return choose_game_note(bass, app_settings().user_level, session().random);
}

void hide_ledger_images(GameWindow& w) {
    for (QLabel* l : w.line_) l->hide();
}

void place_ledger_images(GameWindow& w, int number, bool bass, int x) {
    // line_top keeps each line's height, so move_note can move the line sideways without changing
    // its height.
    for (const LedgerImage& l : ledger_images(bass, number)) {
        w.line_top[l.index] = l.y - 1;  // the line of the picture lies on y
        w.canvas()->move_to(w.line_[l.index], x + ledger_offset_x, w.line_top[l.index]);
        w.line_[l.index]->show();
    }
}

void move_note(GameWindow& w, int y) {
    Canvas* c = w.canvas();
    c->move_to(w.note_face, w.note_x, y);
    for (int i = 0; i < 6; ++i)
        if (w.line_[i]->isVisible()) c->move_to(w.line_[i], w.note_x + ledger_offset_x, w.line_top[i]);
}

void hide_indicators(GameWindow& w) {
    w.bonus_face->hide();
    w.penalty_face->hide();
}

void start_new_note(GameWindow& w, QWidget* last_answer_control) {
    GameState& g = w.state;
    // Both indicators are hidden, disabled and armed again, so each can appear once during the new
    // note.
    hide_indicators(w);
    g.bonus_enabled = g.penalty_enabled = false;
    g.bonus_armed = g.penalty_armed = true;
    // A clock stamp of 0 marks the first note of a game: after half a second the score and both
    // totals are zeroed and redrawn, and the bonus and penalty digit caches are cleared.
    if (g.clock.stamp == 0) {
        // The first note of a game.
        pause_seconds(0.5);
        g.score = g.bonus_total = g.penalty_total = 0;
        add_points(w, 0);
        apply_bonus(w, 0, true);
        apply_penalty(w, 0, true);
    }
    hide_ledger_images(w);
    // Restores the note's own picture, undoing any other picture note_face was given during the
    // last note.
    w.note_face->setPixmap(w.note_face_orig->pixmap());
    g.answered = false;
    mark_question_shown();
    if (w.rocket) w.rocket->hide();
    // The rocket is hidden and drag_mode is set, so it can be dragged once a right answer shows it
    // again.
    w.drag_mode = true;
    w.note_x = note_start_x;
    w.note = choose_game_note(w.bass());
    g.letter = w.note.letter;
    place_ledger_images(w, w.note.number, w.bass(), w.note_x);
    // The control used for the last answer is enabled again when one is passed.
    if (last_answer_control) last_answer_control->setEnabled(true);
    w.canvas()->place(w.note_face, w.note_x, w.note.face_top, note_face_width, w.note.face_height);
    w.note_face->show();
    g.new_note_wanted = false;
}

void step_indicators(GameWindow& w) {
    GameState& g = w.state;
    Random& r = session().random;
    // Each armed indicator may appear on this step by chance and is then disarmed, so each shows
    // at most once per note. A shown penalty counts at once; a bonus counts only after it is
    // clicked.
    if (g.bonus_armed && indicator_appears(r)) {
        w.bonus_face->show();
        w.bonus_face->raise();
        g.bonus_armed = false;
    }
    if (g.penalty_armed && indicator_appears(r)) {
        w.penalty_face->show();
        w.penalty_face->raise();
        g.penalty_armed = false;
        g.penalty_enabled = true;
    }
}

void bonus_face_clicked(GameWindow& w) {
    // A click on a hidden face does nothing.
    if (!w.bonus_face->isVisible()) return;
    w.state.bonus_enabled = true;
    w.bonus_face->hide();
}

void penalty_face_clicked(GameWindow& w) {
    if (!w.penalty_face->isVisible()) return;
    // Clicking the penalty face cancels the penalty that step_indicators enabled.
    w.state.penalty_enabled = false;
    w.penalty_face->hide();
}

void right_answer(GameWindow& w) {
    GameState& g = w.state;
    // Any enabled penalty and bonus are settled with the answer's points, then the indicators are
    // reset as for a new note.
    score_event(w, g.points.correct);
    hide_indicators(w);
    g.bonus_enabled = g.penalty_enabled = false;
    g.bonus_armed = g.penalty_armed = true;
    g.answered = true;
    if (w.rocket) {
        // The rocket, when the game has one, appears at the answer place above other widgets.
        w.move_rocket(answer_place_x, answer_place_y);
        w.rocket->show();
        w.rocket->raise();
    }
    count_correct(w.bass());
}

// ---- clock and the end of a game -------------------------------------------------------------

bool tick_game_clock(GameWindow& w) {
    // The digits are redrawn only when tick_clock returns true, and the result tells the caller
    // whether that happened.
    if (!tick_clock(w.state.clock, platform::clock().seconds_since_midnight())) return false;
    show_clock(w);
    return true;
}

void reset_game(GameWindow& w) {
    w.state.reset();
    w.clock[2]->setPixmap(w.digit[1]);
    w.clock[1]->setPixmap(w.digit[2]);
    w.clock[0]->setPixmap(w.digit[0]);
    // The clock digits read 1, 2, 0 again, and a game inside an MDI sub-window is maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) sub->showMaximized();
}

bool end_game_on_time(GameWindow& w, const QString& title, int table) {
    // The counters are shown first so the final score is visible while the messages are up.
    if (!w.counters_visible) toggle_counters(w);
    hide_indicators(w);
    QApplication::beep();
    message_box(QStringLiteral("Your Time Has Expired!"), Buttons::ok, Icon::critical, title);
    enter_hall_of_fame(w.state.score, table);
    const int answer = message_box(QStringLiteral("Would you like to") + QStringLiteral(" Play Again ") +
                                       QStringLiteral("?"),
                                   Buttons::yes_no, Icon::question, title);
    // Any answer but yes unloads the window with closing_all set, so game_query_unload lets it
    // close without asking. The flag is cleared afterwards, and false tells the caller the window
    // was unloaded.
    if (answer != answer_yes) {
        session().closing_all = true;
        w.unload();
        session().closing_all = false;
        return false;
    }
    reset_game(w);
    return true;
}

// ---- the buttons the note and drive games share ---------------------------------------------

void game_quit(GameWindow& w) {
    if (!w.counters_visible) toggle_counters(w);
    // quitting is set before unload so game_query_unload closes without confirming. Timer1 is
    // stopped before the hall of fame is entered.
    w.state.quitting = true;
    w.Timer1.stop();
    enter_hall_of_fame(w.state.score, w.fame_table());
    w.unload();
}

void game_skip(GameWindow& w) {
    GameState& g = w.state;
    // A skip always asks for a new note. Its points depend on whether the note was answered, and
    // an unanswered skip also counts as an attempt.
    g.new_note_wanted = true;
    if (g.answered) {
        add_points(w, g.points.skip_after);
    } else {
        add_points(w, g.points.skip_before);
        count_attempt(w.bass());
    }
}

void game_setup(GameWindow& w) {
    show_busy_pointer();
    show_setup_dialog();
    // Points are rebuilt after the dialog, so they follow whatever user level it leaves.
    set_game_points(w);
}

void game_help(GameWindow& w) {
    // Help adds the obstacle_or_help amount, then shows help for this clef.
    add_points(w, w.state.points.obstacle_or_help);
    show_note_help_at(w.bass(), 1200);
}

void run_game_command(GameWindow& w, int index) {
    // Indices 0 to 6 and any other value do nothing here.
    switch (index) {
    case 7: game_quit(w); break;
    case 8: game_skip(w); break;
    case 9: game_setup(w); break;
    case 10: game_help(w); break;
    default: break;
    }
}

bool game_query_unload(GameWindow& w) {
    // Closing goes ahead at once when all windows are closing or the game is quitting. Otherwise
    // the user is asked, and a refusal clears quitting and keeps the window.
    if (session().closing_all || w.state.quitting) return true;
    if (confirm_quit(w.game_title()) != answer_ok) {
        w.state.quitting = false;
        return false;
    }
    return true;
}

// ---- instructions and menu commands ------------------------------------------------------------

void show_game_instructions(GameKind game) {
    // Any kind that is neither drive nor note gets the piano key caption.
    const char* caption = game == GameKind::drive  ? "Drive Game Instructions"
                          : game == GameKind::note ? "Note Game Instructions"
                                                   : "Piano Key Game Instructions";
    show_instructions(QString::fromLatin1(caption), QString::fromStdString(game_instructions(game)));
}

bool& note_game_bass() {
    // One flag for the whole program, kept between games, chooses the clef for start_note_game.
    static bool bass = false;
    return bass;
}

namespace {
// Menu ids of the four game commands, which are disabled together while a game window is open.
const char* const game_items[4] = {"drive_game_bass", "drive_game_treble", "note_game_bass", "note_game_treble"};

void enable_items_on_close(ActivityWindow& w) {
    // Each item found is registered with the window to be enabled on its close; missing items, or
    // a missing main window, are skipped.
    if (MainWindow* m = main_window())
        for (const char* id : game_items)
            if (QAction* a = m->menu_item(QString::fromLatin1(id))) w.enable_on_close(a);
}
}  // namespace

void enable_game_items(bool enabled) {
    if (MainWindow* m = main_window())
        for (const char* id : game_items)
            if (QAction* a = m->menu_item(QString::fromLatin1(id))) a->setEnabled(enabled);
}

void start_note_game(int interval) {
    // Items are disabled before the window is built and registered to come back when it closes, so
    // the menu cannot open a second game meanwhile.
    show_busy_pointer();
    enable_game_items(false);
    auto* w = new NoteGameWindow(note_game_bass(), interval);
    enable_items_on_close(*w);
    w->open_in_main_window();
}

void open_drive_game(bool bass) {
    show_busy_pointer();
    enable_game_items(false);
    // The same order as start_note_game, for the drive game in the chosen clef.
    auto* w = new DemoGameWindow(bass);
    enable_items_on_close(*w);
    w->open_in_main_window();
}

}  // namespace cn
