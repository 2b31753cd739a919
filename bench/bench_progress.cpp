// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of recording one answer on the user-interface thread: the answer is
// queued and noted in the note book while the store's own thread commits the
// earlier ones to a real SQLite file. Prints the median, the 99th percentile
// and the worst of many answers (target: median under 0.2 ms, worst under 2 ms),
// then the time the writing thread needed to catch up.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "progress/sqlite_progress_store.h"

namespace {

using Clock = std::chrono::steady_clock;

cn::AnswerRecord answer(int i) {
    cn::AnswerRecord r;
    r.time_ms = 1765000000000 + i * 1000LL;
    r.activity = "Sight Reading";
    r.kind = cn::answer_kind_note;
    r.clef = i % 2 ? "Bass" : "Treble";
    r.level = 3;
    r.note_type = 0;
    r.key = 12 + (i * 7) % 50;
    r.asked = "G";
    r.answered = i % 5 ? "G" : "A";
    r.correct = i % 5 != 0;
    r.response_ms = 800 + i % 1500;
    return r;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int answers = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    // Answers come in bursts as fast as a fast student; between bursts the
    // writing thread commits, so every answer meets it at some moment.
    const int burst = 40;
    std::vector<double> costs;
    costs.reserve(std::size_t(answers));
    double flush_ms = 0;
    {
        const auto open_start = Clock::now();
        cn::platform::SqliteProgressStore store(dir.filePath(QStringLiteral("progress.sqlite")));
        const double open_ms = ms(Clock::now() - open_start);
        for (int i = 0; i < answers; ++i) {
            const cn::AnswerRecord r = answer(i);
            const auto start = Clock::now();
            store.record(r);
            costs.push_back(ms(Clock::now() - start));
            if (i % burst == burst - 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto flush_start = Clock::now();
        store.flush();
        flush_ms = ms(Clock::now() - flush_start);
        std::printf("opening a new history: %.2f ms\n", open_ms);
        std::printf("answers written: %zu\n", store.answers().size());
    }
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    std::printf("record() on the calling thread over %d answers: median %.4f ms, 99th percentile %.4f ms, "
                "worst %.4f ms\n",
                answers, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
    std::printf("flush after the last answer: %.2f ms\n", flush_ms);
    return 0;
}
