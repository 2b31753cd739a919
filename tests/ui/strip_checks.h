// SPDX-License-Identifier: GPL-3.0-or-later
// The check that a window's keyboard strip ends on whole keys: no key is cut by
// the strip's edges, and the strip stands inside its window with a margin.
#pragma once

#include <QString>
#include <QWidget>

#include "notation/keyboard.h"

namespace cn::test {

// Empty when the strip is right; otherwise what is wrong with it.
inline QString strip_fault(const KeyboardStrip& s, const QWidget& window, int margin_pixels = 2) {
    const QRect strip = s.rect();
    for (int n : s.indices())
        if (!strip.contains(s.key(n)->geometry())) return QString("key %1 is cut by the strip's edge").arg(n);
    for (const KeyPicture* end : {s.Image2, s.Image3})
        if (end && !strip.contains(end->geometry())) return QStringLiteral("an end key is cut by the strip's edge");
    // The strip's edges are the outer edges of its end keys: no bare strip beside them.
    if (s.Image2 && s.Image2->x() != 0) return QStringLiteral("the strip does not start on a key");
    if (s.Image3 && s.Image3->geometry().right() != strip.right()) return QStringLiteral("the strip does not end on a key");
    const QRect in_window(s.mapTo(&window, QPoint(0, 0)), s.size());
    if (!window.rect().adjusted(margin_pixels, margin_pixels, -margin_pixels, -margin_pixels).contains(in_window))
        return QString("the strip (%1, %2, %3 x %4) is not inside the window (%5 x %6) with a margin")
            .arg(in_window.x()).arg(in_window.y()).arg(in_window.width()).arg(in_window.height())
            .arg(window.width()).arg(window.height());
    return {};
}

}  // namespace cn::test
