// SPDX-License-Identifier: GPL-3.0-or-later
// The chord reading drill of each clef: name the root of the chord shown.
#pragma once

#include <QLabel>
#include <array>
#include <string>

#include "chords/chord_window.h"

class QAction;

namespace cn {

class ChordReadWindow : public ChordWindow {
    Q_OBJECT
public:
    explicit ChordReadWindow(const QString& tag);

    int row_position() const { return row_position_; }
    int rows_done() const { return rows_done_; }
    const std::string& answer_value(int i) const { return answer_values_[i]; }
    bool finished() const { return chord_clef_state(bass_).finished; }
    void redraw() override;

    QLabel* Label1 = nullptr;  // "Sharps", beside "Flats/"

    void pose_chord_question();
    void next_chord_question();
    void label_chord_buttons();
    void advance_chord_progress();

protected:
    void first_activate() override;
    void type_clicked(int i) override;
    void naming_clicked(int i) override;
    void extension_clicked() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void on_button(int i);
    void draw_question_page();
    void restore_chord_scale();

    std::array<std::string, 7> answer_values_;
    int row_position_ = 0;
    int rows_done_ = 0;
    bool first_answer_ = true;
};

// The letter position of the last chord reading question (both clefs).
int& previous_chord_letter();

// The main window's command: it disables both chord items of the clef, which
// the window enables again when it closes.
void open_chord_read(bool bass, QAction* dictionary_item, QAction* read_item);

}  // namespace cn
