// SPDX-License-Identifier: GPL-3.0-or-later
// The user log, the information title window and the clef tag of lesson windows.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "core/recording_surface.h"
#include "notation/window_tag.h"
#include "platform/files.h"
#include "settings/settings_store.h"
#include "settings/user_log.h"
#include "shell/title_pages.h"
#include "state/program_state.h"
#include "ui_test_support.h"

using namespace cn;

// Window tests that each build their own UiFixture, so the private home folder, the manual clock
// and the answered message boxes hold only while that test runs.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Resets the run's values before every test, so counters, start time and clock text set by one
    // test do not carry into the next; the app settings are left as they are.
    void init() { session() = SessionState(); }

    void user_log_shows_this_run_and_the_kept_sessions() {
        test::UiFixture fx;
        // Two earlier sessions on file.
        session().session_start_seconds = 9 * 3600;
        session().session_start_clock = "09:00";
        session().counters = SessionCounters{4, 1, 0, 0};
        fx.clock->set(9 * 3600 + 300);
        // Writes the session as it stands to the private home, five minutes after its 09:00 start.
        QVERIFY(save_session_record());
        // After the save, the counters and start become those of the current run, so the log has
        // one kept record and one live line that differs from it.
        session().counters = SessionCounters{3, 2, 0, 0};
        fx.clock->set(10 * 3600 + 25 * 60);
        session().session_start_seconds = 10 * 3600;
        session().session_start_clock = "10:00";

        UserLog log;
        log.show();
        log.draw_log();
        QCOMPARE(log.percentages_label()->text(), QString("Treble  67%,  Bass  0%,  Overall  67%"));
        QVERIFY(log.shown_face());
        QVERIFY(!log.shown_face()->text().isEmpty() || !log.shown_face()->pixmap().isNull());

        // The surface shows the current line in white and the kept record in black.
        const QImage img = log.canvas()->surface().image();
        // Counts exact white and black pixels over the whole surface; more than 50 of each only
        // shows that both kinds of line were drawn, not where they lie.
        int white = 0, black = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c == Qt::white) ++white;
                if (c == Qt::black) ++black;
            }
        QVERIFY(white > 50);
        QVERIFY(black > 50);
        if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
            log.grab().save(QString("%1/user_log.png").arg(QString(dir)));
    }

    void user_log_with_no_answers_reads_zero() {
        test::UiFixture fx;
        UserLog log;
        log.draw_log();
        // With no counters set since init, every percentage must read 0%.
        QCOMPARE(log.percentages_label()->text(), QString("Treble  0%,  Bass  0%,  Overall  0%"));
        QCOMPARE(log.shown_face_index(), 0);  // the poorest face
    }

    void information_title_opens_inside_the_main_window() {
        test::UiFixture fx;
        QMdiArea area;
        // The page has no parent; adding it to the area puts it in the area's subwindow.
        auto* page = new TitlePage(TitlePage::Kind::information, nullptr);
        QMdiSubWindow* sub = area.addSubWindow(page);
        sub->show();
        QCOMPARE(page->windowTitle(), QString("A Clavenote Information"));
        bool heading = false;
        for (QLabel* l : page->findChildren<QLabel*>()) heading |= l->text() == "A  CLAVENOTE ";
        QVERIFY(heading);
        page->ok_button()->click();
        // Polls until the subwindow is hidden or removed, since the close may finish only through
        // the event loop.
        QTRY_VERIFY(!sub->isVisible() || area.subWindowList().isEmpty());
    }

    void title_window_tip_appears_after_resting_on_the_web_button() {
        test::UiFixture fx;
        TitlePage page(TitlePage::Kind::start_and_end, nullptr);
        page.show();
        QVERIFY(page.tool_tip()->isHidden());
        QTest::mouseMove(page.web_button());
        // An Enter event is also sent straight to the button, so it sees the pointer rest even
        // when the mouse move alone delivers none; the tip is then awaited for up to 2000 ms.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(page.web_button(), &enter);
        QTRY_VERIFY_WITH_TIMEOUT(page.tool_tip()->isVisible(), 2000);
        QCOMPARE(page.tool_tip()->text(), QString(" Visit Web Site "));
    }

    void clef_comes_from_the_tag() {
        QWidget w;
        // Only the exact tag "Bass " with its trailing space marks a bass window; "Bass" without
        // the space, "Treble " and an empty tag all read as not bass.
        for (auto [tag, bass] : {std::pair{"Bass ", true}, {"Treble ", false}, {"Bass", false}, {"", false}}) {
            set_window_tag(w, tag);
            QCOMPARE(is_bass_window(w), bass);
        }
    }
};

// Builds the application and runs each private slot as a test, calling init before every one.
QTEST_MAIN(WindowsTest)
#include "test_windows.moc"
