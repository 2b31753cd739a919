// SPDX-License-Identifier: GPL-3.0-or-later
// Sound timings: writing the 137 start files, and the time from play_midi to the
// first audio frame that carries the note (rendered off line, so it measures
// the program's own work; the desktop output adds its buffer of 2 x 256 frames).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <vector>

#include "core/midi_writer.h"
#include "platform/audio_engine.h"
#include "platform/files.h"
#include "sound/playback.h"

namespace {

// Every start after the first: the files are there already and none is written.
void BM_GenerateStartFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(cn::generate_start_files(folder));
}
BENCHMARK(BM_GenerateStartFiles)->Unit(benchmark::kMillisecond);

// The first start, or a start after the folder was emptied: all 137 files are written
// (wall time, as the disk's work counts for the user).
void BM_GenerateStartFilesIntoEmptyFolder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        state.ResumeTiming();
        benchmark::DoNotOptimize(cn::generate_start_files(folder));
    }
}
BENCHMARK(BM_GenerateStartFilesIntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first note after start: the engine is started, and a note is asked for after
// the given delay (0: at once; about 200 ms: as the first window appears). The time
// is from the request to the first frame that carries the note, so it is how long the
// note waits for the SoundFont. Rendered off line, with the SoundFont the program uses.
void BM_FirstNoteAfterStart(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
    cn::platform::make_midi_folder();
    cn::generate_start_files(cn::platform::midi_temp_folder().toStdString());
    constexpr int block = 64;
    std::vector<float> left(block), right(block);
    for (auto _ : state) {
        cn::platform::set_audio_engine(
            std::make_unique<cn::platform::AudioEngine>(cn::platform::AudioEngine::Mode::offline));
        cn::load_player_window();  // starts the engine, as the program's start does
        auto& engine = cn::platform::audio_engine();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto start = std::chrono::steady_clock::now();
        cn::play_midi(QStringLiteral("midi_tmp\\nottmp39.mid"));
        bool heard = false;
        while (!heard && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            engine.render(left.data(), right.data(), block);
            for (float v : left) heard |= v != 0.0f;
            if (!engine.can_sound()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto end = std::chrono::steady_clock::now();
        if (!heard) {
            state.SkipWithError("no sound: no SoundFont?");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cn::stop_music();
        cn::platform::set_audio_engine(nullptr);
    }
    cn::platform::set_audio_engine(nullptr);
}
BENCHMARK(BM_FirstNoteAfterStart)->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_PlayMidiToFirstFrame(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("CLAVENOTE_HOME", home.path().toLocal8Bit());
    cn::platform::make_midi_folder();
    cn::generate_start_files(cn::platform::midi_temp_folder().toStdString());
    cn::platform::set_audio_engine(
        std::make_unique<cn::platform::AudioEngine>(cn::platform::AudioEngine::Mode::offline));
    auto& engine = cn::platform::audio_engine();
    if (!engine.wait_until_ready()) {
        state.SkipWithError("no SoundFont");
        return;
    }
    cn::load_player_window();
    constexpr int block = 64;
    std::vector<float> left(block), right(block);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cn::play_midi(QStringLiteral("midi_tmp\\nottmp39.mid"));
        bool heard = false;
        for (int i = 0; i < 100 && !heard; ++i) {
            engine.render(left.data(), right.data(), block);
            for (float v : left) heard |= v != 0.0f;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cn::stop_music();
        engine.render(left.data(), right.data(), block);
    }
    cn::platform::set_audio_engine(nullptr);
}
BENCHMARK(BM_PlayMidiToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
