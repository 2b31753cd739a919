// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/answer_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace cn::platform {

AnswerKeys::AnswerKeys(QWidget& window, Finder finder, bool with_alt, Press press)
    : QObject(&window), window_(window), finder_(std::move(finder)), with_alt_(with_alt), press_(std::move(press)) {
    qApp->installEventFilter(this);
}

AnswerKeys::~AnswerKeys() {
    if (qApp) qApp->removeEventFilter(this);
}

bool AnswerKeys::window_in_front() const {
    if (!window_.isVisible() || !window_.isEnabled()) return false;
    // An open menu, a modal dialog or another top-level window takes the keys.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    if (window_.window() != QApplication::activeWindow()) return false;
    for (QWidget* w = window_.parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    }
    return true;
}

QWidget* AnswerKeys::control_for(const QKeyEvent& key) const {
    if (key.key() < Qt::Key_A || key.key() > Qt::Key_G) return nullptr;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool alt = mods == Qt::AltModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier && !(with_alt_ && alt)) return nullptr;
    // A text box being typed into keeps its plain letters.
    if (!alt) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)) return nullptr;
    }
    if (!window_in_front()) return nullptr;
    QWidget* control = finder_(key.key() - Qt::Key_A, mods == Qt::ShiftModifier);
    return control && control->isVisible() ? control : nullptr;
}

bool AnswerKeys::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    QWidget* control = control_for(*key);
    if (!control) return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Claimed: no shortcut (the menu bar's Alt+letter, or a button's own
        // mnemonic) sees the key, which comes back as a key press.
        e->accept();
        return true;
    }
    if (key->isAutoRepeat() || !control->isEnabled()) return true;
    if (press_) press_(control, key->key() - Qt::Key_A);
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->click();
    return true;
}

}  // namespace cn::platform
