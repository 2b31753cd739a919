// SPDX-License-Identifier: GPL-3.0-or-later
// A key played on the MIDI keyboard: from the note-on entering the program to
// the sight-reading lesson's answer judged (counter "judged_us"), and, with
// "Sound the keys I play", to the first audio frame that carries the note
// (the iteration time; rendered off line, so the desktop output adds its period
// of 256 frames, 5.8 ms at 44.1 kHz).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "core/midi_answers.h"
#include "lessons/sight_read.h"
#include "platform/audio_engine.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/midi_input.h"
#include "state/program_state.h"

namespace {

using namespace cn;
using clock_type = std::chrono::steady_clock;

void BM_PlayedKeyToAnswerAndSound(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
    platform::install_font_substitutes();
    // A manual clock that nothing here advances, so the program's time stands still during every
    // iteration.
    platform::set_clock(std::make_unique<platform::ManualClock>());
    platform::set_audio_engine(std::make_unique<platform::AudioEngine>(platform::AudioEngine::Mode::offline));
    auto& engine = platform::audio_engine();
    engine.start();
    // Without a ready engine (no SoundFont) nothing could be heard, so the benchmark stops before
    // any timing.
    if (!engine.wait_until_ready()) {
        state.SkipWithError("no SoundFont");
        return;
    }
    platform::set_midi_input(std::make_unique<platform::MidiInput>());
    platform::MidiOptions o;
    // sound_keys makes received keys sound through the engine, which is what the heard-frame loop
    // below waits for.
    o.sound_keys = true;
    platform::midi_input().set_options(o);
    app_settings().optional_sound = false;  // the note's tune after an answer is not part of this

    std::unique_ptr<SightReadWindow> window;
    // Replaces the lesson window, destroying the old one, and processes events up to 50 times
    // until it is active; the benchmark refuses to run with an inactive window.
    auto fresh_window = [&] {
        window = std::make_unique<SightReadWindow>(QStringLiteral("Treble "));
        window->open_in_main_window();
        window->resize(1024, 768);
        window->activateWindow();
        for (int i = 0; i < 50 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    };
    fresh_window();
    if (!window->isActiveWindow()) {
        state.SkipWithError("the lesson window could not be made active");
        return;
    }

    constexpr int block = 64;
    std::vector<float> left(block), right(block);
    double judged_total = 0;
    for (auto _ : state) {
        // A finished lesson, or one whose note position has reached 8, is replaced with timing
        // paused, so building the window is not counted.
        if (window->finished() || window->note_position() == 8) {
            state.PauseTiming();
            fresh_window();
            state.ResumeTiming();
        }
        const int key = window->note().key;
        const int correct = session().counters.treble_correct;
        // Note-on, channel 1, velocity 100, for the key the lesson is asking, so the answer is
        // judged correct and the treble counter rises.
        const std::uint8_t on[3] = {0x90, std::uint8_t(midi_note_of_key(key)), 100};
        const auto start = clock_type::now();
        platform::midi_input().receive(on, 3);
        while (session().counters.treble_correct == correct) QApplication::processEvents();
        const auto judged = clock_type::now();
        bool heard = false;
        // Renders 64-frame blocks, at most 200 of them (12,800 frames), until any left-channel
        // sample is nonzero.
        for (int i = 0; i < 200 && !heard; ++i) {
            engine.render(left.data(), right.data(), block);
            for (float v : left) heard |= v != 0.0f;
        }
        const auto end = clock_type::now();
        judged_total += std::chrono::duration<double, std::micro>(judged - start).count();
        // The reported time runs from the note-on to the end of the first block that carried
        // sound.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const std::uint8_t off[3] = {0x80, std::uint8_t(midi_note_of_key(key)), 0};
        // The note-off and one more rendered block release the key before the next iteration plays
        // the next one.
        platform::midi_input().receive(off, 3);
        QApplication::processEvents();
        engine.render(left.data(), right.data(), block);
        if (!heard) state.SkipWithError("the played key was not heard");
    }
    // Mean judged time in microseconds over all iterations (56, as registered below).
    state.counters["judged_us"] = judged_total / double(state.iterations());
    window.reset();
    platform::set_midi_input(nullptr);
    platform::set_audio_engine(nullptr);
    platform::set_clock(nullptr);
}
BENCHMARK(BM_PlayedKeyToAnswerAndSound)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(56);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
