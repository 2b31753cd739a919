// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings file "cnwin.set" and the session record
// "cnwin.ss" in the user's folder.
#pragma once

#include <QString>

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
// Puts this run's record in front of "cnwin.ss" (sixteen records are kept). A
// record that exists but cannot be read is left as it is.
bool save_session_record();

}  // namespace cn
