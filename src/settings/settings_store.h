// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings file "cnwin.set" and the session record
// "cnwin.ss" in the user's folder.
#pragma once

#include <QString>

class QObject;

namespace cn {

QString settings_file_path();
QString session_file_path();

// Reads "cnwin.set" into the settings record. A missing file gives the first-start
// values; a damaged one keeps what could be read, is copied aside as
// "cnwin.set.damaged-<yyyymmdd>-<hhmmss>" (the five newest copies are kept) and the
// user is told. A file that cannot be read, or a damaged one that could not be
// copied, gives the first-start values and is left as it is at exit.
void load_settings();
// Writes the settings record to "cnwin.set"; on failure the old file stays, the
// user is told why and false comes back.
bool save_settings();
// Keeps "cnwin.set" up to date while the program runs: every few seconds the
// settings record is compared with what was last read or written, and when it
// changed it is written (as save_settings does, the same bytes), so a crash
// loses at most the last few seconds. A burst of changes is written once. A
// failed write is told once a run; the exit writes (and tells) as before. The
// watch ends with its owner (the main window).
void keep_settings_saved(QObject& owner);
// The time between two looks at the settings (tests shorten it).
void set_settings_save_interval(int milliseconds);
// How many times "cnwin.set" was written this run.
int settings_writes();
// Puts this run's record in front of "cnwin.ss" (sixteen records are kept). A
// record that exists but cannot be read is left as it is.
bool save_session_record();

}  // namespace cn
