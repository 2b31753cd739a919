// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson window at 1920 x 1080: one full redraw of the sight-reading page and
// one celebration step (the celebration runs every 25 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "lessons/sight_read.h"
#include "platform/audio_engine.h"
#include "platform/message_box.h"

namespace {

// Opens a treble sight-reading lesson in the main window at 1920 x 1000 and lets pending events
// run, so layout and the first paint are done before any timing starts.
cn::SightReadWindow* make_window() {
    auto* w = new cn::SightReadWindow(QStringLiteral("Treble "));
    w->open_in_main_window();
    w->resize(1920, 1000);
    QCoreApplication::processEvents();
    return w;
}

void BM_SightReadRedraw(benchmark::State& state) {
    cn::SightReadWindow* w = make_window();
    // Five clicks on button 8 before timing, so every redraw paints the page as it stands after
    // those presses.
    for (int i = 0; i < 5; ++i) w->but[8]->click();
    for (auto _ : state) {
        w->redraw();
        // repaint() paints at once instead of queueing an update, so each iteration's time
        // includes the painting itself.
        w->canvas()->repaint();
    }
    delete w;
}
BENCHMARK(BM_SightReadRedraw)->Unit(benchmark::kMillisecond);

void BM_CelebrationTick(benchmark::State& state) {
    cn::SightReadWindow* w = make_window();
    for (auto _ : state) {
        // One celebration step followed by an immediate paint of its result, timed together.
        cn::celebration_tick(false, *w);
        w->canvas()->repaint();
    }
    delete w;
}
BENCHMARK(BM_CelebrationTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // A throwaway home folder, set before the application is created, keeps whatever the program
    // writes out of the user's own home.
    qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Quiet: answers every question with OK, makes no sound.
    cn::platform::set_message_box_hook([](const cn::platform::MessageBoxRequest&) { return 1; });
    cn::platform::set_audio_engine(
        std::make_unique<cn::platform::AudioEngine>(cn::platform::AudioEngine::Mode::offline));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cn::platform::set_audio_engine(nullptr);
    return 0;
}
