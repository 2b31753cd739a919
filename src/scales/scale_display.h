// SPDX-License-Identifier: GPL-3.0-or-later
// The scales display, scale_d_treb and scale_d_bass: one of the 38 scales written
// out and played for the right hand (treble staff) or the left hand (bass staff):
// the scale going up on one staff, coming down on a second, then the eight broken
// chords of the tonic triad on a third, with the keys on a keyboard strip below.
// Without "Step On" the whole page appears and the scale sounds; with it each
// "&Next Step" adds one note (or one chord group), sounds it and marks its key.
//
// The page is drawn on a 9600 x 7200 scale by a 1 ms timer (Timer1) that runs
// only while a page is being drawn.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <string>

#include "core/scales.h"

class QPushButton;

namespace cn {

namespace platform {
class Canvas;
}
class KeyboardStrip;

class ScaleDisplayWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScaleDisplayWindow(bool bass, QWidget* parent = nullptr);

    bool bass() const { return bass_; }
    platform::Canvas* canvas() const { return canvas_; }
    KeyboardStrip* strip() const { return strip_; }

    QPushButton* Command1;  // "&Quit"
    QPushButton* Command2;  // "&Next Step"
    QPushButton* Command3;  // "&Play Chords" / "&Play Scale"
    QTimer Timer1;

    // Set by "&Display": the next timer run starts a new page.
    bool first_draw = false;

    // The background and text colours of the clef and the keyboard strip, before
    // the window is shown.
    void prepare_for_showing();

    // Timer1's work: the next note (or the whole scale), or the chords.
    void scale_draw_tick();
    void chord_draw_tick();

    // The page in progress, for tests.
    const ScaleLists& lists() const { return lists_; }
    int notes_drawn() const { return notes_drawn_; }     // 0..29
    int groups_drawn() const { return groups_drawn_; }   // 0..8
    bool scale_finished() const { return scale_finished_; }
    bool page_done() const { return page_done_; }
    // The page's title as drawn ("C Major Scale With Broken Chords").
    std::string page_title() const;

public slots:
    // "&Quit", the close box and Escape: the drawing stops and the menu comes back.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // What becoming active does: the scale, the keyboard strip, the buttons.
    void become_active();
    void start_page();
    void set_up_block(int block);
    void use_block_colour(int block);
    void draw_next_note();
    void mark_scale_key(int block, int note);
    void draw_group(int group);
    void end_page();
    // Draws the page again as far as it has got (after the window changed size).
    void redraw();
    void draw_title();
    void play_chords_or_scale();
    int block_colour(int block) const;

    bool bass_;
    platform::Canvas* canvas_;
    KeyboardStrip* strip_;

    ScaleLists lists_;
    QString title_;
    bool page_started_ = false;
    int notes_drawn_ = 0;
    bool block1_set_up_ = false;
    bool chord_staff_set_up_ = false;
    int groups_drawn_ = 0;
    bool scale_finished_ = false;
    bool chord_staff_pending_ = false;
    bool top_key_marked_ = false;
    bool tonic_key_marked_ = false;
    bool page_done_ = false;
    // The keys of the last chord group marked, and where the next one goes.
    std::array<int, 3> ring_{};
    int ring_index_ = 0;
    bool ring_used_ = false;
    int command3_presses_ = 0;
};

// The display windows of the two clefs (made on first use).
ScaleDisplayWindow& scale_d_treb();
ScaleDisplayWindow& scale_d_bass();
inline ScaleDisplayWindow& scale_display_window(bool bass) { return bass ? scale_d_bass() : scale_d_treb(); }

}  // namespace cn
