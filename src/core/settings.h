// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record and its file "cnwin.set".
//
// The file is single-byte Windows-1252 text with CR LF line ends: 47 lines and a
// 48th without a line end. Items on a line stand in print columns 14 characters
// wide; numbers carry a leading blank when not negative and a trailing blank;
// quoted texts are written between double quotes. Flags are -1 (true) and 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cn {

// The six windows that keep colours of their own, in file order.
enum ColourSet : int {
    colours_bass_sight_reading = 0,
    colours_treble_sight_reading = 1,
    colours_bass_piano_keys = 2,
    colours_treble_piano_keys = 3,
    colours_bass_chords = 4,
    colours_treble_chords = 5,
};

// Palette indices 0..15 of one window's drawing items.
struct ActivityColours {
    std::int16_t background = 0, foreground = 0, note = 0, staff = 0, clef = 0, clef_indicator = 0;
    friend bool operator==(const ActivityColours&, const ActivityColours&) = default;
};
// The colours the environment dialog's Reset buttons give, also the first-start colours.
ActivityColours reset_colours(int colour_set);

struct HallOfFameEntry {
    std::string name;  // UTF-8
    std::int16_t score = 0;
    friend bool operator==(const HallOfFameEntry&, const HallOfFameEntry&) = default;
};
using HallOfFameTable = std::array<HallOfFameEntry, 10>;

// Hall-of-fame table numbers, as the hall-of-fame window counts them.
enum HallOfFameTableNumber : int {
    fame_note_bass = 0,
    fame_note_treble = 1,
    fame_piano = 2,
    fame_drive_bass = 3,
    fame_drive_treble = 4,
};

inline constexpr std::int16_t flag_true = -1;
inline constexpr std::int16_t flag_false = 0;
inline constexpr std::int16_t to_flag(bool b) { return b ? flag_true : flag_false; }

// Interval choices, by index: Unison, Major 2nd, Minor 2nd, Major 3rd, Minor 3rd,
// Perfect 4th, Perfect 5th, Major 6th, Minor 6th, Major 7th, Minor 7th, Perfect 8th.
// Directions: Up, Down, Mix (exactly one is set).
struct AppSettings {
    std::int16_t note_type = 0;         // 0 Natural, 1 Flats, 2 Sharps, 3 Mix
    std::int16_t user_level = 0;        // 0 Novice .. 3 Advanced
    std::int16_t optional_sound = flag_true;
    std::int16_t sound_mute = 0;        // kept in the file only; always 0 after reading
    std::int16_t show_music_entry_screen = flag_true;
    std::string print_text;             // UTF-8, at most 40 characters
    std::int16_t show_piano_picture = flag_true;
    std::array<ActivityColours, 6> colours;  // by ColourSet
    std::int16_t drill_best_treble = 0;
    std::int16_t drill_best_bass = 0;
    std::int16_t drive_movement_speed = 150;   // 150..5000
    std::int16_t drive_note_speed = 1000;      // 50..1000
    std::int16_t drive_obstacle_count = 1;     // 1..15
    std::string reserved_text;          // read and written back unchanged
    std::int16_t note_language = 0;     // 0 letters, 1 Do Re Mi, 2 own names
    std::array<std::string, 8> user_note_names;  // A..G, then middle C
    std::array<HallOfFameTable, 5> hall_of_fame; // by HallOfFameTableNumber
    std::array<std::int16_t, 12> interval_choices{};
    std::array<std::int16_t, 3> interval_direction{};

    AppSettings();
    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// What reading a settings file found. A damaged file still gives a usable record:
// what could be read is kept, the rest keeps the first-start values, numbers out
// of range are brought into range.
struct SettingsReadReport {
    bool complete = true;               // every item was there and readable
    std::vector<std::string> problems;  // plain-language notes, for the message shown
};

// Reads the bytes of a settings file. Never fails. Empty bytes (no file yet) give the
// first-start record with an incomplete report. Beyond the plain reading rules, a
// line holding more items than it should has the rest dropped (one damaged line,
// such as a user name with a comma, does not shift the items after it), and a
// quoted text whose closing quote is missing ends with its line.
AppSettings parse_settings(std::string_view file_bytes, SettingsReadReport& report);
// The bytes of the settings file for a record. A double quote inside a quoted text
// is written as a single quote, a line end or tab as a blank, and other control
// characters (character 26 would end the file for the reader) are dropped; user note names are
// written as clean_user_note_name gives them; characters outside Windows-1252 become '?'.
std::string format_settings(const AppSettings& settings);

// Brings every field into its range (levels, colours, flags, lengths, drive values).
// Returns true when something had to change.
bool clamp_settings(AppSettings& settings);

// A user note name as the file can hold it: at most 3 characters, no comma,
// no double quote, no control character, no leading blank.
std::string clean_user_note_name(std::string_view utf8);

}  // namespace cn
