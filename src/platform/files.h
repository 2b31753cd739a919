// Where the program finds its data and keeps the user's files.
#pragma once

#include <QString>
#include <optional>

namespace cn::platform {

// The folder of the program's data files (pictures, sounds, songs, help), ending
// in a slash. CLAVENOTE_DATA_DIR overrides; otherwise share/clavenote beside the
// executable's prefix, which is also how the build tree is laid out.
QString program_folder();
// The user's own folder for "cnwin.set", "cnwin.ss" and "midi_tmp", ending in a
// slash; created when missing. CLAVENOTE_HOME overrides.
QString user_folder();
// The working folder for generated MIDI files, ending in a slash.
QString midi_temp_folder();
// Creates the working folder; an existing folder is fine.
void make_midi_folder();

// Whole file contents, or nothing when the file is missing or unreadable.
std::optional<QByteArray> read_file(const QString& path);
// Writes through a temporary file in the same folder and renames it over the old
// file, so a failure never leaves a half-written file behind. On failure returns
// false and puts a plain-language reason in *error.
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace cn::platform
