// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/prompt_window.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/message_box.h"
#include "platform/pictures.h"
#include "platform/window_helpers.h"

namespace cn {

using namespace platform;

namespace {
const QString heading_text = QStringLiteral("A Clavenote Preview");
constexpr int window_width = 4725, window_height = 2055;
constexpr int label_width = 4500;
}  // namespace

// Builds the window once; every size and position below is in the twips that px() takes, and the
// five timers drive the animation stages.
PromptWindow::PromptWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("A Clavenote Preview"));
    trim_system_menu(*this);
    setFixedSize(px(window_width), px(window_height));

    panel_ = new QFrame(this);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(2);
    panel_->setGeometry(0, 0, width(), height());
    panel_->setAutoFillBackground(true);
    QPalette pal = panel_->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    panel_->setPalette(pal);

    // The moving texts live inside the panel's raised border and are cut off at
    // it, so a text that rises out at the top or drops to the bottom never
    // paints over the border.
    inside_border_ = new QWidget(panel_);
    // The holder fills only the panel's contents rectangle, so a moving label is clipped at the
    // raised border instead of painting over it.
    inside_border_->setGeometry(panel_->contentsRect());

    label2_ = new QLabel(inside_border_);
    label2_->setTextFormat(Qt::PlainText);
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setStyleSheet(QStringLiteral("color: #ffff00; background: transparent;"));
    QFont f2(QStringLiteral("Arial"));
    f2.setPointSizeF(13.5);
    f2.setBold(true);
    label2_->setFont(f2);

    label1_ = new QLabel(inside_border_);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1_->setWordWrap(true);
    label1_->setStyleSheet(QStringLiteral("color: #000080; background: transparent;"));
    QFont f1(QStringLiteral("Arial"));
    f1.setPointSizeF(9.75);
    f1.setBold(true);
    f1.setItalic(true);
    label1_->setFont(f1);

    command1_ = new QPushButton(QStringLiteral("&OK"), panel_);
    // The OK button sits 1215 twips in from the right edge and 555 up from the bottom.
    command1_->setGeometry(px(window_width - 1215), px(window_height - 555), px(1000), px(400));
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

    image1_ = new QLabel(panel_);
    image1_->setGeometry(px(120), px(window_height - 735), px(720), px(600));
    image1_->hide();

    // Centres the 4500-twip labels in the 4725-twip window: (4725 - 4500) / 2 = 112 twips. The
    // holder's x is then subtracted, because the labels are children of the holder and not of the
    // window.
    const int label_left = px((window_width - label_width) / 2) - inside_border_->x();
    label2_->setGeometry(label_left, 0, px(label_width), px(420));
    label1_->setGeometry(label_left, 0, px(label_width), px(1000));
    // These starting tops are the same ones start_animation resets to. The message at 2050 begins
    // at the bottom edge, out of view.
    set_top(label2_, 250);
    set_top(label1_, 2050);

    // The blink ticks every 500 ms and each moving or typing stage every 50 ms.
    timer1_.setInterval(500);
    for (QTimer* t : {&timer2_, &timer3_, &timer4_, &timer5_}) t->setInterval(50);
    connect(&timer1_, &QTimer::timeout, this, &PromptWindow::blink_heading);
    connect(&timer2_, &QTimer::timeout, this, &PromptWindow::type_heading);
    connect(&timer3_, &QTimer::timeout, this, &PromptWindow::raise_message);
    connect(&timer4_, &QTimer::timeout, this, &PromptWindow::drop_heading);
    connect(&timer5_, &QTimer::timeout, this, &PromptWindow::lift_message);
}

// The printer picture is loaded once, on its first showing, at the label's size; hiding it keeps
// the pixmap.
void PromptWindow::set_picture_visible(bool visible) {
    if (visible && image1_->pixmap().isNull())
        image1_->setPixmap(load_picture(QStringLiteral("printer"), image1_->size()));
    image1_->setVisible(visible);
}

PromptWindow& PromptWindow::instance() {
    // Made on the first call with no parent and never deleted, so it lasts for the rest of the
    // program.
    static PromptWindow* w = new PromptWindow();
    return *w;
}

// A left of zero or less centres the window and ignores top. A modal of 1 runs it modally through
// run_modal. Any other value shows it without blocking, and repaint paints the text at once.
void PromptWindow::show_text(const QString& text, int modal, bool ok_visible, int left, int top) {
    PromptWindow& w = instance();
    w.command1_->setVisible(ok_visible);
    w.label1_->setText(text);
    if (left <= 0)
        centre_on_screen(w);
    else
        move_to_twips(w, left, top);
    if (modal == 1) {
        w.setModal(true);
        run_modal(w);
    } else {
        w.setModal(false);
        w.show();
        w.repaint();
    }
}

bool PromptWindow::event(QEvent* e) {
    // Each activation starts the animation over. Hiding stops every timer, so nothing ticks while
    // the window is out of view.
    if (e->type() == QEvent::WindowActivate) start_animation();
    if (e->type() == QEvent::Hide)
        for (QTimer* t : {&timer1_, &timer2_, &timer3_, &timer4_, &timer5_}) t->stop();
    return QDialog::event(e);
}

// The top is kept in twips and read back through top_of, so the 50-twip steps add up in twips
// rather than from the label's pixel position.
void PromptWindow::set_top(QLabel* label, int top_twips) {
    if (label == label1_) label1_top_ = top_twips;
    else label2_top_ = top_twips;
    label->move(label->x(), px(top_twips) - inside_border_->y());
}

int PromptWindow::top_of(QLabel* label) const {
    return label == label1_ ? label1_top_ : label2_top_;
}

void PromptWindow::start_animation() {
    // All timers stop first so that only one stage runs, even when the window is activated in the
    // middle of a cycle.
    for (QTimer* t : {&timer1_, &timer2_, &timer3_, &timer4_, &timer5_}) t->stop();
    label2_->clear();
    label2_->show();
    set_top(label2_, 250);
    set_top(label1_, 2050);
    blinks_ = 0;
    timer2_.start();
}

void PromptWindow::type_heading() {
    // Each tick adds one more letter of heading_text. Once the heading is complete, this stage
    // stops and hands over to raise_message.
    const int shown = label2_->text().size();
    if (shown < heading_text.size()) {
        label2_->setText(heading_text.left(shown + 1));
        return;
    }
    timer2_.stop();
    timer3_.start();
}

void PromptWindow::raise_message() {
    // The message rises 50 twips a tick from 2050 to 600: 29 ticks, about 1.45 s.
    if (top_of(label1_) > 600) {
        set_top(label1_, top_of(label1_) - 50);
        return;
    }
    timer3_.stop();
    blinks_ = 0;
    timer1_.start();
}

void PromptWindow::blink_heading() {
    // Six toggles starting from visible end with the heading shown again (three off/on pairs over
    // 3 s); the seventh tick moves on to the drop.
    if (++blinks_ <= 6) {
        label2_->setVisible(!label2_->isVisible());
        return;
    }
    timer1_.stop();
    label2_->show();
    timer4_.start();
}

void PromptWindow::drop_heading() {
    // The heading drops from 250 to 2050 in 36 ticks. It is then hidden, emptied and put back at
    // the top for the next cycle.
    if (top_of(label2_) < 2050) {
        set_top(label2_, top_of(label2_) + 50);
        return;
    }
    timer4_.stop();
    label2_->hide();
    label2_->clear();
    set_top(label2_, 250);
    timer5_.start();
}

void PromptWindow::lift_message() {
    // The message lifts from 600 to -350 in 19 ticks, out past the top. It is then reset to 2050,
    // and the empty heading is shown and typed again, so the cycle repeats until the window hides.
    if (top_of(label1_) > -350) {
        set_top(label1_, top_of(label1_) - 50);
        return;
    }
    timer5_.stop();
    set_top(label1_, 2050);
    label2_->show();
    timer2_.start();
}

}  // namespace cn
