// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time: from launching the program to its title window on screen, with
// the music entry screen switched off (that screen stays up 0.7 s on purpose).
//
// Runs on the display in DISPLAY when there is one, else off screen.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/settings.h"

extern char** environ;

namespace {

std::string prepare_home(QTemporaryDir& dir) {
    cn::AppSettings s;
    s.show_music_entry_screen = cn::flag_false;
    s.optional_sound = cn::flag_false;
    QFile f(dir.filePath("cnwin.set"));
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(cn::format_settings(s)));
    return dir.path().toStdString();
}

void BM_StartupToTitleWindow(benchmark::State& state) {
    QTemporaryDir home;
    const std::string home_var = "CLAVENOTE_HOME=" + prepare_home(home);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back(home_var);
    env_text.push_back("CLAVENOTE_EXIT_AFTER_TITLE=1");
    if (!getenv("DISPLAY")) env_text.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string bin = CLAVENOTE_BIN;
    char* argv[] = {bin.data(), nullptr};

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

}  // namespace

BENCHMARK(BM_StartupToTitleWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
