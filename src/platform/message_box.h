// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes with the answer codes the program works with, and a hook through
// which tests answer message boxes and modal windows instead of clicking.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace cn::platform {

// Answers.
inline constexpr int answer_ok = 1;
inline constexpr int answer_cancel = 2;
inline constexpr int answer_yes = 6;
inline constexpr int answer_no = 7;

enum class Buttons { ok, ok_cancel, yes_no };
enum class Icon { none, critical, question, exclamation, information };

// The title a message box gets when it is given none.
inline const char* const default_title = "A Clavenote";

struct MessageBoxRequest {
    QString text;
    Buttons buttons = Buttons::ok;
    Icon icon = Icon::none;
    QString title;
};

// Shows a message box (modal) and returns the answer code. The text is plain text.
int message_box(const QString& text, Buttons buttons = Buttons::ok, Icon icon = Icon::none,
                const QString& title = QString());

// Runs a window modally and returns its result (QDialog::exec).
int run_modal(QDialog& dialog);

// Tests: answer message boxes (the hook returns the answer code) and modal windows
// (the hook gets the shown window and returns when it is done with it). Empty
// functions bring the real boxes back.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
using ModalHook = std::function<int(QDialog&)>;
void set_message_box_hook(MessageBoxHook hook);
void set_modal_hook(ModalHook hook);

}  // namespace cn::platform
