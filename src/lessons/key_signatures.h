// SPDX-License-Identifier: GPL-3.0-or-later
// Key signatures: the signature of a major or minor key on a bass or treble
// staff. In read mode the student names the key with one of fourteen key
// buttons; in display mode a click on a key draws its signature. Eight lines of
// eight keys make a session.
#pragma once

#include <QString>
#include <string>

#include "notation/drill_framework.h"

class QLabel;

namespace cn {

class KeySignaturesWindow : public DrillWindow {
    Q_OBJECT
public:
    // tag: "Bass " or "Treble ".
    explicit KeySignaturesWindow(const QString& tag);

    // Buttons: 0..13 the keys, then these.
    enum Command { skip = 14, display = 15, help = 16, minor = 17 };


    // Lesson state, for tests.
    bool is_bass() const { return bass_; }
    bool read_mode() const { return read_mode_; }
    bool major() const { return major_; }
    int note_position() const { return note_position_; }
    int lines_done() const { return lines_done_; }
    bool finished() const { return bass_ ? bass_finished_ : treble_finished_; }
    // The key shown: its key_names entry ("C#", "D#m"), its index and its button's caption.
    const std::string& current_key() const { return current_key_; }
    int current_index() const { return current_index_; }
    QString current_caption() const { return current_caption_; }
    // The key names of the buttons in the current mode.
    std::string key_name(int index) const { return key_names_[index]; }
    QLabel* title() const { return label1_; }
    QPushButton* quit_button() const { return command1_; }

    // The button handler (0..17).
    void on_button(int index);
    // Draws the page again: heading, staff, clef (with its progress in read mode)
    // and the current signature.
    void redraw() override;

private:
    void lay_out();
    void first_activate() override;
    void set_key_captions();
    void draw_page(bool pick, bool clef_progress);
    void pick_key();
    void set_current(int index);
    void answered();
    void toggle_mode();
    void toggle_major();
    void set_title_style();

    QLabel* label1_;
    QPushButton* command1_;
    bool bass_ = false;
    bool read_mode_ = true;
    bool major_ = true;
    std::string key_names_[14];
    std::string current_key_;
    int current_index_ = 0;
    QString current_caption_;
    int note_position_ = 1;
    int lines_done_ = 0;
};

// The key-signature help page of a clef and mode, in the note help window;
// returns when it is closed.
void key_signature_help(bool bass, bool minor);

}  // namespace cn
