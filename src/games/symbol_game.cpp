// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/symbol_game.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "core/notation.h"
#include "notation/drill_framework.h"
#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"
#include "shell/activity_window.h"
#include "shell/common_routines.h"
#include "shell/instructions_window.h"
#include "shell/main_window.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

// The window's scale, and the pictures' units: 15 units to a pixel of a
// 640 x 480 screen.
constexpr double scale_width = 9600, scale_height = 7200;
// At 15 units to a design pixel, the 9600 x 7200 scale covers 640 x 480 pixels.
constexpr double units_per_design_pixel = 15;
// Pictures are drawn this many times their natural size, sharp on large screens.
constexpr int density = 3;
constexpr const char* story_picture_name = "symgam.gra";
constexpr const char* truck_picture_name = "symgamtr.gra";
// Where the help copy of a symbol stands.
constexpr double help_left = 2100, help_top = 2600;
// The truck's strip and the truck in it (strip units, 9600 across).
constexpr double strip_top = 4820, strip_height = 1700;
// The truck's size in strip units: 192 x 100 design pixels make 2880 x 1500 units.
constexpr double truck_top = 100;
constexpr double truck_width = 192 * units_per_design_pixel, truck_height = 100 * units_per_design_pixel;
// Each painted step of the truck run is shown this long.
constexpr double truck_step_seconds = 0.012;
// The butterfly, 48 x 40 pixels.
constexpr double butterfly_width = 48 * units_per_design_pixel, butterfly_height = 40 * units_per_design_pixel;
// Label fonts: "arial" of screen width (twips) x 0.00125 points, here for the
// 1024-pixel design screen (1016 pixels across the window's 9600 units), bold as
// the controls' fonts were; buttons and the pairs counter in proportion.
constexpr double design_pixels_per_unit = 1016.0 / 9600.0;
// Works out to 19.2 points; label_indent is in pixels.
constexpr double label_points = 1024 * 15 * 0.00125;
constexpr int label_indent = 4;
constexpr double button_points = 12;
constexpr double counter_points = 16;
// The message at the end, on the story picture.
constexpr double message_x = 2100, message_y = 6600;

// A single game window at a time; the QPointer turns null when the window is deleted on close, so
// the next open builds a new one.
QPointer<SymbolGameWindow>& the_window() {
    static QPointer<SymbolGameWindow> w;
    return w;
}

// The lesson or game in front in the main window: it waits while the symbol
// game is up, so no clock runs out and no box comes up behind the player's back.
QPointer<ActivityWindow>& paused_window() {
    // Null when nothing is paused; the QPointer also clears itself if that window is deleted.
    static QPointer<ActivityWindow> w;
    return w;
}

// The widget of the main window's current MDI subwindow, when that widget is an ActivityWindow;
// null otherwise.
ActivityWindow* front_activity() {
    MainWindow* m = main_window();
    QMdiSubWindow* sub = m ? m->mdi_area()->currentSubWindow() : nullptr;
    return sub ? qobject_cast<ActivityWindow*>(sub->widget()) : nullptr;
}

void pause_front_activity() {
    // Pauses at most once; a second open of the game does not replace the window already paused.
    if (paused_window()) return;
    if (ActivityWindow* a = front_activity()) {
        a->deactivate();
        paused_window() = a;
    }
}

void resume_front_activity() {
    // The pause is cleared either way; the window resumes only if it is still the front activity,
    // so a window that lost the front stays inactive.
    ActivityWindow* a = paused_window();
    paused_window() = nullptr;
    if (a && a == front_activity()) a->activate();
}

QFont font_of(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

// ---- the story picture -------------------------------------------------------------------

StoryPicture::StoryPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void StoryPicture::set_picture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void StoryPicture::clear_picture() {
    picture_ = QPixmap();
    message_.clear();
    update();
}

void StoryPicture::print(const QString& text, double x, double y) {
    message_ = text;
    message_at_ = QPointF(x, y);
    update();
}

void StoryPicture::place_child(QWidget* child, double left, double top, double width, double height) {
    // The place in units is kept as a property, so resizeEvent can place the child again at the
    // new size. At 1280 pixels wide, a left of 4800 units becomes 4800 x 1280 / 9600 = 640 pixels.
    child->setProperty("storyPlace", QRectF(left, top, width, height));
    const double sx = this->width() / scale_width, sy = this->height() / scale_height;
    child->setGeometry(QRectF(left * sx, top * sy, width * sx, height * sy).toRect());
}

void StoryPicture::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRectF r = child->property("storyPlace").toRectF();
        // Children without a storyPlace give a null rectangle and keep their geometry.
        if (!r.isNull()) place_child(child, r.left(), r.top(), r.width(), r.height());
    }
}

void StoryPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The picture is stretched to the whole widget.
    if (!picture_.isNull()) p.drawPixmap(rect(), picture_);
    if (message_.isEmpty()) return;
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // The message's height is 4.5% of the widget's, at least 8 pixels: 960 pixels high gives 43.
    f.setPixelSize(std::max(8, int(std::lround(height() * 0.045))));
    p.setFont(f);
    p.setPen(QColor(20, 30, 70));
    const QPointF at(message_at_.x() * width() / scale_width, message_at_.y() * height() / scale_height);
    // The ascent is added so the message point is the top of the text rather than its baseline.
    p.drawText(at + QPointF(0, QFontMetricsF(f).ascent()), message_);
}

void StoryPicture::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
}

// ---- the window: Load ----------------------------------------------------------------------

SymbolGameWindow::SymbolGameWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The window is deleted after it closes, which is what nulls the_window().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Music Symbol Game"));
    setWindowIcon(load_picture(QStringLiteral("symbol_game_icon"), QSize(32, 32)));

    canvas_ = new Canvas(this);
    ImageSurface& s = canvas_->surface();
    // All placing below uses the 9600 x 7200 unit scale, kept in proportion.
    s.set_keep_proportions(true);
    s.set_scale(0, 0, scale_width, scale_height);
    s.set_back_colour(palette_colour(7));
    s.clear();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);

    // 1. Pairs to clear by the user level; the truck is on.
    n_ = symbol_count(app_settings().user_level);
    truck_on_ = true;

    // 2. The pictures.
    Picture2 = new QWidget(canvas_);
    Picture2->hide();
    truck = new QLabel(Picture2);
    truck->setScaledContents(true);
    truck->setPixmap(load_picture(QString::fromLatin1(truck_picture_name), QSize(192 * density, 100 * density)));
    garbage_symbol = new QLabel(Picture2);
    garbage_symbol->setScaledContents(true);
    garbage_symbol->hide();

    const QSize story_pixels(1280, 960);
    beethoven_picture = new StoryPicture(canvas_);
    beethoven_picture->set_picture(load_picture(QString::fromLatin1(story_picture_name), story_pixels));
    beethoven_picture->hide();
    connect(beethoven_picture, &StoryPicture::clicked, this, [this] { story_clicked(); });
    OpenWings = load_picture(QStringLiteral("butterfly_open"), QSize(48 * density, 40 * density));
    CloseWings = load_picture(QStringLiteral("butterfly_closed"), QSize(48 * density, 40 * density));
    Main = new QLabel(beethoven_picture);
    Main->setScaledContents(true);
    // The butterfly lets clicks through, so clicking it also hurries the story.
    Main->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on it is a click on the picture
    Main->setPixmap(OpenWings);

    help_symbol = new QLabel(canvas_);
    help_symbol->setScaledContents(true);
    help_symbol->hide();

    // 3. The symbols and their definition labels.
    const auto& definitions = symbol_definitions();
    Random& r = session().random;
    for (int j = 0; j < symbol_total; ++j) {
        const QString name = QString::fromStdString(symbol_picture_name(j));
        QPixmap natural = load_picture(name);
        // The natural size in device-independent pixels, by dividing out the pixmap's device pixel
        // ratio; a picture that fails to load counts as 48 x 48.
        natural_[j] = natural.isNull() ? QSize(48, 48) : (QSizeF(natural.size()) / natural.devicePixelRatio()).toSize();
        auto* image = new QLabel(canvas_);
        image->setScaledContents(true);
        image->setPixmap(load_picture(name, natural_[j] * density));
        // The definition stored on the picture is what drop_on compares with the dragged label's
        // text.
        image->setProperty("definition", QString::fromLatin1(definitions[j]));
        image->setCursor(Qt::PointingHandCursor);
        // The window filters presses and releases on each picture, as on each label below, to
        // handle drags and help.
        image->installEventFilter(this);
        image->hide();
        Image1[j] = image;
    }
    // The labels' font, made smaller when the longest definition would not fit.
    QFont label_font = font_of(label_points, true);
    {
        const QFontMetricsF m(label_font);
        double widest = 0;
        for (const char* d : definitions) widest = std::max(widest, m.horizontalAdvance(QString::fromLatin1(d)));
        // The room is the label's width in design pixels less both indents and 2. If the widest
        // definition needs 300 pixels and the room is 200, the font drops to 19.2 x 200 / 300 =
        // 12.8 points.
        const double room = symbol_label_width * design_pixels_per_unit - 2 * label_indent - 2;
        if (widest > room) label_font.setPointSizeF(label_points * room / widest);
    }
    for (int i = 0; i < symbol_total; ++i) {
        auto* label = new QLabel(canvas_);
        label->setTextFormat(Qt::PlainText);
        label->setFont(label_font);
        label->setText(QString::fromLatin1(definitions[i]));
        label->setAutoFillBackground(true);
        label->setIndent(label_indent);
        label->installEventFilter(this);
        label->hide();
        Label1[i] = label;
        // Each label's colours are drawn at random once and kept, so blinking can swap and restore
        // them.
        colours_[i] = draw_label_colours(r);
        set_label_colours(i, false);
    }

    // Shows how many pairs remain, starting at n_.
    Label2 = new QLabel(QString::number(n_), canvas_);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(font_of(counter_points, true));
    Label2->setFrameShape(QFrame::Panel);
    Label2->setFrameShadow(QFrame::Sunken);
    Label2->hide();
    // Command1 quits during play; Command2 replaces it on the ending picture.
    Command1 = new QPushButton(QStringLiteral("&Quit"), canvas_);
    Command2 = new QPushButton(QStringLiteral("&Quit"), canvas_);
    Command3 = new QPushButton(QStringLiteral("Truck O&ff"), canvas_);
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setFont(font_of(button_points, true));
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
    connect(Command1, &QPushButton::clicked, this, [this] { quit_clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { quit_clicked(); });
    connect(Command3, &QPushButton::clicked, this, [this] { truck_clicked(); });

    butterfly_timer.setInterval(200);
    butterfly_timer2.setInterval(200);
    Timer1.setInterval(100);
    Timer2.setInterval(200);
    connect(&butterfly_timer, &QTimer::timeout, this, [this] { butterfly_step(); });
    connect(&butterfly_timer2, &QTimer::timeout, this, [this] { butterfly_step2(); });
    // Every 100 ms the dragged label swaps its colours on odd counts and keeps them on even
    // counts, so it blinks.
    connect(&Timer1, &QTimer::timeout, this, [this] {
        ++blink_count_;
        if (dragged_ >= 0) set_label_colours(dragged_, blink_count_ % 2 == 1);
    });
    // Timer2 blinks the help copy of a symbol while its prompt is up.
    connect(&Timer2, &QTimer::timeout, this, [this] { help_symbol->setVisible(!help_symbol->isVisible()); });
    // The story flight starts as soon as the window is built.
    butterfly_timer.start();
}

SymbolGameWindow::~SymbolGameWindow() {
    // An override cursor left from a drag is taken off, since override cursors stack.
    if (dragging_ && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void SymbolGameWindow::set_label_colours(int i, bool swapped) {
    const LabelColours c = colours_[i];
    QPalette p = Label1[i]->palette();
    // Swapped puts the text colour on the background and the reverse.
    p.setColor(QPalette::Window, to_qcolor(palette_colour(swapped ? c.text : c.back)));
    p.setColor(QPalette::WindowText, to_qcolor(palette_colour(swapped ? c.back : c.text)));
    Label1[i]->setPalette(p);
}

// ---- first showing -----------------------------------------------------------------------------

void SymbolGameWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The layout is done once, on the first showing.
    if (first_showing_) {
        first_showing_ = false;
        first_activate();
    }
}

void SymbolGameWindow::first_activate() {
    Canvas* c = canvas_;
    // 720 units is 48 design pixels; symbol_clicked resizes the copy to each symbol.
    c->place(help_symbol, help_left, help_top, 720, 720);
    pairs_ = 0;

    // The story picture fills the window (its drawing grows with the screen, so
    // it needs no offset on larger screens); the butterfly starts at its lower left.
    c->place(beethoven_picture, 0, 0, scale_width, scale_height);
    butterfly_ = QPoint(0, 5000);
    beethoven_picture->place_child(Main, butterfly_.x(), butterfly_.y(), butterfly_width, butterfly_height);
    c->place(Picture2, 0, strip_top, scale_width, strip_height);
    // The story ends when the butterfly passes this x; story_clicked sets it to 0 to end it early.
    stop_position_ = butterfly_story_stop;

    for (int i = 0; i < symbol_total; ++i) {
        const UnitRect p = symbol_label_place(i);
        c->place(Label1[i], p.left, p.top, p.width, p.height);
    }
    Random& r = session().random;
    for (int j = 0; j < symbol_total; ++j) {
        const double w = natural_[j].width() * units_per_design_pixel;
        const double h = natural_[j].height() * units_per_design_pixel;
        // Positions are drawn at random with each symbol's height; places_ keeps the unit
        // rectangle for the truck and help copies.
        const UnitPoint p = scatter_symbol(int(h), r);
        places_[j] = QRect(p.left, p.top, int(w), int(h));
        c->place(Image1[j], p.left, p.top, w, h);
    }

    c->place(Command2, 8200, 6500, 1300, 500);
    c->place(Command3, 8200, 5000, 1300, 500);
    c->place(Command1, 8200, 5900, 1300, 500);
    c->place(Label2, 8300, 6600, 1100, 500);
    beethoven_picture->show();
    beethoven_picture->raise();
}

// ---- the story --------------------------------------------------------------------------------

void SymbolGameWindow::butterfly_step() {
    // Each step moves the butterfly right and up and swaps its wings.
    butterfly_ += QPoint(butterfly_step_x, -butterfly_story_rise);
    wings_open_ = !wings_open_;
    Main->setPixmap(wings_open_ ? OpenWings : CloseWings);
    beethoven_picture->place_child(Main, butterfly_.x(), butterfly_.y(), butterfly_width, butterfly_height);
    // start_game stops butterfly_timer, so this happens once.
    if (butterfly_.x() > stop_position_) start_game();
}

void SymbolGameWindow::story_clicked() {
    // The next step's position check then passes as soon as the butterfly's x exceeds 0.
    stop_position_ = 0;
}

void SymbolGameWindow::start_game() {
    pause_seconds(0.2);
    butterfly_timer.stop();
    in_story_ = false;
    // Only the first n_ pairs come on.
    for (int i = 0; i < n_; ++i) {
        Label1[i]->show();
        Image1[i]->show();
    }
    Main->hide();
    // The story picture is dropped for the game, so finish_game loads it again.
    beethoven_picture->clear_picture();
    beethoven_picture->hide();
    Label2->show();
    Command1->show();
    Command3->show();
    show_normal_pointer();
}

void SymbolGameWindow::butterfly_step2() {
    butterfly_ += QPoint(butterfly_step_x, -butterfly_ending_rise);
    wings_open_ = !wings_open_;
    Main->setPixmap(wings_open_ ? OpenWings : CloseWings);
    beethoven_picture->place_child(Main, butterfly_.x(), butterfly_.y(), butterfly_width, butterfly_height);
    // The ending flight stops past butterfly_ending_stop; the butterfly stays where it stopped.
    if (butterfly_.x() > butterfly_ending_stop) butterfly_timer2.stop();
}

// ---- dragging a definition ---------------------------------------------------------------------

void SymbolGameWindow::start_drag(int label) {
    // Out-of-range labels are ignored; starting a drag while one is on drops the old one on
    // nothing, which beeps as a miss.
    if (label < 0 || label >= symbol_total) return;
    if (dragging_) drop_on(nullptr);
    dragged_ = label;
    dragging_ = true;
    blink_count_ = 0;
    Timer1.start();
    const QPixmap cross = load_picture(QStringLiteral("drag_crosshair"), QSize(32, 32));
    // The crosshair's hotspot is its centre; without the picture a plain cross is used.
    QApplication::setOverrideCursor(cross.isNull() ? QCursor(Qt::CrossCursor) : QCursor(cross, 16, 16));
}

void SymbolGameWindow::drop_on(QWidget* target) {
    if (!dragging_) return;
    dragging_ = false;
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    Timer1.stop();
    const int i = dragged_;
    // Restores the label's own colours whatever Timer1 left.
    set_label_colours(i, false);

    int j = -1;
    for (int k = 0; k < symbol_total; ++k)
        if (target == Image1[k]) j = k;
    // No symbol under the pointer: a beep counted in beeps_, unless the drop landed on the Quit
    // button.
    if (j < 0) {
        // Missed every symbol: the machine beeps, except over the Quit button.
        if (target != Command1) beep();
        return;
    }
    // A matched label's text was emptied, so dragging it again never matches.
    if (Label1[i]->text() != Image1[j]->property("definition").toString()) {
        play_wave(QStringLiteral("UHUH.WAV"));
        return;
    }
    ++pairs_;
    Label1[i]->setText(QString());
    Image1[j]->hide();
    Label2->setText(QString::number(n_ - pairs_));
    // The truck run blocks until it ends, so finish_game follows it.
    if (truck_on_) truck_run(j);
    else play_reward_tune();
    if (pairs_ == n_) finish_game();
}

void SymbolGameWindow::beep() {
    ++beeps_;
    QApplication::beep();
}

// ---- the truck ------------------------------------------------------------------------------------

void SymbolGameWindow::place_truck_child(QLabel* child, double left, double top) {
    const QSizeF units = child->property("units").toSizeF();
    // Both axes use the strip's width scale, so the pictures keep their proportions; each child's
    // size in units comes from its "units" property.
    const double s = Picture2->width() / scale_width;
    child->setGeometry(QRectF(left * s, top * s, units.width() * s, units.height() * s).toRect());
}

void SymbolGameWindow::truck_run(int j) {
    // About 134 painted steps: 36 in, 61 for the symbol and 37 out, each held 0.012 s, so a run
    // lasts at least 1.6 s.
    play_wave(QStringLiteral("car.wav"));
    // The hopper's symbol copies the matched picture and its unit size.
    garbage_symbol->setPixmap(Image1[j]->pixmap());
    garbage_symbol->setProperty("units", QSizeF(places_[j].size()));
    truck->setProperty("units", QSizeF(truck_width, truck_height));
    place_truck_child(truck, scale_width, truck_top);
    place_truck_child(garbage_symbol, 0, truck_top + 200);
    garbage_symbol->show();
    Picture2->show();
    Picture2->raise();
    auto paint = [this] {
        Picture2->repaint();
        pause_seconds(truck_step_seconds);
    };
    // The truck backs in, the symbol flies into its hopper ...
    for (int left = 9500; left >= 6000; left -= 100) {
        place_truck_child(truck, left, truck_top);
        paint();
    }
    // Raised so the symbol passes over the truck.
    garbage_symbol->raise();
    for (int left = 100; left <= 6100; left += 100) {
        place_truck_child(garbage_symbol, left, truck_top + 200);
        paint();
    }
    garbage_symbol->hide();
    // ... and off it drives.
    play_wave(QStringLiteral("car.wav"));
    for (int left = 6000; left <= 9600; left += 100) {
        place_truck_child(truck, left, truck_top);
        paint();
    }
    Picture2->hide();
}

void SymbolGameWindow::truck_clicked() {
    truck_on_ = !truck_on_;
    Command3->setText(truck_on_ ? QStringLiteral("Truck O&ff") : QStringLiteral("Truck O&n"));
}

// ---- the end ----------------------------------------------------------------------------------------

void SymbolGameWindow::finish_game() {
    show_busy_pointer();
    play_midi(QStringLiteral("hall_of.mid"));
    Label2->hide();
    for (int i = 0; i < n_; ++i) Label1[i]->hide();
    Command3->hide();
    // The picture was cleared when the game began, so it is loaded again for the ending.
    beethoven_picture->set_picture(load_picture(QString::fromLatin1(story_picture_name), QSize(1280, 960)));
    beethoven_picture->show();
    beethoven_picture->raise();
    Command1->hide();
    Command2->show();
    Command2->raise();
    beethoven_picture->print(QStringLiteral("Thanks for helping me!"), message_x, message_y);
    // The ending flight starts high on the left.
    butterfly_ = QPoint(0, 800);
    beethoven_picture->place_child(Main, butterfly_.x(), butterfly_.y(), butterfly_width, butterfly_height);
    Main->show();
    butterfly_timer2.start();
    show_normal_pointer();
}

// ---- help, quit ---------------------------------------------------------------------------------------

void SymbolGameWindow::symbol_clicked(int j) {
    // Hidden symbols, already matched or not yet in play, give no help.
    if (j < 0 || j >= symbol_total || Image1[j]->isHidden()) return;
    help_symbol->setPixmap(Image1[j]->pixmap());
    canvas_->place(help_symbol, help_left, help_top, places_[j].width(), places_[j].height());
    help_symbol->show();
    help_symbol->raise();
    // The help copy blinks until show_prompt returns, then is stopped and hidden.
    Timer2.start();
    show_prompt(Image1[j]->property("definition").toString(), 1, true, 1000, 850);
    Timer2.stop();
    help_symbol->hide();
}

void SymbolGameWindow::quit_clicked() {
    // Once all pairs are matched, Quit closes without asking.
    if (pairs_ < n_ && confirm_quit(QStringLiteral("Symbol Game")) != answer_ok) return;
    // Tells closeEvent the player has already confirmed.
    quitting_ = true;
    close();
}

void SymbolGameWindow::closeEvent(QCloseEvent* e) {
    // Closed another way (the window manager), it asks as Quit does.
    if (!quitting_ && pairs_ < n_ && confirm_quit(QStringLiteral("Symbol Game")) != answer_ok) {
        e->ignore();
        return;
    }
    // Stops every timer and ends any drag before the window goes.
    for (QTimer* t : {&butterfly_timer, &butterfly_timer2, &Timer1, &Timer2}) t->stop();
    if (dragging_) {
        dragging_ = false;
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    show_normal_pointer();
    e->accept();
    // The activity paused when the game opened gets its turn again.
    resume_front_activity();
}

// ---- mouse ------------------------------------------------------------------------------------------------

bool SymbolGameWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only left presses and releases are handled; everything else goes on.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    // A press on a label starts a drag; a press on a symbol is let through, so its release comes
    // back here.
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < symbol_total; ++i)
            if (watched == Label1[i]) {
                start_drag(i);
                return true;
            }
        return false;
    }
    if (dragging_) {
        // The drop goes to whatever lies under the pointer.
        const QPoint global = m->globalPosition().toPoint();
        const QPoint at = canvas_->mapFromGlobal(global);
        QWidget* target = nullptr;
        if (canvas_->rect().contains(at)) {
            target = canvas_->childAt(at);
            if (!target) target = canvas_;
            while (target != canvas_ && target->parentWidget() != canvas_) target = target->parentWidget();
        }
        drop_on(target);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    for (int j = 0; j < symbol_total; ++j)
        if (watched == Image1[j] && w->rect().contains(m->position().toPoint())) {
            symbol_clicked(j);
            return true;
        }
    return false;
}

// ---- menu commands -------------------------------------------------------------------------------------------

void open_symbol_game() {
    show_busy_pointer();
    QPointer<SymbolGameWindow>& w = the_window();
    // The front activity is paused before the game appears.
    pause_front_activity();
    if (!w) {
        w = new SymbolGameWindow(qobject_cast<QWidget*>(main_window()));
        // Its size is known before the window system reports the full screen.
        w->resize(screen_size());
        w->showFullScreen();
    } else {
        // An existing window is only shown again and brought forward.
        w->show();
        show_normal_pointer();
    }
    w->raise();
    w->activateWindow();
}

void show_symbol_game_instructions() {
    show_instructions(QStringLiteral("Music Symbol Game Instructions"),
                      QString::fromStdString(symbol_game_instructions()));
}

}  // namespace cn
