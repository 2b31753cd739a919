// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record, its file "cnwin.set" and the Windows-1252 codec.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/text_codec.h"

namespace cn {
namespace {

// Reads the fixture in binary mode so CR LF pairs and Windows-1252 bytes reach the parser
// unchanged. If the file does not open, the failed expectation names it and the returned string is
// empty.
std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(CLAVENOTE_TEST_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The hand-written file: every setting away from its first-start value, "Ré" among
// the user names, an empty user name on line 17, hall-of-fame names with a comma and
// with exactly one print zone's width, sound_mute -1 and reserved numbers 7 and 3.
std::string hand_written() { return read_fixture("cnwin_hand_written.set"); }

// Lines of a file without their CR LF; the last one is the one without a line end.
std::vector<std::string> lines_of(const std::string& bytes) {
    // Splits only on CR LF, so a lone LF stays inside its line. For example "a\r\nb" gives {"a",
    // "b"} while "a\r\nb\r\n" gives {"a", "b", ""}, which tells a last line without a line end
    // apart from one that has it.
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(pos));
            return lines;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
}

// Puts CR LF between lines and none after the last, so join_lines(lines_of(b)) gives back b for
// any bytes b.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// The file with line n (1-based) replaced.
std::string with_line(std::string bytes, int n, const std::string& text) {
    auto lines = lines_of(bytes);
    // at() throws if the file has fewer than n lines, which fails the test instead of writing
    // outside the vector.
    lines.at(n - 1) = text;
    return join_lines(lines);
}

// Drops the report, for tests that only compare the record that was read.
AppSettings parse(const std::string& bytes) {
    SettingsReadReport report;
    return parse_settings(bytes, report);
}

// ---- first start ---------------------------------------------------------------

TEST(SettingsFirstStart, MissingFileGivesTheFirstStartRecord) {
    SettingsReadReport report;
    // An empty input stands for a missing file.
    const AppSettings s = parse_settings("", report);
    // A default-constructed AppSettings is the first-start record, so the checks below are about
    // its default member values.
    EXPECT_EQ(s, AppSettings());
    EXPECT_FALSE(report.complete);
    EXPECT_FALSE(report.problems.empty());

    EXPECT_EQ(s.note_type, 0);
    EXPECT_EQ(s.user_level, 0);
    EXPECT_EQ(s.optional_sound, flag_true);
    EXPECT_EQ(s.show_music_entry_screen, flag_true);
    EXPECT_EQ(s.show_piano_picture, flag_true);
    EXPECT_EQ(s.drive_movement_speed, 150);
    EXPECT_EQ(s.drive_note_speed, 1000);
    EXPECT_EQ(s.drive_obstacle_count, 1);
    for (auto v : s.interval_choices) EXPECT_EQ(v, flag_true);
    EXPECT_EQ(s.interval_direction, (std::array<std::int16_t, 3>{flag_true, flag_false, flag_false}));
    for (const auto& table : s.hall_of_fame)
        for (const auto& e : table) EXPECT_EQ(e, HallOfFameEntry{});
    // reset_colours takes the same activity index, 0 to 5, as colours.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.colours[i], reset_colours(i)) << i;
    AppSettings copy = s;
    // clamp_settings returns true only when it had to change a value, so false here shows every
    // first-start value is already within its limits.
    EXPECT_FALSE(clamp_settings(copy));
}

TEST(SettingsFirstStart, ResetColoursOfTheEnvironmentDialog) {
    // background, foreground, note, staff, clef, clef indicator
    const ActivityColours sight_bass{13, 10, 9, 15, 15, 14}, sight_treble{1, 12, 2, 15, 15, 14};
    // Sight reading and piano keys share their reset colours; the chord activities differ from
    // them only in the clef indicator, 12 instead of 14.
    EXPECT_EQ(reset_colours(colours_bass_sight_reading), sight_bass);
    EXPECT_EQ(reset_colours(colours_treble_sight_reading), sight_treble);
    EXPECT_EQ(reset_colours(colours_bass_piano_keys), sight_bass);
    EXPECT_EQ(reset_colours(colours_treble_piano_keys), sight_treble);
    EXPECT_EQ(reset_colours(colours_bass_chords), (ActivityColours{13, 10, 9, 15, 15, 12}));
    EXPECT_EQ(reset_colours(colours_treble_chords), (ActivityColours{1, 12, 2, 15, 15, 12}));
}

// ---- the hand-written file -------------------------------------------------------

TEST(SettingsFile, HandWrittenFileReadsEveryItem) {
    SettingsReadReport report;
    const AppSettings s = parse_settings(hand_written(), report);
    EXPECT_TRUE(report.complete);
    // The message after << is built only when the check fails, so front() is reached only when
    // problems holds at least one entry.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();

    EXPECT_EQ(s.note_type, 2);
    EXPECT_EQ(s.user_level, 3);
    EXPECT_EQ(s.optional_sound, 0);
    EXPECT_EQ(s.sound_mute, 0);  // -1 in the file
    EXPECT_EQ(s.show_music_entry_screen, 0);
    // Texts are stored in Windows-1252 and come back as UTF-8, so each accented letter here is one
    // byte on disk and two in the string.
    EXPECT_EQ(s.print_text, "Classe de Mme Légère, salle 4");
    EXPECT_EQ(s.show_piano_picture, 0);
    EXPECT_EQ(s.colours[colours_bass_sight_reading], (ActivityColours{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.colours[colours_treble_chords], (ActivityColours{14, 15, 0, 1, 2, 3}));
    EXPECT_EQ(s.drill_best_treble, 57);
    EXPECT_EQ(s.drill_best_bass, 43);
    EXPECT_EQ(s.drive_movement_speed, 2750);
    EXPECT_EQ(s.drive_note_speed, 300);
    EXPECT_EQ(s.drive_obstacle_count, 9);
    EXPECT_EQ(s.reserved_text, "kept as is");
    EXPECT_EQ(s.note_language, 2);
    EXPECT_EQ(s.user_note_names, (std::array<std::string, 8>{"La", "Si", "Do", "Ré", "Mi", "Fa", "Sol", ""}));

    // The file holds note game treble before bass and drive game treble before bass;
    // the tables are numbered the other way round.
    const auto& fame = s.hall_of_fame;
    // A comma inside a quoted name stays part of the name instead of ending the item.
    EXPECT_EQ(fame[fame_note_treble][0], (HallOfFameEntry{"Smith, Anna-Maria", 812}));
    EXPECT_EQ(fame[fame_note_treble][2], (HallOfFameEntry{"Zoë", 500}));
    EXPECT_EQ(fame[fame_note_treble][9], (HallOfFameEntry{"", 0}));
    EXPECT_EQ(fame[fame_note_bass][1], (HallOfFameEntry{"Bass Two", 650}));
    EXPECT_EQ(fame[fame_piano][0], (HallOfFameEntry{"Pianist 0", 1000}));
    // Scores are signed numbers, so a negative score reads back as written.
    EXPECT_EQ(fame[fame_piano][9], (HallOfFameEntry{"Last", -5}));
    EXPECT_EQ(fame[fame_drive_treble][9], (HallOfFameEntry{"DT9", 81}));
    EXPECT_EQ(fame[fame_drive_bass][0], (HallOfFameEntry{"DB0", 80}));

    EXPECT_EQ(s.interval_choices,
              (std::array<std::int16_t, 12>{-1, 0, -1, -1, 0, 0, -1, 0, -1, 0, 0, -1}));
    EXPECT_EQ(s.interval_direction, (std::array<std::int16_t, 3>{0, 0, -1}));
}

TEST(SettingsFile, HandWrittenFileIsWrittenBackByteForByte) {
    const std::string original = hand_written();
    // Only sound_mute (-1) and the reserved numbers (7, 3) come back as 0.
    std::string expected = original;
    const std::string first_line_in = lines_of(original)[0];
    std::string first_line_out = first_line_in;
    first_line_out.replace(42, 2, " 0");
    first_line_out.replace(56, 2, " 0");
    first_line_out.replace(70, 2, " 0");
    // Confirms the fixture really holds "-1", " 7" and " 3" at those columns, so the replacements
    // above hit the intended numbers; ASSERT stops the test if they do not.
    ASSERT_EQ(first_line_in.substr(42, 2) + first_line_in.substr(56, 2) + first_line_in.substr(70, 2), "-1 7 3");
    expected = with_line(original, 1, first_line_out);

    const std::string written = format_settings(parse(original));
    EXPECT_EQ(written, expected);
    // Reading and writing again changes nothing further: the written form is a fixed point.
    EXPECT_EQ(format_settings(parse(written)), written);
}

TEST(SettingsFile, WrittenFileLayout) {
    AppSettings s;
    s.print_text = "Ré";
    s.user_note_names[0] = "";
    s.user_note_names[1] = "Si";
    s.hall_of_fame[fame_note_bass][0] = {"Bass", 7};
    const std::string bytes = format_settings(s);
    const auto lines = lines_of(bytes);
    ASSERT_EQ(lines.size(), 48u);

    // Print zones of 14 characters; "Ré" is one byte on disk.
    EXPECT_EQ(lines[0], " 0             0            -1             0             0             0            "
                        "-1            \"R\xE9\"          -1 ");
    EXPECT_EQ(lines[1], " 13            10            9             15            15            14 ");
    EXPECT_EQ(lines[7], " 0             0             150           1000          1            \"\"");
    EXPECT_EQ(lines[8], " 0 ");
    EXPECT_EQ(lines[9], "");  // an empty user name is an empty line
    EXPECT_EQ(lines[10], "Si");
    // One line per rank holds the note-game treble entry and then the bass entry, each name padded
    // to its zone.
    EXPECT_EQ(lines[17], "\"\"             0            \"Bass\"         7 ");
    EXPECT_EQ(lines[27], "\"\"             0 ");
    // The last line: fifteen numbers with nothing added between them, no line end.
    EXPECT_EQ(lines[47], "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1  0  0 ");
    // The file ends right after the last number's trailing blank, without CR LF.
    EXPECT_EQ(bytes.substr(bytes.size() - 3), " 0 ");
}

TEST(SettingsFile, EveryFieldSurvivesWriteAndRead) {
    AppSettings s;
    s.note_type = 3;
    s.user_level = 1;
    s.optional_sound = 0;
    s.show_music_entry_screen = 0;
    // Includes €, which is one byte in Windows-1252, and stays under the 40-character limit.
    s.print_text = "Price: 5 €, 40 characters at most....";
    s.show_piano_picture = 0;
    s.colours[colours_treble_piano_keys] = {15, 0, 7, 8, 9, 10};
    s.drill_best_treble = 32767;
    s.drill_best_bass = 1;
    s.drive_movement_speed = 5000;
    s.drive_note_speed = 50;
    s.drive_obstacle_count = 15;
    s.reserved_text = "x, y";
    s.note_language = 1;
    s.user_note_names = {"", "B", "", "Ré", "", "", "G7", ""};
    // Covers the lowest score a file can hold and a comma inside a quoted name.
    s.hall_of_fame[fame_drive_bass][4] = {"Ünal, Ö.", -32768};
    // A name longer than one 14-column zone must come back whole.
    s.hall_of_fame[fame_note_bass][9] = {"a name far longer than one print zone", 12};
    s.interval_choices.fill(0);
    s.interval_choices[11] = -1;
    s.interval_direction = {0, -1, 0};

    SettingsReadReport report;
    // Compares the whole record, so any field lost or changed on its way through the file fails
    // here.
    EXPECT_EQ(parse_settings(format_settings(s), report), s);
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.problems.empty());
}

TEST(SettingsFile, TextsThatTheFileCannotHoldAreWrittenSafely) {
    AppSettings s;
    s.print_text = "Say \"hi\"";
    s.hall_of_fame[fame_piano][0] = {"\"Q\"", 3};
    s.user_note_names[2] = " D,o\"";
    s.user_note_names[3] = "日";
    const std::string bytes = format_settings(s);
    const auto lines = lines_of(bytes);
    // Double quotes inside a text become apostrophes, since a quote would end the quoted item.
    EXPECT_NE(lines[0].find("\"Say 'hi'\""), std::string::npos);
    // User note names are cleaned before writing: the leading blank, the comma and the quote go,
    // leaving "Do".
    EXPECT_EQ(lines[11], "Do");
    // "日" has no Windows-1252 byte and is written as '?'.
    EXPECT_EQ(lines[12], "?");

    SettingsReadReport report;
    const AppSettings back = parse_settings(bytes, report);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(back.print_text, "Say 'hi'");
    EXPECT_EQ(back.hall_of_fame[fame_piano][0], (HallOfFameEntry{"'Q'", 3}));
    // The next entry stays empty, so the rewritten name did not run into it.
    EXPECT_EQ(back.hall_of_fame[fame_piano][1], HallOfFameEntry{});
}

TEST(SettingsFile, ControlCharactersInUserTextsNeverReachTheFile) {
    // Character 26 ends the file for the reader: one pasted Ctrl+Z in a text
    // would lose every line after it at the next start.
    struct Case {
        const char* name;
        void (*put)(AppSettings&, const std::string&);
        std::string (*get)(const AppSettings&);
    };
    const Case cases[] = {
        {"print text", [](AppSettings& s, const std::string& t) { s.print_text = t; },
         [](const AppSettings& s) { return s.print_text; }},
        {"hall-of-fame name", [](AppSettings& s, const std::string& t) { s.hall_of_fame[fame_note_bass][0].name = t; },
         [](const AppSettings& s) { return s.hall_of_fame[fame_note_bass][0].name; }},
        {"user note name", [](AppSettings& s, const std::string& t) { s.user_note_names[0] = t; },
         [](const AppSettings& s) { return s.user_note_names[0]; }},
        {"reserved text", [](AppSettings& s, const std::string& t) { s.reserved_text = t; },
         [](const AppSettings& s) { return s.reserved_text; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings s;
        s.hall_of_fame[fame_drive_bass][9] = {"Last", 77};
        s.interval_direction = {flag_false, flag_false, flag_true};
        s.drill_best_bass = 31;
        // The literal is split so that "\x7F" is not read together with the following "b" as one
        // longer hex escape.
        c.put(s, std::string("a\x1A\x01\x7F") + "b\tc");
        const std::string bytes = format_settings(s);
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            // Only CR and LF may be below 0x20 in the written file.
            EXPECT_TRUE(u >= 0x20 || b == '\r' || b == '\n') << "byte " << int(u);
        }
        SettingsReadReport report;
        const AppSettings back = parse_settings(bytes, report);
        EXPECT_TRUE(report.complete);
        EXPECT_TRUE(report.problems.empty());
        // "ab" at the start shows that the bytes 0x1A, 0x01 and 0x7F were dropped, not replaced.
        EXPECT_EQ(c.get(back).substr(0, 2), "ab");
        // Values written after the text still read back, so nothing in the text ended the file
        // early.
        EXPECT_EQ(back.hall_of_fame[fame_drive_bass][9], (HallOfFameEntry{"Last", 77}));
        EXPECT_EQ(back.drill_best_bass, 31);
        EXPECT_EQ(back.interval_direction, s.interval_direction);
    }
}

// ---- damaged files -------------------------------------------------------------------

TEST(SettingsDamagedFile, EveryCutShortFileKeepsWhatItHolds) {
    const std::string full = hand_written();
    const AppSettings whole = parse(full);
    const AppSettings first_start;
    // The last number's own trailing blank may go missing without loss.
    for (std::size_t n = 0; n + 1 < full.size(); ++n) {
        SettingsReadReport report;
        AppSettings s = parse_settings(std::string_view(full).substr(0, n), report);
        EXPECT_FALSE(report.complete) << n;
        EXPECT_FALSE(report.problems.empty()) << n;
        // For every cut, the partial read already leaves each value within its limits, so
        // clamp_settings finds nothing to change.
        EXPECT_FALSE(clamp_settings(s)) << "out of range after a cut at " << n;
    }
    // The end of the file ends the last number.
    SettingsReadReport report;
    // Only the final blank is cut here. The end of the data ends the last number, so the record
    // equals the full read and the report is complete.
    EXPECT_EQ(parse_settings(full.substr(0, full.size() - 1), report), whole);
    EXPECT_TRUE(report.complete);

    // Cut after the user names: names kept, the hall of fame and intervals start empty.
    const auto lines = lines_of(full);
    std::string up_to_17;
    // The first 17 lines with their CR LF, which is everything up to and including the user note
    // names.
    for (int i = 0; i < 17; ++i) up_to_17 += lines[i] + "\r\n";
    report = {};
    const AppSettings cut = parse_settings(up_to_17, report);
    EXPECT_FALSE(report.complete);
    // A cut at a line boundary yields exactly one problem, this message.
    EXPECT_EQ(report.problems,
              std::vector<std::string>{
                  "The settings file ends early; the missing settings take their first-start values."});
    EXPECT_EQ(cut.user_note_names, whole.user_note_names);
    EXPECT_EQ(cut.colours, whole.colours);
    EXPECT_EQ(cut.hall_of_fame, first_start.hall_of_fame);
    EXPECT_EQ(cut.interval_choices, first_start.interval_choices);
    EXPECT_EQ(cut.interval_direction, first_start.interval_direction);

    // Cut in the middle of the last line: the numbers before the cut are kept.
    const std::string mid_last = full.substr(0, full.size() - 45 + 9);  // three numbers of line 48
    const AppSettings partial = parse(mid_last);
    // Index 1 comes from the file, where it is 0. Index 4 was not reached, so it keeps its
    // first-start value flag_true rather than the file's 0.
    EXPECT_EQ(partial.interval_choices[1], 0);
    EXPECT_EQ(partial.interval_choices[4], flag_true);
    EXPECT_EQ(partial.interval_direction, first_start.interval_direction);
}

TEST(SettingsDamagedFile, GarbageNeverStopsTheReader) {
    std::string binary;
    // Since 7919 is odd, each run of 256 consecutive i gives every byte value once, so this data
    // holds zeros, 0x1A, quotes, commas and line-end bytes.
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
    const std::vector<std::string> garbage = {
        "hello world",
        std::string(500, '\0'),
        "\r\n\r\n\r\n",
        "\"",
        ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
        binary,
        hand_written().substr(0, 600) + binary,
    };
    for (const auto& bytes : garbage) {
        SettingsReadReport report;
        AppSettings s = parse_settings(bytes, report);
        EXPECT_FALSE(report.complete);
        EXPECT_FALSE(report.problems.empty());
        // The report stays short however much garbage there is: at most 11 problems.
        EXPECT_LE(report.problems.size(), 11u);
        EXPECT_FALSE(clamp_settings(s));
        // The sound_mute place reads as 0 even from garbage.
        EXPECT_EQ(s.sound_mute, 0);
    }
    // Words where numbers belong: those settings keep their first-start values.
    SettingsReadReport report;
    const AppSettings s = parse_settings(with_line(hand_written(), 2, " zero one 2 3 4 5 "), report);
    EXPECT_FALSE(report.complete);
    // A word where a number belongs leaves that colour at its reset value, and reading goes on
    // with the next item, so "2" still lands in note.
    EXPECT_EQ(s.colours[0].background, reset_colours(0).background);
    EXPECT_EQ(s.colours[0].foreground, reset_colours(0).foreground);
    EXPECT_EQ(s.colours[0].note, 2);
    EXPECT_EQ(s.colours[1], parse(hand_written()).colours[1]);
}

TEST(SettingsDamagedFile, NumbersOutOfRangeAreBroughtIntoRange) {
    // Starts from the first-start file, so each case changes one line and every other item reads
    // as its default.
    const std::string base = format_settings(AppSettings());
    struct Case {
        int line;
        std::string text;
        std::function<void(const AppSettings&)> check;
    };
    const std::vector<Case> cases = {
        {1, " 9  -4  1  0  0  0  5 \"\" 0 ", [](const AppSettings& s) {
             // note_type 9 is brought to 3 and user_level -4 to 0; the flags 1 and 5 both come
             // back as flag_true.
             EXPECT_EQ(s.note_type, 3);
             EXPECT_EQ(s.user_level, 0);
             EXPECT_EQ(s.optional_sound, flag_true);
             EXPECT_EQ(s.show_music_entry_screen, flag_true);
         }},
        {2, " 99 -4  16  0  0  0 ", [](const AppSettings& s) {
             // Colour numbers are held to 0 to 15: 99 and 16 become 15 and -4 becomes 0.
             EXPECT_EQ(s.colours[0], (ActivityColours{15, 0, 15, 0, 0, 0}));
         }},
        {8, "-3  70000  10  2000  0 \"\"", [](const AppSettings& s) {
             // Drill records are held to 0 to 32767. Movement speed is held to 150 to 5000, note
             // speed to 50 to 1000 and obstacles to 1 to 15, as the next case shows from the other
             // side.
             EXPECT_EQ(s.drill_best_treble, 0);
             EXPECT_EQ(s.drill_best_bass, 32767);
             EXPECT_EQ(s.drive_movement_speed, 150);
             EXPECT_EQ(s.drive_note_speed, 1000);
             EXPECT_EQ(s.drive_obstacle_count, 1);
         }},
        {8, " 0  0  99999  1  16 \"\"", [](const AppSettings& s) {
             EXPECT_EQ(s.drive_movement_speed, 5000);
             EXPECT_EQ(s.drive_note_speed, 50);
             EXPECT_EQ(s.drive_obstacle_count, 15);
         }},
        {9, " 5 ", [](const AppSettings& s) { EXPECT_EQ(s.note_language, 2); }},
        {28, "\"x\"  40000 ", [](const AppSettings& s) {
             // 40000 is above the score limit and comes back as 32767.
             EXPECT_EQ(s.hall_of_fame[fame_piano][0], (HallOfFameEntry{"x", 32767}));
         }},
        {48, " 3  0  0  0  0  0  0  0  0  0  0  0  0  0  0 ", [](const AppSettings& s) {
             // A 3 in a check-box place becomes flag_true.
             EXPECT_EQ(s.interval_choices[0], flag_true);
             EXPECT_EQ(s.interval_direction, (std::array<std::int16_t, 3>{-1, 0, 0}));  // none set: Up
         }},
        {48, " 0  0  0  0  0  0  0  0  0  0  0  0  0 -1 -1 ", [](const AppSettings& s) {
             EXPECT_EQ(s.interval_direction, (std::array<std::int16_t, 3>{0, -1, 0}));  // the first set
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        SettingsReadReport report;
        AppSettings s = parse_settings(with_line(base, c.line, c.text), report);
        // All 48 lines are there, so complete stays true while each out-of-range value adds a
        // problem.
        EXPECT_TRUE(report.complete);
        EXPECT_FALSE(report.problems.empty());
        c.check(s);
        // After reading, clamp_settings finds nothing left to change.
        EXPECT_FALSE(clamp_settings(s));
    }
}

TEST(SettingsDamagedFile, CommaInAUserNameSpoilsOnlyItsOwnLine) {
    const std::string original = hand_written();
    SettingsReadReport report;
    const AppSettings s = parse_settings(with_line(original, 10, "L,a"), report);
    AppSettings expected = parse(original);
    expected.user_note_names[0] = "L";
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(report.complete);
    ASSERT_EQ(report.problems.size(), 1u);
    // Problems name the file line they come from.
    EXPECT_NE(report.problems[0].find("Line 10"), std::string::npos);
}

TEST(SettingsDamagedFile, TextsTooLongForTheirPlaceAreShortened) {
    const std::string base = format_settings(AppSettings());
    const std::string long_text(45, 'e');
    SettingsReadReport report;
    const AppSettings s = parse_settings(
        with_line(with_line(base, 1, " 0 0 -1 0 0 0 -1 \"" + long_text + "\" -1 "), 12, "Sol#"), report);
    // The print text is cut to 40 characters and the user note name to 3, and each cut is reported
    // as a problem.
    EXPECT_EQ(s.print_text, std::string(40, 'e'));
    EXPECT_EQ(s.user_note_names[2], "Sol");
    EXPECT_FALSE(report.problems.empty());
}

TEST(SettingsDamagedFile, LineFeedOnlyFileReadsCompletely) {
    std::string lf_only;
    for (char c : hand_written())
        if (c != '\r') lf_only += c;
    SettingsReadReport report;
    // LF alone is accepted as a line end, giving the same record and no problems.
    EXPECT_EQ(parse_settings(lf_only, report), parse(hand_written()));
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.problems.empty());
}

// ---- limits ----------------------------------------------------------------------

TEST(SettingsClamp, UserNoteNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Do", "Do"},   {"  Ré", "Ré"},   {"Sol#", "Sol"}, {"a,b", "ab"},
        {"\"Mi\"", "Mi"}, {"Léé€", "Léé"}, {"   ", ""},      {"", ""},
    };
    // Leading blanks, commas and double quotes are removed and at most three characters are kept,
    // counted as characters and not bytes, so "Léé€" keeps "Léé". A name of blanks only becomes
    // empty.
    for (const auto& [in, out] : cases) EXPECT_EQ(clean_user_note_name(in), out) << in;
}

TEST(SettingsClamp, PrintTextIsCutAtFortyCharacters) {
    AppSettings s;
    EXPECT_FALSE(clamp_settings(s));
    // 41 characters in 44 bytes. The limit counts UTF-8 characters, so only "ê" is cut and no
    // character is split.
    s.print_text = std::string(38, 'x') + "éèê";
    EXPECT_TRUE(clamp_settings(s));
    EXPECT_EQ(s.print_text, std::string(38, 'x') + "éè");
    // A second call has nothing to change and returns false.
    EXPECT_FALSE(clamp_settings(s));
}

// ---- codec -----------------------------------------------------------------------------

TEST(TextCodec, ReIsOneByteOnDisk) {
    EXPECT_EQ(utf8_to_cp1252("Ré"), "R\xE9");
    EXPECT_EQ(cp1252_to_utf8("R\xE9"), "Ré");
    // utf8_length counts characters: "Ré" is three bytes but two characters.
    EXPECT_EQ(utf8_length("Ré"), 2u);
    EXPECT_EQ(utf8_left("Légère", 3), "Lég");
    // Asking for more characters than the text has returns it whole.
    EXPECT_EQ(utf8_left("Ré", 9), "Ré");
}

TEST(TextCodec, TheRangeFrom80To9F) {
    // 0x80 to 0x9F are where Windows-1252 places printable characters; 0xA0 and 0xFF stand for the
    // code points with the same number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x80", "€"}, {"\x85", "…"}, {"\x8A", "Š"}, {"\x91", "‘"}, {"\x93", "“"},
        {"\x96", "–"}, {"\x99", "™"}, {"\x9C", "œ"}, {"\x9F", "Ÿ"}, {"\xA0", "\u00A0"}, {"\xFF", "ÿ"},
    };
    for (const auto& [byte, text] : cases) {
        EXPECT_EQ(cp1252_to_utf8(byte), text);
        // Each pair is checked in both directions.
        EXPECT_EQ(utf8_to_cp1252(text), byte);
    }
}

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = cp1252_to_utf8(all);
    // Every byte becomes exactly one character, including bytes the code page leaves undefined.
    EXPECT_EQ(utf8_length(text), 256u);
    EXPECT_EQ(utf8_to_cp1252(text), all);
}

TEST(TextCodec, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(utf8_to_cp1252("日本 ok"), "?? ok");
    EXPECT_EQ(utf8_to_cp1252("\xC2\x81"), "\x81");  // the undefined bytes keep their own number
    EXPECT_EQ(utf8_to_cp1252("\xC2\x80"), "?");     // U+0080 has no byte of its own
    EXPECT_EQ(utf8_to_cp1252("a\xFF" "b"), "a?b");  // not UTF-8
    EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");       // cut short
    EXPECT_EQ(utf8_to_cp1252("\xED\xA0\x80"), "???");  // a surrogate
    // A byte that is not valid UTF-8 still counts as one character, matching the single '?' it
    // becomes.
    EXPECT_EQ(utf8_length("a\xFF" "b"), 3u);
}

}  // namespace
}  // namespace cn
