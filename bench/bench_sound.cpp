// Sound timings: writing the 137 start files, and the time from play_midi to the
// first audio frame that carries the note (rendered off line, so it measures
// the program's own work; the desktop output adds its buffer of 2 x 256 frames).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "core/midi_writer.h"
#include "platform/audio_engine.h"
#include "platform/files.h"
#include "sound/playback.h"

namespace {

void BM_GenerateStartFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(cn::generate_start_files(folder));
}
BENCHMARK(BM_GenerateStartFiles)->Unit(benchmark::kMillisecond);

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
