// SPDX-License-Identifier: GPL-3.0-or-later
// The user log: this run's answers and times above the sessions kept in "cnwin.ss".
#pragma once

#include <QDialog>

#include "platform/canvas.h"

class QLabel;
class QPushButton;

namespace cn {

class UserLog : public QDialog {
    Q_OBJECT
public:
    explicit UserLog(QWidget* parent = nullptr);

    QLabel* percentages_label() const { return label4_; }
    // The face shown for the overall result (one of four), or null.
    QLabel* shown_face() const;
    // 0 (poor) .. 3 (excellent), or -1 when no face shows.
    int shown_face_index() const;
    platform::Canvas* canvas() const { return canvas_; }
    // Draws the log; done each time the window becomes active.
    void draw_log();

protected:
    bool event(QEvent* e) override;

private:
    platform::Canvas* canvas_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* image4_;
    QLabel* faces_[4];  // poor, fair, good, excellent
    QPushButton* command1_;
};

}  // namespace cn
