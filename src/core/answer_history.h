// SPDX-License-Identifier: GPL-3.0-or-later
// One answer a student gave in a lesson or game, as the progress history keeps
// it, and the history's comma-separated export for a teacher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cn {

// What kind of thing a question asked for.
inline constexpr const char* answer_kind_note = "note";
inline constexpr const char* answer_kind_key = "key";
inline constexpr const char* answer_kind_interval = "interval";
inline constexpr const char* answer_kind_chord = "chord";
inline constexpr const char* answer_kind_key_signature = "key signature";
inline constexpr const char* answer_kind_rhythm = "rhythm";
inline constexpr const char* answer_kind_scale = "scale";

struct AnswerRecord {
    std::int64_t time_ms = 0;  // when it was answered, ms since 1970-01-01 UTC
    std::string activity;      // "Sight Reading", "Sight Reading Drill", ...
    std::string kind;          // one of the answer_kind_ texts
    std::string clef;          // "Bass", "Treble" or "" when no staff is involved
    int level = -1;            // user level 0..3, -1 unknown
    int note_type = -1;        // note type 0..3, -1 unknown
    int key = -1;              // the piano key asked (A0 = 0), -1 when not one key
    std::string asked;         // the spelled note or the item's name
    std::string answered;      // what the student chose
    bool correct = false;
    int response_ms = 0;       // from the question shown to this answer

    friend bool operator==(const AnswerRecord&, const AnswerRecord&) = default;
};

// "Novice".."Advanced" and "Natural".."Mix"; "" for an unknown number.
std::string level_name(int level);
std::string note_type_name(int note_type);
// A key's name with its octave, sharps for black keys: "C4" for middle C, "F#2".
std::string key_name(int key);

// The export: a header line and one line per answer, fields quoted where they
// hold a comma, a quote or a line break. The time is written in local time as
// "yyyy-mm-dd hh:mm:ss".
std::string csv_header();
std::string csv_line(const AnswerRecord& r);
std::string local_time_text(std::int64_t time_ms);

}  // namespace cn
