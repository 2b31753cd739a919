// SPDX-License-Identifier: GPL-3.0-or-later
// Options > Progress: the Progress window, from the progress plug-in; without the
// plug-in a message says why the history is unavailable.
#pragma once

class QWidget;

namespace cn {

void show_progress_window(QWidget* parent);

}  // namespace cn
