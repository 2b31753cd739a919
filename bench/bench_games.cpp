// SPDX-License-Identifier: GPL-3.0-or-later
// One game step of each game at 1920 x 1000, painted as the event loop paints
// it: the note game's step (the note and a flying rocket move, the clock is
// read) and the drive game's note step and road-sign step with fifteen signs.
// The fastest step interval is 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "games/demo_game.h"
#include "games/note_game.h"
#include "platform/audio_engine.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "state/program_state.h"

namespace {

cn::platform::ManualClock* game_clock = nullptr;

template <typename Window>
void open(Window* w) {
    w->open_in_main_window();
    w->resize(1920, 1000);
    QCoreApplication::processEvents();
    w->Timer1.stop();
}

void BM_NoteGameStep(benchmark::State& state) {
    auto* w = new cn::NoteGameWindow(false, cn::speed_fastest);
    open(w);
    w->note_game_tick();
    for (auto _ : state) {
        // A note that is named at once and a rocket that flies past it: the step
        // moves the note, its ledger pictures and the rocket.
        if (w->state.new_note_wanted || w->note_x < 100) {
            w->state.new_note_wanted = true;
            w->note_game_tick();
            w->on_button(w->state.letter - 'A');
            w->drop(w->canvas(), QPointF(40, 340));
            w->fire();
        }
        game_clock->advance(0.3);
        w->state.clock.seconds_left = 100;  // the game never runs out of time here
        w->note_game_tick();
        QCoreApplication::processEvents();
    }
    w->state.quitting = true;
    delete w;
}
BENCHMARK(BM_NoteGameStep)->Unit(benchmark::kMillisecond);

void BM_DriveGameNoteStep(benchmark::State& state) {
    cn::app_settings().drive_obstacle_count = 15;
    auto* w = new cn::DemoGameWindow(false);
    open(w);
    while (w->Timer2.isActive()) w->drive_intro_tick();
    w->Timer1.stop();
    w->movment_timer.stop();
    for (auto _ : state) {
        if (w->note_x <= 80) w->state.new_note_wanted = true;
        game_clock->advance(0.05);
        w->state.clock.seconds_left = 100;
        w->drive_game_tick();
        QCoreApplication::processEvents();
    }
    w->state.quitting = true;
    delete w;
}
BENCHMARK(BM_DriveGameNoteStep)->Unit(benchmark::kMillisecond);

void BM_DriveGameObstacleStep(benchmark::State& state) {
    cn::app_settings().drive_obstacle_count = 15;
    auto* w = new cn::DemoGameWindow(true);
    open(w);
    while (w->Timer2.isActive()) w->drive_intro_tick();
    w->Timer1.stop();
    w->movment_timer.stop();
    for (auto _ : state) {
        w->move_obstacles();
        QCoreApplication::processEvents();
    }
    w->state.quitting = true;
    delete w;
}
BENCHMARK(BM_DriveGameObstacleStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Quiet: answers every question with OK, makes no sound, waits for nothing.
    cn::platform::set_message_box_hook([](const cn::platform::MessageBoxRequest&) { return 1; });
    cn::platform::set_modal_hook([](QDialog&) { return 1; });
    cn::platform::set_audio_engine(
        std::make_unique<cn::platform::AudioEngine>(cn::platform::AudioEngine::Mode::offline));
    auto clock = std::make_unique<cn::platform::ManualClock>(36000.0);
    game_clock = clock.get();
    cn::platform::set_clock(std::move(clock));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cn::platform::set_clock(nullptr);
    cn::platform::set_audio_engine(nullptr);
    return 0;
}
