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
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace cn::platform {

namespace {

// record wakes the writer as soon as this many answers are queued. Otherwise the writer waits up
// to batch_wait and then writes whatever has gathered, so answers go to the file in batches.
constexpr std::size_t batch_rows = 64;
constexpr int piano_keys = 88;  // A0 = 0 to C8 = 87
constexpr auto batch_wait = std::chrono::milliseconds(250);

// Qt needs a distinct name for each connection, and both the caller's thread and the writer thread
// make connections, so the counter is atomic. Names read like "progress-reader-0" and
// "progress-writer-1".
std::atomic<int> connection_counter{0};

QString new_connection_name(const char* role) {
    return QStringLiteral("progress-%1-%2").arg(QLatin1String(role)).arg(connection_counter.fetch_add(1));
}

// SQLite's own result codes, as Qt reports them.
bool is_busy(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    // The codes reason_of reports as "in use by another program". write_batch retries them, and
    // identify and open_reader tell them apart from damage.
    return code == QLatin1String("5") || code == QLatin1String("6");
}
bool is_damage(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    // The codes reason_of reports as "the file is damaged". Through open_reader and
    // create_or_migrate, they lead the constructor to move the file aside and start a new history.
    return code == QLatin1String("11") || code == QLatin1String("26");
}

// The day's totals of each activity, kept as answers are written, so that the
// Progress window never reads every answer.
const char* const daily_totals_v3[] = {
    "CREATE TABLE IF NOT EXISTS daily ("
    " day TEXT NOT NULL,"
    " activity TEXT NOT NULL,"
    " answers INTEGER NOT NULL,"
    " correct INTEGER NOT NULL,"
    " PRIMARY KEY (day, activity)) WITHOUT ROWID",
    "CREATE TRIGGER IF NOT EXISTS answers_daily AFTER INSERT ON answers BEGIN"
    " INSERT INTO daily (day, activity, answers, correct)"
    " VALUES (date(NEW.time_ms / 1000, 'unixepoch', 'localtime'), NEW.activity, 1, NEW.correct != 0)"
    " ON CONFLICT (day, activity) DO UPDATE SET answers = answers + 1, correct = correct + excluded.correct;"
    " END",
    "DELETE FROM daily",
    "INSERT INTO daily (day, activity, answers, correct)"
    " SELECT date(time_ms / 1000, 'unixepoch', 'localtime'), activity, COUNT(*), SUM(correct != 0)"
    " FROM answers GROUP BY 1, 2",
};

// The full layout for a new file. create_or_migrate runs it at version 0 and then runs
// daily_totals_v3, whose last two statements rebuild the daily table from every answer. The note
// index serves load_note_book's newest-first query for each clef and key.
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

// Its column order is the order in which record_from reads values by position, so the two change
// together.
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

// The reason of a failed statement in plain language, never empty.
QString reason_of(const QSqlError& e) {
    // Only the low byte of a numeric code is kept, so an SQLite extended result code maps to its
    // primary code. A code that is not a number skips the table and falls through to the error
    // texts.
    bool numeric = false;
    const int code = e.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric) {
        switch (code) {
        case 13: return QStringLiteral("the disk is full");
        case 8: return QStringLiteral("the file is read-only");
        case 10: return QStringLiteral("reading or writing the disk failed");
        case 14: return QStringLiteral("the file cannot be opened");
        case 23: return QStringLiteral("access was refused");
        case 5:
        case 6: return QStringLiteral("it is in use by another program");
        case 11:
        case 26: return QStringLiteral("the file is damaged");
        default: break;
        }
    }
    // With no known code, a database text that mentions a full disk still gets the plain reason.
    // Otherwise the database text is used, then the driver text, then a generic text.
    QString text = e.databaseText().trimmed();
    if (text.contains(QLatin1String("disk is full"))) return QStringLiteral("the disk is full");
    if (text.isEmpty()) text = e.driverText().trimmed();
    if (text.isEmpty()) text = numeric ? QStringLiteral("SQLite error %1").arg(code) : QStringLiteral("an unknown error");
    return text;
}

QString system_reason(int error_number) { return QString::fromLocal8Bit(std::strerror(error_number)); }

// Four bytes read as one big-endian number, the byte order of SQLite's header fields: the bytes 0,
// 0, 1, 2 give 258.
quint32 big_endian_32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Files SQLite keeps beside the database. identify refuses a history when any of them exists and
// is not a regular file, and move_damaged_aside moves them along with it.
const char* const companion_suffixes[] = {"-wal", "-shm", "-journal"};

QString damaged_name(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    // An earlier damaged file is kept too.
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".damaged.%1").arg(n);
    return aside;
}

}  // namespace

// Judges the file without writing to it. Missing means no file, an empty file, or an SQLite file
// without an id, with no tables and version 0. Ours or newer follows the header's id and version.
// Every foreign or damaged answer also sets reason.
SqliteProgressStore::Identity SqliteProgressStore::identify(const QString& path, QString* reason) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // The name itself, never what a link points at: SQLite would keep its journal
    // beside the link's target, outside the user folder.
    if (::lstat(name.constData(), &st) != 0) {
        // Only ENOENT means there is no file; any other lstat failure counts as damage, with the
        // system's reason.
        if (errno == ENOENT) return Identity::missing;
        *reason = system_reason(errno);
        return Identity::damaged;
    }
    if (S_ISLNK(st.st_mode)) {
        *reason = QStringLiteral("it is a link");
        return Identity::damaged;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = QStringLiteral("it is not a regular file");
        return Identity::damaged;
    }
    for (const char* suffix : companion_suffixes) {
        struct stat extra {};
        if (::lstat((name + suffix).constData(), &extra) == 0 && !S_ISREG(extra.st_mode)) {
            *reason = QStringLiteral("its journal file \"%1\" is not a regular file")
                          .arg(QFileInfo(path).fileName() + QLatin1String(suffix));
            return Identity::damaged;
        }
    }
    // The size limit is checked before any byte of the file is read.
    if (st.st_size > history_file_limit) {
        *reason = QStringLiteral("it is larger than %1 bytes").arg(history_file_limit);
        return Identity::damaged;
    }
    if (st.st_size == 0) return Identity::missing;  // SQLite makes a history in it

    // The header: the format's name, the schema version (offset 60) and the
    // application id (offset 68), read without SQLite, which would change nothing
    // either, but this way nothing can.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        *reason = system_reason(errno);
        return Identity::damaged;
    }
    std::array<unsigned char, 100> header{};
    struct stat opened {};
    // The descriptor is checked again after open, so a file swapped between lstat and open is
    // judged by what was opened. O_NOFOLLOW makes a link put there in the meantime fail to open,
    // and O_NONBLOCK keeps a special file from blocking the open.
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const ssize_t n = regular ? ::pread(fd, header.data(), header.size(), 0) : -1;
    ::close(fd);
    if (!regular) {
        *reason = QStringLiteral("it is not a regular file");
        return Identity::damaged;
    }
    // A short read, as from a file under 100 bytes, counts as a wrong format. The comparison
    // covers the 16 bytes of the format name, including its closing zero byte.
    if (n != ssize_t(header.size()) || std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
        *reason = QStringLiteral("it is not an SQLite database");
        return Identity::damaged;
    }
    const quint32 version = big_endian_32(&header[60]);
    const quint32 app = big_endian_32(&header[68]);
    // A file with our id is judged by its version alone; a version above schema_version means
    // newer, and the file is left unchanged.
    if (app == quint32(application_id)) return version > quint32(schema_version) ? Identity::newer : Identity::ours;
    if (app != 0) {
        *reason = QStringLiteral("it belongs to another program");
        return Identity::foreign;
    }
    // Made before histories carried their application id: ours when it holds our
    // answers table and nothing else of its own. Looked at read-only.
    const QString connection = new_connection_name("identify");
    Identity identity = Identity::foreign;
    *reason = QStringLiteral("it is not a Clavenote history");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
                QStringList tables;
                while (q.next()) tables << q.value(0).toString();
                const bool only_ours = std::all_of(tables.begin(), tables.end(), [](const QString& t) {
                    return t == QLatin1String("answers") || t == QLatin1String("daily");
                });
                // An SQLite file with no tables and version 0 holds nothing yet, so it is used
                // like a missing one. A file counts as ours only if every table is answers or
                // daily, answers is among them, and its version is at least 1.
                if (tables.isEmpty() && version == 0) identity = Identity::missing;
                else if (only_ours && tables.contains(QStringLiteral("answers")) && version >= 1)
                    identity = version > quint32(schema_version) ? Identity::newer : Identity::ours;
            } else if (is_damage(q.lastError())) {
                identity = Identity::damaged;
                *reason = reason_of(q.lastError());
            } else if (is_busy(q.lastError())) {
                identity = Identity::ours;  // opened properly below, which says why it waits
            }
            q.finish();
            db.close();
        } else {
            identity = Identity::damaged;
            *reason = reason_of(db.lastError());
        }
    }
    // The braces end db and q before the connection is removed, so Qt has no connection still in
    // use to warn about.
    QSqlDatabase::removeDatabase(connection);
    return identity;
}

// For "h.sqlite", tries "h-2.sqlite" through "h-99.sqlite" and takes the first name that is not
// foreign, whatever else it is. The notice is told only when the chosen file is new. When all 98
// are foreign, path_ is left as it was.
void SqliteProgressStore::choose_path_beside_foreign_file(const QString& reason) {
    const QString foreign = path_;
    QString base = path_;
    if (base.endsWith(QLatin1String(".sqlite"))) base.chop(7);
    for (int n = 2; n < 100; ++n) {
        const QString candidate = base + QStringLiteral("-%1.sqlite").arg(n);
        QString why;
        const Identity identity = identify(candidate, &why);
        if (identity == Identity::foreign) continue;
        path_ = candidate;
        if (identity == Identity::missing)
            tell_progress_notice(QStringLiteral("The file \"%1\" in your user folder is not a Clavenote progress "
                                                "history (%2), so it is left as it is.\n\nYour answers are "
                                                "recorded in a new history beside it, \"%3\".")
                                     .arg(QFileInfo(foreign).fileName(), reason, QFileInfo(candidate).fileName()));
        return;
    }
}

// The order is: identify, step aside from a foreign file, refuse a newer one, open and migrate,
// replace a damaged file once, load the notes, and only then start the writer. Every early return
// leaves writer_ not joinable, so record queues nothing and flush returns at once.
SqliteProgressStore::SqliteProgressStore(const QString& path, int retry_ms, int resume_ms)
    : path_(path), retry_ms_(retry_ms), resume_ms_(resume_ms) {
    QString reason;
    Identity identity = identify(path_, &reason);
    if (identity == Identity::foreign) {
        choose_path_beside_foreign_file(reason);
        // When no other name was found, path_ still equals path and the file stays foreign;
        // otherwise the chosen file is judged afresh.
        identity = path_ == path ? Identity::foreign : identify(path_, &reason);
    }
    if (identity == Identity::foreign) {
        pause(QStringLiteral("The file \"%1\" in your user folder is not a Clavenote progress history (%2), so it is "
                             "left as it is and your answers are not recorded this time. The lessons go on as usual.")
                  .arg(QFileInfo(path_).fileName(), reason));
        return;
    }
    if (identity == Identity::newer) {
        pause(QStringLiteral("Your progress history was written by a newer Clavenote, so it is left as it is and "
                             "your answers are not recorded this time. The lessons go on as usual."));
        return;
    }
    // A file identify already found damaged is not opened. Either way, damage leads to one move
    // aside and one fresh open.
    OpenResult result = identity == Identity::damaged ? OpenResult::damaged : open_reader();
    if (result == OpenResult::damaged) {
        // identify's reason is kept when it found the damage; when the open found it, a generic
        // reason is used.
        if (identity != Identity::damaged) reason = QStringLiteral("the file is damaged");
        // The connection from the failed open is closed before its file is renamed.
        close_reader();
        const QString aside = move_damaged_aside();
        started_afresh_ = true;
        result = open_reader();
        if (result == OpenResult::ok)
            tell_progress_notice(
                QStringLiteral("Your progress history could not be read (%1), so a new one has been started.\n\n"
                               "The old file was kept as \"")
                    .arg(reason) +
                QFileInfo(aside).fileName() + QStringLiteral("\"."));
    }
    if (result != OpenResult::ok) {
        // open_reader may already have paused with a more precise message, and only the first
        // pause is told anyway.
        if (!paused_)
            pause(QStringLiteral("Your progress history cannot be opened (%1), so your answers are not recorded "
                                 "this time. The lessons go on as usual.")
                      .arg(open_problem_.isEmpty() ? QStringLiteral("the file cannot be opened") : open_problem_));
        return;
    }
    // The note book is filled through the reader on this thread, before the writer thread exists.
    load_note_book();
    writer_ = std::thread([this] { writer_loop(); });
}

// stop_ is set under the lock so that the writer cannot miss it between its check and its wait.
// The writer then tries the queued answers once more before it ends, and the reader is closed
// last.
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
    // Each open takes a new connection name, so a reopen after moving a damaged file never meets
    // the old connection.
    reader_ = new_connection_name("reader");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(retry_ms_));
    // A failed open is unavailable, not damaged, so the file is not moved aside. open_problem_
    // keeps the reason for the constructor's message.
    if (!db.open()) {
        open_problem_ = reason_of(db.lastError());
        return OpenResult::unavailable;
    }
    // The header was checked before; reading the schema finds a file damaged where
    // SQLite looks first. (A full check would read every answer: seconds for a long
    // history. Damage further in is found by the statement that meets it.)
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        if (is_damage(q.lastError())) return OpenResult::damaged;
        if (is_busy(q.lastError())) {
            pause(QStringLiteral("Your progress history is in use by another copy of Clavenote, so your answers "
                                 "are not recorded this time. The lessons go on as usual."));
        }
        open_problem_ = reason_of(q.lastError());
        return OpenResult::unavailable;
    }
    // A count query that gives no row is taken as damage too.
    if (!q.next()) return OpenResult::damaged;
    q.finish();  // no statement may stay open while the journal mode changes
    QString problem;
    if (!create_or_migrate(&problem)) {
        // create_or_migrate reports damage by the word "damaged"; its other problems are full
        // messages handed to pause.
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

// Reads user_version, switches to WAL, and brings an older file up to schema_version in one
// transaction: the full layout at version 0, the added columns at version 1, then the daily table
// for any older version. The id and version are set last. Any failure rolls the transaction back,
// and the file keeps its old version.
bool SqliteProgressStore::create_or_migrate(QString* problem) {
    QSqlDatabase db = QSqlDatabase::database(reader_, false);
    QSqlQuery q(db);
    auto failed = [&](const QSqlQuery& query) {
        if (is_damage(query.lastError())) *problem = QStringLiteral("damaged");
        else if (is_busy(query.lastError()))
            *problem = QStringLiteral("Your progress history is in use by another copy of Clavenote, so your "
                                      "answers are not recorded this time. The lessons go on as usual.");
        else
            *problem = QStringLiteral("Your progress history cannot be written (") + reason_of(query.lastError()) +
                       QStringLiteral("), so your answers are not recorded this time. The lessons go on as usual.");
        db.rollback();
        return false;
    };
    // The version first: a file of a newer program is refused before anything in it changes.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return failed(q);
    const int version = q.value(0).toInt();
    q.finish();
    if (version > schema_version) {
        *problem = QStringLiteral("Your progress history was written by a newer Clavenote, so it is left as it is and "
                                  "your answers are not recorded this time. The lessons go on as usual.");
        return false;
    }
    // WAL lets the Progress window read while answers are written.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return failed(q);
    q.finish();
    if (version == schema_version) return true;
    if (!db.transaction()) return failed(q);
    if (version == 0) {
        for (const char* sql : create_v2)
            if (!q.exec(QString::fromLatin1(sql))) return failed(q);
    } else if (version == 1) {
        // Step by step from the file's version.
        for (const char* sql : migrate_v1_to_v2)
            if (!q.exec(QString::fromLatin1(sql))) return failed(q);
    }
    // A file at any other older version skips both branches above and only gets these statements.
    // Each run ends by rebuilding the daily totals from the answers already in the file.
    for (const char* sql : daily_totals_v3)
        if (!q.exec(QString::fromLatin1(sql))) return failed(q);
    if (!q.exec(QStringLiteral("PRAGMA application_id = %1").arg(application_id))) return failed(q);
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schema_version))) return failed(q);
    if (!db.commit()) return failed(q);
    return true;
}

QString SqliteProgressStore::move_damaged_aside() {
    const QString aside = damaged_name(path_);
    // A rename moves the name (a link stays a link): nothing it points at is touched.
    QFile::rename(path_, aside);
    // The journal files belong to the damaged file, not to the new one.
    for (const char* suffix : companion_suffixes) {
        const QString extra = path_ + QLatin1String(suffix);
        struct stat st {};
        // A journal file that cannot be renamed beside the damaged one is deleted, so the new
        // history never opens with it.
        if (::lstat(QFile::encodeName(extra).constData(), &st) == 0 &&
            ::rename(QFile::encodeName(extra).constData(), QFile::encodeName(aside + QLatin1String(suffix)).constData()) != 0)
            ::unlink(QFile::encodeName(extra).constData());
    }
    return aside;
}

// Runs one query for each clef and each of the 88 keys, 176 in all. Each reads at most
// recent_answer_window of that note's newest answers. The rows come newest first and are added
// back oldest first, the order record adds them in. A failing query stops the load with the notes
// read so far.
void SqliteProgressStore::load_note_book() {
    notes_.clear();
    // The recent answers of each note through the note index: a few rows per note,
    // however long the history.
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    q.prepare(QStringLiteral("SELECT correct, response_ms FROM answers"
                             " WHERE kind = 'note' AND clef = ? AND piano_key = ? ORDER BY id DESC LIMIT ?"));
    std::vector<NoteAnswer> recent;
    for (const bool bass : {false, true}) {
        for (int key = 0; key < piano_keys; ++key) {
            // Clefs are stored as "Treble" and "Bass", the same texts record checks before it adds
            // to the note book.
            q.bindValue(0, bass ? QStringLiteral("Bass") : QStringLiteral("Treble"));
            q.bindValue(1, key);
            q.bindValue(2, recent_answer_window);
            if (!q.exec()) return;
            recent.clear();
            while (q.next()) recent.push_back(NoteAnswer{q.value(0).toInt() != 0, q.value(1).toInt()});
            for (auto it = recent.rbegin(); it != recent.rend(); ++it) notes_.add(bass, key, *it);
        }
    }
}

// The note book is updated at once on the calling thread, even when nothing will be written.
// Answers are dropped while paused or when no writer runs. While stalled, the queue holds at most
// held_answers_cap answers, and later ones are only counted in dropped_.
void SqliteProgressStore::record(const AnswerRecord& r) {
    if (r.kind == answer_kind_note && r.key >= 0 && (r.clef == "Bass" || r.clef == "Treble"))
        notes_.add(r.clef == "Bass", r.key, NoteAnswer{r.correct, r.response_ms});
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (paused_ || !writer_.joinable()) return;
        if (stalled_ && queue_.size() >= held_answers_cap) {
            ++dropped_;
            return;
        }
        queue_.push_back(r);
        // The writer is woken early only for a full batch, and never while stalled; a stalled
        // writer retries on its own timer.
        wake = !stalled_ && queue_.size() >= batch_rows;
    }
    if (wake) wake_.notify_one();
}

// Asks the writer to write now. It then waits until the queue is empty and no batch is out, or the
// store is stopping, or, while stalled, one more write attempt has ended than had ended when flush
// began.
void SqliteProgressStore::flush() {
    std::unique_lock lock(mutex_);
    if (!writer_.joinable()) return;
    const int attempts = attempts_;
    flush_wanted_ = true;
    wake_.notify_one();
    // While writing fails, one more try is waited for, not the end of the queue.
    written_.wait(lock, [&] { return (queue_.empty() && !in_flight_) || stop_ || (stalled_ && attempts_ > attempts); });
    // Clearing flush_wanted_ returns the writer to its timed batches.
    flush_wanted_ = false;
}

// False while stalled even though answers are still being queued then; true only with a running
// writer, neither paused nor stalled.
bool SqliteProgressStore::recording() const {
    std::lock_guard lock(mutex_);
    return !paused_ && !stalled_ && writer_.joinable();
}

// The queue is dropped, and from then on record keeps nothing. Only the first pause tells its
// message; later messages are dropped.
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

// Runs on the writer thread with a connection of its own. It waits for a full batch, a flush or
// 250 ms; while stalled, it waits resume_ms_ unless a flush or stop comes. Each batch is taken
// from the queue and written with the lock released, and in_flight_ tells flush that a batch is
// still out.
void SqliteProgressStore::writer_loop() {
    const QString name = new_connection_name("writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path_);
        // Each try waits a little for the other program; write_batch tries again.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        const auto open = [&db] {
            // An open failure is not checked here. write_batch finds the connection closed and
            // reports its error, so it becomes a stall like any failed write.
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        };
        open();
        std::deque<AnswerRecord> batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stalled_)
                wake_.wait_for(lock, std::chrono::milliseconds(resume_ms_), [this] { return stop_ || flush_wanted_; });
            else
                wake_.wait_for(lock, batch_wait, [this] {
                    return stop_ || queue_.size() >= batch_rows || (flush_wanted_ && !queue_.empty());
                });
            // An empty queue after a wait wakes any waiting flush, since nothing is left to write.
            // A stop ends the loop here, or after a failed last try.
            if (queue_.empty()) {
                written_.notify_all();
                if (stop_) break;
                continue;
            }
            // A swap: the lock is held for no copying, so an answer never waits for it long.
            batch.clear();
            batch.swap(queue_);
            in_flight_ = true;
            const bool retrying = stalled_;
            lock.unlock();
            if (retrying) {
                // A fresh connection after a failure: nothing of the failed write is left in it.
                db.close();
                open();
            }
            QString reason;
            bool busy = false;
            const bool written = write_batch(batch, name, &reason, &busy);
            lock.lock();
            in_flight_ = false;
            // attempts_ counts every finished write, successful or not; flush compares against it
            // while stalled.
            ++attempts_;
            // The first success after a stall resumes recording and reports how many answers were
            // dropped meanwhile; dropped_ then starts again from zero.
            if (written && stalled_) {
                stalled_ = false;
                QString text = QStringLiteral("Your progress history can be written again: recording has resumed, "
                                              "and the answers given meanwhile are kept.");
                if (dropped_ > 0)
                    text += QStringLiteral(" (%1 answers past the first %2 could not be kept.)")
                                .arg(dropped_)
                                .arg(held_answers_cap);
                dropped_ = 0;
                tell_progress_notice(text);
            } else if (!written) {
                // The answers go back in front of the ones given since, and wait for the next try.
                for (auto it = batch.rbegin(); it != batch.rend(); ++it) queue_.push_front(*it);
                // Pushing the batch back in reverse keeps it in its old order, ahead of the newer
                // answers. Trimming from the back drops the newest first: were the cap 1000 with
                // 1020 held, the 20 newest would go.
                while (queue_.size() > held_answers_cap) {
                    queue_.pop_back();
                    ++dropped_;
                }
                // At exit there is no one left to tell: the program is closing.
                if (!stalled_ && !stop_) {
                    stalled_ = true;
                    tell_progress_notice(
                        busy ? QStringLiteral("Your progress history is in use by another copy of Clavenote, so "
                                              "recording your answers has paused. Your answers are kept and written "
                                              "as soon as the history is free again. The lessons go on as usual.")
                             : QStringLiteral("Your answers could not be written to your progress history (%1), so "
                                              "recording has paused. Your answers are kept and written as soon as "
                                              "the history can be written again. The lessons go on as usual.")
                                   .arg(reason));
                }
            }
            // Wakes flush after every attempt, successful or not, so a flush waiting during a
            // stall can see attempts_ grow.
            written_.notify_all();
            // At exit the answers are tried once more, not waited on.
            if (stop_ && !written) break;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Writes the whole batch in one transaction, so the file gets all of it or none. A busy error is
// retried every 50 ms until retry_ms_ has passed since the first try. Any other error, or a busy
// one after that, returns false with busy and reason set.
bool SqliteProgressStore::write_batch(const std::deque<AnswerRecord>& batch, const QString& connection,
                                      QString* reason, bool* busy) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        QSqlError error;
        // A connection that failed to open reports its open error; when that error is busy, it too
        // is retried.
        if (!db.isOpen()) {
            error = db.lastError();
        } else if (db.transaction()) {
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
            // When every insert worked, the failure was the commit, and its error is read from the
            // connection.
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
        *busy = is_busy(error);
        *reason = reason_of(error);
        return false;
    }
}

// Every answer in the order written, or only those of one activity when one is given. The result
// is empty when no reader is open or the query fails.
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

// Each activity name appears once, sorted, taken from the daily table rather than from every
// answer. After a reset the table is empty, so the list is empty too.
std::vector<QString> SqliteProgressStore::activities() {
    std::vector<QString> out;
    if (reader_.isEmpty()) return out;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    if (!q.exec(QStringLiteral("SELECT DISTINCT activity FROM daily ORDER BY activity"))) return out;
    while (q.next()) out.push_back(q.value(0).toString());
    return out;
}

// Always gives exactly days entries, from first_day to last_day, with zeros wherever the table has
// nothing. For days = 30, first_day is 29 days before last_day at index 0, and last_day is index
// 29. Rows with an unreadable day or outside the range are skipped.
std::vector<DayTotal> SqliteProgressStore::daily_totals(const QString& activity, QDate last_day, int days) {
    std::vector<DayTotal> out;
    const QDate first_day = last_day.addDays(1 - days);
    for (int i = 0; i < days; ++i) out.push_back(DayTotal{first_day.addDays(i), 0, 0});
    if (reader_.isEmpty()) return out;
    // From the daily totals, kept as the answers were written (days in local time).
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    // Without an activity, the sum adds the activities of each day together. Days compare as ISO
    // text, which sorts like the dates themselves.
    QString sql = QStringLiteral("SELECT day, SUM(answers), SUM(correct) FROM daily WHERE day >= ? AND day <= ?");
    if (!activity.isEmpty()) sql += QStringLiteral(" AND activity = ?");
    q.prepare(sql + QStringLiteral(" GROUP BY day"));
    q.addBindValue(first_day.toString(Qt::ISODate));
    q.addBindValue(last_day.toString(Qt::ISODate));
    if (!activity.isEmpty()) q.addBindValue(activity);
    if (!q.exec()) return out;
    while (q.next()) {
        const QDate day = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        const qint64 index = first_day.daysTo(day);
        if (!day.isValid() || index < 0 || index >= days) continue;
        out[std::size_t(index)].answers = q.value(1).toInt();
        out[std::size_t(index)].correct = q.value(2).toInt();
    }
    return out;
}

// Flushes first, so answers still queued are in the file. The whole text is built in memory and
// then handed to write_file_atomically.
bool SqliteProgressStore::export_csv(const QString& file, QString* error) {
    flush();
    QByteArray text = QByteArray::fromStdString(csv_header()) + "\n";
    for (const AnswerRecord& r : answers()) text += QByteArray::fromStdString(csv_line(r)) + "\n";
    return write_file_atomically(file, text, error);
}

// Flushes first, so no answer given before the reset is written after it. The note book is emptied
// even when no reader is open.
bool SqliteProgressStore::reset(QString* error) {
    flush();
    notes_.clear();
    if (reader_.isEmpty()) return true;
    QSqlQuery q(QSqlDatabase::database(reader_, false));
    if (!q.exec(QStringLiteral("DELETE FROM answers")) || !q.exec(QStringLiteral("DELETE FROM daily"))) {
        if (error) *error = reason_of(q.lastError());
        return false;
    }
    return true;
}

}  // namespace cn::platform
