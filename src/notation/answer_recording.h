// SPDX-License-Identifier: GPL-3.0-or-later
// What the lessons and games tell the answer history: each answer as it is
// judged, and the moment a question is shown. Also the note choice of the
// sight-reading lessons, which follows "Practise my weak notes".
#pragma once

#include <string>

#include "core/answer_history.h"
#include "core/notes.h"

namespace cn {

// An answer to a note on a staff: the note asked (its key and spelling) and the
// letter or name answered ("" for a skipped note).
void record_note_answer(const std::string& activity, bool bass, const ChosenNote& asked, const std::string& answered,
                        bool correct);
// An answer to anything else: a key, an interval, a chord, a key signature, a
// rhythm or a scale, by the item's name. clef is "Bass", "Treble" or "".
void record_item_answer(const std::string& activity, const char* kind, const std::string& clef, int key,
                        const std::string& asked, const std::string& answered, bool correct);
// The question is on screen now: the response time of its answers counts from here.
void mark_question_shown();

// The next note of sight reading or the drill: as choose_note with a random key,
// or weighted by the student's recent errors when weak-note practice is on.
ChosenNote choose_lesson_note(bool bass, int user_level, int note_type, bool& naturals_only, Random& rng);

}  // namespace cn
