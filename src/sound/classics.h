// SPDX-License-Identifier: GPL-3.0-or-later
// The classical pieces: played from the main window's song list and piano
// picture, and from the "Play Classics" window with its small player.
#pragma once

#include <QDialog>
#include <QTimer>
#include <vector>

class QLabel;
class QPushButton;

namespace cn {

// Plays a piece and shows its title line on the start screen for a minute.
void play_song(int song);
// One of the first 23 pieces at random.
void play_random_song();

// The player ("play_form"): title, hints and transport buttons for one piece.
class PlayerWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlayerWindow(int song, QWidget* parent = nullptr);
    QLabel* title_label() const { return label1_; }
    // The line saying what the player needs to sound: shown only while there
    // is no sound output.
    QLabel* sound_hint() const { return hint1_; }
    // Opens and starts the piece; false (after telling the user) when it cannot.
    bool open_song();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void show_sound_hint();

    int song_;
    QLabel* label1_;
    QLabel* hint1_;
    QLabel* hint2_;
    QTimer sound_check_;
};

// "Play Classics": one button per piece for the first 21 pieces.
class ClassicsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClassicsWindow(QWidget* parent = nullptr);
    QPushButton* title_button(int i) const { return buttons_[i]; }
    int selected_song() const { return selected_; }

private:
    void choose(int i);

    std::vector<QPushButton*> buttons_;
    int selected_ = 0;
};

// The "&Play Classics" command.
void show_classics_window();

}  // namespace cn
