// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/progress_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QSettings>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/plugins.h"
#include "platform/user_options.h"

namespace cn::platform {

namespace {

// How long a write held up by another program is tried again before recording pauses.
constexpr int retry_ms = 1500;

// Empty until set_progress_notice_handler() fills it; while empty, notices are shown in a message
// box.
std::function<void(const QString&)>& notice_handler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

// The history when the progress plug-in cannot be loaded: answers go nowhere,
// and every reading finds the history empty.
class UnrecordedHistory final : public ProgressStore {
public:
    // The path is kept so path() can still name the file, and why is the reason export_csv() gives
    // for failing.
    UnrecordedHistory(const QString& path, const QString& why) : path_(path), why_(why) {}
    void record(const AnswerRecord&) override {}
    void flush() override {}
    bool recording() const override { return false; }
    bool started_afresh() const override { return false; }
    const QString& path() const override { return path_; }
    const NoteBook& notes() const override { return notes_; }
    std::vector<AnswerRecord> answers(const QString& = {}) override { return {}; }
    std::vector<QString> activities() override { return {}; }
    std::vector<DayTotal> daily_totals(const QString&, QDate last_day, int days) override {
        std::vector<DayTotal> out;
        // Each day still gets a zero total, so a chart keeps its days: for last_day D and days 3
        // the days are D−2, D−1 and D.
        for (int i = 0; i < days; ++i) out.push_back(DayTotal{last_day.addDays(i + 1 - days), 0, 0});
        return out;
    }
    bool export_csv(const QString&, QString* error) override {
        if (error) *error = why_;
        return false;
    }
    // There is nothing to empty, so a reset always succeeds.
    bool reset(QString*) override { return true; }

private:
    QString path_;
    QString why_;
    NoteBook notes_;
};

// Null until progress_store() opens a history or set_progress_store() puts one in place.
std::unique_ptr<ProgressStore>& current_store() {
    static std::unique_ptr<ProgressStore> store;
    return store;
}

// The store's threads and connections end before Qt's own clean-up.
void close_store_at_exit() { current_store().reset(); }

// Seconds since midnight when the question was shown. −1 means no question has been shown yet, and
// answer_time_ms() then gives 0.
double question_mark = -1;

double clock_seconds() { return clock().seconds_since_midnight(); }

}  // namespace

void tell_progress_notice(const QString& text) {
    // With no application object yet, the notice is dropped.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // A queued call runs the lambda on the application's thread after the current event, which is
    // why any thread may call this.
    QMetaObject::invokeMethod(
        app,
        [text] {
            if (notice_handler()) notice_handler()(text);
            else message_box(text, Buttons::ok, Icon::exclamation, QStringLiteral("Progress"));
        },
        Qt::QueuedConnection);
}

void set_progress_notice_handler(std::function<void(const QString&)> handler) {
    notice_handler() = std::move(handler);
}

const ProgressPlugin* progress_plugin(QString* why) {
    return static_cast<const ProgressPlugin*>(
        load_plugin("progress", progress_plugin_file, progress_plugin_entry, progress_plugin_version, why));
}

ProgressStore& progress_store() {
    std::unique_ptr<ProgressStore>& store = current_store();
    if (!store) {
        // The clean-up is registered once, and only after an application object exists.
        static bool clean_up_registered = false;
        if (!clean_up_registered && QCoreApplication::instance()) {
            qAddPostRoutine(close_store_at_exit);
            clean_up_registered = true;
        }
        const QString path = user_folder() + QStringLiteral("progress.sqlite");
        QString why;
        // An unwritable user folder gets a history that records nothing, with no further notice.
        if (!user_folder_writable(&why)) {
            // The user was told at start that nothing is saved in this run.
            store = std::make_unique<UnrecordedHistory>(path, why);
        } else if (const ProgressPlugin* plugin = progress_plugin(&why)) {
            store = plugin->open_store(path, retry_ms);
        } else {
            store = std::make_unique<UnrecordedHistory>(path, why);
            // Only a failure to load the plug-in is told to the user here, and the notice appears
            // after the current event.
            tell_progress_notice(QStringLiteral("Your progress history cannot be opened (") + why +
                                 QStringLiteral("), so your answers are not recorded this time. The lessons go on "
                                                "as usual."));
        }
    }
    return *store;
}

void set_progress_store(std::unique_ptr<ProgressStore> store) { current_store() = std::move(store); }

namespace {
// The option as last read or set, and the file it belongs to.
bool weak_notes_option = false;
QString weak_notes_file;
QString options_file() { return user_folder() + QStringLiteral("progress.ini"); }
}  // namespace

bool practise_weak_notes() {
    const QString file_name = options_file();
    // The file is read again only when options_file() names another file than the one last read or
    // written.
    if (file_name != weak_notes_file) {
        weak_notes_option = open_ini_file(file_name)->value(QStringLiteral("practise_weak_notes"), false).toBool();
        weak_notes_file = file_name;
    }
    return weak_notes_option;
}

void set_practise_weak_notes(bool on) {
    weak_notes_file = options_file();
    // The cached value is updated before the file is written, so a later read returns it without
    // reading the file.
    weak_notes_option = on;
    open_ini_file(weak_notes_file)->setValue(QStringLiteral("practise_weak_notes"), on);
}

void question_shown() { question_mark = clock_seconds(); }

int answer_time_ms() {
    if (question_mark < 0) return 0;
    double seconds = clock_seconds() - question_mark;
    if (seconds < 0) seconds += 86400.0;  // past midnight
    // The time wraps at midnight: shown at 86399.5 s and answered at 0.7 s gives −86398.8 + 86400
    // = 1.2 s, which rounds to 1200 ms.
    return static_cast<int>(seconds * 1000.0 + 0.5);
}

// The end of one question starts the timing of the next.
void question_over() { question_shown(); }

std::int64_t clock_now_ms() {
    const double seconds = clock_seconds();
    // The clock's date and its time of day are joined as a local date and time before being turned
    // into milliseconds since 1970.
    return QDateTime(clock().today(), QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * 1000.0)))
        .toMSecsSinceEpoch();
}

}  // namespace cn::platform
