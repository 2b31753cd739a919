// SPDX-License-Identifier: GPL-3.0-or-later
// The light grey of the option dialogs, with greyed-out text that still reads on it.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace cn {

inline void paint_light_grey(QWidget& w) {
    const QColor light_grey(192, 192, 192), dark_grey(128, 128, 128);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, light_grey);
    p.setColor(QPalette::Button, light_grey);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dark_grey);
    p.setColor(QPalette::Disabled, QPalette::Base, light_grey);
    w.setPalette(p);
    w.setAutoFillBackground(true);
}

}  // namespace cn
