// SPDX-License-Identifier: GPL-3.0-or-later
// The session record "cnwin.ss" and the figures of the user log.
//
// The file keeps the sixteen latest sessions, newest first: one line per record of
// six quoted fields separated by one blank, CR LF, then a line holding character 26.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cn {

// Answers of the whole run, per clef.
struct SessionCounters {
    std::int16_t treble_attempts = 0, treble_correct = 0;
    std::int16_t bass_attempts = 0, bass_correct = 0;
};

inline constexpr int session_records_kept = 16;

// Fields: incorrect pair, correct pair, start time, end time, minutes, date.
using SessionRecord = std::array<std::string, 6>;

// Whole seconds since midnight, rounded down to the minute.
inline int whole_minute(int seconds_since_midnight) {
    return seconds_since_midnight - seconds_since_midnight % 60;
}
// Minutes between the start (already rounded down) and now; a run past midnight
// counts from 86399.
int elapsed_minutes(int start_seconds, int now_seconds);
// The minutes as written: one blank before the digits.
std::string minutes_text(int minutes);
// A count padded with blanks on the right to four characters.
std::string count_text(int count);
// Treble and bass counts: "5   T,12  B".
std::string pair_text(int treble, int bass);

// "hh:mm:ss" for a time of day, "mm-dd-yyyy" for a date.
std::string clock_text(int seconds_since_midnight);
std::string date_text(int year, int month, int day);

SessionRecord make_session_record(const SessionCounters& counters, const std::string& start_clock,
                                  const std::string& end_clock, int minutes,
                                  const std::string& date);

// Reads the records of a session file (at most sixteen; anything after is dropped).
// One record per line; blank lines and everything after the end-of-file mark are
// skipped, a missing mark is no problem. A field that begins with a double quote
// runs to the next one (or the line end); an unquoted field runs to the next blank
// or comma. Missing fields are empty, fields past the sixth are dropped.
std::vector<SessionRecord> parse_session_file(std::string_view file_bytes);
// The new file: the new record, then the first fifteen previous ones, padded with
// empty records to sixteen, then the end-of-file line. A double quote inside a
// field is written as a single quote, a line end or tab as a blank; other control
// characters are dropped.
std::string format_session_file(const SessionRecord& newest,
                                const std::vector<SessionRecord>& previous);

struct SessionPercentages {
    int treble = 0, bass = 0, overall = 0;
};
// Correct answers in percent, rounded half to even; 0 without attempts.
SessionPercentages session_percentages(const SessionCounters& counters);
// "Treble  67%,  Bass  0%,  Overall  67%"
std::string percentages_text(const SessionPercentages& p);

// Which face the user log shows for the overall result.
enum class ResultFace { poor, fair, good, excellent };  // 0-24, 25-49, 50-74, 75+
ResultFace face_for_percentage(int overall);

}  // namespace cn
