// SPDX-License-Identifier: GPL-3.0-or-later
// The answer history's file, in the progress plug-in: "progress.sqlite" through
// Qt SQL.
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
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/progress_store.h"

namespace cn::platform {

class SqliteProgressStore final : public ProgressStore {
public:
    // The layout of the tables, kept in the file's user_version. Version 1 had
    // no kind, level, note type or key columns.
    static constexpr int schema_version = 2;

    // Opens the history at path, making it when missing. retry_ms is how long a
    // write held up by another program is tried again before recording pauses.
    explicit SqliteProgressStore(const QString& path, int retry_ms = 1500);
    ~SqliteProgressStore() override;
    SqliteProgressStore(const SqliteProgressStore&) = delete;
    SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;

    void record(const AnswerRecord& r) override;
    void flush() override;

    bool recording() const override;
    bool started_afresh() const override { return started_afresh_; }
    const QString& path() const override { return path_; }

    const NoteBook& notes() const override { return notes_; }

    std::vector<AnswerRecord> answers(const QString& activity = {}) override;
    std::vector<QString> activities() override;
    std::vector<DayTotal> daily_totals(const QString& activity, QDate last_day, int days) override;
    bool export_csv(const QString& file, QString* error) override;
    bool reset(QString* error) override;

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

}  // namespace cn::platform
