// SPDX-License-Identifier: GPL-3.0-or-later
// The program's shared state: the settings record and the values of this run
// (session counters, note names, the random source). It sits below every window
// that uses it and includes only the core and Qt's strings.
#pragma once

#include <QString>

#include "core/notes.h"
#include "core/random.h"
#include "core/session_record.h"
#include "core/settings.h"

namespace cn {

struct SessionState {
    int session_start_seconds = 0;   // seconds since midnight at start, whole minute
    QString session_start_clock;     // "hh:mm" at start
    QString program_folder;          // data files, ending in a slash
    int screen_width = 0, screen_height = 0;  // pixels
    bool wide_layout = false;
    bool stretch_pictures = false;
    bool closing_all = false;        // true while close_all_windows closes the lessons
    SessionCounters counters;
    NoteNames note_names;
    Random random;
};

AppSettings& app_settings();
SessionState& session();

// Line breaks of message texts.
inline const QString line_break = QStringLiteral("\n");
inline const QString two_line_breaks = QStringLiteral("\n\n");

}  // namespace cn
