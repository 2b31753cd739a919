// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing hung or misread: control characters in texts, a second launch,
// misbehaving connections, damaged sound files and help links.
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstring>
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
#include "reliability_test_support.h"
#include "ui_test_support.h"

using namespace cn;

// Records the links handed to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to this object, in order; the test clears it before each link.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this slot by name instead of opening the link, so nothing leaves the
    // test.
    void open(const QUrl& url) { opened << url; }
};

class ReliabilityInputsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::reset_program_state(3);
    }
    // Injected file calls are removed even after a failing check returned early.
    void cleanup() { platform::set_file_system_calls(nullptr); }

    void a_pasted_ctrl_z_in_the_print_text_loses_nothing() {
        test::UiFixture fx;
        app_settings() = scored_settings();
        {
            PrintSetWindow w;
            w.text_box()->clear();
            // 0x1A is Ctrl+Z and 0x01 is Ctrl+A; both must vanish, leaving Lesson one.
            const QString pasted = QString("Lesson") + QChar(0x1A) + " one" + QChar(0x01);
            QGuiApplication::clipboard()->setText(pasted);
            // Where the clipboard does not give back the same text, insert takes the place of
            // paste.
            if (QGuiApplication::clipboard()->text() == pasted) w.text_box()->paste();
            else w.text_box()->insert(pasted);  // the same path where there is no clipboard
            QCOMPARE(w.text_box()->text(), QString("Lesson one"));
            // setText is filtered too: the trailing Ctrl+Z is dropped, leaving Set.
            w.text_box()->setText(QString("Set") + QChar(0x1A));
            QCOMPARE(w.text_box()->text(), QString("Set"));
            w.text_box()->setText(pasted);
            // OK stores the text, and the window's scope ends before the settings are checked.
            w.ok_button()->click();
        }
        QCOMPARE(app_settings().print_text, std::string("Lesson one"));
        // The cleaned text goes through a save and a load; the load must report nothing damaged
        // and give back the scored settings with only the print text changed.
        QVERIFY(save_settings());
        app_settings() = AppSettings();
        load_settings();
        QVERIFY(fx.boxes.empty());  // nothing damaged
        AppSettings expected = scored_settings();
        expected.print_text = "Lesson one";
        QVERIFY(app_settings() == expected);
    }

    void come_forward_raises_and_never_answers_a_question() {
        struct Case {
            const char* name;
            bool minimized;
        };
        // Each case starts a fresh fixture and window, once with the window on screen and once
        // minimized.
        for (const Case& c : {Case{"on screen", false}, Case{"minimized", true}}) {
            TRACE_CASE(c.name);
            test::UiFixture fx;
            write_bytes(settings_file_path(), QByteArray::fromStdString(format_settings(scored_settings())));
            auto w = started_main_window();
            platform::SingleInstance running(fx.home_file("test.sock"));
            QVERIFY(running.become_the_running_copy());
            QObject::connect(&running, &platform::SingleInstance::come_forward_requested, w.get(),
                             &MainWindow::come_forward);
            QSignalSpy asked(&running, &platform::SingleInstance::come_forward_requested);

            // An application-modal question with Yes as the default: a come-forward that pressed
            // the default button would reset the Hall of Fame without the user's answer.
            QMessageBox question(QMessageBox::Critical, "Reset Hall of Fame", "Reset Hall of Fame?",
                                 QMessageBox::Yes | QMessageBox::No, w.get());
            question.setDefaultButton(QMessageBox::Yes);
            question.setWindowModality(Qt::ApplicationModal);
            question.show();
            question.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&question));
            if (c.minimized) w->showMinimized();

            // A second SingleInstance on the same socket path plays a second launch asking the
            // first to come forward.
            platform::SingleInstance second(fx.home_file("test.sock"));
            QVERIFY(second.ask_running_copy_to_come_forward());
            QTRY_COMPARE(asked.count(), 1);
            // A short wait after the request lets any late handling run before the checks.
            QTest::qWait(50);
            QVERIFY(question.isVisible());
            QCOMPARE(question.clickedButton(), nullptr);
            // The request brings a minimized window back, yet the question stays open with no
            // button pressed.
            QVERIFY(!w->isMinimized());
            // The question is closed so that it does not outlive this case's window.
            question.reject();
        }
    }

    void the_single_instance_socket_holds_only_short_lines_and_few_connections() {
        test::UiFixture fx;
        platform::SingleInstance::Limits limits;
        // Idle connections close after 100 ms, and at most three are held at once.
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
        // A line end marks a request: 300 bytes without one and a 100-byte line are dropped, an
        // empty connection closes when idle, and two requests on one connection count once.
        const Case cases[] = {
            {"300 bytes without a line end", QByteArray(300, 'x'), 0},
            {"nothing at all", QByteArray(), 0},
            {"two lines", "come-forward\ncome-forward\n", 1},
            {"a long line", QByteArray(100, 'y') + "\n", 0},
            {"the request", "come-forward\n", 1},
        };
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            // The spy is cleared so each case counts only its own requests.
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
        // Ten clients against a limit of three: at least seven must be closed at once, and the
        // running copy must never hold more than three.
        for (int i = 0; i < 10; ++i) {
            crowd.push_back(std::make_unique<QLocalSocket>());
            crowd.back()->connectToServer(fx.home_file("bounded.sock"));
        }
        QTRY_VERIFY(std::count_if(crowd.begin(), crowd.end(), [](const auto& s) {
                        return s->state() == QLocalSocket::UnconnectedState;
                    }) >= 7);
        QVERIFY(running.open_connections() <= limits.connections);
        // The held connections close when idle, bringing the count to zero.
        QTRY_COMPARE_WITH_TIMEOUT(running.open_connections(), 0, 5000);
    }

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
                // The address is zeroed first and at most sun_path minus one byte is copied, so
                // the path stays terminated.
                std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
                // bind creates the socket file, and closing without unlink leaves it behind.
                QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                ::close(fd);
            }
            if (!c.user_file.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(c.user_file);
            }
            {
                // Before it takes over, the first copy sees no running copy, even with a stale
                // socket or a user's file at the path.
                platform::SingleInstance first(path);
                QVERIFY(!first.another_copy_running());
                QCOMPARE(first.become_the_running_copy(), c.becomes);
                platform::SingleInstance second(path);
                // A second copy sees a running one only when the first took the path, and the
                // socket must then be neither readable nor writable by group or others.
                QCOMPARE(second.another_copy_running(), c.becomes);
                if (c.becomes) QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                                         QFile::ReadGroup | QFile::WriteGroup),
                                        QFileDevice::Permissions());
            }
            // The copy that ends takes its socket away, and never the user's file.
            if (c.user_file.isEmpty()) {
                QVERIFY(!QFileInfo::exists(path));
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), c.user_file);
            }
        }
        // A path too long for a socket: no running copy, and no crash.
        test::UiFixture fx;
        // 200 characters after the home folder are more than sun_path holds, so every call must
        // simply fail.
        platform::SingleInstance far(fx.home_file(QString(200, QLatin1Char('x'))));
        QVERIFY(!far.another_copy_running());
        QVERIFY(!far.become_the_running_copy());
        QVERIFY(!far.ask_running_copy_to_come_forward());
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
        // A FIFO named like a sound file: opening it for reading would block with no writer.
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
        for (const Case& c : cases) {
            TRACE_CASE(c.name);
            fx.boxes.clear();
            // The fake clock's total_waited must not move: a file refused up front is never waited
            // on for its claimed length.
            const double before = fx.clock->total_waited();
            const QString name = QString("midi_tmp\\") + c.name;
            if (c.midi) play_midi_and_wait(name);
            else play_wave(name);
            QCOMPARE(fx.clock->total_waited(), before);
            // The device reports an error for the refused file.
            QVERIFY((c.midi ? midi_device() : wave_device()).Error() != 0);
            QCOMPARE(fx.boxes.size(), size_t(1));
            QVERIFY2(fx.boxes[0].text.contains(c.reason), qPrintable(fx.boxes[0].text));
            // Once a run is enough.
            if (c.midi) play_midi_and_wait(name);
            else play_wave(name);
            // A second play of the same file adds no message.
            QCOMPARE(fx.boxes.size(), size_t(1));
        }
    }

    void help_loads_only_its_own_files_and_passes_on_only_plain_links() {
        test::UiFixture fx;
        platform::HelpViewer viewer(platform::HelpViewer::Book::contents);
        QTextBrowser* page = viewer.browser();
        // The page shown at the start; no link may move the viewer away from it.
        const QUrl start = page->source();
        struct Resource {
            const char* name;
            bool loaded;
        };
        for (const Resource& r : {Resource{"index.html", true}, Resource{"../../../../../../etc/hostname", false},
                                  Resource{"file:///etc/hostname", false}, Resource{"../help/../../README.md", false}}) {
            TRACE_CASE(r.name);
            // Image and stylesheet loads are both checked for each name: only index.html, among
            // the help files, returns content, while paths climbing out and file URLs return an
            // empty but valid value.
            for (int type : {QTextDocument::ImageResource, QTextDocument::StyleSheetResource}) {
                // Refused: empty, never invalid (that would send Qt to open the file itself).
                const QVariant v = page->loadResource(type, QUrl(r.name));
                QVERIFY(v.isValid());
                QCOMPARE(!v.toByteArray().isEmpty(), r.loaded);
            }
        }

        LinkCatcher desktop;
        // The four schemes go to LinkCatcher instead of the desktop, so only the links the viewer
        // passes on are counted.
        for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, &desktop, "open");
        struct Link {
            const char* url;
            bool passed;
        };
        // Plain web and mail links pass; mail links carrying a query, such as an attach or body
        // field, file links and ftp links are kept back.
        for (const Link& l : {Link{"https://example.org/lessons", true}, Link{"http://example.org/", true},
                              Link{"mailto:teacher@example.org", true},
                              Link{"mailto:teacher@example.org?attach=/home/me/.ssh/id_rsa", false},
                              Link{"mailto:teacher@example.org?body=hello", false}, Link{"file:///etc/passwd", false},
                              Link{"ftp://example.org/", false}}) {
            TRACE_CASE(l.url);
            desktop.opened.clear();
            // Emitting anchorClicked plays a click on the link without a real mouse.
            emit page->anchorClicked(QUrl(l.url));
            QCOMPARE(desktop.opened.size(), l.passed ? 1 : 0);
            QCOMPARE(page->source(), start);
        }
        // The handlers are removed, so later uses of QDesktopServices in this process go to the
        // desktop again.
        for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }
};

QTEST_MAIN(ReliabilityInputsTest)
#include "test_reliability_inputs.moc"
