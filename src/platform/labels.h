// Text labels the windows place on their drawings: plain text (never markup)
// in a colour, on a transparent background.
#pragma once

#include <QLabel>

namespace cn::platform {

// points 0 keeps the parent's font size.
QLabel* text_label(QWidget* parent, const QString& text, const QString& colour, double points = 0,
                   bool bold = false, const QString& family = QStringLiteral("MS Sans Serif"));

}  // namespace cn::platform
