// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

#include <QPointer>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>

#include "core/session_record.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "state/program_state.h"

namespace cn {

using namespace platform;

namespace {

constexpr int damaged_copies_kept = 5;
const QString damaged_prefix = QStringLiteral("cnwin.set.damaged-");

// True when the settings file on disk could not be read, or was damaged and no
// copy of it could be made: it is then left as it is at exit, so nothing in it is lost.
bool keep_settings_file_as_it_is = false;

// Copies the bytes of a damaged settings file aside as "cnwin.set.damaged-<date>-<time>",
// keeping the newest few copies. Returns the copy's path, or an empty text and the
// reason when no copy could be made.
QString keep_damaged_copy(const QByteArray& bytes, QString* error) {
    const QDir folder(user_folder());
    const QDate day = clock().today();
    const int seconds = static_cast<int>(clock().seconds_since_midnight());
    const QString stamp = QStringLiteral("%1%2%3-%4%5%6")
                              .arg(day.year(), 4, 10, QLatin1Char('0'))
                              .arg(day.month(), 2, 10, QLatin1Char('0'))
                              .arg(day.day(), 2, 10, QLatin1Char('0'))
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    QString name = damaged_prefix + stamp;
    for (int n = 2; folder.exists(name); ++n) name = damaged_prefix + stamp + QStringLiteral("-%1").arg(n);
    const QString path = folder.filePath(name);
    if (!write_file_atomically(path, bytes, error)) return {};
    const auto copy = read_file(path, settings_file_limit);
    if (!copy || *copy != bytes) {
        if (error) *error = QStringLiteral("the copy does not match the file");
        return {};
    }
    // The oldest copies go; the time stamps sort by age.
    QStringList copies = folder.entryList({damaged_prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    while (copies.size() > damaged_copies_kept) QFile::remove(folder.filePath(copies.takeFirst()));
    return path;
}

void load_settings_file();

// The user folder could not be written at start (the user was told then) and
// still cannot: a failed save says nothing more. Had it become writable, the
// failure is a new one and is told.
bool nothing_saved_this_run() { return !user_folder_writable() && !user_folder_writable_now(); }

// The settings as last read from or written to the file.
std::string bytes_on_disk;
int writes = 0;
// A write while the program runs failed and the user was told.
bool told_running_failure = false;
int save_interval_ms = 3000;

bool write_settings(const std::string& bytes, QString* error) {
    if (!write_file_atomically(settings_file_path(), QByteArray::fromStdString(bytes), error)) return false;
    bytes_on_disk = bytes;
    ++writes;
    return true;
}

void save_if_changed() {
    if (keep_settings_file_as_it_is) return;
    const std::string bytes = format_settings(app_settings());
    if (bytes == bytes_on_disk) return;
    QString error;
    if (write_settings(bytes, &error)) return;
    // Not tried again until the settings change; the exit tries once more.
    bytes_on_disk = bytes;
    if (told_running_failure || nothing_saved_this_run()) return;
    told_running_failure = true;
    message_box(QStringLiteral("Your settings and scores could not be saved to\n%1\n\n%2.\n\n"
                               "The settings file as it was before is kept; Clavenote tries again "
                               "when you exit.")
                    .arg(settings_file_path(), error),
                Buttons::ok, Icon::exclamation);
}

QPointer<QTimer> save_timer;

}  // namespace

QString settings_file_path() { return user_folder() + QStringLiteral("cnwin.set"); }
QString session_file_path() { return user_folder() + QStringLiteral("cnwin.ss"); }

void load_settings() {
    load_settings_file();
    bytes_on_disk = format_settings(app_settings());
}

void keep_settings_saved(QObject& owner) {
    delete save_timer;
    save_timer = new QTimer(&owner);
    QObject::connect(save_timer, &QTimer::timeout, save_timer, [] { save_if_changed(); });
    save_timer->start(save_interval_ms);
}

void set_settings_save_interval(int milliseconds) {
    save_interval_ms = milliseconds;
    if (save_timer) save_timer->start(save_interval_ms);
}

int settings_writes() { return writes; }

namespace {

void load_settings_file() {
    keep_settings_file_as_it_is = false;
    const QString path = settings_file_path();
    ReadProblem problem;
    const auto bytes = read_file(path, settings_file_limit, &problem);
    if (!bytes) {
        app_settings() = AppSettings();
        if (problem.missing) return;  // the first start
        keep_settings_file_as_it_is = true;
        message_box(QStringLiteral("The settings file\n%1\ncould not be read: %2.\n\nClavenote starts with "
                                   "its first-start settings and leaves the file as it is, so the "
                                   "settings of this run will not be saved.")
                        .arg(path, problem.reason),
                    Buttons::ok, Icon::exclamation);
        return;
    }
    SettingsReadReport report;
    app_settings() = parse_settings(std::string_view(bytes->constData(), bytes->size()), report);
    if (report.complete && report.problems.empty()) return;

    // Keep the damaged file so nothing in it is lost when the settings are saved.
    QString details;
    for (const auto& p : report.problems) details += QStringLiteral("\n- ") + QString::fromStdString(p);
    QString copy_error;
    const QString aside = keep_damaged_copy(*bytes, &copy_error);
    if (aside.isEmpty()) {
        keep_settings_file_as_it_is = true;
        message_box(QStringLiteral("The settings file\n%1\nis damaged. The settings that could be read "
                                   "are kept; the others take their first-start values.%2\n\n"
                                   "No copy of the damaged file could be made: %3.\nThe file is left as "
                                   "it is, so the settings of this run will not be saved.")
                        .arg(path, details, copy_error),
                    Buttons::ok, Icon::exclamation);
        return;
    }
    message_box(QStringLiteral("The settings file\n%1\nis damaged. The settings that could be read "
                               "are kept; the others take their first-start values.%2\n\n"
                               "A copy of the damaged file is kept as\n%3")
                    .arg(path, details, aside),
                Buttons::ok, Icon::exclamation);
}

}  // namespace

bool save_settings() {
    if (keep_settings_file_as_it_is) return false;  // the user was told at start
    const std::string bytes = format_settings(app_settings());
    QString error;
    if (write_settings(bytes, &error)) return true;
    if (nothing_saved_this_run()) return false;
    message_box(QStringLiteral("Your settings and scores could not be saved to\n%1\n\n%2.\n\n"
                               "The settings file as it was before is kept.")
                    .arg(settings_file_path(), error),
                Buttons::ok, Icon::critical);
    return false;
}

bool save_session_record() {
    const SessionState& s = session();
    const int now = static_cast<int>(clock().seconds_since_midnight());
    const int minutes = elapsed_minutes(s.session_start_seconds, whole_minute(now));
    const SessionRecord record =
        make_session_record(s.counters, s.session_start_clock.toStdString(),
                            clock_text_now().left(5).toStdString(), minutes,
                            date_text_now().toStdString());

    std::vector<SessionRecord> previous;
    ReadProblem problem;
    if (const auto bytes = read_file(session_file_path(), settings_file_limit, &problem)) {
        previous = parse_session_file(std::string_view(bytes->constData(), bytes->size()));
    } else if (!problem.missing) {
        // Writing now would lose the sessions kept in it.
        message_box(QStringLiteral("The session record\n%1\ncould not be read: %2.\n\n"
                                   "It is left as it is; this session is not added to it.")
                        .arg(session_file_path(), problem.reason),
                    Buttons::ok, Icon::critical);
        return false;
    }

    QString error;
    const std::string out = format_session_file(record, previous);
    if (write_file_atomically(session_file_path(), QByteArray::fromStdString(out), &error)) return true;
    if (nothing_saved_this_run()) return false;
    message_box(QStringLiteral("The session record could not be saved to\n%1\n\n%2.\n\n"
                               "The session record as it was before is kept.")
                    .arg(session_file_path(), error),
                Buttons::ok, Icon::critical);
    return false;
}

}  // namespace cn
