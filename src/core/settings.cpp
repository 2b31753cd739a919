// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/text_codec.h"

namespace cn {

namespace {

constexpr std::size_t print_text_max_length = 40;
constexpr std::size_t user_note_name_max_length = 3;
constexpr std::size_t print_zone_width = 14;
constexpr std::size_t most_problems_listed = 10;

// The Reset values of the environment dialog, by ColourSet.
constexpr ActivityColours reset_colour_table[6] = {
    {13, 10, 9, 15, 15, 14},  // bass sight reading
    {1, 12, 2, 15, 15, 14},   // treble sight reading
    {13, 10, 9, 15, 15, 14},  // bass piano keys
    {1, 12, 2, 15, 15, 14},   // treble piano keys
    {13, 10, 9, 15, 15, 12},  // bass chord dictionary and chord reading
    {1, 12, 2, 15, 15, 12},   // treble chord dictionary and chord reading
};

// The hall-of-fame tables in the order the file holds them, line by line.
constexpr int note_game_tables_in_file[2] = {fame_note_treble, fame_note_bass};
constexpr int drive_game_tables_in_file[2] = {fame_drive_treble, fame_drive_bass};

// ---- reading -------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
// Bytes below a blank and DEL; UTF-8 sequences never contain them.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

struct Range {
    int lo, hi;
    bool flag = false;  // any value but 0 means true (-1)
};
constexpr Range any_number{std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
constexpr Range flag_range{-1, 0, true};
constexpr Range colour_range{0, 15};

// Reads the items of the file one after the other. Line ends separate items
// like blanks and commas do; an item consumes the comma or line end that ends it.
class ItemReader {
public:
    ItemReader(std::string_view bytes, SettingsReadReport& report) : s_(bytes), report_(report) {
        // A DOS end-of-file mark ends the text.
        if (const auto eof_mark = s_.find('\x1A'); eof_mark != std::string_view::npos) s_ = s_.substr(0, eof_mark);
    }

    // A number item. Returns false when the file has ended or the item is not a number;
    // `value` is then left alone.
    bool number(long long& value) {
        while (pos_ < s_.size() && (is_blank(s_[pos_]) || is_line_end(s_[pos_]))) {
            if (is_line_end(s_[pos_])) consume_line_end();
            else ++pos_;
        }
        if (!present()) return false;
        const int item_line = line_;
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !is_blank(s_[pos_]) && s_[pos_] != ',' && !is_line_end(s_[pos_])) ++pos_;
        const std::string_view token = s_.substr(start, pos_ - start);
        finish_item();
        if (!parse_number(token, value)) {
            report_.complete = false;
            problem("Line " + std::to_string(item_line) +
                    " of the settings file holds something that is not a number; "
                    "that setting keeps its first-start value.");
            return false;
        }
        return true;
    }

    // A number item stored into a 16-bit field, brought into `range`.
    void number_into(std::int16_t& field, Range range) {
        const int item_line = line_after_separators();
        long long value = 0;
        if (!number(value)) return;
        long long kept = value;
        if (range.flag) kept = value == 0 ? 0 : -1;
        else kept = std::clamp<long long>(value, range.lo, range.hi);
        if (kept != value) {
            problem("Line " + std::to_string(item_line) +
                    " of the settings file holds a number out of range; it was brought into range.");
        }
        field = static_cast<std::int16_t>(kept);
    }

    // A text item, quoted or not, returned as UTF-8. Returns false when the file has ended.
    bool text(std::string& value) {
        while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
        if (!present()) return false;
        const int item_line = line_;
        std::size_t start, end;
        if (s_[pos_] == '"') {
            start = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"' && !is_line_end(s_[pos_])) ++pos_;
            end = pos_;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                ++pos_;
            } else {
                // Our files never break a text over two lines; an unclosed quote ends with its line.
                problem("Line " + std::to_string(item_line) +
                        " of the settings file has a text without its closing quote.");
            }
        } else {
            start = pos_;
            while (pos_ < s_.size() && s_[pos_] != ',' && !is_line_end(s_[pos_])) ++pos_;
            end = pos_;
        }
        value = cp1252_to_utf8(s_.substr(start, end - start));
        finish_item();
        return true;
    }

    // Called where the layout has a line end. Anything left on the line is dropped,
    // so one damaged line does not shift every item after it.
    void end_of_line() {
        if (at_line_start_ || pos_ >= s_.size()) return;
        const int item_line = line_;
        bool extra = false;
        while (pos_ < s_.size() && !is_line_end(s_[pos_])) {
            if (!is_blank(s_[pos_]) && s_[pos_] != ',') extra = true;
            ++pos_;
        }
        if (pos_ < s_.size()) consume_line_end();
        if (extra) {
            problem("Line " + std::to_string(item_line) +
                    " of the settings file holds more than expected; the extra part is ignored.");
        }
    }

    // Called after the last item: anything but blanks and line ends is reported.
    void end_of_file() {
        while (pos_ < s_.size() && (is_blank(s_[pos_]) || is_line_end(s_[pos_]) || s_[pos_] == ',')) ++pos_;
        if (pos_ < s_.size()) {
            problem("The settings file holds more than expected after its last setting; "
                    "the extra part is ignored.");
        }
    }

    void problem(const std::string& text) {
        auto& list = report_.problems;
        if (std::find(list.begin(), list.end(), text) != list.end()) return;
        if (list.size() < most_problems_listed) {
            list.push_back(text);
        } else if (list.size() == most_problems_listed) {
            list.push_back("The settings file has further problems.");
        }
    }

private:
    bool present() {
        if (pos_ < s_.size()) return true;
        if (!ended_) {
            ended_ = true;
            report_.complete = false;
            problem("The settings file ends early; the missing settings take their first-start values.");
        }
        return false;
    }

    int line_after_separators() const {
        int line = line_;
        for (std::size_t p = pos_; p < s_.size() && (is_blank(s_[p]) || is_line_end(s_[p])); ++p) {
            if (s_[p] == '\n' || (s_[p] == '\r' && (p + 1 >= s_.size() || s_[p + 1] != '\n'))) ++line;
        }
        return line;
    }

    void consume_line_end() {
        if (s_[pos_] == '\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        } else {
            ++pos_;
        }
        ++line_;
        at_line_start_ = true;
    }

    // Skips the blanks after an item and the one comma or line end that ends it.
    void finish_item() {
        at_line_start_ = false;
        while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
        if (pos_ >= s_.size()) return;
        if (s_[pos_] == ',') ++pos_;
        else if (is_line_end(s_[pos_])) consume_line_end();
    }

    // A decimal number, with an optional sign and decimal places (rounded to the
    // nearest whole number, halves to even). Huge values are cut to a large bound
    // and brought into range later.
    static bool parse_number(std::string_view token, long long& value) {
        std::size_t i = 0;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        std::size_t digits = 0;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
        if (i < token.size() && token[i] == '.') {
            ++i;
            while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
        }
        if (digits == 0 || i != token.size()) return false;
        const std::string text(token);
        double d = std::strtod(text.c_str(), nullptr);
        d = std::clamp(d, -1e9, 1e9);
        value = static_cast<long long>(std::nearbyint(d));
        return true;
    }

    std::string_view s_;
    SettingsReadReport& report_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool at_line_start_ = true;
    bool ended_ = false;
};

// ---- writing -------------------------------------------------------------------

// A number as the file writes it: a leading blank unless negative, a trailing blank.
std::string number_item(int value) {
    return value < 0 ? std::to_string(value) + " " : " " + std::to_string(value) + " ";
}

// A quoted text as the file can hold it: a double quote would end the text early,
// a line end would break the layout and the other control characters never reach
// the file (character 26 would end it for the reader).
std::string quotable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '"') out += '\'';
        else if (is_line_end(c) || c == '\t') out += ' ';
        else if (!is_control(c)) out += c;
    }
    return out;
}

// Builds the lines of the file: items in print zones 14 characters wide.
class LineWriter {
public:
    void number(int value) { item(number_item(value)); }
    void quoted(std::string_view utf8) { item("\"" + utf8_to_cp1252(quotable(utf8)) + "\""); }
    void bare(std::string_view utf8) { item(utf8_to_cp1252(utf8)); }
    void end_line() {
        out_ += line_;
        out_ += "\r\n";
        line_.clear();
        line_has_items_ = false;
    }
    std::string& out() { return out_; }

private:
    void item(const std::string& bytes) {
        if (line_has_items_) {
            // The next print zone strictly after the current position.
            const std::size_t p = line_.size();
            line_.append((p / print_zone_width + 1) * print_zone_width - p, ' ');
        }
        line_ += bytes;
        line_has_items_ = true;
    }

    std::string out_;
    std::string line_;
    bool line_has_items_ = false;
};

// Flags read as -1 or 0.
bool clamp_flag(std::int16_t& v) {
    const std::int16_t want = v == 0 ? flag_false : flag_true;
    const bool changed = v != want;
    v = want;
    return changed;
}

bool clamp_range(std::int16_t& v, int lo, int hi) {
    const auto want = static_cast<std::int16_t>(std::clamp<int>(v, lo, hi));
    const bool changed = v != want;
    v = want;
    return changed;
}

}  // namespace

ActivityColours reset_colours(int colour_set) {
    if (colour_set < 0 || colour_set > 5) colour_set = 0;
    return reset_colour_table[colour_set];
}

AppSettings::AppSettings() {
    for (int i = 0; i < 6; ++i) colours[i] = reset_colours(i);
    interval_choices.fill(flag_true);
    interval_direction = {flag_true, flag_false, flag_false};
}

AppSettings parse_settings(std::string_view file_bytes, SettingsReadReport& report) {
    AppSettings s;
    report = SettingsReadReport{};
    if (file_bytes.empty()) {
        report.complete = false;
        report.problems.push_back("The settings file is empty; every setting takes its first-start value.");
        return s;
    }
    ItemReader in(file_bytes, report);
    long long scratch = 0;

    // Line 1.
    in.number_into(s.note_type, {0, 3});
    in.number_into(s.user_level, {0, 3});
    in.number_into(s.optional_sound, flag_range);
    in.number(scratch);  // sound mute: stored only, always off after reading
    s.sound_mute = 0;
    in.number(scratch);  // two reserved numbers
    in.number(scratch);
    in.number_into(s.show_music_entry_screen, flag_range);
    in.text(s.print_text);
    in.number_into(s.show_piano_picture, flag_range);
    in.end_of_line();

    // Lines 2 to 7.
    for (auto& c : s.colours) {
        for (std::int16_t* item : {&c.background, &c.foreground, &c.note, &c.staff, &c.clef, &c.clef_indicator}) {
            in.number_into(*item, colour_range);
        }
        in.end_of_line();
    }

    // Line 8.
    in.number_into(s.drill_best_treble, {0, any_number.hi});
    in.number_into(s.drill_best_bass, {0, any_number.hi});
    in.number_into(s.drive_movement_speed, {150, 5000});
    in.number_into(s.drive_note_speed, {50, 1000});
    in.number_into(s.drive_obstacle_count, {1, 15});
    in.text(s.reserved_text);
    in.end_of_line();

    // Lines 9 to 17.
    in.number_into(s.note_language, {0, 2});
    in.end_of_line();
    for (auto& name : s.user_note_names) {
        in.text(name);
        in.end_of_line();
    }

    // Lines 18 to 47.
    const auto entry = [&](int table, int i) {
        HallOfFameEntry& e = s.hall_of_fame[table][i];
        in.text(e.name);
        in.number_into(e.score, any_number);
    };
    for (int i = 0; i < 10; ++i) {
        for (int table : note_game_tables_in_file) entry(table, i);
        in.end_of_line();
    }
    for (int i = 0; i < 10; ++i) {
        entry(fame_piano, i);
        in.end_of_line();
    }
    for (int i = 0; i < 10; ++i) {
        for (int table : drive_game_tables_in_file) entry(table, i);
        in.end_of_line();
    }

    // Line 48.
    for (auto& v : s.interval_choices) in.number_into(v, flag_range);
    for (auto& v : s.interval_direction) in.number_into(v, flag_range);
    in.end_of_file();

    if (clamp_settings(s)) {
        in.problem("Some settings in the file did not fit their limits and have been corrected.");
    }
    return s;
}

std::string format_settings(const AppSettings& s) {
    LineWriter w;
    w.number(s.note_type);
    w.number(s.user_level);
    w.number(s.optional_sound);
    w.number(s.sound_mute);
    w.number(0);
    w.number(0);
    w.number(s.show_music_entry_screen);
    w.quoted(s.print_text);
    w.number(s.show_piano_picture);
    w.end_line();

    for (const auto& c : s.colours) {
        for (int v : {c.background, c.foreground, c.note, c.staff, c.clef, c.clef_indicator}) w.number(v);
        w.end_line();
    }

    w.number(s.drill_best_treble);
    w.number(s.drill_best_bass);
    w.number(s.drive_movement_speed);
    w.number(s.drive_note_speed);
    w.number(s.drive_obstacle_count);
    w.quoted(s.reserved_text);
    w.end_line();

    w.number(s.note_language);
    w.end_line();
    for (const auto& name : s.user_note_names) {
        w.bare(clean_user_note_name(name));
        w.end_line();
    }

    const auto entry = [&](int table, int i) {
        const HallOfFameEntry& e = s.hall_of_fame[table][i];
        w.quoted(e.name);
        w.number(e.score);
    };
    for (int i = 0; i < 10; ++i) {
        for (int table : note_game_tables_in_file) entry(table, i);
        w.end_line();
    }
    for (int i = 0; i < 10; ++i) {
        entry(fame_piano, i);
        w.end_line();
    }
    for (int i = 0; i < 10; ++i) {
        for (int table : drive_game_tables_in_file) entry(table, i);
        w.end_line();
    }

    // The last line: each number keeps its own blanks, nothing is added between them,
    // and there is no line end.
    std::string& out = w.out();
    for (int v : s.interval_choices) out += number_item(v);
    for (int v : s.interval_direction) out += number_item(v);
    return out;
}

bool clamp_settings(AppSettings& s) {
    bool changed = false;
    changed |= clamp_range(s.note_type, 0, 3);
    changed |= clamp_range(s.user_level, 0, 3);
    changed |= clamp_flag(s.optional_sound);
    changed |= clamp_flag(s.sound_mute);
    changed |= clamp_flag(s.show_music_entry_screen);
    changed |= clamp_flag(s.show_piano_picture);
    for (auto& c : s.colours) {
        for (std::int16_t* item : {&c.background, &c.foreground, &c.note, &c.staff, &c.clef, &c.clef_indicator}) {
            changed |= clamp_range(*item, 0, 15);
        }
    }
    changed |= clamp_range(s.drill_best_treble, 0, any_number.hi);
    changed |= clamp_range(s.drill_best_bass, 0, any_number.hi);
    changed |= clamp_range(s.drive_movement_speed, 150, 5000);
    changed |= clamp_range(s.drive_note_speed, 50, 1000);
    changed |= clamp_range(s.drive_obstacle_count, 1, 15);
    changed |= clamp_range(s.note_language, 0, 2);

    if (utf8_length(s.print_text) > print_text_max_length) {
        s.print_text = utf8_left(s.print_text, print_text_max_length);
        changed = true;
    }
    for (auto& name : s.user_note_names) {
        std::string clean = clean_user_note_name(name);
        if (clean != name) {
            name = std::move(clean);
            changed = true;
        }
    }

    for (auto& v : s.interval_choices) changed |= clamp_flag(v);
    for (auto& v : s.interval_direction) changed |= clamp_flag(v);
    // Exactly one direction: the first one set, or "Up" when none is.
    const auto first_set = std::find(s.interval_direction.begin(), s.interval_direction.end(), flag_true);
    const std::size_t keep = first_set == s.interval_direction.end()
                                 ? 0
                                 : static_cast<std::size_t>(first_set - s.interval_direction.begin());
    for (std::size_t i = 0; i < s.interval_direction.size(); ++i) {
        const std::int16_t want = to_flag(i == keep);
        if (s.interval_direction[i] != want) {
            s.interval_direction[i] = want;
            changed = true;
        }
    }
    return changed;
}

std::string clean_user_note_name(std::string_view utf8) {
    std::string kept;
    for (char c : utf8) {
        if (c == ',' || c == '"' || is_line_end(c)) continue;
        if (c == '\t') kept += ' ';
        else if (!is_control(c)) kept += c;
    }
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return utf8_left(std::string_view(kept).substr(first), user_note_name_max_length);
}

}  // namespace cn
