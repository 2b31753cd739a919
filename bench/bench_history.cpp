// SPDX-License-Identifier: GPL-3.0-or-later
// What a long answer history costs where the student waits for it: opening the
// history (the first question of a lesson: the file's checks and the note book)
// and opening the Progress window, with an empty history and with a million
// answers (target: at most 100 ms more). The large history is written straight
// into a real SQLite file first; its daily totals are kept by the file itself.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "platform/clock.h"
#include "progress/progress_window.h"
#include "progress/sqlite_progress_store.h"
#include "state/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void fill(const QString& path, int answers) {
    { cn::platform::SqliteProgressStore make(path); }  // the tables, as the program makes them
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO answers (time_ms, activity, kind, clef, level, note_type, piano_key, asked, answered,"
            " correct, response_ms) VALUES (?, ?, ?, ?, 1, 0, ?, 'G', ?, ?, ?)"));
        const char* activities[] = {"Sight Reading", "Sight Reading Drill", "Intervals", "Note Game"};
        // Two years of practice, the last day's answers up to now.
        const qint64 now = cn::platform::clock_now_ms();
        const qint64 span = 2LL * 365 * 86400000;
        for (int i = 0; i < answers; ++i) {
            const int a = i % 4;
            q.bindValue(0, now - span + span / answers * i);
            q.bindValue(1, QString::fromLatin1(activities[a]));
            q.bindValue(2, a < 2 ? QStringLiteral("note") : QStringLiteral("interval"));
            q.bindValue(3, i % 3 ? QStringLiteral("Treble") : QStringLiteral("Bass"));
            q.bindValue(4, a < 2 ? 20 + (i * 7) % 40 : -1);
            q.bindValue(5, i % 5 ? QStringLiteral("G") : QStringLiteral("A"));
            q.bindValue(6, i % 5 ? 1 : 0);
            q.bindValue(7, 700 + i % 1800);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

struct Times {
    double open_ms = 0;
    double window_ms = 0;
};

Times measure(const QString& path) {
    Times t;
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        auto store = std::make_unique<cn::platform::SqliteProgressStore>(path);
        t.open_ms += ms(Clock::now() - start) / rounds;
        cn::platform::set_progress_store(std::move(store));
        const auto window_start = Clock::now();
        {
            cn::ProgressWindow w;
        }
        t.window_ms += ms(Clock::now() - window_start) / rounds;
        cn::platform::set_progress_store(nullptr);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cn::platform::set_progress_notice_handler([](const QString& text) { std::printf("notice: %s\n", qPrintable(text)); });
    const int answers = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
    const QString large = dir.filePath(QStringLiteral("large.sqlite"));
    { cn::platform::SqliteProgressStore make(empty); }
    const auto fill_start = Clock::now();
    fill(large, answers);
    std::printf("writing %d answers: %.0f ms\n", answers, ms(Clock::now() - fill_start));
    const Times none = measure(empty);
    const Times many = measure(large);
    std::printf("opening the history (a lesson's first question): empty %.1f ms, %d answers %.1f ms (+%.1f ms)\n",
                none.open_ms, answers, many.open_ms, many.open_ms - none.open_ms);
    std::printf("opening the Progress window: empty %.1f ms, %d answers %.1f ms (+%.1f ms)\n", none.window_ms,
                answers, many.window_ms, many.window_ms - none.window_ms);
    return 0;
}
