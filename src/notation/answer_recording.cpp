// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation/answer_recording.h"

#include "core/weak_notes.h"
#include "platform/progress_store.h"
#include "state/program_state.h"

namespace cn {

void record_note_answer(const std::string& activity, bool bass, const ChosenNote& asked, const std::string& answered,
                        bool correct) {
    // A note is recorded as the kind answer_kind_note, with the clef spelled out and the note's
    // key and spelling as the item asked.
    record_item_answer(activity, answer_kind_note, bass ? "Bass" : "Treble", asked.key, asked.name, answered,
                       correct);
}

void record_item_answer(const std::string& activity, const char* kind, const std::string& clef, int key,
                        const std::string& asked, const std::string& answered, bool correct) {
    AnswerRecord r;
    r.time_ms = platform::clock_now_ms();
    r.activity = activity;
    r.kind = kind;
    r.clef = clef;
    // Level and note type are read from the settings at the moment of the answer.
    r.level = app_settings().user_level;
    r.note_type = app_settings().note_type;
    r.key = key;
    r.asked = asked;
    r.answered = answered;
    r.correct = correct;
    r.response_ms = platform::answer_time_ms();
    platform::progress_store().record(r);
    // A wrong answer leaves the question open, so a retry keeps timing from the same start. A
    // right answer or a skip ends the question.
    if (correct || answered.empty()) platform::question_over();
}

void mark_question_shown() {
    // Opening the history here keeps its first opening out of the answers.
    platform::progress_store();
    platform::question_shown();
}

ChosenNote choose_lesson_note(bool bass, int user_level, int note_type, bool& naturals_only, Random& rng) {
    if (!platform::practise_weak_notes()) return choose_note(bass, user_level, note_type, naturals_only, 0, rng);
    return choose_weak_note(bass, user_level, note_type, naturals_only, platform::progress_store().notes(), rng);
}

}  // namespace cn
