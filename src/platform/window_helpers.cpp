// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>

#include "platform/clock.h"

namespace cn::platform {

namespace {
QSize& screen_override() {
    static QSize s;
    return s;
}
bool busy = false;
}  // namespace

void show_busy_pointer() {
    if (busy) return;
    busy = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void show_normal_pointer() {
    if (!busy) return;
    busy = false;
    QGuiApplication::restoreOverrideCursor();
}

bool pointer_is_busy() { return busy; }

QSize screen_size() {
    if (screen_override().isValid()) return screen_override();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return QSize(1024, 768);
}

void set_screen_size_override(QSize size) { screen_override() = size; }

int layout_screen_width() {
    const int w = screen_size().width();
    if (w >= 1024) return 1024;
    if (w >= 800) return 800;
    return 640;
}

void centre_on_screen(QWidget& w) {
    const QSize s = screen_size();
    const QSize f = w.frameGeometry().size();
    w.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
}

void centre_horizontally(QWidget& w) {
    const QSize s = screen_size();
    w.move((s.width() - w.frameGeometry().width()) / 2, w.y());
}

void move_to_twips(QWidget& w, double left, double top) {
    w.move(px(left), px(top));
}

void trim_system_menu(QWidget& w) {
    Qt::WindowFlags f = w.windowFlags();
    f &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
           Qt::WindowMinMaxButtonsHint);
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    w.setWindowFlags(f);
}

void pause_seconds(double seconds) {
    // Paint what is waiting to be painted; no input or timer event is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    clock().wait(seconds);
}

namespace {

class NoUnderlineStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_UnderlineShortcut) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

QStyle* letter_button_style() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new NoUnderlineStyle();
        style->setParent(qApp);
    }
    return style;
}

}  // namespace cn::platform
