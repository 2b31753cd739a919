// SPDX-License-Identifier: GPL-3.0-or-later
// Routines the windows share: the start screen's visibility, the message window,
// closing every lesson window, and the exit sequence.
#pragma once

#include <QString>

class QWidget;

namespace cn {

class MainWindow;
// The main window while it exists (null before start-up and in most tests).
MainWindow* main_window();
void set_main_window(MainWindow* w);

// Every lesson window hides the start screen when it opens ...
void hide_main_picture();
// ... and asks for it to come back when it closes; it comes back when no lesson
// window is left.
void request_main_picture_check();

// Shows the message window with a text; centred when left is 0 or less, else at
// (left, top) in twips. Modal when modal is 1.
void show_prompt(const QString& text, int modal, bool ok_visible, int left, int top);

// Refreshes the Toggle Sound item's caption after the sound switch (codes 1 and 100).
void update_sound_caption(int code);

// Asks, then closes every lesson window; returns the answer (1 OK, 2 Cancel).
int close_all_windows();

// The exit sequence: asks, saves the settings and the session record, shows the
// title window once more and ends. cancel comes back true when the user said
// Cancel to a close request of the main window.
void exit_program(bool& cancel, bool from_close_request);

// When the program is ended other than through the exit sequence (the desktop
// session closing, say), the settings and the session record are still saved.
void save_if_ended_otherwise();

// Closes the help windows and ends the program.
void close_help_and_end();

// A logout, shutdown or Ctrl+C: saves as save_if_ended_otherwise does and ends.
void end_on_signal();
// True once the program has been told to end (the event loops then return at once).
bool program_ending();

// True while a piano keys window of either clef is open.
bool piano_keys_window_open();

// The window and widget titles the program uses.
inline const char* const main_caption = "A Clavenote - Quaverly 1.0";

}  // namespace cn
