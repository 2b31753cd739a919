// SPDX-License-Identifier: GPL-3.0-or-later
// The answer history in a real SQLite file: a damaged file, an older layout, a
// file of another program, a link, a full disk and a file held by another program.
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "core/notation_style.h"
#include "core/weak_notes.h"
#include "lessons/sight_read.h"
#include "lessons/sr_drill.h"
#include "platform/midi_input.h"
#include "platform/progress_store.h"
#include "platform/window_helpers.h"
#include "progress/progress_window.h"
#include "progress/sqlite_progress_store.h"
#include "settings/setup_dialog.h"
#include "shell/main_window.h"
#include "state/program_state.h"
#include "progress_test_support.h"
#include "ui_test_support.h"

using namespace cn;
using platform::ProgressStore;
using platform::SqliteProgressStore;

namespace {

// A connection of the test's own to a history file, closed on leaving.
class RawFile {
public:
    // Each instance gets its own connection name from the static counter. QSqlDatabase keys
    // connections by name, and adding a name already in use replaces that connection. Whether the
    // file opened is not checked here; a later exec or value simply fails.
    explicit RawFile(const QString& path) : name_(QStringLiteral("test-raw-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    // No handle from the constructor is still alive here, so the connection is closed before it is
    // removed.
    ~RawFile() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        return q.exec(sql);
    }
    // Returns the first column of the first row, or an invalid QVariant when the statement fails
    // or gives no row. toInt() turns that invalid value into 0.
    QVariant value(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }

private:
    QString name_;
    static inline int count_ = 0;
};

// Returns an empty array when the file cannot be opened, which is what tests compare files byte
// for byte with.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


}  // namespace

// Each test builds a real SQLite history under the fixture's home folder and checks what the store
// does with it. notices collects the messages shown, and init hands it to start_progress_test.
class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init() { start_progress_test(notices); }
    void cleanup() { end_progress_test(); }

    void damaged_file_is_moved_aside_and_a_new_history_started() {
        test::UiFixture fx;
        const QString path = fx.home_file("progress.sqlite");
        // The 8192 random bytes come from a fixed seed of 42, so the damaged file is the same on
        // every run.
        QByteArray junk(8192, '\0');
        QRandomGenerator random(42);
        for (char& c : junk) c = char(random.bounded(256));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        {
            SqliteProgressStore store(path);
            // Lets any notice that is sent through the event loop arrive before the notices are
            // counted.
            QCoreApplication::processEvents();
            QVERIFY(store.started_afresh());
            QVERIFY(store.recording());
            QCOMPARE(notices.size(), 1);
            QVERIFY(notices[0].contains("progress.sqlite.damaged"));
            store.record(note_answer("Treble", 44, true));
            store.flush();
            QCOMPARE(int(store.answers().size()), 1);
        }
        QFile aside(path + ".damaged");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The damaged file is kept byte for byte under the ".damaged" name.
        QCOMPARE(aside.readAll(), junk);
        // The new history opens quietly next time, with its answer.
        SqliteProgressStore again(path);
        QCoreApplication::processEvents();
        QVERIFY(!again.started_afresh());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(int(again.answers().size()), 1);
        QCOMPARE(again.notes().stats(false, 44).correct, 1);
    }

    void older_layout_is_migrated_and_a_newer_one_left_alone() {
        test::UiFixture fx;
        const QString path = fx.home_file("progress.sqlite");
        {
            RawFile f(path);
            // The old layout's answers table has no kind, key or level columns, and user_version 1
            // below marks it as old.
            QVERIFY(f.exec("CREATE TABLE answers (id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,"
                           " activity TEXT NOT NULL, clef TEXT NOT NULL DEFAULT '', asked TEXT NOT NULL DEFAULT '',"
                           " answered TEXT NOT NULL DEFAULT '', correct INTEGER NOT NULL,"
                           " response_ms INTEGER NOT NULL DEFAULT 0)"));
            QVERIFY(f.exec("INSERT INTO answers (time_ms, activity, clef, asked, answered, correct, response_ms)"
                           " VALUES (1765000000000, 'Sight Reading', 'Bass', 'G', 'A', 0, 2100),"
                           " (1765000001000, 'Sight Reading Drill', 'Treble', 'E', 'E', 1, 900),"
                           " (1765000002000, 'Intervals', '', 'Perfect 5th', 'Perfect 4th', 0, 3000)"));
            QVERIFY(f.exec("PRAGMA user_version = 1"));
        }
        {
            SqliteProgressStore store(path);
            QCoreApplication::processEvents();
            QVERIFY(store.recording());
            QVERIFY(!store.started_afresh());
            const std::vector<AnswerRecord> rows = store.answers();
            QCOMPARE(int(rows.size()), 3);
            // After migration, rows from sight reading activities get kind "note" and other rows
            // get an empty kind. Key and level are -1 on every migrated row.
            const char* kinds[] = {"note", "note", ""};
            for (std::size_t i = 0; i < 3; ++i) {
                QCOMPARE(QString::fromStdString(rows[i].kind), QString(kinds[i]));
                QCOMPARE(rows[i].key, -1);
                QCOMPARE(rows[i].level, -1);
            }
            QCOMPARE(rows[0].response_ms, 2100);
            QCOMPARE(QString::fromStdString(rows[2].answered), QString("Perfect 4th"));
            store.record(note_answer("Bass", 20, false));
            store.flush();
            QCOMPARE(int(store.answers().size()), 4);
        }
        {
            RawFile f(path);
            // Migration stamps the current schema version and leaves the file in WAL journal mode.
            QCOMPARE(f.value("PRAGMA user_version").toInt(), SqliteProgressStore::schema_version);
            QCOMPARE(f.value("PRAGMA journal_mode").toString(), QString("wal"));
            // Sets user_version to 9 so the file reads as written by a newer program.
            QVERIFY(f.exec("PRAGMA user_version = 9"));
        }
        QVERIFY(notices.isEmpty());
        // Takes a snapshot of the bytes, so the file can be shown unchanged even after record and
        // flush are called on it.
        const QByteArray newer = bytes_of(path);
        // A file from a newer program is neither changed nor written to.
        {
            SqliteProgressStore store(path);
            QCoreApplication::processEvents();
            QVERIFY(!store.recording());
            QCOMPARE(notices.size(), 1);
            store.record(note_answer("Bass", 20, false));
            store.flush();
        }
        QCOMPARE(bytes_of(path), newer);
        QVERIFY2(notices[0].contains("newer"), qPrintable(notices[0]));
        RawFile f(path);
        QCOMPARE(f.value("PRAGMA user_version").toInt(), 9);
        QCOMPARE(f.value("SELECT COUNT(*) FROM answers").toInt(), 4);
    }

    void another_programs_file_is_left_byte_for_byte_and_a_history_kept_beside_it() {
        struct Case {
            const char* name;
            const char* setup;
        };
        // The two cases make the file foreign in two ways: by an application id of its own, or by
        // tables of its own under a user_version.
        const Case cases[] = {
            {"with its own application id", "PRAGMA application_id = 1234"},
            {"without an id, with tables of its own", "PRAGMA user_version = 2"},
        };
        for (const Case& c : cases) {
            qInfo() << "case" << c.name;
            test::UiFixture fx;
            notices.clear();
            const QString path = fx.home_file("progress.sqlite");
            {
                RawFile f(path);
                QVERIFY(f.exec("CREATE TABLE recipes (id INTEGER PRIMARY KEY, name TEXT)"));
                QVERIFY(f.exec("CREATE TABLE answers (question TEXT)"));
                QVERIFY(f.exec("INSERT INTO recipes (name) VALUES ('bread')"));
                QVERIFY(f.exec(c.setup));
            }
            const QByteArray theirs = bytes_of(path);
            // The second run reopens the beside file progress-2.sqlite. Its answer count rises to
            // 2 and it adds no new notice.
            for (int run = 0; run < 2; ++run) {
                SqliteProgressStore store(path);
                QCoreApplication::processEvents();
                QVERIFY(store.recording());
                QCOMPARE(store.path(), fx.home_file("progress-2.sqlite"));
                store.record(note_answer("Treble", 40, true));
                store.flush();
                QCOMPARE(int(store.answers().size()), run + 1);
            }
            QCOMPARE(bytes_of(path), theirs);
            // No journal, WAL or shared-memory file is left beside the foreign file.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) QVERIFY(!QFileInfo::exists(path + suffix));
            // Said once, when the new history was made.
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices[0].contains("\"progress.sqlite\"") && notices[0].contains("progress-2.sqlite") &&
                         notices[0].contains("left as it is"),
                     qPrintable(notices[0]));
        }
    }

    void a_history_that_is_a_link_is_refused_without_writing_beside_its_target() {
        test::UiFixture fx;
        const QString outside = fx.home_file("elsewhere/history.sqlite");
        QDir().mkpath(fx.home_file("elsewhere"));
        {
            // A real history is first made in another folder, and progress.sqlite is then made a
            // symbolic link to it.
            SqliteProgressStore theirs(outside);
            theirs.record(note_answer("Bass", 20, true));
            theirs.flush();
        }
        const QByteArray before = bytes_of(outside);
        const QStringList listing = QDir(fx.home_file("elsewhere")).entryList(QDir::Files);
        const QString path = fx.home_file("progress.sqlite");
        QVERIFY(QFile::link(outside, path));
        {
            SqliteProgressStore store(path);
            QCoreApplication::processEvents();
            QVERIFY(store.recording());
            store.record(note_answer("Treble", 40, true));
            store.flush();
            QCOMPARE(int(store.answers().size()), 1);
        }
        QCOMPARE(bytes_of(outside), before);
        QCOMPARE(QDir(fx.home_file("elsewhere")).entryList(QDir::Files), listing);
        // The link itself was moved to the ".damaged" name and still points to the same target;
        // the file it points to was not followed or changed.
        QCOMPARE(QFileInfo(path + ".damaged").symLinkTarget(), outside);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains("it is a link"), qPrintable(notices[0]));
    }

    void recording_resumes_by_itself_once_a_full_disk_has_room_again() {
        test::UiFixture fx;
        const QString disk = fx.home_file("disk");
        // A 512k tmpfs gives a disk that can really fill up. Mounting one needs root, so without
        // it the test is skipped.
        if (!test::mount_tmpfs(disk, "512k")) QSKIP("a tmpfs cannot be mounted here (needs root); the resume is not tested");
        // Detaches the mount on every way out of the test, including a failed check that returns
        // early.
        struct Unmount {
            QString folder;
            ~Unmount() { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); }
        } unmount{disk};
        const QString path = disk + "/progress.sqlite";
        SqliteProgressStore store(path, 300, 200);
        for (int i = 0; i < 5; ++i) store.record(note_answer("Treble", 40, true));
        store.flush();
        QCOMPARE(int(store.answers().size()), 5);

        // Full: the answers wait in memory; one message says why.
        QFile filler(disk + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until one falls short, then single bytes until none fit, so no
        // free byte is left on the disk.
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
        filler.close();
        int given = 5;
        // Records answers until the store stops recording, at most 200, flushing after every
        // eighth one. given counts every answer handed to the store.
        for (int i = 0; i < 200 && store.recording(); ++i, ++given) {
            store.record(note_answer("Bass", 20 + i % 10, i % 2 == 0));
            if (i % 8 == 7) store.flush();
        }
        QVERIFY(!store.recording());
        QCoreApplication::processEvents();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains("the disk is full") && notices[0].contains("kept"), qPrintable(notices[0]));
        // These answers are given while the store is not recording, and they still count toward
        // given.
        for (int i = 0; i < 10; ++i, ++given) store.record(note_answer("Bass", 30, true));

        // Room again: recording resumes on its own and every answer is kept.
        QVERIFY(QFile::remove(disk + "/filler"));
        // Waits up to 10 seconds for the store to notice the freed space without being asked.
        QTRY_VERIFY_WITH_TIMEOUT(store.recording(), 10000);
        for (int i = 0; i < 10; ++i, ++given) store.record(note_answer("Treble", 44, false));
        store.flush();
        // Every answer given is now in the history, including those held while the disk was full.
        QCOMPARE(int(store.answers().size()), given);
        QTRY_COMPARE(notices.size(), 2);
        QVERIFY2(notices[1].contains("resumed"), qPrintable(notices[1]));
    }

    void history_held_by_another_program_pauses_recording_once() {
        test::UiFixture fx;
        platform::set_practise_weak_notes(false);
        const QString path = fx.home_file("progress.sqlite");
        platform::set_progress_store(std::make_unique<SqliteProgressStore>(path, 300));
        RawFile other(path);
        // BEGIN IMMEDIATE takes the write lock on the file and holds it until the ROLLBACK below.
        QVERIFY(other.exec("BEGIN IMMEDIATE"));

        SightReadWindow w("Bass ");
        w.open_in_main_window();
        for (int i = 0; i < 3; ++i) {
            w.answer(letter_of(w.note()));
            platform::progress_store().flush();
        }
        QCoreApplication::processEvents();
        // The lesson went on; one message said why nothing is recorded.
        QCOMPARE(w.note_position(), 4);
        QVERIFY(!platform::progress_store().recording());
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0].contains("another copy"));
        QCOMPARE(other.value("SELECT COUNT(*) FROM answers").toInt(), 0);
        // Once the other program lets go, the answers held meanwhile are written.
        QVERIFY(other.exec("ROLLBACK"));
        // After ROLLBACK the lock is released, and the three held answers are written without any
        // further call.
        QTRY_COMPARE_WITH_TIMEOUT(other.value("SELECT COUNT(*) FROM answers").toInt(), 3, 10000);
    }

private:
    QStringList notices;
};

QTEST_MAIN(ProgressTest)
#include "test_progress_history_file.moc"
