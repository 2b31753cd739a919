// SPDX-License-Identifier: GPL-3.0-or-later
// The answer history in "progress.sqlite" in the user folder: every answer of
// the lessons and games, kept for the Progress window, the teacher's export and
// the practice of weak notes.
//
// The history file is written and read by the progress plug-in
// (libclavenote_progress.so, with Qt SQL), loaded when the history is first used:
// the first question of a lesson, or the Progress window. Without the plug-in the
// answers are simply not recorded and the user is told once; the lessons go on.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/answer_history.h"
#include "core/weak_notes.h"

class QDialog;
class QWidget;

namespace cn::platform {

struct DayTotal {
    QDate day;
    int answers = 0;
    int correct = 0;
};

class ProgressStore {
public:
    virtual ~ProgressStore() = default;

    // Queues one answer and notes it in the note book; never waits for the disk.
    virtual void record(const AnswerRecord& r) = 0;
    // Waits until every queued answer has been written (or dropped while paused).
    virtual void flush() = 0;

    virtual bool recording() const = 0;
    // True when a damaged file was moved aside on opening.
    virtual bool started_afresh() const = 0;
    virtual const QString& path() const = 0;

    // The recent answers of each note on the staves (answers of kind "note").
    virtual const NoteBook& notes() const = 0;

    // Reading, after a flush. activity "" means every activity.
    virtual std::vector<AnswerRecord> answers(const QString& activity = {}) = 0;
    virtual std::vector<QString> activities() = 0;
    // One total per day for the days days up to and including last_day, oldest first.
    virtual std::vector<DayTotal> daily_totals(const QString& activity, QDate last_day, int days) = 0;
    // Writes every answer as comma-separated text; false with a reason on failure.
    virtual bool export_csv(const QString& file, QString* error) = 0;
    // Empties the history (nothing else is touched).
    virtual bool reset(QString* error) = 0;
};

// What the progress plug-in's entry function gives.
struct ProgressPlugin {
    // Opens the history at path, making it when missing. retry_ms is how long a
    // write held up by another program is tried again before recording pauses.
    std::unique_ptr<ProgressStore> (*open_store)(const QString& path, int retry_ms);
    // The Progress window (Options > Progress) over progress_store().
    std::unique_ptr<QDialog> (*make_window)(QWidget* parent);
};

inline constexpr char progress_plugin_file[] = "libclavenote_progress.so";
// extern "C" const ProgressPlugin* clavenote_progress_plugin(int version)
inline constexpr char progress_plugin_entry[] = "clavenote_progress_plugin";
// Changes with every change of ProgressStore or ProgressPlugin.
inline constexpr int progress_plugin_version = 1;

// The plug-in, loaded on first use; null with the reason in *why when it cannot be.
const ProgressPlugin* progress_plugin(QString* why = nullptr);

// The user's history ("progress.sqlite" in the user folder), opened on first use.
// Without the plug-in, a history that records nothing (the user is told once).
ProgressStore& progress_store();
// Puts a store in place (tests); nullptr closes the current one, the next use
// opens the user's again.
void set_progress_store(std::unique_ptr<ProgressStore> store);

// Tells the user something about the history (a damaged file, recording paused):
// after the current event, on the user-interface thread, by a message box unless
// a handler was set. Safe to call from any thread.
void tell_progress_notice(const QString& text);
// Replaces the message box (tests); an empty handler brings it back.
void set_progress_notice_handler(std::function<void(const QString&)> handler);

// "Practise my weak notes": off unless the student turned it on. Kept in
// "progress.ini" in the user folder, beside the history.
bool practise_weak_notes();
void set_practise_weak_notes(bool on);

// Notes the moment a question is shown; answer_time_ms() is the time since then.
// A question that is over (answered right or skipped) marks the next one as
// shown, for the lessons that show the next question at once.
void question_shown();
int answer_time_ms();
void question_over();
// The time of day of the program's clock as ms since 1970.
std::int64_t clock_now_ms();

}  // namespace cn::platform
