// The answer history in "progress.sqlite" in the user folder: every answer of
// the lessons and games, kept for the Progress window, the teacher's export and
// the practice of weak notes.
//
// Answers are queued in memory and written by a thread of the store's own in
// short transactions, so a lesson never waits for the disk. A damaged file is
// moved aside and a new history started; a history held by another copy of the
// program is retried briefly and then recording pauses. Either way the user is
// told once and the lessons go on.
#pragma once

#include <QDate>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/answer_history.h"
#include "core/weak_notes.h"

namespace cn::platform {

struct DayTotal {
    QDate day;
    int answers = 0;
    int correct = 0;
};

class ProgressStore {
public:
    // The layout of the tables, kept in the file's user_version. Version 1 had
    // no kind, level, note type or key columns.
    static constexpr int schema_version = 2;

    // Opens the history at path, making it when missing. retry_ms is how long a
    // write held up by another program is tried again before recording pauses.
    explicit ProgressStore(const QString& path, int retry_ms = 1500);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Queues one answer and notes it in the note book; never waits for the disk.
    void record(const AnswerRecord& r);
    // Waits until every queued answer has been written (or dropped while paused).
    void flush();

    bool recording() const;
    // True when a damaged file was moved aside on opening.
    bool started_afresh() const { return started_afresh_; }
    const QString& path() const { return path_; }

    // The recent answers of each note on the staves (answers of kind "note").
    const NoteBook& notes() const { return notes_; }

    // Reading, after a flush. activity "" means every activity.
    std::vector<AnswerRecord> answers(const QString& activity = {});
    std::vector<QString> activities();
    // One total per day for the days days up to and including last_day, oldest first.
    std::vector<DayTotal> daily_totals(const QString& activity, QDate last_day, int days);
    // Writes every answer as comma-separated text; false with a reason on failure.
    bool export_csv(const QString& file, QString* error);
    // Empties the history (nothing else is touched).
    bool reset(QString* error);

private:
    enum class OpenResult { ok, damaged, unavailable };
    OpenResult open_reader();
    void close_reader();
    bool create_or_migrate(QString* problem);
    QString move_damaged_aside();
    void load_note_book();
    void writer_loop();
    bool write_batch(const std::deque<AnswerRecord>& batch, const QString& connection);
    void pause(const QString& message);

    QString path_;
    QString reader_;  // the connection name used on the thread that made the store
    int retry_ms_;
    bool started_afresh_ = false;
    NoteBook notes_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<AnswerRecord> queue_;
    bool in_flight_ = false;
    bool flush_wanted_ = false;
    bool stop_ = false;
    bool paused_ = false;
    std::thread writer_;
};

// The user's history ("progress.sqlite" in the user folder), opened on first use.
ProgressStore& progress_store();
// Puts a store in place (tests); nullptr closes the current one, the next use
// opens the user's again.
void set_progress_store(std::unique_ptr<ProgressStore> store);

// Tells the user something about the history (a damaged file, recording paused).
// By default a message box on the user-interface thread; tests may replace it.
void set_progress_notice_handler(std::function<void(const QString&)> handler);

// "Practise my weak notes": off unless the student turned it on. Kept in
// "progress.ini" in the user folder, beside the history.
bool practise_weak_notes();
void set_practise_weak_notes(bool on);

// Notes the moment a question is shown; answer_time_ms() is the time since then.
// A question that is over (answered right or skipped) marks the next one as
// shown, for the lessons that show the next question at once.
void question_shown();
int answer_time_ms();
void question_over();
// The time of day of the program's clock as ms since 1970.
std::int64_t clock_now_ms();

}  // namespace cn::platform
