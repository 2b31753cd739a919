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
#include "platform/answer_keys.h"
#include "platform/clock.h"
#include "platform/window_helpers.h"

namespace cn {

using namespace platform;

namespace game_picture {
QString digit(int d) { return QStringLiteral("digit_%1").arg(d); }
QString obstacle(int i) { return QStringLiteral("obstacle_%1").arg(i); }
QString note_game_icon(bool bass) { return bass ? QStringLiteral("rocket_b.gra") : QStringLiteral("rocket_t.gra"); }
QString drive_game_icon(bool bass) { return bass ? QStringLiteral("drive_b") : QStringLiteral("drive_t"); }
}  // namespace game_picture

namespace {
// Pixels per game unit of a game window on the design screen (1016 pixels for 642 units).
constexpr double design_pixels_per_unit = 1016.0 / 642.0;

}  // namespace

// ---- the game window ------------------------------------------------------------------

GameWindow::GameWindow(const QString& tag, int background, bool bass)
    : DrillWindow(tag), bass_(bass), background_(background) {
    // The widget palette gets the same colour as the drawing surface, so with autofill on, any
    // area the surface does not paint still shows the game's background.
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(palette_colour(background)));
    setPalette(p);
    setAutoFillBackground(true);

    // The scale and colours are set before the first clear, so the surface starts out filled with
    // the game's background in game units.
    Surface& s = surface();
    set_game_scale(s);
    s.set_back_colour(palette_colour(background));
    s.set_fill_style(FillStyle::Transparent);
    s.clear();

    // Every digit slot and every single picture gets a hidden, scaled, translucent label on the
    // canvas from picture(); each stays hidden until the game places and shows it.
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
    // Only these two faces get a hand cursor and the event filter, because eventFilter turns a
    // left press on them into bonus_face_clicked or penalty_face_clicked.
    bonus_face->setCursor(Qt::PointingHandCursor);
    penalty_face->setCursor(Qt::PointingHandCursor);
    watch(bonus_face);
    watch(penalty_face);

    // Buttons 0 to 6 are the letters A to G in the larger font, and 7 to 10 are the commands; with
    // NoFocus a click never takes keyboard focus away from the window.
    make_buttons(11);
    const char* captions[11] = {"A", "B", "C", "D", "E", "F", "G", "&Quit", "&Skip", "Set&up", "&Help"};
    for (int i = 0; i < 11; ++i) {
        but[i]->setText(QString::fromUtf8(captions[i]));
        set_game_font(but[i], i < 7 ? 14 : 10);
        but[i]->setFocusPolicy(Qt::NoFocus);
    }
    Command1 = new QPushButton(QStringLiteral("Counters"), canvas());
    Command1->setFocusPolicy(Qt::NoFocus);
    set_game_font(Command1, 10);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { toggle_counters(*this); });

    // Each canvas resize rescales every font registered through set_game_font.
    connect(canvas(), &Canvas::resized, this, [this] { apply_fonts(); });
    // Our pictures grow with the window, so the notes need no nudge for the
    // screen size (that offset centred fixed-size pictures on a larger screen).
    resolution_offset = 0;

    // The keys A to G answer while the game is in front.
    new AnswerKeys(
        *this, [this](int letter, bool) { return letter_control(letter); }, true,
        [this](QWidget* control, int letter) { press_letter(control, letter); });
}

// The letter is ignored; only push buttons are clicked, and any other widget type does nothing.
void GameWindow::press_letter(QWidget* control, int) {
    if (auto* b = qobject_cast<QPushButton*>(control)) b->click();
}

// The position is stored even while there is no rocket, so rocket_left and rocket_top always hold
// the last position asked for.
void GameWindow::move_rocket(int left, int top) {
    rocket_left = left;
    rocket_top = top;
    if (rocket) canvas()->move_to(rocket, left, top);
}

// Inside an MDI sub-window, that sub-window's minimised state counts; otherwise the top-level
// window's does.
bool GameWindow::shown_full() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return !sub->isMinimized();
    return !window()->isMinimized();
}

// A null parent means the canvas.
QLabel* GameWindow::picture(QWidget* parent) {
    auto* l = new QLabel(parent ? parent : canvas());
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->hide();
    return l;
}

void GameWindow::watch(QWidget* w) {
    w->installEventFilter(this);
}

// The pixel position of the unit origin is subtracted first, then the result is scaled; with the
// origin at x 10 and 0.5 units per pixel, pixel x 110 gives 50 units.
QPointF GameWindow::to_units(QPoint p) const {
    const ImageSurface& s = canvas()->surface();
    const QPointF origin = s.to_pixels(0, 0);
    return {(p.x() - origin.x()) * s.units_per_pixel_x(), (p.y() - origin.y()) * s.units_per_pixel_y()};
}

// The initial pixel size assumes 96 dpi, so 10 points gives round(13.33) = 13 px, never below 6;
// the entry then rescales at once, and a second call for the same widget adds a later entry that
// wins.
void GameWindow::set_game_font(QWidget* w, double points, bool bold, const QString& family) {
    QFont f(family);
    f.setBold(bold);
    f.setPixelSize(std::max(6, int(std::lround(points * 96.0 / 72.0))));
    w->setFont(f);
    fonts_.push_back({w, points});
    apply_fonts();
}

// Design points are scaled by the current pixels per unit over the design value of about 1.583, so
// 3.166 pixels per unit doubles them; the result is never below 4.
double GameWindow::drawn_points(double design_points) const {
    const double ppu = 1.0 / canvas()->surface().units_per_pixel_x();
    return std::max(4.0, design_points * ppu / design_pixels_per_unit);
}

// Each registered size becomes points × 96/72 × factor, at least 6 px; at factor 2, 10 points
// gives round(26.67) = 27 px.
void GameWindow::apply_fonts() {
    const double ppu = 1.0 / canvas()->surface().units_per_pixel_x();
    const double factor = ppu / design_pixels_per_unit;
    for (const OwnFont& o : fonts_) {
        QFont f = o.w->font();
        f.setPixelSize(std::max(6, int(std::lround(o.points * 96.0 / 72.0 * factor))));
        o.w->setFont(f);
    }
}

// The order matters: each later step draws over the earlier ones on a freshly cleared surface.
void GameWindow::redraw() {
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
        if (m->button() == Qt::RightButton) {
            on_right_press();
            // The right press is consumed only on watched labels, so the canvas and the buttons
            // still receive it.
            return watched != canvas() && qobject_cast<QLabel*>(watched) != nullptr;
        }
        // Middle and other buttons pass through untouched.
        if (m->button() != Qt::LeftButton) return false;
        if (watched == bonus_face) {
            bonus_face_clicked(*this);
            return true;
        }
        if (watched == penalty_face) {
            penalty_face_clicked(*this);
            return true;
        }
        // A drag starts only on a visible rocket in drag mode; drag_cursor_ records the override
        // cursor so that drop restores it exactly once.
        if (watched == rocket && rocket->isVisible() && drag_mode) {
            dragging_ = true;
            const QPixmap icon = rocket->pixmap().scaled(rocket->size() * rocket->devicePixelRatioF(),
                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // If the rocket has no pixmap, the drag runs with the normal cursor.
            if (!icon.isNull()) {
                QApplication::setOverrideCursor(QCursor(icon));
                drag_cursor_ = true;
            }
            return true;
        }
        // Any other watched label goes to on_label_click; non-label widgets such as the buttons
        // fall through to the final false and get their press.
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            on_label_click(label);
            return true;
        }
    } else if (e->type() == QEvent::MouseMove && watched == rocket && dragging_) {
        // The global pointer position is mapped into canvas coordinates, because the event arrives
        // at the rocket.
        const QPoint at = canvas()->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        drag_over(control_at(at), to_units(at));
        return true;
    } else if (e->type() == QEvent::MouseButtonRelease && watched == rocket && dragging_) {
        end_drag(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
    }
    return false;
}

// A release outside the canvas gives a null target, so drop still resets the drag state but does
// not call on_drop.
void GameWindow::end_drag(QPoint global) {
    const QPoint at = canvas()->mapFromGlobal(global);
    drop(canvas()->rect().contains(at) ? control_at(at) : nullptr, to_units(at));
}

// Children are scanned from last to first, because later children are stacked above earlier ones;
// the dragged rocket is skipped, and the canvas itself is returned when nothing is hit.
QWidget* GameWindow::control_at(QPoint at) {
    const QObjectList& kids = canvas()->children();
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

// The cursor and flags are reset before on_drop, so state is cleared even when there is no target.
void GameWindow::drop(QWidget* target, QPointF at) {
    if (drag_cursor_) QApplication::restoreOverrideCursor();
    drag_cursor_ = false;
    dragging_ = false;
    if (target) on_drop(target, at);
}

}  // namespace cn
