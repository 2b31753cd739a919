// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, loaded by the file names the windows use ("piano.grf").
// Each name maps to a drawing in the program folder's pictures/ folder.
#pragma once

#include <QPixmap>
#include <QString>

namespace cn::platform {

// The path of the drawing behind a picture name, or an empty text for an unknown name.
QString picture_path(const QString& name);

// True when the program has a drawing for the name.
inline bool has_picture(const QString& name) { return !picture_path(name).isEmpty(); }
// The progress markers "nft.0".."nft.15" and "nfb.0".."nfb.15" are one drawing per
// clef, coloured for the lesson background of that palette index.

// The picture drawn at the given size in logical pixels (sharp on HiDPI screens).
// A missing or unreadable picture tells the user once and gives an empty pixmap.
QPixmap load_picture(const QString& name, QSize size);
// The picture at its natural size.
QPixmap load_picture(const QString& name);

}  // namespace cn::platform
