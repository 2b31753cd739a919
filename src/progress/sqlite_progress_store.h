// SPDX-License-Identifier: GPL-3.0-or-later
// The answer history's file, in the progress plug-in: "progress.sqlite" through
// Qt SQL.
//
// Answers are queued in memory and written by a thread of the store's own in
// short transactions, so a lesson never waits for the disk. A damaged file (or a
// link, or anything that is not a regular file) is moved aside and a new history
// started. A file of another program found at the name is left exactly as it is
// and the history is kept beside it under another name. When writing fails (a
// full disk, another copy of the program holding the file) recording pauses: the
// answers are kept in memory and written as soon as writing works again. Each
// time the user is told once, with the reason, and the lessons go on.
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
    // no kind, level, note type or key columns; version 2 no daily totals.
    static constexpr int schema_version = 3;
    // The file's application_id, set when it is made: "ClNt".
    static constexpr int application_id = 0x436C4E74;
    // The most answers kept in memory while the history cannot be written.
    static constexpr std::size_t held_answers_cap = 100000;

    // Opens the history at path, making it when missing. retry_ms is how long a
    // write held up by another program is tried again before recording pauses;
    // resume_ms how often a paused recording tries again.
    explicit SqliteProgressStore(const QString& path, int retry_ms = 1500, int resume_ms = 3000);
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
    // What the file at a path is, found out before SQLite opens it.
    enum class Identity { missing, ours, newer, foreign, damaged };
    static Identity identify(const QString& path, QString* reason);
    OpenResult open_reader();
    void close_reader();
    bool create_or_migrate(QString* problem);
    QString move_damaged_aside();
    void choose_path_beside_foreign_file(const QString& reason);
    void load_note_book();
    void writer_loop();
    bool write_batch(const std::deque<AnswerRecord>& batch, const QString& connection, QString* reason,
                     bool* busy);
    void pause(const QString& message);

    QString path_;
    QString reader_;  // the connection name used on the thread that made the store
    int retry_ms_;
    int resume_ms_;
    bool started_afresh_ = false;
    QString open_problem_;  // why the file could not be opened, in plain language
    NoteBook notes_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<AnswerRecord> queue_;
    bool in_flight_ = false;
    bool flush_wanted_ = false;
    bool stop_ = false;
    bool paused_ = false;    // nothing is recorded in this run
    bool stalled_ = false;   // writing failed; the answers wait in memory
    std::size_t dropped_ = 0;  // answers past the cap while stalled
    int attempts_ = 0;       // writes tried, for flush() while stalled
    std::thread writer_;
};

}  // namespace cn::platform
