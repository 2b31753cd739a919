// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session_record.h"

#include <cstdio>

#include "core/text_codec.h"

namespace cn {

namespace {

// Stands in for the end of the day when a run crosses midnight, so the elapsed time counts from
// here to the start of the new day.
constexpr int last_second_of_day = 86399;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A percentage rounded to the nearest whole number, halves to the even one.
int rounded_percentage(int correct, int attempts) {
    if (attempts <= 0) return 0;
    // The product is taken in 64 bits so that counts times 100 cannot overflow.
    const long long num = static_cast<long long>(correct) * 100;
    long long q = num / attempts;
    const long long twice_rest = 2 * (num % attempts);
    // Rounds up past a half, and on an exact half only when the quotient is odd: 1 of 8 gives
    // 100/8 = 12 rest 4, twice 8 equals 8 and 12 is even, so 12; 3 of 8 gives 37 rest 4 and 37 is
    // odd, so 38.
    if (twice_rest > attempts || (twice_rest == attempts && q % 2 != 0)) ++q;
    return static_cast<int>(q);
}

std::string two_digits(int v) {
    char buf[16];
    // Pads to two digits; a value of 100 or more prints in full.
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The fields of one line. A field that begins with a double quote runs to the
// next double quote; any other field runs to the next blank or comma (the file
// separates its fields with blanks). At most six fields are kept.
SessionRecord fields_of_line(std::string_view line) {
    SessionRecord record;
    std::size_t pos = 0;
    // Fills the six fields in order; when the line runs out first, the remaining fields stay
    // empty.
    for (auto& field : record) {
        while (pos < line.size() && is_blank(line[pos])) ++pos;
        if (pos >= line.size()) break;
        std::size_t start, end;
        if (line[pos] == '"') {
            start = ++pos;
            while (pos < line.size() && line[pos] != '"') ++pos;
            end = pos;
            // Steps past the closing quote; an unclosed quote has run to the line end.
            if (pos < line.size()) ++pos;
        } else {
            start = pos;
            while (pos < line.size() && !is_blank(line[pos]) && line[pos] != ',') ++pos;
            end = pos;
        }
        field = cp1252_to_utf8(line.substr(start, end - start));
        while (pos < line.size() && is_blank(line[pos])) ++pos;
        // At most one comma is taken as a separator, so "a, b" and "a b" both give two fields and
        // ",," leaves an empty field.
        if (pos < line.size() && line[pos] == ',') ++pos;
    }
    return record;
}

std::string record_line(const SessionRecord& record) {
    std::string line;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0) line += ' ';
        std::string text;
        for (const char c : record[i]) {
            if (c == '"') text += '\'';  // a double quote would end the field early
            else if (c == '\r' || c == '\n' || c == '\t') text += ' ';
            else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F') text += c;  // 26 would end the file
        }
        // Every field is quoted, even an empty one, so the reader never loses an empty field.
        line += '"' + utf8_to_cp1252(text) + '"';
    }
    line += "\r\n";
    return line;
}

}  // namespace

int elapsed_minutes(int start_seconds, int now_seconds) {
    const int now = whole_minute(now_seconds);
    if (now >= start_seconds) return (now - start_seconds) / 60;
    // Start 86340 and now 120 give (86399 - 86340 + 120) / 60 = 2 minutes.
    return (last_second_of_day - start_seconds + now) / 60;
}

std::string minutes_text(int minutes) { return " " + std::to_string(minutes); }

std::string count_text(int count) {
    std::string text = std::to_string(count);
    // Only pads; a count of five or more digits is kept whole.
    if (text.size() < 4) text.append(4 - text.size(), ' ');
    return text;
}

std::string pair_text(int treble, int bass) { return count_text(treble) + "T," + count_text(bass) + "B"; }

std::string clock_text(int seconds_since_midnight) {
    const int s = seconds_since_midnight;
    // 3725 seconds give "01:02:05".
    return two_digits(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" + two_digits(s % 60);
}

std::string date_text(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
    return buf;
}

SessionRecord make_session_record(const SessionCounters& c, const std::string& start_clock,
                                  const std::string& end_clock, int minutes, const std::string& date) {
    // The first pair counts the wrong answers per clef; the two times keep only "hh:mm".
    return {
        pair_text(c.treble_attempts - c.treble_correct, c.bass_attempts - c.bass_correct),
        pair_text(c.treble_correct, c.bass_correct),
        start_clock.substr(0, 5),
        end_clock.substr(0, 5),
        minutes_text(minutes),
        date,
    };
}

std::vector<SessionRecord> parse_session_file(std::string_view bytes) {
    std::vector<SessionRecord> records;
    // The end-of-file mark ends the records; a file without one ends where it ends.
    if (const auto eof_mark = bytes.find('\x1A'); eof_mark != std::string_view::npos) {
        bytes = bytes.substr(0, eof_mark);
    }
    std::size_t pos = 0;
    // Stops after sixteen records; any later lines are never read.
    while (pos < bytes.size() && static_cast<int>(records.size()) < session_records_kept) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        // Lines of only blanks or tabs are skipped and do not count towards the sixteen.
        if (line.find_first_not_of(" \t") != std::string_view::npos) records.push_back(fields_of_line(line));
        pos = end;
        // CR LF, a lone CR or a lone LF each end one line.
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return records;
}

std::string format_session_file(const SessionRecord& newest, const std::vector<SessionRecord>& previous) {
    std::string out = record_line(newest);
    // Writes exactly fifteen more records, taking previous ones in order and empty records once
    // they run out; previous records past the fifteenth are dropped.
    for (int i = 0; i < session_records_kept - 1; ++i) {
        out += record_line(i < static_cast<int>(previous.size()) ? previous[i] : SessionRecord{});
    }
    // The end-of-file mark has its own line.
    out += "\x1A\r\n";
    return out;
}

SessionPercentages session_percentages(const SessionCounters& c) {
    return {
        rounded_percentage(c.treble_correct, c.treble_attempts),
        rounded_percentage(c.bass_correct, c.bass_attempts),
        rounded_percentage(c.treble_correct + c.bass_correct, c.treble_attempts + c.bass_attempts),
    };
}

std::string percentages_text(const SessionPercentages& p) {
    // Each number as the platform writes it: a leading blank when not negative.
    const auto number = [](int v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); };
    return "Treble " + number(p.treble) + "%,  Bass " + number(p.bass) + "%,  Overall " + number(p.overall) + "%";
}

ResultFace face_for_percentage(int overall) {
    // The bounds are exclusive, so 25 is already fair and 75 excellent.
    if (overall < 25) return ResultFace::poor;
    if (overall < 50) return ResultFace::fair;
    if (overall < 75) return ResultFace::good;
    return ResultFace::excellent;
}

}  // namespace cn
