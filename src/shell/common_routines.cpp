// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/common_routines.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "settings/settings_store.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "shell/title_pages.h"
#include "sound/playback.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {
// State these routines share for the whole run: the main window set at start-up, whether the save
// has already happened, and whether the end has been requested.
MainWindow* the_main_window = nullptr;
bool saved_at_exit = false;
bool ending = false;
}

MainWindow* main_window() { return the_main_window; }
void set_main_window(MainWindow* w) { the_main_window = w; }

void hide_main_picture() {
    if (the_main_window) the_main_window->hide_start_screen();
}

void request_main_picture_check() {
    if (the_main_window) the_main_window->request_start_screen_check();
}

void show_prompt(const QString& text, int modal, bool ok_visible, int left, int top) {
    PromptWindow::show_text(text, modal, ok_visible, left, top);
}

void update_sound_caption(int code) {
    // Only codes 1 and 100 touch the caption; any other code returns at once.
    if (code != 1 && code != 100) return;
    if (the_main_window) the_main_window->update_sound_caption();
}

int close_all_windows() {
    const int answer = message_box(QStringLiteral("This will Close All Active Windows "),
                                   Buttons::ok_cancel, Icon::information,
                                   QStringLiteral("Clavenote "));
    // Any answer other than OK is returned without closing anything.
    if (answer != answer_ok) return answer;
    show_busy_pointer();
    // closing_all is true only while the loop runs and is cleared before the function returns.
    session().closing_all = true;
    if (the_main_window) {
        QMdiArea* area = the_main_window->mdi_area();
        // Close the active window again and again until none is left (a window
        // that refuses to close ends the loop).
        for (;;) {
            const auto windows = area->subWindowList();
            if (windows.isEmpty()) break;
            // The active window is closed first; when none is active, the last window in the list
            // is used instead.
            QMdiSubWindow* w = area->activeSubWindow() ? area->activeSubWindow() : windows.last();
            if (!w->close()) break;
            // Delete-on-close sub-windows are only scheduled for deletion. Sending the posted
            // DeferredDelete events removes them now, so the next list reflects the close.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // If the count did not drop, the window stayed despite the close, and going round
            // again would loop forever.
            if (area->subWindowList().size() == windows.size()) break;
        }
    }
    session().closing_all = false;
    show_normal_pointer();
    return answer;
}

void exit_program(bool& cancel, bool from_close_request) {
    const int answer = message_box(QStringLiteral("This will end your CN Sight Read session."),
                                   Buttons::ok_cancel, Icon::information,
                                   QStringLiteral("Exit CN Sight Read"));
    if (answer != answer_ok) {
        // cancel is set true only when the question came from the main window's close request, so
        // that close can be refused. From anywhere else it is set false.
        cancel = from_close_request;
        return;
    }
    show_busy_pointer();
    save_settings();
    save_session_record();
    // Marks the save as done, so save_if_ended_otherwise does nothing when the program then ends.
    saved_at_exit = true;
    show_normal_pointer();
    TitlePage title(TitlePage::Kind::start_and_end, nullptr);
    run_modal(title);
    close_help_and_end();
}

void save_if_ended_otherwise() {
    // The flag is set before saving, so a second call from either path returns at once. Unlike the
    // exit sequence, this path also stops the music first.
    if (saved_at_exit) return;
    saved_at_exit = true;
    show_busy_pointer();
    stop_music();
    save_settings();
    save_session_record();
    show_normal_pointer();
}

void end_on_signal() {
    // A second signal that arrives while the program is already ending is ignored.
    if (ending) return;
    // The desktop session is ending (or the program was told to end): save what
    // the exit sequence saves, without asking, and end.
    save_if_ended_otherwise();
    close_help_and_end();
}

bool program_ending() { return ending; }

void close_help_and_end() {
    // Help windows are matched by exact title and closed only when visible; every other window is
    // left to the application's exit.
    for (const char* title : {"A Clavenote Help", "A Clavenote Terms Help"}) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QLatin1String(title)) w->close();
        }
    }
    // Ends the run without closing the open windows one by one.
    ending = true;
    QCoreApplication::exit(0);
}

}  // namespace cn
