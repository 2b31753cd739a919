// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: the program's name and edition, its licence, the system it
// runs on and the state of the sound. It is made once and afterwards only hidden.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace cn {

class HelpAbout : public QDialog {
    Q_OBJECT
public:
    explicit HelpAbout(QWidget* parent = nullptr);

    QLabel* name_label() const { return label2_; }
    QLabel* notice_label() const { return label1_; }
    QLabel* licence_label() const { return licence_; }
    QLabel* word_size_label() const { return label4_; }
    // The line saying how the program makes its sound.
    QLabel* sound_label() const { return label3_; }
    QLabel* system_label() const { return lbl_info_; }
    QLabel* note_icon(int i) const { return note_icon_[i]; }
    QPushButton* ok_button() const { return command1_; }

    // Brings the sound line up to date (it changes once the synthesizer is ready).
    void refresh();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* label2_;
    QLabel* label1_;
    QLabel* licence_;
    QLabel* label4_;
    QLabel* label3_;
    QLabel* lbl_info_;
    std::array<QLabel*, 4> note_icon_{};
    QPushButton* command1_;
};

// The one about window of the program (made on first use).
HelpAbout& about_window();
// Shows the about window modally.
void show_about_window();

}  // namespace cn
