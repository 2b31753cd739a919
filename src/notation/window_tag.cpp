// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/window_tag.h"

#include <QVariant>
#include <QWidget>

#include "core/notes.h"

namespace cn {

namespace {
// The dynamic property that holds the tag, so any widget can carry one.
constexpr const char* tag_property = "clavenoteTag";
}

void set_window_tag(QWidget& window, const QString& tag) {
    window.setProperty(tag_property, tag);
}

QString window_tag(const QWidget& window) {
    // An untagged window has no such property, which converts to an empty string.
    return window.property(tag_property).toString();
}

bool is_bass_window(const QWidget& window) {
    return is_bass_tag(window_tag(window).toStdString());
}

}  // namespace cn
