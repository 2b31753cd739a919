#include "settings/settings_store.h"

#include <QFile>

#include "core/session_record.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "shell/globals.h"

namespace cn {

using namespace platform;

QString settings_file_path() { return user_folder() + QStringLiteral("cnwin.set"); }
QString session_file_path() { return user_folder() + QStringLiteral("cnwin.ss"); }

void load_settings() {
    const QString path = settings_file_path();
    const auto bytes = read_file(path);
    if (!bytes) {
        if (QFile::exists(path))
            message_box(QStringLiteral("The settings file\n%1\ncould not be read. Clavenote starts "
                                       "with its first-start settings.")
                            .arg(path),
                        Buttons::ok, Icon::exclamation);
        app_settings() = AppSettings();
        return;
    }
    SettingsReadReport report;
    app_settings() = parse_settings(std::string_view(bytes->constData(), bytes->size()), report);
    if (report.complete && report.problems.empty()) return;

    // Keep the damaged file so nothing in it is lost when the settings are saved.
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::copy(path, aside);
    QString details;
    for (const auto& p : report.problems) details += QStringLiteral("\n- ") + QString::fromStdString(p);
    message_box(QStringLiteral("The settings file\n%1\nis damaged. The settings that could be read "
                               "are kept; the others take their first-start values.%2\n\n"
                               "A copy of the damaged file is kept as\n%3")
                    .arg(path, details, aside),
                Buttons::ok, Icon::exclamation);
}

bool save_settings() {
    const std::string bytes = format_settings(app_settings());
    QString error;
    if (write_file_atomically(settings_file_path(), QByteArray::fromStdString(bytes), &error)) return true;
    message_box(QStringLiteral("Your settings could not be saved to\n%1\n\n%2")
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
    if (const auto bytes = read_file(session_file_path()))
        previous = parse_session_file(std::string_view(bytes->constData(), bytes->size()));

    QString error;
    const std::string out = format_session_file(record, previous);
    if (write_file_atomically(session_file_path(), QByteArray::fromStdString(out), &error)) return true;
    message_box(QStringLiteral("The session record could not be saved to\n%1\n\n%2")
                    .arg(session_file_path(), error),
                Buttons::ok, Icon::critical);
    return false;
}

}  // namespace cn
