// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace cn::platform {

namespace {

// Function-local statics are made on first use, so a hook can be set before any other static is
// ready.
MessageBoxHook& box_hook() {
    static MessageBoxHook h;
    return h;
}

ModalHook& modal_hook() {
    static ModalHook h;
    return h;
}

QMessageBox::Icon to_qt(Icon icon) {
    switch (icon) {
    case Icon::critical: return QMessageBox::Critical;
    case Icon::question: return QMessageBox::Question;
    case Icon::exclamation: return QMessageBox::Warning;
    case Icon::information: return QMessageBox::Information;
    case Icon::none: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int message_box(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    const MessageBoxRequest request{text, buttons, icon,
                                    title.isEmpty() ? QString::fromLatin1(default_title) : title};
    // When a hook is set, it gets the request (with the default title filled in) and answers in
    // place of the box, and no box is shown.
    if (box_hook()) return box_hook()(request);

    QMessageBox box(to_qt(icon), request.title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Plain text, so '<' and '&' in the message show as they are.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case Buttons::ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::ok_cancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::yes_no:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return answer_ok;
    case QMessageBox::Yes: return answer_yes;
    case QMessageBox::No: return answer_no;
    // Escape or closing the box gives No for Yes/No, OK for an OK-only box, and Cancel for
    // OK/Cancel.
    default: return buttons == Buttons::yes_no ? answer_no : (buttons == Buttons::ok ? answer_ok : answer_cancel);
    }
}

int run_modal(QDialog& dialog) {
    // A set hook takes the dialog instead of exec, and its answer is returned.
    if (modal_hook()) return modal_hook()(dialog);
    return dialog.exec();
}

void set_message_box_hook(MessageBoxHook hook) { box_hook() = std::move(hook); }
void set_modal_hook(ModalHook hook) { modal_hook() = std::move(hook); }

}  // namespace cn::platform
