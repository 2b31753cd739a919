// SPDX-License-Identifier: GPL-3.0-or-later
// The middle-C reference window the ear test shows before its first note: it
// plays middle C, again on "&Play", until "&OK".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace cn {

class MiddleCWindow : public QDialog {
    Q_OBJECT
public:
    explicit MiddleCWindow(QWidget* parent = nullptr);
    QLabel* label() const { return label1_; }
    QPushButton* play_button() const { return play_; }
    QPushButton* ok_button() const { return ok_; }
    // Plays middle C (and returns when it has sounded).
    void play();

protected:
    bool event(QEvent* e) override;

private:
    QLabel* label1_;
    QPushButton* play_;
    QPushButton* ok_;
};

}  // namespace cn
