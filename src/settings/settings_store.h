// Reading and writing the settings file "cnwin.set" and the session record
// "cnwin.ss" in the user's folder.
#pragma once

#include <QString>

namespace cn {

QString settings_file_path();
QString session_file_path();

// Reads "cnwin.set" into the settings record. A missing file gives the first-start
// values; a damaged one keeps what could be read, is copied aside as
// "cnwin.set.damaged" and the user is told.
void load_settings();
// Writes the settings record to "cnwin.set"; on failure the user is told why and
// false comes back.
bool save_settings();
// Puts this run's record in front of "cnwin.ss" (sixteen records are kept).
bool save_session_record();

}  // namespace cn
