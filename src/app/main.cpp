// Clavenote: a music tutor for piano students.
#include <QApplication>

#include "platform/canvas.h"
#include "platform/exit_signals.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "platform/pictures.h"
#include "platform/single_instance.h"
#include "shell/common_routines.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clavenote"));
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
    // The MIDI keyboard opens in the background; the program never waits for it.
    cn::platform::midi_input().start();
    window.load();
    if (cn::program_ending()) return 0;  // told to end while starting
    window.showMaximized();
    const int result = app.exec();
    // The MIDI port closes while the event loop's objects still exist.
    cn::platform::set_midi_input(nullptr);
    return result;
}
