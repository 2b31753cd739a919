// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost: saves on a full disk, settings that cannot be read, damaged
// copies, stale temporary files, a read-only user folder, generated files and
// links, the PDF file dialog and a logout during a lesson.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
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
#include "reliability_test_support.h"
#include "ui_test_support.h"

using namespace cn;

namespace {

// File calls that fail the way a full or failing drive does.
class FaultyCalls : public platform::FileSystemCalls {
public:
    // Each Fault value breaks one call only; every other call, and every call under a different
    // fault, falls through to the real FileSystemCalls method, so a save runs normally up to the
    // step that fails.
    enum class Fault { none, write_full, write_full_midway, fsync_fails, rename_fails, read_fails };
    explicit FaultyCalls(Fault f) : fault_(f) {}
    ssize_t read(int fd, void* data, size_t size) override {
        // The comma expression sets errno first and then yields -1, the way a failing system call
        // reports, so the code under test reads its reason from errno just as it would on a real
        // drive.
        if (fault_ == Fault::read_fails) return errno = EIO, -1;
        return FileSystemCalls::read(fd, data, size);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (fault_ == Fault::write_full) return errno = ENOSPC, -1;
        // written_ counts bytes over all write calls of this object, so a save gets its first 100
        // bytes and then a full disk: writes of 60 and 60 bytes pass 60, then a short write of 40,
        // and a third write fails with ENOSPC.
        if (fault_ == Fault::write_full_midway) {
            if (written_ >= 100) return errno = ENOSPC, -1;
            size = std::min<size_t>(size, 100 - written_);
            written_ += size;
        }
        return FileSystemCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        if (fault_ == Fault::fsync_fails) return errno = EIO, -1;
        return FileSystemCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override {
        if (fault_ == Fault::rename_fails) return errno = EACCES, -1;
        return FileSystemCalls::rename(from, to);
    }

private:
    Fault fault_;
    // Grows only under write_full_midway; each case makes a fresh FaultyCalls, so the 100-byte
    // allowance is never shared between saves.
    size_t written_ = 0;
};

// A small tmpfs on the folder, filled up by the test. False where the test may not
// mount (not root, no namespaces): the injected fault is used then.
bool mount_full_disk(const QString& folder) { return test::mount_tmpfs(folder, "64k"); }

// Unbuffered makes each write reach the tmpfs at once, so its return value shows when space runs
// out: 4096-byte blocks go in until one comes back short, then single bytes until not even one
// fits, leaving no free byte for the save.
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
    // The pattern wants cnwin.set or cnwin.ss, a dot and exactly six letters or digits, so a
    // stamped damaged copy, whose suffix holds a hyphen, is never counted as a leftover.
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (QRegularExpression("^cnwin\\.(set|ss)\\.[A-Za-z0-9]{6}$").match(name).hasMatch()) found << name;
    return found;
}

// An empty array stands for a missing or unopenable file, so comparing it with expected bytes
// fails the check instead of stopping the test.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ReliabilityFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(3);
    }
    // A failing check returns early from the test, so the injected calls are cleared here as well,
    // and a fault never reaches the next test.
    void cleanup() { platform::set_file_system_calls(nullptr); }

    // Every fault is tried on both the settings file and the session file, ten runs in all; each
    // run must fail the save, show exactly one message with the system's reason and the file's
    // path, keep both old files byte for byte and leave no temporary file behind.
    void a_save_that_fails_keeps_the_old_file_and_says_why() {
        using Fault = FaultyCalls::Fault;
        struct Case {
            const char* name;
            Fault fault;     // Fault::none: a real full tmpfs
            const char* reason;
        };
        // The reason texts are the system's messages for ENOSPC, EIO and EACCES, the errno values
        // that FaultyCalls sets for each fault and that a full tmpfs gives by itself.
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
                // Where no tmpfs can be mounted, only the real-disk case is skipped; the four
                // injected faults still run.
                if (c.fault == Fault::none) {
                    mounted = mount_full_disk(folder);
                    qInfo("full disk: %s", mounted ? "a 64 KB tmpfs filled up" : "cannot mount here; injected fault only");
                    if (!mounted) continue;
                }
                QDir().mkpath(folder);
                // The user folder points at the disk folder, so the files written below and any
                // temporaries of the save land where leftovers looks.
                qputenv("CLAVENOTE_HOME", folder.toLocal8Bit());
                const QByteArray old_settings = QByteArray::fromStdString(format_settings(scored_settings()));
                const QByteArray old_sessions = QByteArray::fromStdString(
                    format_session_file(make_session_record({4, 3, 2, 1}, "09:00", "09:30", 30, "12-12-2026"), {}));
                // The old files are written before the disk is filled or the fault installed, so
                // they are complete, and only the save under test meets the failure.
                write_bytes(settings_file_path(), old_settings);
                write_bytes(session_file_path(), old_sessions);
                if (mounted) fill_up(folder);
                else platform::set_file_system_calls(std::make_unique<FaultyCalls>(c.fault));

                app_settings() = AppSettings();  // what a run without the old scores would write
                // These counters differ from the old record's {4, 3, 2, 1}, so a session save that
                // got through would change the file.
                session().counters = {9, 9, 9, 9};
                const bool saved = settings_file ? save_settings() : save_session_record();
                // The real calls come back before the checks and the unmount, so those run without
                // the failure.
                platform::set_file_system_calls(nullptr);

                QVERIFY2(!saved, qPrintable(what));
                QCOMPARE(fx.boxes.size(), size_t(1));
                QVERIFY2(fx.boxes[0].text.contains(c.reason), qPrintable(fx.boxes[0].text));
                QVERIFY(fx.boxes[0].text.contains(settings_file ? settings_file_path() : session_file_path()));
                // Both files are compared in every run, so a failed save of one must leave the
                // other untouched as well.
                QCOMPARE(bytes_of(settings_file_path()), old_settings);
                QCOMPARE(bytes_of(session_file_path()), old_sessions);
                QCOMPARE(leftovers(folder), QStringList());
                // MNT_DETACH detaches the tmpfs even while something still holds it open, so the
                // run never ends with the mount left in place.
                if (mounted) QVERIFY(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0);
            }
        }
    }

    void settings_that_cannot_be_read_are_left_alone() {
        // The start neither hangs nor grows without bound, the user is told, and the
        // file is still there, unchanged, after the exit's save.
        struct Case {
            const char* name;
            void (*make)(const QString& path);
            FaultyCalls::Fault fault;
        };
        // A FIFO blocks a read that has no writer, /dev/zero never ends, and the oversized file is
        // one byte past settings_file_limit; resize gives it that size without writing its bytes.
        const Case cases[] = {
            {"a FIFO", [](const QString& p) { QVERIFY(::mkfifo(QFile::encodeName(p).constData(), 0600) == 0); },
             FaultyCalls::Fault::none},
            {"a link to /dev/zero", [](const QString& p) { QVERIFY(QFile::link("/dev/zero", p)); },
             FaultyCalls::Fault::none},
            {"larger than any settings file", [](const QString& p) {
                 QFile f(p);
                 QVERIFY(f.open(QIODevice::WriteOnly));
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
            // lstat looks at the path itself, so for the link it records the link and not
            // /dev/zero; a save that replaced or removed the entry would change its type or its
            // inode.
            struct stat before {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &before) == 0);
            // Only a regular file is read back, since reading the FIFO would block and reading
            // through the link would never end.
            const QByteArray old_bytes = S_ISREG(before.st_mode) ? bytes_of(path) : QByteArray();
            // Fault::none leaves every call real, so only the read-error case injects anything.
            platform::set_file_system_calls(std::make_unique<FaultyCalls>(c.fault));
            load_settings();
            platform::set_file_system_calls(nullptr);
            QCOMPARE(fx.boxes.size(), size_t(1));
            QVERIFY2(fx.boxes[0].text.contains("could not be read"), qPrintable(fx.boxes[0].text));
            // Nothing from the unreadable file is taken over: every setting stays at its default.
            QVERIFY(app_settings() == AppSettings());

            // A change from the defaults gives the save something to write, and the save must
            // still refuse, since writing would replace the file the user was just told about.
            app_settings().user_level = 3;
            QVERIFY(!save_settings());
            struct stat after {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &after) == 0);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
            if (S_ISREG(before.st_mode)) QCOMPARE(bytes_of(path), old_bytes);
        }
    }

    // Seven damaged loads, one second apart, each copy the file aside under a time stamp; the
    // message names the copy's path, and the copy holds the damaged bytes exactly.
    void damaged_settings_keep_five_stamped_copies() {
        test::UiFixture fx;
        const QDir home(fx.home.path());
        const QByteArray damaged = " 3  2 garbage";
        QStringList made;
        for (int i = 0; i < 7; ++i) {
            TRACE_CASE(i);
            write_bytes(settings_file_path(), damaged + QByteArray::number(i));
            // The clock stands at 10:00:0i, so copy i gets a name ending in 10000i.
            fx.clock->set(10 * 3600.0 + i);
            load_settings();
            made << QString("cnwin.set.damaged-20261213-10000%1").arg(i);
            QVERIFY(fx.boxes.back().text.contains(home.filePath(made.back())));
            QCOMPARE(bytes_of(home.filePath(made.back())), damaged + QByteArray::number(i));
        }
        // Name order is time order here, so keeping five means the copies of loads 0 and 1 are
        // gone and those of loads 2 to 6 remain.
        QCOMPARE(home.entryList({"cnwin.set.damaged*"}, QDir::Files, QDir::Name), made.mid(2));

        // The same second twice: the second copy gets a name of its own.
        write_bytes(settings_file_path(), damaged + "again");
        // The clock is still at 10:00:06, a stamp the last copy already took, so this copy gets -2
        // after the stamp.
        load_settings();
        QVERIFY(QFile::exists(home.filePath("cnwin.set.damaged-20261213-100006-2")));
    }

    void a_damaged_file_that_cannot_be_copied_is_not_overwritten() {
        test::UiFixture fx;
        const QByteArray damaged = " 3  2 garbage";
        write_bytes(settings_file_path(), damaged);
        // write_full makes the copy fail at its first write while reads still work, so the damaged
        // file can be parsed but not copied.
        platform::set_file_system_calls(std::make_unique<FaultyCalls>(FaultyCalls::Fault::write_full));
        load_settings();
        platform::set_file_system_calls(nullptr);
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY2(fx.boxes[0].text.contains("No copy of the damaged file could be made: No space left on device"),
                 qPrintable(fx.boxes[0].text));
        QCOMPARE(app_settings().note_type, 3);  // what could be read is used
        // With no copy made, the save is refused, so the damaged bytes are not replaced.
        QVERIFY(!save_settings());
        QCOMPARE(bytes_of(settings_file_path()), damaged);
        // Neither a partial copy nor a temporary file of the refused save is left.
        QCOMPARE(QDir(fx.home.path()).entryList({"cnwin.set.*"}, QDir::Files), QStringList());
    }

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
        // A name is removed only when a name the program writes is followed by a dot and six
        // letters or digits: cnwin.set.notes has five and cnwin.set.my-log has a hyphen, so both
        // stay, as does the stamped copy without such a suffix.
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
        // A link with a temporary-looking name points at a file outside the set; whatever the
        // start does with the link, the file it points to must keep its bytes.
        QVERIFY(QFile::link(home.filePath("outside.txt"), home.filePath("cnwin.ss.Lk1Lk1")));
        // Starting the main window runs the clean-up; the window is held until the checks are
        // done.
        auto w = started_main_window();
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            QCOMPARE(QFile::exists(home.filePath(c.name)), !c.removed);
        }
        QCOMPARE(bytes_of(home.filePath("outside.txt")), QByteArray("mine"));
    }

    void a_read_only_user_folder_is_told_once_with_its_true_reason() {
        test::UiFixture fx;
        const QString folder = fx.home.path() + "/read-only";
        // The folder is a fresh tmpfs remounted read-only, so every write in it fails with EROFS.
        if (!mount_full_disk(folder)) QSKIP("a tmpfs cannot be mounted here (needs root); not tested");
        QVERIFY(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        qputenv("CLAVENOTE_HOME", folder.toLocal8Bit());
        platform::set_progress_store(nullptr);
        {
            // The window and the lesson live in this scope, so both are gone before the folder is
            // unmounted.
            auto w = started_main_window();
            // Pending events run before the count, so a message queued by the start is counted
            // too.
            QCoreApplication::processEvents();
            QCOMPARE(fx.boxes.size(), size_t(1));
            const QString text = fx.boxes[0].text;
            QVERIFY2(text.contains(folder) && text.contains("Read-only file system") &&
                         text.contains("nothing will be saved in this run"),
                     qPrintable(text));
            // The first answer, then the saves at exit: nothing more is said.
            SightReadWindow lesson("Treble ");
            lesson.open_in_main_window();
            // The letter's distance from A gives the answer index, C giving 2, so an answer is
            // recorded and there is progress to store.
            lesson.answer(lesson.note().name[0] - 'A');
            platform::progress_store().flush();
            QCoreApplication::processEvents();
            QVERIFY(!save_settings());
            QVERIFY(!save_session_record());
            QCoreApplication::processEvents();
            // The boxes are printed so that a failing count shows which messages came.
            for (const auto& b : fx.boxes) qInfo() << "box:" << b.text;
            QCOMPARE(fx.boxes.size(), size_t(1));
            lesson.hide();
        }
        platform::set_progress_store(nullptr);
        QVERIFY(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0);
    }

    void generated_midi_files_are_never_written_through_links() {
        test::UiFixture fx;
        platform::make_midi_folder();
        const QString outside = fx.home_file("outside.txt");
        write_bytes(outside, "the user's own file");
        // Both generated names are links to the user's file, so a writer that followed them would
        // overwrite it.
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

    void the_pdf_dialog_asks_about_the_file_it_will_really_write() {
        test::UiFixture fx;
        write_bytes(fx.home_file("Empty Staff.pdf"), "an earlier sheet");
        struct Case {
            const char* typed;
            bool asked;     // the overwrite question came (and is answered No)
            const char* chosen;  // the file the dialog gives, when it closes
        };
        // The first two cases type the existing name with and without the extension; both must
        // ask, because the dialog adds .pdf and would write Empty Staff.pdf either way.
        const Case cases[] = {
            {"Empty Staff", true, nullptr},
            {"Empty Staff.pdf", true, nullptr},
            {"New Sheet", false, "New Sheet.pdf"},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.typed);
            QFileDialog dialog;
            // Scale.pdf is only the suggested name, and the typed text replaces it.
            platform::prepare_pdf_file_dialog(dialog, fx.home_file("Scale.pdf"));
            dialog.show();
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(c.typed);
            QString asked;
            // The modal question runs its own event loop inside accept, so this timer fires there
            // and answers No; it captures asked by reference, and the wait below keeps asked alive
            // until the timer has run.
            QTimer::singleShot(50, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(QMessageBox::No)->click();
                }
            });
            // A direct call runs accept at once, so the question, if there is one, opens within
            // this statement.
            QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
            QTest::qWait(100);  // let the answering timer run when no question came
            QCOMPARE(!asked.isEmpty(), c.asked);
            if (c.asked) {
                QVERIFY2(asked.contains("Empty Staff.pdf already exists"), qPrintable(asked));
                // After No, the dialog stays open for another name instead of closing with the old
                // file chosen.
                QVERIFY(dialog.isVisible());
            } else {
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
                // New Sheet, typed without an extension, comes back as New Sheet.pdf in the home
                // folder.
                QCOMPARE(dialog.selectedFiles().value(0), fx.home_file(c.chosen));
            }
        }
        // No case wrote over the earlier sheet.
        QCOMPARE(bytes_of(fx.home_file("Empty Staff.pdf")), QByteArray("an earlier sheet"));
    }

    // Last: ending the program leaves the event loops of this process ended.
    // The settings and scores reach their file a moment after they change,
    // without an exit, in the bytes the exit writes; a burst of changes is
    // written once, and nothing is written while nothing changes.
    void settings_and_scores_are_kept_as_they_change() {
        test::UiFixture fx;
        write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
        // 50 ms between saves keeps the waits below short.
        set_settings_save_interval(50);
        auto w = started_main_window();
        // The first 150 ms let any write from the start finish; the next 200 ms, with nothing
        // changed, must add none.
        QTest::qWait(150);
        const int before = settings_writes();
        QTest::qWait(200);
        QCOMPARE(settings_writes(), before);

        // Three changes in a row form one burst, which must be written once within two seconds and
        // not again in the 200 ms after.
        app_settings().user_level = 2;
        app_settings().drill_best_treble = 41;
        app_settings().hall_of_fame[fame_piano][0] = {"Norway", 990};
        QTRY_COMPARE_WITH_TIMEOUT(settings_writes(), before + 1, 2000);
        QTest::qWait(200);
        QCOMPARE(settings_writes(), before + 1);
        // The file holds exactly what format_settings makes of the current settings, and parsing
        // it back returns the changed values.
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
        // With every rename failing, two more changes must not raise the count of writes.
        for (int level = 0; level < 2; ++level) {
            const int writes = settings_writes();
            app_settings().user_level = std::int16_t(level);
            QTest::qWait(200);
            QCOMPARE(settings_writes(), writes);
        }
        platform::set_file_system_calls(nullptr);
        // Two failed writes still give only one message.
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains(settings_file_path()));
        QCOMPARE(bytes_of(settings_file_path()), set);
        set_settings_save_interval(3000);
    }

    void a_logout_during_a_lesson_saves_the_session() {
        test::UiFixture fx;
        write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
        auto w = started_main_window();
        platform::ExitSignals signals_;
        QVERIFY(signals_.installed());
        // The signal's request reaches end_on_signal through this connection; program_ending below
        // shows that it ran.
        QObject::connect(&signals_, &platform::ExitSignals::end_requested, [] { end_on_signal(); });

        auto* lesson = test::open_from_menu<SightReadWindow>(*w, "treble_sight_read");
        QVERIFY(lesson);
        // The note's letter as a distance from A gives the right answer; adding one modulo 7 gives
        // another of the letters A to G, so the second answer is wrong: G (6) becomes A (0).
        const int right = lesson->note().name[0] - 'A';
        lesson->answer(right);
        lesson->answer((lesson->note().name[0] - 'A' + 1) % 7);
        app_settings().user_level = 2;

        // raise delivers SIGTERM to this process, as a logout does, and QTRY_VERIFY keeps events
        // running until the program is ending.
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY(program_ending());
        const QByteArray ss = bytes_of(session_file_path());
        // The session saved on the signal must begin with the fields this lesson left.
        QVERIFY2(ss.startsWith("\"1   T,0   B\" \"1   T,0   B\" \"10:00\""), ss.constData());
        SettingsReadReport report;
        const QByteArray set = bytes_of(settings_file_path());
        const AppSettings saved = parse_settings(std::string_view(set.constData(), set.size()), report);
        QCOMPARE(saved.user_level, 2);
        // Both the level changed during the lesson and the hall-of-fame score, which nothing in
        // this test changes, must reach the file.
        QCOMPARE(saved.hall_of_fame[fame_piano][0].score, 950);
    }
};

QTEST_MAIN(ReliabilityFilesTest)
#include "test_reliability_files.moc"
