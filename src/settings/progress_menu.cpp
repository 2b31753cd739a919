// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/progress_menu.h"

#include <QDialog>

#include "platform/message_box.h"
#include "platform/progress_store.h"

namespace cn {

// The progress history comes from a plug-in. If the platform cannot supply one, it fills in `why`,
// the user gets that reason in a message, and no window opens.
void show_progress_window(QWidget* parent) {
    QString why;
    const platform::ProgressPlugin* plugin = platform::progress_plugin(&why);
    if (!plugin) {
        platform::message_box(QStringLiteral("Your progress history is unavailable: ") + why + QStringLiteral("."),
                              platform::Buttons::ok, platform::Icon::exclamation, QStringLiteral("Progress"));
        return;
    }
    // The plug-in makes the window under `parent` and it is run modally; the `unique_ptr` deletes
    // it when this function returns.
    const std::unique_ptr<QDialog> window = plugin->make_window(parent);
    platform::run_modal(*window);
}

}  // namespace cn
