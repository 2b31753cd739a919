// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up, start screen, exit sequence and single running copy.
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_helpers.h"
#include "settings/settings_store.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"
#include "shell/prompt_window.h"
#include "shell/title_pages.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

// Qt Test case for the main window's shell: each private slot is one test. Most tests build a
// test::UiFixture, whose on_modal, modals, boxes and answers are used here to handle dialogs,
// record modal titles and message boxes, and queue the replies to message boxes.
class ShellTest : public QObject {
    Q_OBJECT

    // A fresh settings record with the music entry screen off, written to the user folder.
    static void write_settings(bool music_entry) {
        // Starts from a default AppSettings, so the two writes differ only in the music entry
        // screen flag, which goes through to_flag rather than as a bool.
        AppSettings s;
        s.show_music_entry_screen = to_flag(music_entry);
        QFile f(settings_file_path());
        // On failure QVERIFY returns from this helper only, and the calling test carries on with
        // the failure recorded. The text is in the format_settings form that parse_settings reads
        // back.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(format_settings(s)));
    }

private slots:
    // Qt Test calls this before every test slot, so program state changed by one test does not
    // carry into the next.
    void init() { test::reset_program_state(); }

    void startup_shows_title_then_start_screen() {
        test::UiFixture fx;
        write_settings(false);
        TitlePage* seen = nullptr;
        bool toolbar_hidden_during_title = false;
        MainWindow w;
        // The handler records whether the toolbar was hidden while the title page was up. It shows
        // the dialog and clicks its OK button so that load() can go on, then returns the dialog's
        // result as the modal's exit code.
        fx.on_modal = [&](QDialog& d) {
            seen = qobject_cast<TitlePage*>(&d);
            toolbar_hidden_during_title = w.toolbar()->isHidden();
            d.show();
            if (seen) seen->ok_button()->click();
            return static_cast<int>(d.result());
        };
        // load() runs the start-up sequence, including the title modal handled above, before the
        // window is shown.
        w.load();
        w.showMaximized();
        QVERIFY(seen);
        QCOMPARE(fx.modals, std::vector<QString>{"CN Quaverly"});
        QVERIFY(toolbar_hidden_during_title);
        QVERIFY(!w.toolbar()->isHidden());
        QCOMPARE(w.windowTitle(), QString("A Clavenote - Quaverly 1.0"));
        // The "Choose From List" entry sits at index 0 ahead of the songs and is the one selected,
        // 46 entries in all.
        QCOMPARE(w.song_list()->count(), 46);
        QCOMPARE(w.song_list()->itemText(0), QString("Choose From List"));
        QCOMPARE(w.song_list()->currentIndex(), 0);
        // QTRY_VERIFY processes events while it polls, because the start screen shows only after
        // the event loop runs.
        QTRY_VERIFY(w.start_screen_visible());
        QVERIFY(fx.boxes.empty());  // no warning on a normal screen, no damaged file
        QVERIFY(QDir(platform::midi_temp_folder()).exists());
        // The status line types itself out.
        QTRY_VERIFY_WITH_TIMEOUT(w.status_line()->text().endsWith("\"A Clavenote\""), 5000);
    }

    // The test runs once with the screen on and once with it off. The fixture's clock adds up the
    // waits, so the screen's pause shows as at least 0.7 seconds only when the screen is on. No
    // MDI sub-window is left open in either run.
    void music_entry_screen_stays_for_a_moment() {
        for (bool on : {true, false}) {
            test::UiFixture fx;
            write_settings(on);
            MainWindow w;
            w.load();
            // This compares bool with bool: with the screen off, any total below 0.7 passes.
            QCOMPARE(fx.clock->total_waited() >= 0.7, on);
            QVERIFY(w.mdi_area()->subWindowList().isEmpty());
        }
    }

    // Cancelling the exit confirmation keeps the program running: no title modal follows and no
    // cnwin.ss file is written.
    void exit_asks_and_cancel_keeps_running() {
        test::UiFixture fx;
        write_settings(false);
        MainWindow w;
        w.load();
        fx.modals.clear();
        // One cancel is queued for the exit action's box; a second one is queued below for the
        // close box.
        fx.answers = {platform::answer_cancel};
        w.exit_action()->trigger();
        QCOMPARE(fx.boxes.back().text, QString("This will end your CN Sight Read session."));
        QCOMPARE(fx.boxes.back().title, QString("Exit CN Sight Read"));
        QVERIFY(fx.modals.empty());
        QVERIFY(!QFile::exists(fx.home_file("cnwin.ss")));

        // The close box asks the same and the window stays.
        fx.answers = {platform::answer_cancel};
        w.show();
        // close() returns false when the close event is ignored, which is how the cancelled
        // confirmation shows here.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
    }

    // No answer is queued, and the exit goes on past its confirmation to saving and the title
    // page.
    void exit_saves_settings_and_session_then_shows_title() {
        test::UiFixture fx;
        write_settings(false);
        MainWindow w;
        w.load();
        // These values are changed after load, so the saved files can be checked for them rather
        // than for defaults.
        app_settings().user_level = 2;
        session().counters.treble_attempts = 3;
        session().counters.treble_correct = 2;
        bool saved_before_title = false;
        fx.modals.clear();
        fx.on_modal = [&](QDialog& d) {
            // Everything is saved before the title window shows once more.
            (void)d;
            // This checks only that both files exist at the moment the title modal arrives, which
            // shows the order of the steps. The contents are checked below.
            saved_before_title = QFile::exists(fx.home_file("cnwin.set")) && QFile::exists(fx.home_file("cnwin.ss"));
            return 1;
        };
        w.exit_action()->trigger();
        QCOMPARE(fx.modals, std::vector<QString>{"CN Quaverly"});
        QVERIFY(saved_before_title);
        // read_file gives a value that tests as false when nothing was read, so it is checked
        // before being dereferenced.
        const auto set = platform::read_file(fx.home_file("cnwin.set"));
        QVERIFY(set);
        SettingsReadReport report;
        // parse_settings reads from a string_view over the raw bytes and notes any problems in
        // report; only user_level is compared.
        QCOMPARE(parse_settings(std::string_view(set->constData(), set->size()), report).user_level, 2);
        const auto ss = platform::read_file(fx.home_file("cnwin.ss"));
        QVERIFY(ss);
        QVERIFY(ss->startsWith("\"1   T,0   B\" \"2   T,0   B\" \"10:00\""));
    }

    // The settings file holds two numbers followed by text that cannot be read.
    void damaged_settings_are_told_and_kept_aside() {
        test::UiFixture fx;
        QFile f(settings_file_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(" 3  2 garbage");
        f.close();
        // load_settings is called directly, without a MainWindow. It shows one box mentioning
        // damage and keeps the bad file aside under a ".damaged-" name. The values read before the
        // garbage, note_type 3 and user_level 2, are still applied.
        load_settings();
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains("damaged"));
        QVERIFY(QFile::exists(fx.home_file("cnwin.set.damaged-20261213-100000")));
        QCOMPARE(app_settings().note_type, 3);
        QCOMPARE(app_settings().user_level, 2);
    }

    // save_settings reports failure by returning false and by showing one message box.
    void unwritable_settings_are_told() {
        test::UiFixture fx;
        // A folder where the file should be makes the save fail.
        QDir().mkpath(settings_file_path());
        QVERIFY(!save_settings());
        QCOMPARE(fx.boxes.size(), size_t(1));
        QVERIFY(fx.boxes[0].text.contains("could not be saved"));
    }

    // The start screen returns only once no MDI sub-window is left. The test asks for the check
    // with request_main_picture_check after each close.
    void start_screen_comes_back_when_the_last_window_closes() {
        test::UiFixture fx;
        write_settings(false);
        MainWindow w;
        w.load();
        w.showMaximized();
        QTRY_VERIFY(w.start_screen_visible());
        auto* a = w.mdi_area()->addSubWindow(new QWidget);
        auto* b = w.mdi_area()->addSubWindow(new QWidget);
        hide_main_picture();
        a->show();
        b->show();
        QVERIFY(!w.start_screen_visible());
        a->close();
        request_main_picture_check();
        // A fixed wait is used here instead of a QTRY poll: the point is that the screen stays
        // hidden while b is still open, and a poll for "not visible" would pass at once.
        QTest::qWait(20);
        QVERIFY(!w.start_screen_visible());
        b->close();
        request_main_picture_check();
        QTRY_VERIFY(w.start_screen_visible());
    }

    void close_all_windows_asks_first() {
        test::UiFixture fx;
        write_settings(false);
        MainWindow w;
        w.load();
        fx.boxes.clear();
        // With no answer queued, the box comes back as answer_ok even though nothing is open to
        // close.
        QCOMPARE(close_all_windows(), platform::answer_ok);  // nothing open: asks, then done
        QCOMPARE(fx.boxes.at(0).text, QString("This will Close All Active Windows "));
        QCOMPARE(fx.boxes.at(0).title, QString("Clavenote "));

        w.mdi_area()->addSubWindow(new QWidget)->show();
        w.mdi_area()->addSubWindow(new QWidget)->show();
        // With two sub-windows open, a cancel must keep both of them.
        fx.answers = {platform::answer_cancel};
        QCOMPARE(close_all_windows(), platform::answer_cancel);
        QCOMPARE(w.mdi_area()->subWindowList().size(), 2);
        // The answers list is now empty, so this box comes back OK. The windows close through the
        // event loop, so the count is polled.
        QCOMPARE(close_all_windows(), platform::answer_ok);
        QTRY_COMPARE(w.mdi_area()->subWindowList().size(), 0);
        // session().closing_all must be cleared again once the close-all run has finished.
        QVERIFY(!session().closing_all);
    }

    void layout_flags_follow_the_window_width() {
        struct Case { int twips, screen; bool stretch, wide; };
        // Each case gives a window width in twips, a screen width in pixels and the two flags
        // expected. The three 800-pixel cases show the flags follow the twips and not the screen
        // alone: 10000 gives neither flag, 12120 gives only wide, and 12384 gives both.
        for (const Case& c : {Case{9696, 640, true, false}, Case{12120, 800, false, true},
                              Case{15480, 1024, false, true}, Case{12384, 800, true, true},
                              Case{10000, 800, false, false}, Case{28800, 1920, false, true}}) {
            // layout_flags_for_width is called without any window, so every case is checked on its
            // own.
            const LayoutFlags f = layout_flags_for_width(c.twips, c.screen);
            QCOMPARE(f.stretch_pictures, c.stretch);
            QCOMPARE(f.wide_layout, c.wide);
        }
    }

    // Screens of 640 x 480 and larger get no warning; a smaller screen gets a message that begins
    // with its own size.
    void video_warning_only_where_the_program_cannot_fit() {
        QVERIFY(video_mode_warning(QSize(640, 480)).isEmpty());
        QVERIFY(video_mode_warning(QSize(1280, 1024)).isEmpty());
        const QString w = video_mode_warning(QSize(600, 400));
        // The double spaces and the capital X are part of the expected text, so they must be kept
        // as they are.
        QVERIFY(w.startsWith("Current Video Resolution = 600 x 400\n\nDisplay problems may occur since "
                             "A Clavenote was designed for VGA 640 x 480 and Super VGA 800  x 600  and "
                             "1024 X 768.\n\n"));
    }

    // Two SingleInstance objects on one socket path, in one process, act as two copies of the
    // program.
    void second_copy_brings_the_first_forward() {
        test::UiFixture fx;
        const QString path = fx.home_file("running.sock");
        platform::SingleInstance first(path);
        platform::SingleInstance second(path);
        // Before first claims the path nothing is listening on it, so second finds no running
        // copy.
        QVERIFY(!second.another_copy_running());
        QVERIFY(first.become_the_running_copy());
        // The spy is attached before the request so the signal, delivered through the event loop,
        // is counted; QTRY_COMPARE waits for it.
        QSignalSpy forward(&first, &platform::SingleInstance::come_forward_requested);
        QVERIFY(second.another_copy_running());
        QVERIFY(second.ask_running_copy_to_come_forward());
        QTRY_COMPARE(forward.count(), 1);
    }

    // With these arguments the OK button stays hidden. The heading fills in over time, so after
    // the window is activated it is polled for up to 3 seconds.
    void prompt_shows_its_text_and_animates() {
        test::UiFixture fx;
        show_prompt("Hello there", 0, false, 0, 0);
        PromptWindow& p = PromptWindow::instance();
        QVERIFY(p.isVisible());
        QCOMPARE(p.message()->text(), QString("Hello there"));
        QVERIFY(p.ok_button()->isHidden());
        QCOMPARE(p.windowTitle(), QString("A Clavenote Preview"));
        p.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(p.heading()->text(), QString("A Clavenote Preview"), 3000);
        p.hide();
    }

    void prompt_texts_never_paint_over_the_border() {
        // The message rises out at the top and the heading drops to the bottom:
        // wherever they are on their way, the raised border stays as it is.
        test::UiFixture fx;
        show_prompt("Slow Down", 0, false, 0, 0);
        PromptWindow& p = PromptWindow::instance();
        QFrame* panel = p.panel();
        const int border = panel->frameWidth();
        QVERIFY(border > 0);
        // border_only grabs the panel and paints everything inside the frame width black, so only
        // the border pixels are left to compare. Two grabs are equal exactly when the border looks
        // the same.
        auto border_only = [&] {
            QImage img = panel->grab().toImage();
            const QRect inside = panel->rect().adjusted(border, border, -border, -border);
            QPainter paint(&img);
            paint.fillRect(inside, Qt::black);
            return img;
        };
        // The reference image is taken with both texts hidden.
        p.message()->hide();
        p.heading()->hide();
        const QImage bare = border_only();
        // The heading gets its full text so that its whole width is tried against the border.
        p.heading()->setText("A Clavenote Preview");
        for (QLabel* text : {p.message(), p.heading()}) {
            text->show();
            // Each text sits in a child of the panel. parent_top is that child's top in panel
            // coordinates and is used to turn panel y values into the text's own move coordinates.
            const int parent_top = text->parentWidget()->mapTo(panel, QPoint(0, 0)).y();
            // y runs in panel coordinates, one pixel at a time, from the text lying wholly above
            // the panel to lying past its bottom. For example, with parent_top 10 and y 0 the text
            // is moved to -10 in its parent, which puts its top on the panel's top edge.
            for (int y = -text->height(); y <= panel->height(); ++y) {
                text->move(text->x(), y - parent_top);
                // The failure message names the text and the y at which the border changed.
                QVERIFY2(border_only() == bare, qPrintable(QString("%1 at %2").arg(text->text()).arg(y)));
            }
            text->hide();
        }
        p.hide();
    }
};

// QTEST_MAIN supplies main() with a QApplication, which these widget tests need. The moc include
// is there because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
