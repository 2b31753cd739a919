// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds its data and keeps the user's files, and how it reads
// and writes them.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace cn::platform {

// The folder of the program's data files (pictures, sounds, songs, help), ending
// in a slash. CLAVENOTE_DATA_DIR overrides; otherwise share/clavenote beside the
// executable's prefix, which is also how the build tree is laid out.
QString program_folder();
// The user's own folder for "cnwin.set", "cnwin.ss" and "midi_tmp", ending in a
// slash; created when missing. CLAVENOTE_HOME overrides.
QString user_folder();
// Where files the user saves (PDF sheets, exports) are suggested: the desktop's
// documents folder, or the home folder when there is none.
QString documents_folder();
// The working folder for generated MIDI files, ending in a slash.
QString midi_temp_folder();
// Creates the working folder; an existing folder is fine.
void make_midi_folder();

// The largest files read whole, by kind. A file a user replaced with something
// huge (or with a link to an endless device) is refused instead of filling memory.
inline constexpr qint64 settings_file_limit = 1 << 20;   // "cnwin.set", "cnwin.ss"
inline constexpr qint64 help_file_limit = 8 << 20;       // help pages, their pictures and styles
inline constexpr qint64 picture_file_limit = 32 << 20;
inline constexpr qint64 sound_file_limit = 32 << 20;     // MIDI and WAV files
inline constexpr qint64 default_file_limit = 64 << 20;
inline constexpr qint64 options_file_limit = 1 << 20;    // "clavenote.ini", "progress.ini"
inline constexpr qint64 soundfont_file_limit = qint64(4) << 30;
inline constexpr qint64 history_file_limit = qint64(4) << 30;  // "progress.sqlite"

// What went wrong when a file could not be read.
struct ReadProblem {
    bool missing = false;  // there is no such file: nothing is wrong with it
    QString reason;        // plain language, e.g. "it is not a regular file"
};

// Whole file contents, or nothing when the file is missing or unreadable. Only
// regular files of at most `limit` bytes are read (links are followed to them); a
// FIFO, a device or a folder is refused at once, so reading never hangs.
std::optional<QByteArray> read_file(const QString& path, qint64 limit = default_file_limit,
                                    ReadProblem* problem = nullptr);

// Whether the path names a regular file of at most `limit` bytes (links are
// followed to it), found out without reading it and without blocking: a FIFO, a
// device or a folder is refused at once. A missing file is refused with
// problem->missing set.
bool is_regular_file(const QString& path, qint64 limit, ReadProblem* problem = nullptr);

// Whether the user folder can be written, found out once by making and removing
// a small file in it; false with the system's reason ("Read-only file system").
// When it cannot, the user is told once at start and nothing is saved in this run.
bool user_folder_writable(QString* reason = nullptr);
// Looks again (after a save failed at exit: was the folder writable after all?).
bool user_folder_writable_now(QString* reason = nullptr);

// Writes through a temporary file "<name>.XXXXXX" in the same folder: every write
// is checked, the bytes on disk are compared with the bytes meant and synced, and
// only then the temporary file is renamed over the old one (a link at the path is
// replaced, never followed) and the folder synced. On any failure the old file
// stays as it was, the temporary file is removed, false comes back and *error
// says why in plain language ("No space left on device").
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error);

// Removes temporary files that a save cut short (a crash, a kill) left in a folder:
// regular files named "<name>.XXXXXX" (six letters or digits) where <name> matches
// one of the wildcard patterns. Returns how many were removed.
int remove_stale_temporary_files(const QString& folder, const QStringList& name_patterns);
// The same for the user folder ("cnwin.set", "cnwin.ss") and the working folder.
void remove_stale_temporary_files();

// The system calls that reading and saving go through. Tests put a faulty set in
// place to show what a full disk or a failing drive does.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual ssize_t read(int fd, void* data, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
};
FileSystemCalls& file_system_calls();
// Puts a set of calls in place; nullptr brings the real ones back.
void set_file_system_calls(std::unique_ptr<FileSystemCalls> calls);

}  // namespace cn::platform
