// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog "Setup   ": the user level and the note type. It is made once
// and afterwards only hidden, so it keeps its place and state between showings.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace cn {

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(QWidget* parent = nullptr);

    QRadioButton* level_button(int i) const { return level_[i]; }
    QRadioButton* type_button(int i) const { return type_[i]; }
    QLabel* level_label() const { return label1_; }
    QLabel* type_label() const { return label2_; }
    QLabel* note_label() const { return label5_; }
    QLabel* level_picture() const { return level_picture_; }
    QLabel* type_icon(int i) const { return icon_type_[i]; }
    QPushButton* ok_button() const { return command1_; }

    // What becoming the active window does: the buttons and labels show the stored
    // level and type, the note type is restricted while a piano keys window is
    // open, and the normal pointer comes back.
    void activate();
    // The note under the type buttons and the type buttons' enabled states, for
    // a piano keys window open or not.
    void apply_piano_keys_restriction(bool piano_keys_open);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void level_click(int i);
    void type_click(int i);

    std::array<QRadioButton*, 4> level_{};
    std::array<QRadioButton*, 4> type_{};
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* label5_;
    QLabel* level_picture_;
    std::array<QPixmap, 4> icon_level_;  // the level pictures, one shown at a time
    std::array<QLabel*, 3> icon_type_{};
    QPushButton* command1_;
};

// The one setup dialog of the program (made on first use).
SetupDialog& setup_dialog();
// Shows the setup dialog modally with the busy pointer; its activation restores
// the normal pointer.
void show_setup_dialog();

}  // namespace cn
