// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/drill_framework.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "core/colour_scheme.h"
#include "core/notation.h"
#include "core/notation_style.h"
#include "notation/window_tag.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// Pictures are drawn larger than shown so they stay sharp when the window grows.
constexpr int picture_pixels = 128;

// Paints a control's change at once (shown or hidden).
void paint_now(QWidget* w) {
    // A hidden control cannot repaint itself, so its parent repaints the area it covered, which
    // erases it at once.
    if (w->isVisible()) w->repaint();
    else if (QWidget* p = w->parentWidget()) p->repaint(w->geometry());
}

// Scaled contents let the canvas resize the picture with the window. Each label stays hidden until
// a drill places and shows it.
QLabel* picture_label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->hide();
    return l;
}

// The progress markers' left offset and top. Our markers are placed in the
// lesson's units and grow with the window, so one place serves every screen:
// each marker centred under its note, the whole row inside the lesson's scale
// (the offsets that shifted fixed-size pictures on larger screens pushed the
// last marker past the right edge and the row past the bottom).
void progress_offsets(int& b, int& t) {
    b = 0;
    t = 6200;
}

}  // namespace

DrillWindow::DrillWindow(const QString& tag) : ActivityWindow(tag) {
    // Pictures and buttons are children of the canvas, so the canvas places them in its own units.
    canvas_ = new platform::Canvas(this);
    canvas_->surface().set_keep_proportions(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    face_left = picture_label(canvas_);
    face_right = picture_label(canvas_);
    for (auto& image : Image1) image = picture_label(canvas_);
    Timer1.setInterval(25);
    // Every 25 ms tick may draw one celebration ring, but only once this window's clef is marked
    // finished.
    connect(&Timer1, &QTimer::timeout, this, [this] { celebrate_if_done(*this, treble_finished_, bass_finished_); });
    connect(canvas_, &platform::Canvas::resized, this, [this] {
        // Resizes before the first activation are ignored, because nothing has been drawn yet.
        if (initialised_) redraw();
    });
}

void DrillWindow::activate() {
    if (!initialised_) {
        initialised_ = true;
        first_activate();
    }
    // The timer resumes only if deactivate() found it running.
    if (timer_was_on_) Timer1.start();
}

void DrillWindow::deactivate() {
    timer_was_on_ = Timer1.isActive();
    Timer1.stop();
}

// Buttons are appended, so a later call continues the numbering of but. They start hidden until
// show_buttons reveals a range.
void DrillWindow::make_buttons(int count) {
    for (int i = 0; i < count; ++i) {
        auto* b = new QPushButton(canvas_);
        b->hide();
        but.push_back(b);
    }
}

void load_faces(DrillWindow& w) {
    // The two faces overlap, 120 units apart horizontally, so signal_wrong_answer can alternate
    // them in place.
    w.canvas()->place(w.face_right, 4440, 1920, 480, 480);
    w.canvas()->place(w.face_left, 4560, 1920, 480, 480);
    w.face_left->setPixmap(load_picture(QStringLiteral("face_l.grf"), QSize(picture_pixels, picture_pixels)));
    w.face_right->setPixmap(load_picture(QStringLiteral("face_r.grf"), QSize(picture_pixels, picture_pixels)));
}

void signal_wrong_answer(DrillWindow& w) {
    play_wave(QStringLiteral("uhuh.wav"));
    // This blocks for six 0.2 s steps, about 1.2 s, with odd steps showing the left face. Step 6
    // shows the right face, which is hidden after the loop, leaving both faces hidden.
    for (int step = 1; step <= 6; ++step) {
        QLabel* show = step % 2 ? w.face_left : w.face_right;
        QLabel* hide = step % 2 ? w.face_right : w.face_left;
        hide->hide();
        paint_now(hide);
        show->show();
        show->raise();
        paint_now(show);
        pause_seconds(0.2);
    }
    w.face_right->hide();
    paint_now(w.face_right);
}

void count_attempt(bool bass) {
    SessionCounters& c = session().counters;
    if (bass) ++c.bass_attempts;
    else ++c.treble_attempts;
}

void count_correct(bool bass) {
    SessionCounters& c = session().counters;
    if (bass) ++c.bass_correct;
    else ++c.treble_correct;
}

void load_progress_pictures(bool bass, DrillWindow& w, int background) {
    const QString first = bass ? QStringLiteral("nfb.") : QStringLiteral("nft.");
    const QString second = bass ? QStringLiteral("nft.") : QStringLiteral("nfb.");
    // 128 * 435 / 825 gives 67 pixels, matching the 825 by 435 place below.
    const QSize size(picture_pixels, picture_pixels * 435 / 825);
    const QPixmap marker = load_picture(first + QString::number(background), size);
    for (int i = 0; i < 8; ++i) w.Image1[i]->setPixmap(marker);
    // Marker 8 is the other clef's picture in the next colour, wrapping from 15 to 0. For example,
    // a bass drill on background 15 loads nfb.15 and nft.0.
    const int partner = background == 15 ? 0 : background + 1;
    w.Image1[8]->setPixmap(load_picture(second + QString::number(partner), size));
    for (QLabel* image : w.Image1) w.canvas()->place(image, 0, 0, 825, 435);
}

void advance_progress(DrillWindow& w, int note_position, int lines_done, bool has_options, int first_button,
                      int last_button, bool wide_spacing, int notes_per_line, int last_line, bool lesson_line,
                      bool signs) {
    int b = 0, t = 0;
    progress_offsets(b, t);
    const int step = wide_spacing ? 1800 : 1125;
    const int start = wide_spacing ? 1460 : 835;
    Canvas* canvas = w.canvas();

    // note_position is 1-based. With normal spacing, note 3 goes to 2 * 1125 + 835 = 3085.
    QLabel* marker = w.Image1[note_position - 1];
    const int marker_x = lesson_line ? lesson_marker_x(lesson_note_x(engraved(w.surface()), note_position, wide_spacing, signs))
                              : (note_position - 1) * step + start;
    canvas->move_to(marker, marker_x + b, t);
    marker->show();
    marker->raise();
    paint_now(marker);
    // Only the last note of a line runs the line-end sequence below.
    if (note_position != notes_per_line) return;

    // The end of a line.
    if (app_settings().optional_sound) play_reward_tune();
    if (has_options)
        for (QWidget* c : w.option_controls) c->hide();

    const int x = b + lines_done * step + start;
    // lines_done indexes Image1 directly. The flyer rises from 6200 in 280-unit steps, which makes
    // 23 frames ending at 40, then snaps to 0.
    QLabel* flyer = w.Image1[lines_done];
    for (int top = 6200; top >= 0; top -= 280) {
        canvas->move_to(flyer, x, top);
        flyer->show();
        flyer->raise();
        paint_now(canvas);
    }
    QLabel* partner = w.Image1[8];
    canvas->move_to(partner, x, 6200);
    canvas->move_to(flyer, x, 0);
    // Eight 0.1 s frames swap the partner at the bottom with the flyer at the top. At i = 8 the
    // partner is hidden and the flyer shown, and the flyer is then hidden with the others.
    for (int i = 1; i <= 8; ++i) {
        const bool odd = i % 2;
        partner->setVisible(odd);
        flyer->setVisible(!odd);
        partner->raise();
        paint_now(canvas);
        pause_seconds(0.1);
    }
    for (int i = 0; i < 8; ++i) w.Image1[i]->hide();

    if (lines_done == last_line) {
        // After the last line the answer buttons are disabled, and Timer1 starts driving
        // celebrate_if_done.
        for (int i = first_button; i <= last_button; ++i) w.but[i]->setEnabled(false);
        show_normal_pointer();
        w.Timer1.start();
        pause_seconds(0.5);
        play_midi(QStringLiteral("hall_of.mid"));
    } else if (has_options) {
        for (QWidget* c : w.option_controls) c->show();
    }
}

void celebrate_if_done(DrillWindow& w, bool treble_finished, bool bass_finished) {
    const QString tag = window_tag(w);
    // The window's tag selects its clef, so each window reacts only to its own finished flag.
    if (tag == QLatin1String("Treble ") && treble_finished) celebration_tick(false, w);
    if (tag == QLatin1String("Bass ") && bass_finished) celebration_tick(true, w);
}

void celebration_tick(bool bass, DrillWindow& w) {
    Random& r = session().random;
    Surface& s = w.surface();
    int x = r.between(0, 9599);
    int y = r.between(0, 6799);
    const int c = r.between(0, 15);
    const Rgb hole = palette_colour(r.between(0, 15));

    // Draws one ring: a radius-390 circle in colour c with a radius-195 circle of another random
    // colour inside. The fill style is restored at the end.
    const FillStyle old_style = s.fill_style();
    s.set_fill_style(FillStyle::Solid);
    s.set_fore_colour(palette_colour(c));
    s.set_fill_colour(palette_colour(c));
    s.circle(x, y, 390, 0.5);
    s.set_fore_colour(hole);
    s.set_fill_colour(hole);
    s.circle(x, y, 195, 0.75);

    // When x is a multiple of 6, three small circles and an arc are added, then a clef and a sharp
    // or flat at a fresh random place.
    if (x % 6 == 0) {
        s.set_fore_colour(palette_colour(r.between(0, 15)));
        s.set_fill_colour(palette_colour(r.between(0, 15)));
        s.circle(x - 105, y - 75, 30);
        s.circle(x + 105, y - 75, 30);
        s.circle(x, y, 30);
        s.arc(x, y, 150, 3.4, 6.0, 0.7);
        x = r.between(0, 9599);
        y = r.between(0, 6799);
        draw_clef(y, c, 0, x, s, bass);
        s.set_fore_colour(hole);
        if (x % 2) draw_sharp(x, y, s);
        else draw_flat(x, y, s);
    }
    s.set_fill_style(old_style);
}

int confirm_quit(const QString& activity) {
    return message_box(QStringLiteral("This will end your ") + activity + QStringLiteral(" session."),
                       Buttons::ok_cancel, Icon::information, QStringLiteral("Quit ") + activity);
}

void confirm_window_quit(bool& cancel, const QString& activity) {
    // While all windows are closing together, no question is asked and cancel keeps its value.
    if (session().closing_all) return;
    if (confirm_quit(activity) != answer_ok) cancel = true;
}

void report_best_score(int score, bool bass) {
    std::int16_t& best = bass ? app_settings().drill_best_bass : app_settings().drill_best_treble;
    QString heading;
    // best refers into the settings, so a new best is written straight back. A tie is not a new
    // best.
    if (best < score) {
        heading = QStringLiteral("Congratulations, this is a new best:");
        best = static_cast<std::int16_t>(score);
    } else {
        heading = QStringLiteral("Sorry, this is not a new best:");
    }
    // A non-negative score gets a leading space, so 7 shows as " 7" and -7 as "-7".
    const QString number = score < 0 ? QString::number(score) : QStringLiteral(" ") + QString::number(score);
    message_box(heading + two_line_breaks + QStringLiteral("     ") + number +
                QStringLiteral(" notes answered correctly."));
}

double paper_name_top(const Surface& s, double note_y) {
    // Above the head (half a line spacing high), or below it for the highest notes.
    const double above = note_y - staff_step - s.text_height() - 30;
    // The name falls back to below the head when placing it above would start higher than half of
    // engraved_top_margin.
    return above >= -engraved_top_margin / 2 ? above : note_y + staff_step + 30;
}

void print_note_name(DrillWindow& w, double x, double y, const std::string& spelled, int colour) {
    Surface& s = w.surface();
    // The 9600-unit surface width is converted to twips. The font size is 0.00177 of it, with 6 as
    // the floor.
    const double width_twips = 9600.0 / s.units_per_pixel_x() * twips_per_pixel;
    s.set_font(FontSpec{"Arial", std::max(6.0, width_twips * 0.00177), true, false});
    s.set_fore_colour(palette_colour(colour));
    // On paper the black head would hide the name written over it.
    if (colour_scheme() == ColourScheme::Paper) y = paper_name_top(s, y + 185);
    s.set_current(x, y);
    std::string name = spelled;
    to_display_name(name, session().note_names);
    s.print(name);
}

QString answer_caption(int, const std::string& shown) {
    QString name = QString::fromStdString(shown);
    // A single & in a button caption would mark a shortcut letter, so doubling shows it literally;
    // for example, "R&B" becomes "R&&B".
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return name;
}

QString sound_off_notice(const QString& reason) {
    return QStringLiteral("Sound is off: ") + reason + QStringLiteral(" \u2014 this lesson needs sound.");
}

// Returns true only when the notice was shown. An empty reason means sound is on.
bool tell_when_sound_off() {
    const QString reason = sound_off_reason();
    if (reason.isEmpty()) return false;
    message_box(sound_off_notice(reason), Buttons::ok, Icon::information);
    return true;
}

void show_buttons(int first, int last, DrillWindow& w) {
    for (int i = first; i <= last; ++i) w.but[i]->setVisible(true);
}

}  // namespace cn
