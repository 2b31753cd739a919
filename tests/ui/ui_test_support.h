// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the window tests: the program's state as at start, a private
// user folder, a clock that does not wait, message boxes and modal windows
// answered by the test, and a started main window with its lessons opened from
// its menus.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/main_window.h"
#include "state/program_state.h"

namespace cn::test {

// The settings record and the values of the run as the program starts with them;
// the random source seeded when a seed is given, so the questions repeat.
inline void reset_program_state(std::optional<std::uint32_t> seed = std::nullopt) {
    app_settings() = AppSettings();
    session() = SessionState();
    if (seed) session().random.seed(*seed);
}

// Starts a main window as the title window's OK leaves it, at 1024 x 768, with
// the settings as they are.
inline void start_main_window(MainWindow& w) {
    w.load();
    w.show_toolbar();
    w.resize(1024, 768);
    w.show();
}

// A main window that has gone through start-up, without the music entry screen.
inline std::unique_ptr<MainWindow> started_main_window() {
    app_settings().show_music_entry_screen = flag_false;
    auto w = std::make_unique<MainWindow>();
    start_main_window(*w);
    return w;
}

// The lesson window at the front of the main window, when it is a W.
template <class W>
W* front_window(MainWindow& main) {
    QMdiSubWindow* sub = main.mdi_area()->activeSubWindow();
    return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
}

// Chooses a menu item of the main window (by its id) and gives the lesson window
// it opened at the front, when it is a W.
template <class W>
W* open_from_menu(MainWindow& main, const QString& item) {
    main.menu_item(item)->trigger();
    return front_window<W>(main);
}

// What a command-line tool (poppler's pdfinfo, pdftotext, pdffonts) prints; empty
// when it does not end within 30 s.
inline QString run_tool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The dark pixels (grey under 40) of a PDF's first page drawn by poppler's pdftoppm
// at dpi, counted on every second row and column; nothing when it cannot be drawn.
inline std::optional<int> dark_pixels(const QString& pdf, int dpi) {
    QTemporaryDir png;
    if (QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-f", "1", "-singlefile", pdf,
                                       png.filePath("page")}) != 0)
        return std::nullopt;
    const QImage page(png.filePath("page.png"));
    if (page.isNull()) return std::nullopt;
    int black = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 40) ++black;
    return black;
}

// Mounts a tmpfs of the given size ("64k") on folder, in a mount namespace of the
// test's own so nothing outside the test sees it; false where the test may not
// mount (not root, no namespaces).
inline bool mount_tmpfs(const QString& folder, const char* size) {
    static const bool own_namespace = ::unshare(CLONE_NEWNS) == 0 &&
                                      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!own_namespace) return false;
    QDir().mkpath(folder);
    const QByteArray options = QByteArray("size=") + size + ",mode=700";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

// Saves a picture of a window as <name>.png when CLAVENOTE_SHOT_DIR names a folder,
// so a run can be looked at afterwards.
inline void save_shot(QWidget& w, const QString& name) {
    if (const QByteArray dir = qgetenv("CLAVENOTE_SHOT_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Empty when everything a lesson shows on its canvas keeps at least margin
// pixels from the canvas's edges: the drawing (staff, clef, notes) leaves the
// band along the edges in the background colour, and every shown control (a
// button, a progress picture) stands inside it. Otherwise what comes too close.
inline QString margin_fault(platform::Canvas& canvas, int margin) {
    const QImage img = canvas.surface().image().scaled(canvas.size());
    const QRgb back = platform::to_qcolor(canvas.surface().back_colour()).rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool in_band = x < margin || y < margin || x >= img.width() - margin || y >= img.height() - margin;
            if (in_band && img.pixel(x, y) != back) return QString("drawing at (%1, %2)").arg(x).arg(y);
        }
    const QRect inside = canvas.rect().adjusted(margin, margin, -margin, -margin);
    for (QWidget* c : canvas.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isVisible() && !inside.contains(c->geometry()))
            return QString("%1 \"%2\" at (%3, %4, %5 x %6)")
                .arg(c->metaObject()->className(), c->property("text").toString())
                .arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height());
    return {};
}

// A test clock whose waits report themselves: the animations of the lessons and
// games end each of their steps in a wait, so a check sees every step.
class WatchingClock : public platform::ManualClock {
public:
    using ManualClock::ManualClock;
    std::function<void()> on_wait;
    void wait(double seconds) override {
        if (on_wait) on_wait();
        ManualClock::wait(seconds);
    }
};

class UiFixture {
public:
    UiFixture() {
        qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
        platform::install_font_substitutes();
        // A silent sound engine that is never started: no audio device is touched.
        platform::set_audio_engine(
            std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline));
        auto c = std::make_unique<WatchingClock>(10 * 3600.0);
        clock = watching = c.get();
        platform::set_clock(std::move(c));
        platform::set_message_box_hook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (answers.empty()) return r.buttons == platform::Buttons::yes_no ? platform::answer_yes
                                                                               : platform::answer_ok;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        platform::set_modal_hook([this](QDialog& d) {
            modals.push_back(d.windowTitle());
            if (on_modal) return on_modal(d);
            d.show();
            return static_cast<int>(QDialog::Accepted);
        });
    }
    ~UiFixture() {
        platform::set_message_box_hook({});
        platform::set_modal_hook({});
        platform::set_clock(nullptr);
        platform::set_audio_engine(nullptr);
    }
    QString home_file(const QString& name) const { return home.path() + "/" + name; }

    QTemporaryDir home;
    platform::ManualClock* clock = nullptr;
    WatchingClock* watching = nullptr;  // the same clock, while the test keeps it
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;              // answers for the next message boxes (default OK/Yes)
    std::vector<QString> modals;          // titles of the modal windows run
    std::function<int(QDialog&)> on_modal;
};

}  // namespace cn::test
