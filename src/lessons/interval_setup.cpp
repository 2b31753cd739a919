// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessons/interval_setup.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/intervals.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "settings/dialog_colours.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {
// Measures in twips.
constexpr int dialog_width = 5610, dialog_height = 2940;
// Both group boxes share this top and left margin, so the intervals frame and the direction frame
// line up along their tops.
constexpr int frame_top = 120, frame_left = 120;
constexpr int intervals_width = 3660, intervals_height = 2640;
// The twelve check boxes stand in two columns of six: box i goes to column i / 6 and row i % 6, so
// box 7 sits at left 150 + 1770 = 1920 and top 300 + 375 = 675 twips inside its frame.
constexpr int column_step = 1770, box_left = 150, box_top = 300, box_step = 375, box_width = 1620, box_height = 300;
// The direction frame starts 120 twips right of the intervals frame: 120 + 3660 + 120 = 3900
// twips.
constexpr int direction_left = frame_left + intervals_width + 120, direction_width = 1590, direction_height = 1500;
// OK sits 390 twips under the direction frame, at 120 + 1500 + 390 = 2010 twips, and shares that
// frame's left edge and width.
constexpr int ok_top = frame_top + direction_height + 390, ok_height = 495;
}  // namespace

IntervalSetup::IntervalSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Interval Setup"));
    trim_system_menu(*this);
    setFixedSize(px(dialog_width), px(dialog_height));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    paint_light_grey(*this);

    auto* intervals = new QGroupBox(QStringLiteral("Include Intervals"), this);
    intervals->setGeometry(px(frame_left), px(frame_top), px(intervals_width), px(intervals_height));
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(interval_types[i].caption), intervals);
        box->setObjectName(QStringLiteral("Check3D1_%1").arg(i));
        box->setGeometry(px(box_left + column_step * (i / 6)), px(box_top + box_step * (i % 6)), px(box_width),
                         px(box_height));
        Check3D1[i] = box;
    }

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    direction->setGeometry(px(direction_left), px(frame_top), px(direction_width), px(direction_height));
    const char* captions[3] = {"Up", "Down", "Mix"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), direction);
        option->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        // The radio buttons reuse the check boxes' left edge and row step, and are narrowed by
        // box_left on both sides to fit their frame.
        option->setGeometry(px(box_left), px(box_top + box_step * i), px(direction_width - 2 * box_left),
                            px(box_height));
        Option3D1[i] = option;
    }

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setGeometry(px(direction_left), px(ok_top), px(direction_width), px(ok_height));
    // Enter presses OK, and accept() ends in done(), where the check for at least one tick is
    // made.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // Loaded here as well as on every Show, so the boxes already match the settings before the
    // first showing.
    load_from_settings();
    centre_on_screen(*this);
}

bool IntervalSetup::event(QEvent* e) {
    // Each showing reloads the ticks, so settings changed while the dialog was hidden appear when
    // it opens again.
    if (e->type() == QEvent::Show) load_from_settings();
    return QDialog::event(e);
}

void IntervalSetup::load_from_settings() {
    const AppSettings& s = app_settings();
    // Any stored value other than flag_false counts as ticked.
    for (int i = 0; i < 12; ++i) Check3D1[i]->setChecked(s.interval_choices[i] != flag_false);
    // The three stored direction flags become the index of one radio button; buttons in the same
    // group box are exclusive, so checking it clears the other two.
    Option3D1[interval_direction_of(s.interval_direction)]->setChecked(true);
}

void IntervalSetup::done(int result) {
    bool any = false;
    for (QCheckBox* box : Check3D1) any = any || box->isChecked();
    // Refusing here keeps an empty choice out of the settings, because OK, Escape and the close
    // box are all refused until something is ticked.
    if (!any) {
        message_box(QStringLiteral("You must select at least one interval!."), Buttons::ok, Icon::critical);
        return;  // the dialog stays open
    }
    AppSettings& s = app_settings();
    for (int i = 0; i < 12; ++i) s.interval_choices[i] = to_flag(Check3D1[i]->isChecked());
    for (int i = 0; i < 3; ++i) s.interval_direction[i] = to_flag(Option3D1[i]->isChecked());
    QDialog::done(result);
}

IntervalSetup& interval_setup() {
    // Made on the first call and never deleted; later calls return the same dialog.
    static auto* d = new IntervalSetup();
    return *d;
}

void show_interval_setup() {
    IntervalSetup& d = interval_setup();
    d.load_from_settings();
    run_modal(d);
}

}  // namespace cn
