// SPDX-License-Identifier: GPL-3.0-or-later
// The drive game: a note travels along the staff towards the clef; naming it
// with one of seven letter labels brings out a race car, which the student drags
// onto the note to drive it to safety, past runaway road signs that cost points
// when bumped. Scroll bars set the signs' speed, the note speed and the number
// of signs; a game lasts two minutes.
#pragma once

#include <QTimer>
#include <array>

#include "games/game_common.h"

class QScrollBar;

namespace cn {

class DemoGameWindow : public GameWindow {
    Q_OBJECT
public:
    explicit DemoGameWindow(bool bass);

    QString game_title() const override { return QStringLiteral("Note Drive Game"); }
    int fame_table() const override { return bass() ? fame_drive_bass : fame_drive_treble; }
    // Points follow the class of the free note speed.
    int points_interval() const override { return classed_interval(Timer1.interval()); }

    std::array<QLabel*, 7> alphabet{};          // the answer labels A..G
    std::array<QLabel*, obstacle_total> obstacle{};
    std::array<int, obstacle_total> obsticle_pic{};  // the picture each sign shows
    std::array<Obstacle, obstacle_total> obstacle_places{};
    QLabel* drive_away = nullptr;               // the car of the opening drive
    QScrollBar* movement_speed = nullptr;
    QScrollBar* note_speed = nullptr;
    QScrollBar* obstacle_number = nullptr;
    QPushButton* Command2 = nullptr;            // "Scramble"
    QTimer movment_timer;                       // the road signs
    QTimer Timer2;                              // the opening drive

    // One step of each timer.
    void drive_game_tick();
    void move_obstacles();
    void drive_intro_tick();
    // Puts the car at a place, kept below the header band and above the answer labels.
    void put_car(int left, int top);
    void scramble_obstacles();
    // A click on answer label i (0 = A .. 6 = G).
    void label_clicked(int i);
    void on_button(int index);

    int obstacles_shown() const { return shown_; }
    bool car_at_note() const { return car_at_note_; }
    bool answers_allowed() const { return answers_allowed_; }
    // How the last note ended: 1 driven away, 2 crashed, 0 still travelling.
    int last_outcome() const { return last_outcome_; }

    void activate() override;
    void deactivate() override;
    bool query_unload() override;
    void draw_own_labels() override;
    // The keys A to G answer with the letter labels.
    QWidget* letter_control(int letter) override { return alphabet[letter]; }
    void press_letter(QWidget*, int letter) override { label_clicked(letter); }

protected:
    void first_activate() override;
    void on_drag_over(QWidget* target, QPointF at) override;
    void on_drop(QWidget* target, QPointF at) override;
    void on_label_click(QLabel* label) override;

private:
    void set_obstacle_count(int n);
    void style_label(int i, bool answered);
    void show_play_controls();

    int shown_ = 1;
    bool answers_allowed_ = true;
    bool car_at_note_ = false;
    bool bump_armed_ = false;
    bool opening_sounds_due_ = true;
    int last_outcome_ = 0;
    int intro_left_ = -35;
    // Timers running when the window went behind another one.
    bool was_running_[3] = {false, false, false};
};

}  // namespace cn
