// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythms of the rhythm lesson: two tables of 40 one-line patterns (one for
// 2/4 and 4/4, one for 3/4 and 6/8), the lengths of their note values, how a row
// of note pictures with its bar lines is laid out, and the recording of a pattern
// as a Standard MIDI File (a one-bar count-in, then the rhythm on one pitch).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace cn {

// A pattern is 7 characters; each is a note value '0' to '5', except 'X', which
// ends a pattern of fewer notes:
//   '0' eighth, '1' two beamed eighths, '2' quarter, '3' dotted quarter,
//   '4' half, '5' dotted half.
inline constexpr int rhythm_value_count = 6;
inline constexpr int rhythm_pattern_count = 40;
inline constexpr int rhythm_pattern_length = 7;

// Four-beat group: 8 beats, whole measures of 2/4 and 4/4.
extern const std::array<std::string_view, rhythm_pattern_count> four_beat_patterns;
// Three-beat group: 9 beats, whole measures of 3/4 and 6/8.
extern const std::array<std::string_view, rhythm_pattern_count> three_beat_patterns;

// The measure length a time signature gives: 2, 3 or 4 beats, or 6 (eighths) for 6/8.
// The group of a measure length: 4 for 2 and 4, 3 for 3 and 6.
int rhythm_group(int measure_length);
std::string_view rhythm_pattern(int group, int index);
// "rythm" + group digit + two-digit index ("rythm427", "rythm305"); no extension.
std::string rhythm_file_name(int group, int index);

// The note values of a pattern up to its end ('X' or the 7th character).
std::vector<int> rhythm_values(std::string_view pattern);
// Length of a note value in eighth notes (a beamed pair is two eighths).
int rhythm_value_eighths(int value);
// The measure in eighths: 2/4 is 4, 3/4 and 6/8 are 6, 4/4 is 8.
int measure_eighths(int measure_length);

// ---- a row of pictures ------------------------------------------------------------
// Widths of the pictures in the lesson's units, all drawn at one height.
struct RhythmPictureWidths {
    int time_signature = 0;
    std::array<int, rhythm_value_count> notes{};
    int bar_line = 0;
    int end_bar = 0;
};
// The program's own pictures (data/pictures/rhythm_*.svg) have these proportions.
inline constexpr int rhythm_picture_height = 720;
inline constexpr RhythmPictureWidths rhythm_picture_widths{280, {300, 460, 240, 330, 240, 330}, 60, 130};

struct RhythmRowLayout {
    int time_signature_left = 0;
    struct Note {
        int value = 0;
        int left = 0;
    };
    std::vector<Note> notes;
    std::vector<int> bar_lines;  // lefts of the bar lines, left to right
    int end_bar_left = 0;
    int right = 0;               // right edge of the final double bar
};

// The time signature stands at left gap; the first note 2 gaps right of it, each
// later picture one gap right of the one before. Before a note that starts a new
// measure a bar line is placed; the final double bar follows the last note.
RhythmRowLayout lay_out_rhythm_row(std::string_view pattern, int measure_length, int gap,
                                   const RhythmPictureWidths& widths = rhythm_picture_widths);

// ---- the recordings ----------------------------------------------------------------
// Quarter notes per minute, and what sounds: wood-block clicks on the percussion
// channel count in one bar (4 beats for the four-beat group, 3 for the three-beat
// group), then every note of the pattern on one piano key (a beamed pair is two
// notes), on channel 1.
inline constexpr int rhythm_tempo_bpm = 80;
inline constexpr int rhythm_ticks_per_quarter = 480;
inline constexpr int rhythm_pitch = 72;          // C5
inline constexpr int rhythm_click_accent = 76;   // high wood block
inline constexpr int rhythm_click = 77;          // low wood block
int rhythm_count_in_beats(int group);
// The whole file: format 0, one track.
std::string rhythm_recording(std::string_view pattern, int group);

}  // namespace cn
