// SPDX-License-Identifier: GPL-3.0-or-later
// Small services every window uses: twips, the pointer, centring, the window
// frame's buttons, the screen, and the blocking pause.
#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

namespace cn::platform {

// Window measures are given in twips; 15 twips make one pixel on a 96 dpi screen.
inline constexpr int twips_per_pixel = 15;
inline int px(double twips) { return static_cast<int>(twips / twips_per_pixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double twips(int pixels) { return static_cast<double>(pixels) * twips_per_pixel; }

void show_busy_pointer();
void show_normal_pointer();
bool pointer_is_busy();

// The size of the whole screen in pixels.
QSize screen_size();
// Tests and the start-up check can pretend another screen size.
void set_screen_size_override(QSize size);

// The layout class the window tables know: 640, 800 or 1024. Larger screens use
// the 1024 layout, smaller ones the 640 layout.
int layout_screen_width();

void centre_on_screen(QWidget& w);
void centre_horizontally(QWidget& w);
// Moves a top-level window to a place given in twips from the screen's top left.
void move_to_twips(QWidget& w, double left, double top);

// A dialog's frame keeps only its close box: no minimise or maximise button and
// no resizing through the frame's menu.
void trim_system_menu(QWidget& w);

// The pause after an answer (and the steps of the lessons' animations, and a
// sound played to its end). What was drawn before it is painted first. During
// it the windows keep painting and the menus and the window frame work, but
// the lesson sees nothing: the keys typed, the buttons clicked and the keys
// played then are dropped, its timers wait, and a menu command chosen or a
// window closed then is carried out once the lesson is back from its answer.
void pause_seconds(double seconds);
// True while a pause runs.
bool pausing();

// Sets up a save dialog of the program's own widgets for one kind of file: it adds
// the suffix to a name without it before asking about an existing file, and opens
// in the suggested file's folder with its name filled in.
void prepare_save_file_dialog(QFileDialog& dialog, const QString& title, const QString& name_filter,
                              const QString& suffix, const QString& suggested);

}  // namespace cn::platform
