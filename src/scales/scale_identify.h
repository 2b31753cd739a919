// SPDX-License-Identifier: GPL-3.0-or-later
// Scale identification "Identify Scale": a random one of the 38 scales is played
// for a random hand, and the student says whether it was major, harmonic minor
// or melodic minor. Five lines of five right answers end in the celebration.
// The window draws no staff and counts as treble for the shared drill parts.
#pragma once

#include <QString>
#include <array>

#include "notation/drill_framework.h"

class QLabel;
class QPushButton;

namespace cn {

class ScaleIdentifyWindow : public DrillWindow {
    Q_OBJECT
public:
    ScaleIdentifyWindow();

    // Every time the window comes to the front a new scale plays (not once the
    // drill is done).
    void activate() override;

    std::array<QPushButton*, 2> but2{};  // "&Play Scale", "&Repeat Scale"
    QLabel* Label1 = nullptr;            // the answer

    const QString& current_scale() const { return current_; }
    bool left_hand() const { return left_hand_; }
    int position() const { return position_; }
    int lines_done() const { return lines_done_; }
    bool finished() const { return treble_finished_; }
    // True when the lesson opened with no sound to be heard.
    bool sound_off() const { return sound_off_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void first_activate() override;
    void play_scale();
    void repeat_scale();
    void answer(int kind);

    QString current_ = QStringLiteral("x");
    bool left_hand_ = false;
    bool sound_off_ = false;
    int position_ = 1;
    int lines_done_ = 0;
};

// The "&Scale Identification" command: opens the window, whose closing enables
// the command again.
void open_scale_identify();

}  // namespace cn
