// SPDX-License-Identifier: GPL-3.0-or-later
// The sight-reading speed drill: natural notes one after another on a bass or
// treble staff, named with seven letter buttons against a two-minute countdown;
// the right answers are the score, compared with the best score of the clef. In
// continuous mode the notes walk past on their own, named, at a chosen pace.
//
// Each clef has one drill window of its own (not inside the main window); it is
// hidden, not destroyed, when a drill ends, and a new drill starts each time it
// is shown.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "core/notes.h"
#include "core/settings.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;

namespace cn {

namespace platform {
class Canvas;
}
class Surface;

class SightReadDrillWindow : public QWidget {
    Q_OBJECT
public:
    explicit SightReadDrillWindow(bool bass);

    // Shows the window and starts a drill. The menu item, when given, is enabled
    // again when the drill ends and the window hides.
    void show_drill(QAction* menu_item = nullptr);

    platform::Canvas* canvas() const { return canvas_; }
    Surface& surface();

    // but(0..6) "&A".."&G", 7 "&Help", 8 "&Skip", 9 "Set&up", 10 "&Reset", 11 "&Quit".
    std::vector<QPushButton*> but;
    QPushButton* Command1 = nullptr;  // the mode switch
    QScrollBar* HScroll1 = nullptr;   // the delay in continuous mode, in ms
    QLabel* Label1 = nullptr;         // the delay text
    QLabel* Label2 = nullptr;         // the previous best
    QTimer Timer1;                    // the countdown, or the pace of continuous mode

    // State, for tests.
    bool is_bass() const { return bass_; }
    bool continuous() const { return continuous_; }
    int countdown() const { return countdown_; }
    int score() const { return score_; }
    int note_position() const { return note_position_; }
    const ChosenNote& note() const { return note_; }
    // The text last written on the bottom line ("Timer: 120   ", "Continuous Mode").
    const QString& bottom_line() const { return bottom_line_; }
    QString caption() const;

    // What one tick of Timer1 does.
    void timer_tick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void lay_out();
    void start();
    void on_button(int index);
    void advance();
    void draw_page();
    void draw_current_note();
    void write_bottom_line(const QString& text, int colour, bool opaque);
    void time_up();
    void quit();
    void end_drill();
    void switch_mode();
    void delay_changed(int value);
    // Stops the clock while a question or dialog of this window is open.
    bool pause_timer();
    void resume_timer(bool was_running);

    bool bass_;
    platform::Canvas* canvas_;
    bool needs_layout_ = true;
    bool continuous_ = false;
    int countdown_ = 121;
    int score_ = 0;
    int answered_ = 0;  // notes answered or skipped in this run
    int note_position_ = 1;
    ChosenNote note_;
    ActivityColours colours_;
    int bright_staff_ = 0;
    int bright_note_ = 0;
    QString bottom_line_;
    QPointer<QAction> menu_item_;
};

// The two drill windows of the program, made on first use.
SightReadDrillWindow& sr_drill_bass();
SightReadDrillWindow& sr_drill_treble();
// The menu command "Sight Read &Drill" of a clef: disables its menu item while
// the drill runs and shows the drill window.
void open_sight_read_drill(bool bass);

}  // namespace cn
