// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <QWidget>
#include <memory>
#include <vector>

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

namespace {

// A menu bar, a menu, or a widget inside one.
bool in_menus(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w)) return true;
    return false;
}

bool is_input(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool is_key(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride ||
           t == QEvent::InputMethod;
}

// The command a menu event would carry out, when it carries one out: a
// release over a menu item or a menu bar command, a key that chooses an item.
bool chooses_command(QWidget* w, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        QAction* a = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(w)) a = menu->actionAt(at);
        else if (auto* bar = qobject_cast<QMenuBar*>(w)) a = bar->actionAt(at);
        return a && !a->menu();
    }
    if (e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Escape:
        case Qt::Key_Alt:
        case Qt::Key_Shift:
        case Qt::Key_Control:
            return false;
        default:
            return true;
        }
    }
    return e->type() == QEvent::Shortcut;
}

// Watches every event while a pause runs (see pause_seconds).
class PauseFilter : public QObject {
public:
    PauseFilter() {
        // Runs what waited for the pause as soon as the event loop runs again
        // outside a pause: timers wait during a pause, so this one does too.
        later_.setSingleShot(true);
        later_.setInterval(1);
        QObject::connect(&later_, &QTimer::timeout, &later_, [this] { carry_out(); });
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (depth_ == 0) return false;
        auto* w = qobject_cast<QWidget*>(o);
        const QEvent::Type t = e->type();
        if (w && in_new_modal(w)) return false;
        if (t == QEvent::Timer) {
            if ((w && in_menus(w)) || o == &later_ || (!w && !qobject_cast<QTimer*>(o))) return false;
            // The lesson's timers wait for the pause to end, then go off once,
            // as they would after a wait that handles no events.
            const int id = static_cast<QTimerEvent*>(e)->timerId();
            for (const HeldTimer& h : timers_)
                if (h.to == o && h.id == id) return true;
            timers_.push_back(HeldTimer{QPointer<QObject>(o), id});
            return true;
        }
        if (!w) {
            // Input reaches a window first, then its widgets, where it is judged;
            // but a key is seen at the window by whatever watches all keys (the
            // lessons' letter keys), so there it goes on only to a menu or a
            // new message.
            if (!is_key(t)) return false;
            if (window_open_to_keys(o)) return false;
            if (t == QEvent::ShortcutOverride) e->accept();
            return true;
        }
        if (t == QEvent::Close && e->spontaneous() && w->isWindow()) {
            e->ignore();
            closes_.emplace_back(w);
            return true;
        }
        if (!is_input(t)) return false;
        if (!in_menus(w)) {
            // Claimed, so no shortcut sees the key (Alt and a letter is an
            // answer, not a menu); its key press is dropped in turn.
            if (t == QEvent::ShortcutOverride) e->accept();
            return true;
        }
        if (holding_ || chooses_command(w, e)) {
            holding_ = true;
            held_.push_back(Held{QPointer<QWidget>(w), std::unique_ptr<QEvent>(e->clone())});
            return true;
        }
        return false;
    }

    void begin() {
        if (depth_++ > 0) return;
        modal_at_start_ = QApplication::activeModalWidget();
        QCoreApplication::instance()->installEventFilter(this);
    }

    void end() {
        if (--depth_ > 0) return;
        QCoreApplication::instance()->removeEventFilter(this);
        if (!held_.empty() || !closes_.empty() || !timers_.empty()) later_.start();
    }

    int depth() const { return depth_; }

private:
    struct Held {
        QPointer<QWidget> to;
        std::unique_ptr<QEvent> event;
    };
    struct HeldTimer {
        QPointer<QObject> to;
        int id;
    };

    bool window_open_to_keys(const QObject* o) const {
        const QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup->windowHandle() == o) return true;
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != modal_at_start_ && modal->windowHandle() == o;
    }

    // A window that came up during the pause and must be answered before the
    // program goes on (a message): it works as usual.
    bool in_new_modal(const QWidget* w) const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != modal_at_start_ && (w->window() == modal || modal->isAncestorOf(w));
    }

    void carry_out() {
        if (depth_ > 0) return;
        std::vector<Held> held = std::move(held_);
        std::vector<QPointer<QWidget>> closes = std::move(closes_);
        std::vector<HeldTimer> timers = std::move(timers_);
        held_.clear();
        closes_.clear();
        timers_.clear();
        holding_ = false;
        for (const HeldTimer& h : timers) {
            // A timer stopped in the meantime ignores the event.
            QTimerEvent e(h.id);
            if (h.to) QCoreApplication::sendEvent(h.to, &e);
        }
        for (Held& h : held)
            if (h.to) QCoreApplication::sendEvent(h.to, h.event.get());
        for (const QPointer<QWidget>& w : closes)
            if (w) w->close();
    }

    int depth_ = 0;
    QPointer<QWidget> modal_at_start_;
    bool holding_ = false;
    std::vector<Held> held_;
    std::vector<QPointer<QWidget>> closes_;
    std::vector<HeldTimer> timers_;
    QTimer later_;
};

PauseFilter& pause_filter() {
    static PauseFilter* filter = [] {
        auto* f = new PauseFilter();
        f->setParent(QCoreApplication::instance());
        return f;
    }();
    return *filter;
}

}  // namespace

bool pausing() { return QCoreApplication::instance() && pause_filter().depth() > 0; }

void pause_seconds(double seconds) {
    // Paint what is waiting to be painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    if (!QCoreApplication::instance()) {
        clock().wait(seconds);
        return;
    }
    PauseFilter& filter = pause_filter();
    filter.begin();
    clock().wait_handling(seconds, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    filter.end();
}

void prepare_save_file_dialog(QFileDialog& dialog, const QString& title, const QString& name_filter,
                              const QString& suffix, const QString& suggested) {
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(name_filter);
    // The dialog adds the suffix itself, so its question about an existing file is
    // asked about the file that will really be written; its own widgets do that on
    // every desktop.
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
}

}  // namespace cn::platform
