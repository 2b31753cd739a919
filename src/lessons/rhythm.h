// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythm lesson: four one-line rhythms in the chosen time signature are shown
// as rows of note values; one of them is played and the student picks the row that
// was heard. Five lines of five answers finish the lesson.
#pragma once

#include <QPixmap>
#include <array>

#include "core/rhythm.h"
#include "notation/drill_framework.h"

class QFrame;
class QGroupBox;
class QRadioButton;

namespace cn {

class RhythmWindow : public DrillWindow {
    Q_OBJECT
public:
    RhythmWindow();

    // but(0..3) "<Selection &1".."<Selection &4", 4 "&Play Rhythm", 5 "&Repeat Rhythm",
    // 6 "&Skip", 7 "&Setup", 8 "&Quit".
    enum Button { play_rhythm = 4, repeat_rhythm = 5, skip = 6, setup = 7, quit = 8 };

    std::array<QFrame*, 4> rhythm{};              // the white rows
    std::array<QLabel*, 5> time_sig{};            // 1..4: the time signature of row r + 1
    std::array<QLabel*, 28> rhythm_note{};        // 7r .. 7r + 6: the notes of row r
    std::array<QLabel*, 13> bar_line{};           // 1..12: three bar lines a row, row r from 3r + 1
    std::array<QLabel*, 5> bar_end{};             // 1..4: the final double bar of row r + 1
    QLabel* check_icon = nullptr;                 // the tick over the right answer
    QGroupBox* time_frame = nullptr;              // "Time"
    std::array<QRadioButton*, 5> t_sig_option{};  // 1 "6 / 8", 2 "2 / 4", 3 "3 / 4", 4 "4 / 4"

    // State, for tests.
    int measure_length() const { return measure_length_; }
    int answer_row() const { return answer_row_; }
    const std::array<int, 4>& row_patterns() const { return row_patterns_; }
    const QString& answer_file() const { return answer_file_; }
    int position() const { return position_; }
    int lines_done() const { return lines_done_; }
    bool finished() const { return treble_finished_; }
    // True when the lesson opened with no sound to be heard.
    bool sound_off() const { return sound_off_; }
    // How many bar lines row r shows.
    int bar_lines_shown(int r) const;

    // Every time the window comes to the front a new rhythm is played.
    void activate() override;
    void redraw() override;
    bool query_unload() override;

private:
    void first_activate() override;
    void load_pictures();
    void lay_out_options();
    void question();
    void draw_row(int r, std::string_view pattern);
    void place_picture(QLabel* picture, const QPixmap& source, int row, int left, int width);
    void selection(int k);
    void right_answer();
    void set_choosing(bool choosing);

    // The hidden source pictures: note(0..5), t_sig(2, 3, 4, 6), bar_line(0), bar_end(0).
    std::array<QPixmap, rhythm_value_count> note_picture_;
    std::array<QPixmap, 7> t_sig_picture_;
    QPixmap bar_line_picture_, bar_end_picture_;

    int measure_length_ = 4;
    int answer_row_ = 0;
    bool sound_off_ = false;
    std::array<int, 4> row_patterns_{};
    QString answer_file_;
    int position_ = 1;
    int lines_done_ = 0;
};

// The menu command "&Rhythm": opens the lesson inside the main window and
// disables the command until the lesson closes.
void open_rhythm();

}  // namespace cn
