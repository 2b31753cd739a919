// SPDX-License-Identifier: GPL-3.0-or-later
// The interval setup "Interval Setup": which intervals the interval lesson asks
// and in which direction. The ticks and the direction are kept in the settings
// (interval_choices, interval_direction); the dialog shows them when it opens
// and stores them when it closes, and it does not close with nothing ticked.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace cn {

class IntervalSetup : public QDialog {
    Q_OBJECT
public:
    explicit IntervalSetup(QWidget* parent = nullptr);

    QCheckBox* check(int i) const { return Check3D1[i]; }
    QRadioButton* direction(int i) const { return Option3D1[i]; }
    QPushButton* ok_button() const { return Command1; }

    // The ticks and the direction as the settings hold them.
    void load_from_settings();
    // Every way of closing (OK, Escape, the close box) goes through here.
    void done(int result) override;

protected:
    bool event(QEvent* e) override;

private:
    std::array<QCheckBox*, 12> Check3D1{};
    std::array<QRadioButton*, 3> Option3D1{};
    QPushButton* Command1;
};

// The program's one interval setup (made on first use).
IntervalSetup& interval_setup();
// Shows it modally with the stored choices; returns when it has closed.
void show_interval_setup();

}  // namespace cn
