// SPDX-License-Identifier: GPL-3.0-or-later
// The letter keys of a window that asks for note letters. While the window is the
// one in front (its own window is active and, inside the main window, it is the
// active child), the keys A to G answer, with or without Alt, ahead of the menu
// bar's Alt+letter commands; with no such window in front the menus keep them.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace cn::platform {

class AnswerKeys : public QObject {
    Q_OBJECT
public:
    // The control that answers a letter (0 = A ... 6 = G); shifted is true when
    // Shift was held. Null, or a hidden control, when the window has no answer
    // for it: the key then goes on as usual.
    using Finder = std::function<QWidget*(int letter, bool shifted)>;
    // Answers with the control found; by default a button is clicked.
    using Press = std::function<void(QWidget* control, int letter)>;

    // Watches the keys for as long as the window lives. with_alt: Alt+letter
    // answers too (for windows whose answer buttons carry the letters as
    // mnemonics; a window whose other buttons use Alt+A..G keeps them).
    AnswerKeys(QWidget& window, Finder finder, bool with_alt = true, Press press = {});
    ~AnswerKeys() override;

    // True while the window is the one the keys go to.
    bool window_in_front() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The visible answer control for a key event, or null.
    QWidget* control_for(const QKeyEvent& key) const;

    QWidget& window_;
    Finder finder_;
    bool with_alt_;
    Press press_;
};

}  // namespace cn::platform
