// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost, nothing hung: saves on a full disk, settings that cannot be read,
// damaged copies, stale temporary files, control characters in texts, a second
// launch, misbehaving connections, damaged sound files, help links, the PDF file
// dialog and a logout during a lesson.
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/session_record.h"
#include "core/settings.h"
#include "lessons/sight_read.h"
#include "platform/exit_signals.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/media_device.h"
#include "platform/printer.h"
#include "platform/progress_store.h"
#include "platform/single_instance.h"
#include "printing/printing.h"
#include "settings/settings_store.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "sound/midi_files.h"
#include "sound/playback.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// Names the case of a table that was being checked when a check of it failed.
class CaseTrace {
public:
    // Formats any argument QString::arg accepts, so the same macro takes a loop index or a case
    // name; e.g. TRACE_CASE(3) stores "3".
    template <typename T>
    explicit CaseTrace(const T& name) : name_(QString("%1").arg(name)) {}
    // QVERIFY and QCOMPARE return from the test function on failure, so this destructor still runs
    // as the case's scope ends and names the failing case in the log. Passing cases print nothing.
    ~CaseTrace() {
        if (QTest::currentTestFailed()) qWarning("  in the case: %s", qPrintable(name_));
    }

private:
    QString name_;
};
// The variable name is fixed, so only one TRACE_CASE fits in a scope; each loop body holds its
// own.
#define TRACE_CASE(name) const CaseTrace case_trace_(name)

// File calls that fail the way a full or failing drive does.
class FaultyCalls : public platform::FileSystemCalls {
public:
    // With Fault::none every call is passed to the base class unchanged, so the same setup line
    // can serve cases that need no fault.
    enum class Fault { none, write_full, write_full_midway, fsync_fails, rename_fails, read_fails };
    explicit FaultyCalls(Fault f) : fault_(f) {}
    // The comma expression sets errno and then yields -1, as a failing read(2) reports EIO.
    ssize_t read(int fd, void* data, size_t size) override {
        if (fault_ == Fault::read_fails) return errno = EIO, -1;
        return FileSystemCalls::read(fd, data, size);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (fault_ == Fault::write_full) return errno = ENOSPC, -1;
        // Lets the first 100 bytes through, counted over all calls of this object, then fails. A
        // call that crosses the limit is shortened: a first write of 150 bytes is cut to 100 and
        // sets written_ to 100, and the next write gets ENOSPC.
        if (fault_ == Fault::write_full_midway) {
            if (written_ >= 100) return errno = ENOSPC, -1;
            size = std::min<size_t>(size, 100 - written_);
            written_ += size;
        }
        return FileSystemCalls::write(fd, data, size);
    }
    // Only the sync fails; the bytes written before it reach the temporary file, so the save must
    // notice the failure at this step.
    int fsync(int fd) override {
        if (fault_ == Fault::fsync_fails) return errno = EIO, -1;
        return FileSystemCalls::fsync(fd);
    }
    // Every rename fails with EACCES, the step that would replace the old file with the new one.
    int rename(const char* from, const char* to) override {
        if (fault_ == Fault::rename_fails) return errno = EACCES, -1;
        return FileSystemCalls::rename(from, to);
    }

private:
    Fault fault_;
    // Counts the bytes let through under write_full_midway. Each case makes a fresh object, so the
    // count starts at zero.
    size_t written_ = 0;
};

// Mounts a small tmpfs on the folder, in a mount namespace of this thread's own
// (so nothing outside the test sees it), and fills it up. False where the test
// may not mount (not root, no namespaces): the injected fault is used then.
bool mount_full_disk(const QString& folder) {
    // Static, so the namespace is made only once per process and later calls reuse the result. The
    // recursive private remount of "/" keeps the tmpfs mounts below from showing outside this
    // namespace.
    static bool own_namespace = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!own_namespace) return false;
    QDir().mkpath(folder);
    // 64 KB is small enough to fill quickly. Mode 700 keeps the folder to the test's user.
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=700") == 0;
}

// Writes 4096-byte blocks until one no longer fits, then single bytes until none fit, so not one
// free byte is left. Unbuffered makes each write reach the file system, so its return value shows
// the real result.
void fill_up(const QString& folder) {
    QFile filler(folder + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
}

// Temporary files of a save left in a folder.
QStringList leftovers(const QString& folder) {
    // Matches "cnwin.set." or "cnwin.ss." followed by exactly six letters or digits:
    // "cnwin.set.Ab12Cd" counts, "cnwin.set.damaged-…" does not. Hidden files are listed as well.
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (QRegularExpression("^cnwin\\.(set|ss)\\.[A-Za-z0-9]{6}$").match(name).hasMatch()) found << name;
    return found;
}

// Truncates an existing file; the result of write is not checked.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings record with scores that must never be lost.
AppSettings scored_settings() {
    // Sets several fields, so a byte or field comparison against a default AppSettings or a
    // rewritten file shows whether they survived.
    AppSettings s;
    s.show_music_entry_screen = flag_false;
    s.hall_of_fame[fame_piano][0] = {"Sweden", 950};
    s.hall_of_fame[fame_note_treble][3] = {"Japan", 420};
    s.drill_best_treble = 17;
    return s;
}

// Started with the settings on file as they are (no music entry screen in them).
std::unique_ptr<MainWindow> started_main_window() {
    // Runs the fixture's start sequence on a fresh window. The caller owns the window and closes
    // it when the unique_ptr goes out of scope.
    auto w = std::make_unique<MainWindow>();
    test::start_main_window(*w);
    return w;
}

}  // namespace

// Records the links handed to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in order; tests clear it before each link.
    QList<QUrl> opened;
public slots:
    // Must stay a slot taking a QUrl, because QDesktopServices::setUrlHandler calls it by the name
    // "open".
    void open(const QUrl& url) { opened << url; }
};

class ReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each one starts from the same program state.
    void init() {
        test::reset_program_state(3);
    }
    // Runs even after a failed check has returned early, so an injected fault never outlives its
    // test.
    void cleanup() { platform::set_file_system_calls(nullptr); }

    // Tries each fault against both files, ten combinations in all. Each save must return false
    // and show exactly one box naming the reason and the file. Both old files must keep their
    // bytes, and no temporary file may be left in the folder.
    void a_save_that_fails_keeps_the_old_file_and_says_why() {
        using Fault = FaultyCalls::Fault;
        struct Case {
            const char* name;
            Fault fault;     // Fault::none: a real full tmpfs
            const char* reason;
        };
        const Case cases[] = {
            {"full tmpfs", Fault::none, "No space left on device"},
            {"no space at the first write", Fault::write_full, "No space left on device"},
            {"no space half-way", Fault::write_full_midway, "No space left on device"},
            {"sync fails", Fault::fsync_fails, "Input/output error"},
            {"rename fails", Fault::rename_fails, "Permission denied"},
        };
        for (const Case& c : cases) {
            for (const bool settings_file : {true, false}) {
                const QString what = QString("%1, %2").arg(c.name, settings_file ? "cnwin.set" : "cnwin.ss");
                TRACE_CASE(what);
                test::UiFixture fx;
                const QString folder = fx.home.path() + "/disk";
                bool mounted = false;
                // Only the full tmpfs case needs a mount. Where mounting is refused, continue
                // skips both file variants of that case.
                if (c.fault == Fault::none) {
                    mounted = mount_full_disk(folder);
                    qInfo("full disk: %s", mounted ? "a 64 KB tmpfs filled up" : "cannot mount here; injected fault only");
                    if (!mounted) continue;
                }
                QDir().mkpath(folder);
                // Points the program's files into the folder, so settings_file_path(),
                // session_file_path() and leftovers(folder) all look at the same place.
                qputenv("CLAVENOTE_HOME", folder.toLocal8Bit());
                const QByteArray old_settings = QByteArray::fromStdString(format_settings(scored_settings()));
                const QByteArray old_sessions = QByteArray::fromStdString(
                    format_session_file(make_session_record({4, 3, 2, 1}, "09:00", "09:30", 30, "12-12-2026"), {}));
                write_bytes(settings_file_path(), old_settings);
                write_bytes(session_file_path(), old_sessions);
                // The old files are written before the disk is filled, so they exist whole. Only
                // the save that follows meets the full disk or the injected fault.
                if (mounted) fill_up(folder);
                else platform::set_file_system_calls(std::make_unique<FaultyCalls>(c.fault));

                // The new contents differ from the old ones, so a file overwritten even partly
                // would fail the byte comparisons below.
                app_settings() = AppSettings();  // what a run without the old scores would write
                session().counters = {9, 9, 9, 9};
                const bool saved = settings_file ? save_settings() : save_session_record();
                // The fault is removed right after the save, so only the save itself met it.
                platform::set_file_system_calls(nullptr);

                QVERIFY2(!saved, qPrintable(what));
                QCOMPARE(fx.boxes.size(), size_t(1));
                QVERIFY2(fx.boxes[0].text.contains(c.reason), qPrintable(fx.boxes[0].text));
                QVERIFY(fx.boxes[0].text.contains(settings_file ? settings_file_path() : session_file_path()));
                // Both files are compared in every case: a failing save of one file must not touch
                // the other.
                QCOMPARE(bytes_of(settings_file_path()), old_settings);
                QCOMPARE(bytes_of(session_file_path()), old_sessions);
                QCOMPARE(leftovers(folder), QStringList());
                // MNT_DETACH unmounts even if something still holds the folder, so the next case
                // can mount a fresh tmpfs.
                if (mounted) QVERIFY(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0);
            }
        }
    }

    // Each case makes the settings path something a plain read would block on, read without end,
    // find too large, or fail to read. load_settings must show one box, keep default settings, and
    // later refuse to save over the path.
    void settings_that_cannot_be_read_are_left_alone() {
        // The start neither hangs nor grows without bound, the user is told, and the
        // file is still there, unchanged, after the exit's save.
        struct Case {
            const char* name;
            void (*make)(const QString& path);
            FaultyCalls::Fault fault;
        };
        const Case cases[] = {
            {"a FIFO", [](const QString& p) { QVERIFY(::mkfifo(QFile::encodeName(p).constData(), 0600) == 0); },
             FaultyCalls::Fault::none},
            {"a link to /dev/zero", [](const QString& p) { QVERIFY(QFile::link("/dev/zero", p)); },
             FaultyCalls::Fault::none},
            {"larger than any settings file", [](const QString& p) {
                 QFile f(p);
                 QVERIFY(f.open(QIODevice::WriteOnly));
                 // Exactly one byte over the limit. resize makes a sparse file, so the test does
                 // not write that much data.
                 QVERIFY(f.resize(platform::settings_file_limit + 1));
             }, FaultyCalls::Fault::none},
            {"a read error", [](const QString& p) { write_bytes(p, QByteArray::fromStdString(format_settings(scored_settings()))); },
             FaultyCalls::Fault::read_fails},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            test::UiFixture fx;
            const QString path = settings_file_path();
            c.make(path);
            // lstat rather than stat records the link itself, not /dev/zero. Comparing mode and
            // inode later shows the path was not replaced by a new file.
            struct stat before {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &before) == 0);
            // Only a regular file's bytes are compared. Reading the FIFO would block, and
            // /dev/zero never ends.
            const QByteArray old_bytes = S_ISREG(before.st_mode) ? bytes_of(path) : QByteArray();
            platform::set_file_system_calls(std::make_unique<FaultyCalls>(c.fault));
            load_settings();
            platform::set_file_system_calls(nullptr);
            QCOMPARE(fx.boxes.size(), size_t(1));
            QVERIFY2(fx.boxes[0].text.contains("could not be read"), qPrintable(fx.boxes[0].text));
            QVERIFY(app_settings() == AppSettings());

            // Gives the save something new to write; it must still be refused, since the file on
            // disk was never read.
            app_settings().user_level = 3;
            QVERIFY(!save_settings());
            struct stat after {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &after) == 0);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
            if (S_ISREG(before.st_mode)) QCOMPARE(bytes_of(path), old_bytes);
        }
    }

    // Seven damaged files are loaded one second apart, and each load keeps a stamped copy whose
    // name ends in the clock time. made.mid(2) drops the two oldest names, so only the five newest
    // copies may remain; name order is also time order.
    void damaged_settings_keep_five_stamped_copies() {
        test::UiFixture fx;
        const QDir home(fx.home.path());
        const QByteArray damaged = " 3  2 garbage";
        QStringList made;
        for (int i = 0; i < 7; ++i) {
            TRACE_CASE(i);
            write_bytes(settings_file_path(), damaged + QByteArray::number(i));
            // 10 × 3600 s is 10:00:00, plus i seconds, which gives the "10000i" ending expected in
            // the copy's name.
            fx.clock->set(10 * 3600.0 + i);
            load_settings();
            // Appending one digit builds the name, which holds only while i stays below 10.
            made << QString("cnwin.set.damaged-20261213-10000%1").arg(i);
            // back() is the box of this load, so every load must name its own copy.
            QVERIFY(fx.boxes.back().text.contains(home.filePath(made.back())));
            QCOMPARE(bytes_of(home.filePath(made.back())), damaged + QByteArray::number(i));
        }
        QCOMPARE(home.entryList({"cnwin.set.damaged*"}, QDir::Files, QDir::Name), made.mid(2));

        // The same second twice: the second copy gets a name of its own.
        write_bytes(settings_file_path(), damaged + "again");
        load_settings();
        QVERIFY(QFile::exists(home.filePath("cnwin.set.damaged-20261213-100006-2")));
    }

    // Every write fails, so no copy of the damaged file can be made. The box must say so with the
    // reason. The readable part is still used, and the later save is refused, so the only record
    // of the damaged bytes is not replaced.
    void a_damaged_file_that_cannot_be_copied_is_not_overwritten() {
        test::UiFixture fx;
        const QByteArray damaged = " 3  2 garbage";
        write_bytes(settings_file_path(), damaged);
        platform::set_file_system_calls(std::make_unique<FaultyCalls>(FaultyCalls::Fault::write_full));
        load_settings();
        platform::set_file_system_calls(nullptr);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY2(fx.boxes[0].text.contains("No copy of the damaged file could be made: No space left on device"),
                 qPrintable(fx.boxes[0].text));
        QCOMPARE(app_settings().note_type, 3);  // what could be read is used
        QVERIFY(!save_settings());
        QCOMPARE(bytes_of(settings_file_path()), damaged);
        // The pattern covers both stamped copies and temporary files, so neither may remain after
        // the failed attempts.
        QCOMPARE(QDir(fx.home.path()).entryList({"cnwin.set.*"}, QDir::Files), QStringList());
    }

    // Writes names with a six-character suffix after files the program writes, including stamped
    // copies and files in midi_tmp, next to names that only look similar. Starting the window must
    // remove exactly the first group.
    void the_start_removes_stale_temporary_files_of_ours_only() {
        test::UiFixture fx;
        const QDir home(fx.home.path());
        QDir().mkpath(home.filePath("midi_tmp"));
        write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
        write_bytes(home.filePath("outside.txt"), "mine");
        struct Case {
            const char* name;
            bool removed;
        };
        const Case cases[] = {
            {"cnwin.set.Ab12Cd", true},
            {"cnwin.ss.x9Y8z7", true},
            {"cnwin.set.damaged-20261213-100000.Qw3rT5", true},
            {"midi_tmp/midtmp39.mid.Zz9Zz9", true},
            {"cnwin.set.damaged-20261213-100000", false},  // a kept copy
            {"cnwin.set.notes", false},                    // not six characters
            {"cnwin.set.my-log", false},
            {"notes.txt.Ab12Cd", false},                   // not a file the program writes
        };
        for (const Case& c : cases) write_bytes(home.filePath(c.name), "left behind");
        // A link named like a temporary file that points outside. It is not in the table, so only
        // its target is checked: removing the link must leave outside.txt as it was.
        QVERIFY(QFile::link(home.filePath("outside.txt"), home.filePath("cnwin.ss.Lk1Lk1")));
        auto w = started_main_window();
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            QCOMPARE(QFile::exists(home.filePath(c.name)), !c.removed);
        }
        QCOMPARE(bytes_of(home.filePath("outside.txt")), QByteArray("mine"));
    }

    // Control characters must be removed whether they are pasted or set with setText, and when OK
    // stores the text. The stored text must also survive a save and reload without the file being
    // seen as damaged.
    void a_pasted_ctrl_z_in_the_print_text_loses_nothing() {
        test::UiFixture fx;
        app_settings() = scored_settings();
        {
            // The window lives only in this block, so it is destroyed before the stored settings
            // are checked.
            PrintSetWindow w;
            w.text_box()->clear();
            const QString pasted = QString("Lesson") + QChar(0x1A) + " one" + QChar(0x01);
            QGuiApplication::clipboard()->setText(pasted);
            // Where the clipboard does not keep the text, it is inserted instead.
            if (QGuiApplication::clipboard()->text() == pasted) w.text_box()->paste();
            else w.text_box()->insert(pasted);  // the same path where there is no clipboard
            QCOMPARE(w.text_box()->text(), QString("Lesson one"));
            w.text_box()->setText(QString("Set") + QChar(0x1A));
            QCOMPARE(w.text_box()->text(), QString("Set"));
            w.text_box()->setText(pasted);
            w.ok_button()->click();
        }
        QCOMPARE(app_settings().print_text, std::string("Lesson one"));
        QVERIFY(save_settings());
        app_settings() = AppSettings();
        load_settings();
        QVERIFY(fx.boxes.empty());  // nothing damaged
        AppSettings expected = scored_settings();
        expected.print_text = "Lesson one";
        QVERIFY(app_settings() == expected);
    }

    // With an application-modal question open, a request from a second launch must bring the
    // window back, even from minimized, without answering the question. Yes is the default button
    // here, so any reaction that accepted the default would be seen.
    void come_forward_raises_and_never_answers_a_question() {
        struct Case {
            const char* name;
            bool minimized;
        };
        for (const Case& c : {Case{"on screen", false}, Case{"minimized", true}}) {
            TRACE_CASE(c.name);
            test::UiFixture fx;
            write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
            auto w = started_main_window();
            platform::SingleInstance running(fx.home_file("test.sock"));
            QVERIFY(running.become_the_running_copy());
            QObject::connect(&running, &platform::SingleInstance::come_forward_requested, w.get(),
                             &MainWindow::come_forward);
            // Counts the signal itself, so QTRY_COMPARE can wait until the request has arrived
            // before the checks.
            QSignalSpy asked(&running, &platform::SingleInstance::come_forward_requested);

            QMessageBox question(QMessageBox::Critical, "Reset Hall of Fame", "Reset Hall of Fame?",
                                 QMessageBox::Yes | QMessageBox::No, w.get());
            question.setDefaultButton(QMessageBox::Yes);
            question.setWindowModality(Qt::ApplicationModal);
            question.show();
            question.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&question));
            if (c.minimized) w->showMinimized();

            platform::SingleInstance second(fx.home_file("test.sock"));
            QVERIFY(second.ask_running_copy_to_come_forward());
            QTRY_COMPARE(asked.count(), 1);
            // Gives queued reactions to the request time to run, so the checks see their effect.
            QTest::qWait(50);
            QVERIFY(question.isVisible());
            QCOMPARE(question.clickedButton(), nullptr);
            QVERIFY(!w->isMinimized());
            // Closes the box so the next case starts without it.
            question.reject();
        }
    }

    // Short limits make the idle and crowd behaviour testable quickly: a connection is dropped
    // after 100 ms without a line, and at most three are held.
    void the_single_instance_socket_holds_only_short_lines_and_few_connections() {
        test::UiFixture fx;
        platform::SingleInstance::Limits limits;
        limits.idle_ms = 100;
        limits.connections = 3;
        platform::SingleInstance running(fx.home_file("bounded.sock"), limits);
        QVERIFY(running.become_the_running_copy());
        QSignalSpy asked(&running, &platform::SingleInstance::come_forward_requested);

        struct Case {
            const char* name;
            QByteArray sent;
            int asked;
        };
        // Two lines count once, because the connection is closed after the first line. The 300
        // bytes without a line end and the 100-byte line must both be refused as too long. An
        // empty connection ends by the idle limit.
        const Case cases[] = {
            {"300 bytes without a line end", QByteArray(300, 'x'), 0},
            {"nothing at all", QByteArray(), 0},
            {"two lines", "come-forward\ncome-forward\n", 1},
            {"a long line", QByteArray(100, 'y') + "\n", 0},
            {"the request", "come-forward\n", 1},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            // The spy keeps its count across cases, so it is cleared for each one.
            asked.clear();
            QLocalSocket client;
            client.connectToServer(fx.home_file("bounded.sock"));
            QVERIFY(client.waitForConnected(1000));
            if (!c.sent.isEmpty()) client.write(c.sent);
            // The running copy closes every connection: after its line, or when it is
            // too long, or when it stays idle.
            QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 5000);
            QCOMPARE(asked.count(), c.asked);
        }

        // Only a few connections are held; the others are closed at once.
        std::vector<std::unique_ptr<QLocalSocket>> crowd;
        // Ten clients connect at once. With at most three held, at least seven must be closed;
        // QTRY_VERIFY retries for up to its default five seconds.
        for (int i = 0; i < 10; ++i) {
            crowd.push_back(std::make_unique<QLocalSocket>());
            crowd.back()->connectToServer(fx.home_file("bounded.sock"));
        }
        QTRY_VERIFY(std::count_if(crowd.begin(), crowd.end(), [](const auto& s) {
                        return s->state() == QLocalSocket::UnconnectedState;
                    }) >= 7);
        QVERIFY(running.open_connections() <= limits.connections);
        // The held connections send nothing, so the idle limit must close them too.
        QTRY_COMPARE_WITH_TIMEOUT(running.open_connections(), 0, 5000);
    }

    // A running copy may take over a socket file that nobody listens on, but must leave a user's
    // ordinary file of the same name alone and must not become the running copy then.
    void the_running_copy_takes_over_only_a_socket_left_behind() {
        struct Case {
            const char* name;
            bool socket_left;      // a copy that crashed left its socket file
            QByteArray user_file;  // or the user has a file of that name
            bool becomes;
        };
        const Case cases[] = {
            {"nothing there", false, {}, true},
            {"a socket left by a crashed copy", true, {}, true},
            {"a file of the user's", false, "my notes", false},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            test::UiFixture fx;
            const QString path = fx.home_file("running.sock");
            if (c.socket_left) {
                // Bound and closed without removing the file, as a crash leaves it.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                // The zero-initialised address and the size minus one keep a terminating null in
                // sun_path.
                std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
                QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                ::close(fd);
            }
            if (!c.user_file.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(c.user_file);
            }
            {
                platform::SingleInstance first(path);
                // Nothing is listening in any case, so neither a stale socket nor a user's file
                // counts as a running copy.
                QVERIFY(!first.another_copy_running());
                QCOMPARE(first.become_the_running_copy(), c.becomes);
                platform::SingleInstance second(path);
                // The second instance sees the first only when the first became the running copy.
                QCOMPARE(second.another_copy_running(), c.becomes);
                // The socket file must give neither group nor others read or write access.
                if (c.becomes) QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                                         QFile::ReadGroup | QFile::WriteGroup),
                                        QFileDevice::Permissions());
            }
            // The copy that ends takes its socket away, and never the user's file.
            if (c.user_file.isEmpty()) {
                // When the first instance went out of scope at the closing brace, its socket file
                // had to be removed.
                QVERIFY(!QFileInfo::exists(path));
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), c.user_file);
            }
        }
        // A path too long for a socket: no running copy, and no crash.
        test::UiFixture fx;
        // A name of 200 characters plus the home path is longer than sun_path (108 bytes on
        // Linux). All three calls must simply return false.
        platform::SingleInstance far(fx.home_file(QString(200, QLatin1Char('x'))));
        QVERIFY(!far.another_copy_running());
        QVERIFY(!far.become_the_running_copy());
        QVERIFY(!far.ask_running_copy_to_come_forward());
    }

    // A read-only user folder must be reported once, with the folder, the system's reason and a
    // warning that nothing will be saved. Later failing saves of progress, settings and sessions
    // must add no further box.
    void a_read_only_user_folder_is_told_once_with_its_true_reason() {
        test::UiFixture fx;
        const QString folder = fx.home.path() + "/read-only";
        if (!mount_full_disk(folder)) QSKIP("a tmpfs cannot be mounted here (needs root); not tested");
        // The tmpfs from mount_full_disk is left empty here and remounted read-only, so every
        // write in it fails with EROFS.
        QVERIFY(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        qputenv("CLAVENOTE_HOME", folder.toLocal8Bit());
        platform::set_progress_store(nullptr);
        {
            auto w = started_main_window();
            QCoreApplication::processEvents();
            QCOMPARE(fx.boxes.size(), size_t(1));
            const QString text = fx.boxes[0].text;
            QVERIFY2(text.contains(folder) && text.contains("Read-only file system") &&
                         text.contains("nothing will be saved in this run"),
                     qPrintable(text));
            // The first answer, then the saves at exit: nothing more is said.
            SightReadWindow lesson("Treble ");
            lesson.open_in_main_window();
            // The first letter of the note's name as an index, 'A' giving 0 up to 'G' giving 6, is
            // the right answer, so the answer makes progress to be saved.
            lesson.answer(lesson.note().name[0] - 'A');
            platform::progress_store().flush();
            QCoreApplication::processEvents();
            QVERIFY(!save_settings());
            QVERIFY(!save_session_record());
            QCoreApplication::processEvents();
            // Prints every box, so a wrong count shows what was said.
            for (const auto& b : fx.boxes) qInfo() << "box:" << b.text;
            QCOMPARE(fx.boxes.size(), size_t(1));
            lesson.hide();
        }
        platform::set_progress_store(nullptr);
        QVERIFY(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0);
    }

    // Links named like generated MIDI files point to a user's file. Both generators must refuse to
    // write through them, leave the target unchanged, and report it once for the folder.
    void generated_midi_files_are_never_written_through_links() {
        test::UiFixture fx;
        platform::make_midi_folder();
        const QString outside = fx.home_file("outside.txt");
        write_bytes(outside, "the user's own file");
        QVERIFY(QFile::link(outside, platform::midi_temp_folder() + "midtmp39.mid"));
        QVERIFY(QFile::link(outside, platform::midi_temp_folder() + "interval.mid"));
        QVERIFY(!generate_start_files());
        QVERIFY(!write_interval_file());
        QCOMPARE(bytes_of(outside), QByteArray("the user's own file"));
        // Told once, not at every file.
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY2(fx.boxes[0].text.contains("could not be written"), qPrintable(fx.boxes[0].text));
        QVERIFY(fx.boxes[0].text.contains(platform::midi_temp_folder()));
    }

    void damaged_sound_files_are_refused_and_never_waited_on() {
        test::UiFixture fx;
        platform::make_midi_folder();
        load_player_window();
        const QString folder = platform::midi_temp_folder();
        // 36 bytes: the slowest tempo, then the end of the track 2^28 ticks later (143 years).
        write_bytes(folder + "years.mid", QByteArray::fromHex("4D546864000000060000000100014D54726B0000000E00FF5103FFFFFFFFFFFF7FFF2F00"));
        // A WAV file with a sample rate of 1 Hz.
        QByteArray slow = QByteArray::fromHex("52494646") + QByteArray::fromHex("24040000") +
                          QByteArray::fromHex("57415645666D74201000000001000200010000000400000004001000") +
                          QByteArray::fromHex("6461746100040000") + QByteArray(1024, '\x10');
        write_bytes(folder + "slow.wav", slow);
        QVERIFY(::mkfifo(QFile::encodeName(folder + "fifo.mid").constData(), 0600) == 0);
        struct Case {
            const char* name;
            bool midi;
            const char* reason;
        };
        const Case cases[] = {
            {"years.mid", true, "longer than 15 minutes"},
            {"slow.wav", false, "sample rate of 1 Hz"},
            {"fifo.mid", true, "not a regular file"},
        };
        // For each file: the fake clock's waiting total must not grow, the device must report an
        // error, and one box must give the reason. Playing the same file again must add no box.
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            // Cleared per case, so the count of one refers to this file alone.
            fx.boxes.clear();
            const double before = fx.clock->total_waited();
            const QString name = QString("midi_tmp\\") + c.name;
            if (c.midi) play_midi_and_wait(name);
            else play_wave(name);
            // An unchanged total proves play_midi_and_wait returned without waiting on the fake
            // clock.
            QCOMPARE(fx.clock->total_waited(), before);
            QVERIFY((c.midi ? midi_device() : wave_device()).Error() != 0);
            QCOMPARE(fx.boxes.size(), size_t(1));
            QVERIFY2(fx.boxes[0].text.contains(c.reason), qPrintable(fx.boxes[0].text));
            // Once a run is enough.
            if (c.midi) play_midi_and_wait(name);
            else play_wave(name);
            QCOMPARE(fx.boxes.size(), size_t(1));
        }
    }

    void help_loads_only_its_own_files_and_passes_on_only_plain_links() {
        test::UiFixture fx;
        platform::HelpViewer viewer(platform::HelpViewer::Book::contents);
        QTextBrowser* page = viewer.browser();
        // Kept to show that no clicked link moves the help page away from where it started.
        const QUrl start = page->source();
        struct Resource {
            const char* name;
            bool loaded;
        };
        // Only a file of the help itself may load. Paths that climb out of the folder, mixed with
        // ".." inside it, or an absolute file URL must all give empty data.
        for (const Resource& r : {Resource{"index.html", true}, Resource{"../../../../../../etc/hostname", false},
                                  Resource{"file:///etc/hostname", false}, Resource{"../help/../../README.md", false}}) {
            TRACE_CASE(r.name);
            // Images and style sheets are both resources a page can ask for, so each is checked
            // for every name.
            for (int type : {QTextDocument::ImageResource, QTextDocument::StyleSheetResource}) {
                // Refused: empty, never invalid (that would send Qt to open the file itself).
                const QVariant v = page->loadResource(type, QUrl(r.name));
                QVERIFY(v.isValid());
                QCOMPARE(!v.toByteArray().isEmpty(), r.loaded);
            }
        }

        LinkCatcher desktop;
        // The four schemes are routed to the catcher, so nothing reaches a real browser or mail
        // program; the handlers are removed at the end of the test.
        for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, &desktop, "open");
        struct Link {
            const char* url;
            bool passed;
        };
        // Plain web and mailto links are passed on. A mailto with any query, and file and ftp
        // links, must not reach the catcher.
        for (const Link& l : {Link{"https://example.org/lessons", true}, Link{"http://example.org/", true},
                              Link{"mailto:teacher@example.org", true},
                              Link{"mailto:teacher@example.org?attach=/home/me/.ssh/id_rsa", false},
                              Link{"mailto:teacher@example.org?body=hello", false}, Link{"file:///etc/passwd", false},
                              Link{"ftp://example.org/", false}}) {
            TRACE_CASE(l.url);
            desktop.opened.clear();
            // Emitting the signal directly stands for a user clicking the link.
            emit page->anchorClicked(QUrl(l.url));
            QCOMPARE(desktop.opened.size(), l.passed ? 1 : 0);
            QCOMPARE(page->source(), start);
        }
        for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }

    // A name typed without ".pdf" must be checked as the file with ".pdf" added. So "Empty Staff"
    // must raise the overwrite question for the existing file, and answering No keeps the dialog
    // open. A new name must be accepted with ".pdf" added.
    void the_pdf_dialog_asks_about_the_file_it_will_really_write() {
        test::UiFixture fx;
        write_bytes(fx.home_file("Empty Staff.pdf"), "an earlier sheet");
        struct Case {
            const char* typed;
            bool asked;     // the overwrite question came (and is answered No)
            const char* chosen;  // the file the dialog gives, when it closes
        };
        const Case cases[] = {
            {"Empty Staff", true, nullptr},
            {"Empty Staff.pdf", true, nullptr},
            {"New Sheet", false, "New Sheet.pdf"},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.typed);
            QFileDialog dialog;
            platform::prepare_pdf_file_dialog(dialog, fx.home_file("Scale.pdf"));
            dialog.show();
            // Looks up the file name field of Qt's own widget-based dialog. The QVERIFY fails if
            // the field is not there.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(c.typed);
            QString asked;
            // If accept opens a modal question, this timer fires inside its event loop 50 ms
            // later, records its text and answers No.
            QTimer::singleShot(50, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(QMessageBox::No)->click();
                }
            });
            // DirectConnection runs accept now. When a question appears, this call returns only
            // after the timer has answered it.
            QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
            QTest::qWait(100);  // let the answering timer run when no question came
            QCOMPARE(!asked.isEmpty(), c.asked);
            if (c.asked) {
                QVERIFY2(asked.contains("Empty Staff.pdf already exists"), qPrintable(asked));
                QVERIFY(dialog.isVisible());
            } else {
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
                QCOMPARE(dialog.selectedFiles().value(0), fx.home_file(c.chosen));
            }
        }
        // None of the cases may have replaced the earlier sheet.
        QCOMPARE(bytes_of(fx.home_file("Empty Staff.pdf")), QByteArray("an earlier sheet"));
    }

    // Last: ending the program leaves the event loops of this process ended.
    // The settings and scores reach their file a moment after they change,
    // without an exit, in the bytes the exit writes; a burst of changes is
    // written once, and nothing is written while nothing changes.
    void settings_and_scores_are_kept_as_they_change() {
        test::UiFixture fx;
        write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
        // A 50 ms interval makes the delayed save quick to observe; the last line sets it to 3000
        // for whatever runs after this test.
        set_settings_save_interval(50);
        auto w = started_main_window();
        // Lets any save caused by the start finish before writes are counted.
        QTest::qWait(150);
        const int before = settings_writes();
        // 200 ms without changes must produce no write.
        QTest::qWait(200);
        QCOMPARE(settings_writes(), before);

        // Three changes in a row must be written together, in exactly one write.
        app_settings().user_level = 2;
        app_settings().drill_best_treble = 41;
        app_settings().hall_of_fame[fame_piano][0] = {"Norway", 990};
        QTRY_COMPARE_WITH_TIMEOUT(settings_writes(), before + 1, 2000);
        QTest::qWait(200);
        QCOMPARE(settings_writes(), before + 1);
        // The file must hold exactly what format_settings makes of the current settings, the same
        // bytes an exit writes.
        QCOMPARE(bytes_of(settings_file_path()), QByteArray::fromStdString(format_settings(app_settings())));
        SettingsReadReport report;
        const QByteArray set = bytes_of(settings_file_path());
        const AppSettings saved = parse_settings(std::string_view(set.constData(), set.size()), report);
        QCOMPARE(saved.user_level, 2);
        QCOMPARE(saved.drill_best_treble, 41);
        QCOMPARE(saved.hall_of_fame[fame_piano][0].score, 990);
        QCOMPARE(leftovers(fx.home.path()), QStringList());

        // A write that fails is told once; the old file stays.
        platform::set_file_system_calls(std::make_unique<FaultyCalls>(FaultyCalls::Fault::rename_fails));
        // Each change would start a write, but every rename fails. The counter must not grow, and
        // the two failures together must produce only one box.
        for (int level = 0; level < 2; ++level) {
            const int writes = settings_writes();
            app_settings().user_level = std::int16_t(level);
            QTest::qWait(200);
            QCOMPARE(settings_writes(), writes);
        }
        platform::set_file_system_calls(nullptr);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains(settings_file_path()));
        // set still holds the bytes of the last successful write, so the failed writes must have
        // left the file unchanged.
        QCOMPARE(bytes_of(settings_file_path()), set);
        set_settings_save_interval(3000);
    }

    void a_logout_during_a_lesson_saves_the_session() {
        test::UiFixture fx;
        write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
        auto w = started_main_window();
        platform::ExitSignals signals_;
        QVERIFY(signals_.installed());
        // The lambda calls end_on_signal when ExitSignals reports that an end was requested.
        QObject::connect(&signals_, &platform::ExitSignals::end_requested, [] { end_on_signal(); });

        auto* lesson = test::open_from_menu<SightReadWindow>(*w, "treble_sight_read");
        QVERIFY(lesson);
        const int right = lesson->note().name[0] - 'A';
        lesson->answer(right);
        // (index + 1) % 7 always differs from the right index ('G', 6, becomes 0, 'A'), so this is
        // a wrong answer after the right one.
        lesson->answer((lesson->note().name[0] - 'A' + 1) % 7);
        app_settings().user_level = 2;

        // Sends SIGTERM to this process, as a logout does; ExitSignals must turn it into
        // end_requested.
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY(program_ending());
        const QByteArray ss = bytes_of(session_file_path());
        // The session file must begin with the fields recording this lesson's answers, which only
        // a save made while ending can have written.
        QVERIFY2(ss.startsWith("\"1   T,0   B\" \"1   T,0   B\" \"10:00\""), ss.constData());
        SettingsReadReport report;
        const QByteArray set = bytes_of(settings_file_path());
        const AppSettings saved = parse_settings(std::string_view(set.constData(), set.size()), report);
        QCOMPARE(saved.user_level, 2);
        // The new level and the old high score must both be in the file written while ending.
        QCOMPARE(saved.hall_of_fame[fame_piano][0].score, 950);
    }
};

// QTEST_MAIN creates the application and runs the private slots in the order they are declared,
// which keeps the ending test last as its comment requires.
QTEST_MAIN(ReliabilityTest)
#include "test_reliability.moc"
