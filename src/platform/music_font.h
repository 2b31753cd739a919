// SPDX-License-Identifier: GPL-3.0-or-later
// The music fonts engraved notation is drawn with: Euterpe for clefs, note heads
// and signs, Emmentaler's digits for fingering. They are loaded into the
// application from the files the system's packages install; when a file is
// missing its face is unavailable and the drawings fall back to lines.
#pragma once

#include <QString>

#include "core/surface.h"

namespace cn::platform {

// The font family to draw a face with, loading the installed fonts on first use;
// empty when the face's font could not be loaded.
QString music_font_family(MusicFace face);
// Loads a face from a font file in place of the installed one (an empty or
// unusable file leaves the face unavailable). False when it could not be loaded.
bool load_music_font(MusicFace face, const QString& file);
// Where the installed font of a face was looked for and found (empty when not).
QString installed_music_font_file(MusicFace face);

}  // namespace cn::platform
