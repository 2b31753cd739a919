// SPDX-License-Identifier: GPL-3.0-or-later
// What the two answer-history test programs share: the start and end of each test,
// a lesson note's letter and a recorded answer to a note.
#pragma once

#include <QString>
#include <QStringList>
#include <QDebug>
#include <string>

#include "core/answer_history.h"
#include "core/notes.h"
#include "platform/progress_store.h"
#include "ui_test_support.h"

namespace cn {
namespace {

int letter_of(const ChosenNote& n) { return n.name[0] - 'A'; }

AnswerRecord note_answer(const char* clef, int key, bool correct, int ms = 1000) {
    AnswerRecord r;
    r.time_ms = platform::clock_now_ms();
    r.activity = "Sight Reading";
    r.kind = answer_kind_note;
    r.clef = clef;
    r.level = 0;
    r.note_type = 0;
    r.key = key;
    r.asked = key_name(key).substr(0, 1);
    r.answered = correct ? r.asked : "A";
    r.correct = correct;
    r.response_ms = ms;
    return r;
}

// Before each test: a fresh program state, no history open, and every notice to
// the user collected in notices.
void start_progress_test(QStringList& notices) {
    test::reset_program_state(7);
    platform::set_progress_store(nullptr);
    notices.clear();
    platform::set_progress_notice_handler([&notices](const QString& text) {
        qInfo() << "notice:" << text;
        notices << text;
    });
}

// After each test: the plug-in found where it is installed, no history open.
void end_progress_test() {
    qunsetenv("CLAVENOTE_PLUGIN_DIR");
    platform::set_progress_store(nullptr);
    platform::set_progress_notice_handler({});
}

}  // namespace
}  // namespace cn
