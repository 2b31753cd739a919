// SPDX-License-Identifier: GPL-3.0-or-later
// Clavenote: a music tutor for piano students.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/exit_signals.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "platform/pictures.h"
#include "platform/single_instance.h"
#include "shell/command_line.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"

namespace {

// Qt's own options, taken by QApplication before the program sees its arguments.
bool has_qt_option(const QStringList& arguments) {
    static const QStringList qt_options = {
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("icon"), QStringLiteral("qwindowtitle"),
        QStringLiteral("title"), QStringLiteral("reverse"), QStringLiteral("session"),
        QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),
        QStringLiteral("display"), QStringLiteral("name"), QStringLiteral("dialogs"),
        QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("visual"),
        QStringLiteral("sync"), QStringLiteral("qmljsdebugger")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString word = arguments[i];
        if (!word.startsWith(QLatin1Char('-'))) continue;
        while (word.startsWith(QLatin1Char('-'))) word.remove(0, 1);
        if (qt_options.contains(word.section(QLatin1Char('='), 0, 0))) return true;
    }
    return false;
}

// Prints what the command line asked for; true when the program should end now.
bool handle_command_line(const QStringList& arguments, bool errors_are_final, int& exit_code) {
    const cn::CommandLineOutcome out = cn::parse_command_line(arguments);
    if (out.action == cn::CommandLineOutcome::Action::start) return false;
    if (out.exit_code != 0 && !errors_are_final) return false;
    std::fputs(out.text.toLocal8Bit().constData(), out.to_stderr ? stderr : stdout);
    exit_code = out.exit_code;
    return true;
}

// Gives the memory the start needed only for a moment (drawing the pictures,
// libraries tried and closed again) back to the system, once the sound and the
// MIDI keyboard have finished starting, or after ten seconds whatever they do.
void give_back_start_memory(QObject* context) {
#ifdef __GLIBC__
    auto* timer = new QTimer(context);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, looks = 0]() mutable {
        const cn::platform::AudioEngine& sound = cn::platform::audio_engine();
        const bool sound_done = !sound.started() || sound.finished_starting();
        if (!(sound_done && cn::platform::midi_input().finished_starting()) && ++looks < 40) return;
        malloc_trim(0);
        timer->deleteLater();
    });
    timer->start();
#else
    (void)context;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version work without a display; an option we do not know may still be
    // one of Qt's own (-platform, -style, ...), so it is judged after Qt has taken those.
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    int exit_code = 0;
    if (handle_command_line(raw, !has_qt_option(raw), exit_code)) return exit_code;

    QApplication app(argc, argv);
    if (handle_command_line(QApplication::arguments(), true, exit_code)) return exit_code;
    QApplication::setApplicationName(QStringLiteral("clavenote"));
    // The menu entry's name: the desktop matches the program's windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(CLAVENOTE_APP_ID));
    cn::platform::install_font_substitutes();

    cn::platform::SingleInstance instance;
    if (instance.another_copy_running()) {
        cn::platform::message_box(QStringLiteral("A Clavenote Already Running!"),
                                  cn::platform::Buttons::ok, cn::platform::Icon::none,
                                  QStringLiteral("A Clavenote "));
        instance.ask_running_copy_to_come_forward();
        return 0;
    }
    instance.become_the_running_copy();

    // A logout or shutdown saves the settings and the session record first.
    cn::platform::ExitSignals exit_signals;
    QObject::connect(&exit_signals, &cn::platform::ExitSignals::end_requested, [] { cn::end_on_signal(); });

    cn::MainWindow window;
    QObject::connect(&instance, &cn::platform::SingleInstance::come_forward_requested, &window,
                     &cn::MainWindow::come_forward);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { cn::save_if_ended_otherwise(); });
    // The MIDI keyboard opens in the background once the first window is up: the
    // program never waits for it, and it takes no time from the start.
    QTimer::singleShot(0, &window, [] { cn::platform::midi_input().start(); });
    give_back_start_memory(&window);
    window.load();
    if (cn::program_ending()) return 0;  // told to end while starting
    window.showMaximized();
    const int result = app.exec();
    // The MIDI port closes while the event loop's objects still exist.
    cn::platform::set_midi_input(nullptr);
    return result;
}
