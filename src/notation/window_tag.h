// SPDX-License-Identifier: GPL-3.0-or-later
// Lesson windows that exist once per clef know their clef from their Tag text,
// "Bass " or "Treble " (one trailing blank).
#pragma once

#include <QString>

class QWidget;

namespace cn {

void set_window_tag(QWidget& window, const QString& tag);
QString window_tag(const QWidget& window);
// True when the window's Tag is "Bass ".
bool is_bass_window(const QWidget& window);

}  // namespace cn
