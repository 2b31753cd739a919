// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/answer_history.h"

#include <ctime>

namespace cn {

namespace {

// Gives text back unchanged unless it holds a comma, quote, CR or LF; otherwise it wraps it in
// quotes and doubles each inner quote, so a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string level_name(int level) {
    static const char* const names[4] = {"Novice", "Beginner", "Intermediate", "Advanced"};
    // Any number outside 0..3, including the -1 for unknown, gives "".
    return level >= 0 && level < 4 ? names[level] : "";
}

std::string note_type_name(int note_type) {
    static const char* const names[4] = {"Natural", "Flats", "Sharps", "Mix"};
    return note_type >= 0 && note_type < 4 ? names[note_type] : "";
}

std::string key_name(int key) {
    // Negative keys, such as the -1 for "not one key", give an empty field.
    if (key < 0) return "";
    static const char* const names[12] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
    // Octaves change at C: A0, B0, C1 ... middle C (key 39) is C4.
    return std::string(names[key % 12]) + std::to_string((key + 9) / 12);
}

std::string local_time_text(std::int64_t time_ms) {
    // Integer division drops the milliseconds.
    const std::time_t seconds = static_cast<std::time_t>(time_ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string csv_header() {
    return "time,activity,kind,clef,level,note type,key,asked,answered,correct,response ms";
}

std::string csv_line(const AnswerRecord& r) {
    const std::string fields[] = {
        local_time_text(r.time_ms), r.activity, r.kind, r.clef, level_name(r.level), note_type_name(r.note_type),
        key_name(r.key), r.asked, r.answered, r.correct ? "yes" : "no", std::to_string(r.response_ms)};
    std::string line;
    for (const std::string& f : fields) {
        // The address test puts a comma before every field but the first, even when the first
        // field is empty and line is still empty.
        if (!line.empty() || &f != &fields[0]) line += ',';
        line += csv_field(f);
    }
    return line;
}

}  // namespace cn
