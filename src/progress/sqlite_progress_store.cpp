// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/sqlite_progress_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>
#include <atomic>
#include <chrono>

#include "platform/files.h"

namespace cn::platform {

namespace {

constexpr std::size_t batch_rows = 64;
constexpr auto batch_wait = std::chrono::milliseconds(250);

std::atomic<int> connection_counter{0};

QString new_connection_name(const char* role) {
    return QStringLiteral("progress-%1-%2").arg(QLatin1String(role)).arg(connection_counter.fetch_add(1));
}

// SQLite's own result codes, as Qt reports them.
bool is_busy(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}
bool is_damage(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

const char* const create_v2[] = {
    "CREATE TABLE IF NOT EXISTS answers ("
    " id INTEGER PRIMARY KEY,"
    " time_ms INTEGER NOT NULL,"
    " activity TEXT NOT NULL,"
    " kind TEXT NOT NULL DEFAULT '',"
    " clef TEXT NOT NULL DEFAULT '',"
    " level INTEGER NOT NULL DEFAULT -1,"
    " note_type INTEGER NOT NULL DEFAULT -1,"
    " piano_key INTEGER NOT NULL DEFAULT -1,"
    " asked TEXT NOT NULL DEFAULT '',"
    " answered TEXT NOT NULL DEFAULT '',"
    " correct INTEGER NOT NULL,"
    " response_ms INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS answers_by_time ON answers(time_ms)",
    "CREATE INDEX IF NOT EXISTS answers_by_note ON answers(kind, clef, piano_key, id)",
};

// From the first layout: the kind of each answer (the sight-reading activities
// asked notes), and unknown level, note type and key.
const char* const migrate_v1_to_v2[] = {
    "ALTER TABLE answers ADD COLUMN kind TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE answers ADD COLUMN level INTEGER NOT NULL DEFAULT -1",
    "ALTER TABLE answers ADD COLUMN note_type INTEGER NOT NULL DEFAULT -1",
    "ALTER TABLE answers ADD COLUMN piano_key INTEGER NOT NULL DEFAULT -1",
    "UPDATE answers SET kind = 'note' WHERE activity IN ('Sight Reading', 'Sight Reading Drill')",
    "CREATE INDEX IF NOT EXISTS answers_by_time ON answers(time_ms)",
    "CREATE INDEX IF NOT EXISTS answers_by_note ON answers(kind, clef, piano_key, id)",
};

const char* const select_columns =
    "SELECT time_ms, activity, kind, clef, level, note_type, piano_key, asked, answered, correct, response_ms "
    "FROM answers";

AnswerRecord record_from(const QSqlQuery& q) {
    AnswerRecord r;
    r.time_ms = q.value(0).toLongLong();
    r.activity = q.value(1).toString().toStdString();
    r.kind = q.value(2).toString().toStdString();
    r.clef = q.value(3).toString().toStdString();
    r.level = q.value(4).toInt();
    r.note_type = q.value(5).toInt();
    r.key = q.value(6).toInt();
    r.asked = q.value(7).toString().toStdString();
    r.answered = q.value(8).toString().toStdString();
    r.correct = q.value(9).toInt() != 0;
    r.response_ms = q.value(10).toInt();
    return r;
}

QString damaged_name(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    // An earlier damaged file is kept too.
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".damaged.%1").arg(n);
    return aside;
}

}  // namespace

SqliteProgressStore::SqliteProgressStore(const QString& path, int retry_ms) : path_(path), retry_ms_(retry_ms) {
    OpenResult result = open_reader();
    if (result == OpenResult::damaged) {
        close_reader();
        const QString aside = move_damaged_aside();
        started_afresh_ = true;
        result = open_reader();
        if (result == OpenResult::ok)
            tell_progress_notice(
                QStringLiteral("Your progress history could not be read, so a new one has been started.\n\n"
                               "The old file was kept as \"") +
                QFileInfo(aside).fileName() + QStringLiteral("\"."));
    }
    if (result != OpenResult::ok) {
        if (!paused_)
            pause(QStringLiteral("Your progress history cannot be opened, so your answers are not recorded "
                                 "this time. The lessons go on as usual."));
        return;
    }
    load_note_book();
    writer_ = std::thread([this] { writer_loop(); });
}

SqliteProgressStore::~SqliteProgressStore() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    close_reader();
}

SqliteProgressStore::OpenResult SqliteProgressStore::open_reader() {
    reader_ = new_connection_name("reader");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(retry_ms_));
    if (!db.open()) return OpenResult::unavailable;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (is_damage(q.lastError())) return OpenResult::damaged;
        if (is_busy(q.lastError())) {
            pause(QStringLiteral("Your progress history is in use by another copy of Clavenote, so your answers "
                                 "are not recorded this time. The lessons go on as usual."));
        }
        return OpenResult::unavailable;
    }
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) return OpenResult::damaged;
    q.finish();  // no statement may stay open while the journal mode changes
    QString problem;
    if (!create_or_migrate(&problem)) {
        if (problem == QLatin1String("damaged")) return OpenResult::damaged;
        if (!problem.isEmpty()) pause(problem);
        return OpenResult::unavailable;
    }
    return OpenResult::ok;
}

void SqliteProgressStore::close_reader() {
    if (reader_.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(reader_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(reader_);
    reader_.clear();
}

bool SqliteProgressStore::create_or_migrate(QString* problem) {
    QSqlDatabase db = QSqlDatabase::database(reader_, false);
    QSqlQuery q(db);
    auto failed = [&](const QSqlQuery& query) {
        if (is_damage(query.lastError())) *problem = QStringLiteral("damaged");
        else if (is_busy(query.lastError()))
            *problem = QStringLiteral("Your progress history is in use by another copy of Clavenote, so your "
                                      "answers are not recorded this time. The lessons go on as usual.");
        else
            *problem = QStringLiteral("Your progress history cannot be written (") + query.lastError().text() +
                       QStringLiteral("), so your answers are not recorded this time. The lessons go on as usual.");
        db.rollback();
        return false;
    };
    // WAL lets the Progress window read while answers are written.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return failed(q);
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return failed(q);
    const int version = q.value(0).toInt();
    q.finish();
    if (version == schema_version) return true;
    if (version > schema_version) {
        *problem = QStringLiteral("Your progress history was written by a newer Clavenote, so your answers are "
                                  "not recorded this time. The lessons go on as usual.");
        return false;
    }
    if (!db.transaction()) return failed(q);
    if (version == 0) {
        for (const char* sql : create_v2)
            if (!q.exec(QString::fromLatin1(sql))) return failed(q);
    } else {
        // Step by step from the file's version; version 1 is the only older one.
        for (const char* sql : migrate_v1_to_v2)
            if (!q.exec(QString::fromLatin1(sql))) return failed(q);
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schema_version))) return failed(q);
    if (!db.commit()) return failed(q);
    return true;
}

QString SqliteProgressStore::move_damaged_aside() {
    const QString aside = damaged_name(path_);
    QFile::rename(path_, aside);
    // The journal files belong to the damaged file, not to the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString extra = path_ + QLatin1String(suffix);
        if (QFileInfo::exists(extra) && !QFile::rename(extra, aside + QLatin1String(suffix))) QFile::remove(extra);
    }
    return aside;
}

void SqliteProgressStore::load_note_book() {
    notes_.clear();
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    q.prepare(QStringLiteral(
        "SELECT clef, piano_key, correct, response_ms FROM ("
        " SELECT id, clef, piano_key, correct, response_ms,"
        "  ROW_NUMBER() OVER (PARTITION BY clef, piano_key ORDER BY id DESC) AS recent"
        " FROM answers WHERE kind = 'note' AND piano_key >= 0 AND clef IN ('Bass', 'Treble'))"
        " WHERE recent <= ? ORDER BY id"));
    q.addBindValue(recent_answer_window);
    if (!q.exec()) return;
    while (q.next())
        notes_.add(q.value(0).toString() == QLatin1String("Bass"), q.value(1).toInt(),
                   NoteAnswer{q.value(2).toInt() != 0, q.value(3).toInt()});
}

void SqliteProgressStore::record(const AnswerRecord& r) {
    if (r.kind == answer_kind_note && r.key >= 0 && (r.clef == "Bass" || r.clef == "Treble"))
        notes_.add(r.clef == "Bass", r.key, NoteAnswer{r.correct, r.response_ms});
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (paused_ || !writer_.joinable()) return;
        queue_.push_back(r);
        wake = queue_.size() >= batch_rows;
    }
    if (wake) wake_.notify_one();
}

void SqliteProgressStore::flush() {
    std::unique_lock lock(mutex_);
    if (!writer_.joinable()) return;
    flush_wanted_ = true;
    wake_.notify_one();
    written_.wait(lock, [this] { return (queue_.empty() && !in_flight_) || stop_; });
    flush_wanted_ = false;
}

bool SqliteProgressStore::recording() const {
    std::lock_guard lock(mutex_);
    return !paused_ && writer_.joinable();
}

void SqliteProgressStore::pause(const QString& message) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = !paused_;
        paused_ = true;
        queue_.clear();
    }
    if (first) tell_progress_notice(message);
}

void SqliteProgressStore::writer_loop() {
    const QString name = new_connection_name("writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path_);
        // Each try waits a little for the other program; write_batch tries again.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        std::deque<AnswerRecord> batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, batch_wait, [this] {
                return stop_ || queue_.size() >= batch_rows || (flush_wanted_ && !queue_.empty());
            });
            if (queue_.empty()) {
                written_.notify_all();
                if (stop_) break;
                continue;
            }
            // A swap: the lock is held for no copying, so an answer never waits for it long.
            batch.clear();
            batch.swap(queue_);
            in_flight_ = true;
            lock.unlock();
            write_batch(batch, name);
            lock.lock();
            in_flight_ = false;
            written_.notify_all();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool SqliteProgressStore::write_batch(const std::deque<AnswerRecord>& batch, const QString& connection) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        QSqlError error;
        if (db.transaction()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO answers (time_ms, activity, kind, clef, level, note_type, piano_key, asked, answered,"
                " correct, response_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            bool ok = true;
            for (const AnswerRecord& r : batch) {
                q.bindValue(0, qint64(r.time_ms));
                q.bindValue(1, QString::fromStdString(r.activity));
                q.bindValue(2, QString::fromStdString(r.kind));
                q.bindValue(3, QString::fromStdString(r.clef));
                q.bindValue(4, r.level);
                q.bindValue(5, r.note_type);
                q.bindValue(6, r.key);
                q.bindValue(7, QString::fromStdString(r.asked));
                q.bindValue(8, QString::fromStdString(r.answered));
                q.bindValue(9, r.correct ? 1 : 0);
                q.bindValue(10, r.response_ms);
                if (!q.exec()) {
                    ok = false;
                    error = q.lastError();
                    break;
                }
            }
            q.finish();
            if (ok && db.commit()) return true;
            if (ok) error = db.lastError();
            db.rollback();
        } else {
            error = db.lastError();
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        if (is_busy(error) && spent < std::chrono::milliseconds(retry_ms_)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (is_busy(error))
            pause(QStringLiteral("Your progress history is in use by another copy of Clavenote, so recording your "
                                 "answers has paused until Clavenote is started again. The lessons go on as usual."));
        else
            pause(QStringLiteral("Your answers could not be written to your progress history (") + error.text() +
                  QStringLiteral("), so recording has paused until Clavenote is started again. The lessons go on "
                                 "as usual."));
        return false;
    }
}

std::vector<AnswerRecord> SqliteProgressStore::answers(const QString& activity) {
    std::vector<AnswerRecord> out;
    if (reader_.isEmpty()) return out;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    QString sql = QString::fromLatin1(select_columns);
    if (!activity.isEmpty()) sql += QStringLiteral(" WHERE activity = ?");
    q.prepare(sql + QStringLiteral(" ORDER BY id"));
    if (!activity.isEmpty()) q.addBindValue(activity);
    if (!q.exec()) return out;
    while (q.next()) out.push_back(record_from(q));
    return out;
}

std::vector<QString> SqliteProgressStore::activities() {
    std::vector<QString> out;
    if (reader_.isEmpty()) return out;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    if (!q.exec(QStringLiteral("SELECT DISTINCT activity FROM answers ORDER BY activity"))) return out;
    while (q.next()) out.push_back(q.value(0).toString());
    return out;
}

std::vector<DayTotal> SqliteProgressStore::daily_totals(const QString& activity, QDate last_day, int days) {
    std::vector<DayTotal> out;
    const QDate first_day = last_day.addDays(1 - days);
    for (int i = 0; i < days; ++i) out.push_back(DayTotal{first_day.addDays(i), 0, 0});
    if (reader_.isEmpty()) return out;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    QString sql = QStringLiteral("SELECT time_ms, correct FROM answers WHERE time_ms >= ? AND time_ms < ?");
    if (!activity.isEmpty()) sql += QStringLiteral(" AND activity = ?");
    q.prepare(sql);
    q.addBindValue(QDateTime(first_day, QTime(0, 0)).toMSecsSinceEpoch());
    q.addBindValue(QDateTime(last_day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
    if (!activity.isEmpty()) q.addBindValue(activity);
    if (!q.exec()) return out;
    while (q.next()) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()).date();
        const qint64 index = first_day.daysTo(day);
        if (index < 0 || index >= days) continue;
        ++out[std::size_t(index)].answers;
        if (q.value(1).toInt() != 0) ++out[std::size_t(index)].correct;
    }
    return out;
}

bool SqliteProgressStore::export_csv(const QString& file, QString* error) {
    flush();
    QByteArray text = QByteArray::fromStdString(csv_header()) + "\n";
    for (const AnswerRecord& r : answers()) text += QByteArray::fromStdString(csv_line(r)) + "\n";
    return write_file_atomically(file, text, error);
}

bool SqliteProgressStore::reset(QString* error) {
    flush();
    notes_.clear();
    if (reader_.isEmpty()) return true;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    if (!q.exec(QStringLiteral("DELETE FROM answers"))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
}

}  // namespace cn::platform
