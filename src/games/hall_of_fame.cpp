// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/hall_of_fame.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/chord_staff.h"
#include "core/notation.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace fame_picture {
// i must lie in 0 to flag_total−1; flag(0) gives "flag_australia".
QString flag(int i) {
    static const char* const files[flag_total] = {
        "australia", "austria", "brazil", "canada", "denmark", "finland", "france", "germany",
        "ireland", "italy", "japan", "mexico", "netherlands", "norway", "new_zealand", "portugal",
        "russia", "spain", "sweden", "switzerland", "turkey", "united_kingdom", "iceland", "usa"};
    return QStringLiteral("flag_") + QString::fromLatin1(files[i]);
}
}  // namespace fame_picture

namespace {

const Rgb fame_brown{128, 64, 0};      // &H00004080&
const Rgb fame_dark_blue{0, 0, 6};     // &H00060000&
// All sizes are in game units; at density 3, the plate picture is loaded at 600×168 pixels.
constexpr int plate_width = 200, plate_height = 56;
constexpr int label_height = 44;
constexpr int flag_width = 40, flag_height = 20;      // the cell of a small flag
constexpr int main_flag_width = 60, main_flag_height = 30;
constexpr int decoration_size = 100;
constexpr int ok_width = 80, ok_height = 28;
constexpr int country_width = 180, country_height = 22;
constexpr double density = 3.0;  // picture pixels per unit
// This is the same design scale as the game windows, so the fonts here grow with the window the
// same way.
constexpr double design_pixels_per_unit = 1016.0 / 642.0;

// The function-local static keeps the chosen table between windows; open_hall_of_fame writes it
// through the returned reference and showEvent reads it.
int& table_number() {
    static int t = fame_note_bass;
    return t;
}

// A picture drawn to fit a box with its own proportions, centred in the box.
QPixmap fitted_picture(const QString& name, double width, double height) {
    // The natural size is loaded first only to learn the picture's proportions; a missing picture
    // gives an empty pixmap.
    const QPixmap natural = load_picture(name);
    if (natural.isNull()) return {};
    const QSizeF n = natural.deviceIndependentSize();
    const QSize box(int(std::lround(width * density)), int(std::lround(height * density)));
    // The smaller ratio makes the picture fit both ways; a 40×20 flag box is 120×60 px, so a
    // 300×200 picture gets k = min(0.4, 0.3) = 0.3, is drawn at 90×60 and is offset 15 px from the
    // left.
    const double k = std::min(box.width() / n.width(), box.height() / n.height());
    const QSize fitted(int(std::lround(n.width() * k)), int(std::lround(n.height() * k)));
    const QPixmap drawn = load_picture(name, fitted);
    QPixmap out(box);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, drawn);
    return out;
}

QLabel* picture_label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->hide();
    return l;
}

}  // namespace

int& hall_of_fame_table() {
    return table_number();
}

HallOfFameWindow::HallOfFameWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hall_of_fame"));
    // A window without caption, control box or frame buttons.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    canvas_ = new Canvas(this);
    // Proportions are kept, so the 640-unit layout is not stretched.
    canvas_->surface().set_keep_proportions(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(fame_brown));
    setPalette(p);
    setAutoFillBackground(true);

    Surface& s = canvas_->surface();
    set_game_scale(s);
    s.set_back_colour(fame_brown);
    s.set_fore_colour(fame_dark_blue);
    s.set_fill_style(FillStyle::Solid);
    s.clear();

    // The plate picture is loaded once, and only plate[0] holds it; show_hall_of_fame copies it to
    // the other nine.
    const QPixmap plate_picture = load_picture(QString::fromLatin1(fame_picture::plate),
                                               QSize(int(plate_width * density), int(plate_height * density)));
    for (int i = 0; i < 10; ++i) {
        plate[i] = picture_label(canvas_);
        plate[i]->setAccessibleName(QStringLiteral("Place %1").arg(i + 1));
        if (i == 0) plate[0]->setPixmap(plate_picture);
        auto* l = new QLabel(canvas_);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setStyleSheet(QStringLiteral("QLabel { color: #000000; background: transparent; }"));
        l->hide();
        Label1[i] = l;
    }
    Image1 = picture_label(canvas_);
    Image1->setPixmap(fitted_picture(QString::fromLatin1(fame_picture::decoration), decoration_size, decoration_size));
    // Each flag gets the event filter, which maps a press on it to flag_clicked.
    for (int i = 0; i < flag_total; ++i) {
        Image2[i] = picture_label(canvas_);
        Image2[i]->setPixmap(fitted_picture(fame_picture::flag(i), flag_width, flag_height));
        Image2[i]->setCursor(Qt::PointingHandCursor);
        Image2[i]->setToolTip(QString::fromLatin1(flag_names()[i]));
        Image2[i]->setAccessibleName(QString::fromLatin1(flag_names()[i]));
        Image2[i]->setAccessibleDescription(QStringLiteral("Flag"));
        Image2[i]->installEventFilter(this);
    }
    flag_pointer = picture_label(canvas_);
    flag_pointer->setPixmap(load_picture(QString::fromLatin1(fame_picture::marker),
                                         QSize(int(flag_width * density), int(flag_height * density))));
    // The marker ignores the mouse, so clicks pass through to the flag underneath.
    flag_pointer->setAttribute(Qt::WA_TransparentForMouseEvents);
    main_flag = picture_label(canvas_);
    country = new QLabel(QStringLiteral("Click A Flag"), canvas_);
    country->setTextFormat(Qt::PlainText);
    country->setAlignment(Qt::AlignCenter);
    country->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: transparent; }"));
    country->hide();
    Command1 = new QPushButton(QStringLiteral("&OK"), canvas_);
    Command1->setDefault(true);
    Command1->hide();
    // OK accepts the dialog, which ends run_modal.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // Over the main window's lesson area, as a maximised child window would stand.
    if (MainWindow* m = main_window()) {
        // The geometry is given in global coordinates, because the frameless dialog is a top-level
        // window.
        QWidget* area = m->mdi_area();
        setGeometry(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()));
    } else {
        resize(1016, 680);
    }
    // table_ stays −1 until the first show_hall_of_fame, so a resize before that draws nothing;
    // afterwards it redraws the table last shown.
    connect(canvas_, &Canvas::resized, this, [this] {
        if (table_ >= 0) show_hall_of_fame(*this, table_);
    });
}

void HallOfFameWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    show_hall_of_fame(*this, hall_of_fame_table());
}

// A press on any flag is consumed; every other event goes to the base filter.
bool HallOfFameWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < flag_total; ++i) {
            if (watched == Image2[i]) {
                flag_clicked(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void HallOfFameWindow::apply_fonts() {
    const double ppu = 1.0 / canvas_->surface().units_per_pixel_x();
    const double factor = ppu / design_pixels_per_unit;
    auto set = [factor](QWidget* w, const QString& family, double points, bool bold) {
        QFont f(family);
        f.setBold(bold);
        f.setPixelSize(std::max(6, int(std::lround(points * 96.0 / 72.0 * factor))));
        w->setFont(f);
    };
    // Plate text is 10 points when pictures are stretched, and 12 otherwise.
    const double plate_points = session().stretch_pictures ? 10 : 12;
    for (QLabel* l : Label1) set(l, QStringLiteral("MS Sans Serif"), plate_points, true);
    set(country, QStringLiteral("Arial"), 12, true);
    set(Command1, QStringLiteral("MS Sans Serif"), 10, true);
}

void show_hall_of_fame(HallOfFameWindow& w, int table) {
    // The table is stored first so that the resize handler redraws the same one; the scale is set
    // before any placement because place uses units.
    w.table_ = table;
    Surface& s = w.surface();
    Canvas* c = w.canvas();
    set_game_scale(s);
    s.set_back_colour(fame_brown);
    s.clear();
    c->replace_all();
    w.apply_fonts();

    // The heading, with a dark shadow.
    const double factor = (1.0 / s.units_per_pixel_x()) / design_pixels_per_unit;
    // The heading is printed twice, dark at (4,3) and then in colour 15 at the origin, so the dark
    // copy shows as a shadow offset down and right.
    s.set_font(FontSpec{"Arial", 30 * factor, true, true});
    w.heading_ = hall_of_fame_heading(table);
    s.set_fore_colour(fame_dark_blue);
    s.set_current(4, 3);
    s.print(w.heading_);
    s.set_fore_colour(palette_colour(15));
    s.set_current(0, 0);
    s.print(w.heading_);

    // The table number is clamped to the stored tables, so with 5 tables, 7 shows table 4.
    const HallOfFameTable& entries =
        app_settings().hall_of_fame[std::clamp(table, 0, static_cast<int>(app_settings().hall_of_fame.size()) - 1)];
    for (int i = 0; i < 10; ++i) {
        // The plates share the picture loaded into plate[0] by the constructor.
        if (i > 0) w.plate[i]->setPixmap(w.plate[0]->pixmap());
        const int left = plate_left(i, plate_width);
        const int top = plate_top(i);
        c->place(w.plate[i], left, top, plate_width, plate_height);
        c->place(w.Label1[i], left, top + 8, plate_width, label_height);
        w.Label1[i]->setText(QString::fromStdString(hall_of_fame_plate_text(entries[i])));
        w.plate[i]->setAccessibleDescription(w.Label1[i]->text());
        w.plate[i]->show();
        w.Label1[i]->show();
        w.Label1[i]->raise();
    }
    // Centring uses the 640-unit field width, so the 80-unit OK button sits at 280.
    auto centre = [c](QWidget* x, int top, int width, int height) {
        c->place(x, (640 - width) / 2, top, width, height);
    };
    centre(w.Command1, 370, ok_width, ok_height);
    centre(w.Image1, 146, decoration_size, decoration_size);
    centre(w.main_flag, 254, main_flag_width, main_flag_height);
    centre(w.country, 287, country_width, country_height);
    for (int i = 0; i < flag_total; ++i) {
        c->place(w.Image2[i], flag_left(i, flag_width), flag_top(i), flag_width, flag_height);
        w.Image2[i]->show();
    }
    // The flags have just been placed again, so a visible marker is raised back above them.
    if (w.flag_pointer->isVisible()) w.flag_pointer->raise();
    w.Command1->show();
    w.Image1->show();
    w.main_flag->show();
    w.country->show();
    show_normal_pointer();
}

void HallOfFameWindow::flag_clicked(int i) {
    // The marker is hidden, moved, then shown, raised and repainted at once, so it is never drawn
    // at its old place or under the flag.
    flag_pointer->hide();
    canvas_->place(flag_pointer, flag_left(i, flag_width), flag_top(i), flag_width, flag_height);
    flag_pointer->show();
    flag_pointer->raise();
    flag_pointer->repaint();
    main_flag->setPixmap(fitted_picture(fame_picture::flag(i), main_flag_width, main_flag_height));
    country->setText(QString::fromLatin1(flag_names()[i]));
}

// The table is set before the window is built, because showEvent reads it; run_modal blocks until
// OK.
void open_hall_of_fame(int table) {
    show_busy_pointer();
    hall_of_fame_table() = table;
    HallOfFameWindow w(main_window());
    run_modal(w);
}

// Both questions must be answered yes; any other answer leaves the tables unchanged.
void reset_hall_of_fame() {
    const QString title = QStringLiteral("Reset Hall of Fame");
    if (message_box(QStringLiteral("Reset Hall of Fame?") + two_line_breaks +
                        QStringLiteral("Eliminated ALL Hall of Fame records?"),
                    Buttons::yes_no, Icon::critical, title) != answer_yes)
        return;
    if (message_box(QStringLiteral("Do you really want to Eliminated ALL Hall of Fame records?"), Buttons::yes_no,
                    Icon::question, title) != answer_yes)
        return;
    clear_hall_of_fame(app_settings().hall_of_fame);
}

void enter_hall_of_fame(int score, int table) {
    stop_music();
    // Table numbers out of range are ignored once the music has stopped.
    if (table < 0 || table >= static_cast<int>(app_settings().hall_of_fame.size())) return;
    HallOfFameTable& entries = app_settings().hall_of_fame[table];
    HallOfFameTable updated = entries;
    // The score is inserted into a copy, and a negative result means no place was earned, so the
    // stored table stays untouched; the copy is written back only after the fanfare, just before
    // the window opens on that table.
    if (insert_hall_of_fame(updated, score) < 0) return;
    show_busy_pointer();
    play_midi(QStringLiteral("hall_of.mid"));
    show_normal_pointer();
    entries = updated;
    open_hall_of_fame(table);
}

}  // namespace cn
