// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rhythm.h"

#include <algorithm>
#include <cstdint>

#include "core/midi_writer.h"

namespace cn {

// Each entry is read by rhythm_values, which stops at 'X', so an entry ending in 'X' holds six
// notes.
const std::array<std::string_view, rhythm_pattern_count> four_beat_patterns{
    "2112224", "1242222", "2212124", "214124X", "2211224", "112244X", "2221224", "2221422",
    "442222X", "4211222", "2111114", "2122114", "4301111", "2121124", "1122214", "1221214",
    "2111214", "121144X", "1112114", "411114X", "4211212", "1121214", "1222114", "1211224",
    "2212412", "2211124", "411124X", "1212412", "1112214", "1111224", "1111114", "4111111",
    "3011114", "2243011", "2243012", "3003114", "3003412", "2143003", "3030214", "2143030",
};

const std::array<std::string_view, rhythm_pattern_count> three_beat_patterns{
    "2122225", "2122125", "2212215", "2121225", "1222215", "2221225", "2211225", "2212225",
    "2222125", "2122215", "2121215", "2123025", "2221305", "2213025", "2125212", "2113025",
    "3022115", "1221225", "1122414", "2212125", "2222115", "3022225", "2223025", "0322225",
    "2220325", "5111222", "1115222", "2225111", "2125122", "1115111", "0400405", "4224112",
    "3024142", "3103105", "4142302", "4241302", "3021424", "3021414", "1430214", "1035103",
};

// Only 3 and 6 choose the three-beat table; every other measure length, expected or not, uses the
// four-beat one.
int rhythm_group(int measure_length) { return measure_length == 3 || measure_length == 6 ? 3 : 4; }

std::string_view rhythm_pattern(int group, int index) {
    const auto& table = group == 3 ? three_beat_patterns : four_beat_patterns;
    // at() throws std::out_of_range for an index outside 0 to 39 rather than reading past the
    // table.
    return table.at(static_cast<std::size_t>(index));
}

std::string rhythm_file_name(int group, int index) {
    std::string name = "rythm";
    name += static_cast<char>('0' + group);
    // Only the tens and units digits are written, so index 7 of group 4 gives "rythm407"; an index
    // of 100 or more loses its hundreds.
    name += static_cast<char>('0' + index / 10 % 10);
    name += static_cast<char>('0' + index % 10);
    return name;
}

std::vector<int> rhythm_values(std::string_view pattern) {
    std::vector<int> values;
    // At most the first 7 characters are read, and reading stops at the first character outside
    // '0' to '5'.
    for (char c : pattern.substr(0, rhythm_pattern_length)) {
        if (c < '0' || c > '5') break;  // 'X' ends a short pattern
        values.push_back(c - '0');
    }
    return values;
}

int rhythm_value_eighths(int value) {
    static constexpr int eighths[rhythm_value_count] = {1, 2, 2, 3, 4, 6};
    // A value outside 0 to 5 counts as 0 eighths, so it adds nothing to a measure or a recording.
    return value >= 0 && value < rhythm_value_count ? eighths[value] : 0;
}

int measure_eighths(int measure_length) {
    // Any measure length other than 2, 3 or 6 is treated as 4/4.
    switch (measure_length) {
    case 2: return 4;
    case 3: return 6;
    case 6: return 6;
    default: return 8;
    }
}

RhythmRowLayout lay_out_rhythm_row(std::string_view pattern, int measure_length, int gap,
                                   const RhythmPictureWidths& widths) {
    RhythmRowLayout row;
    row.time_signature_left = gap;
    int right = gap + widths.time_signature;  // right edge of the last picture placed
    const int measure = measure_eighths(measure_length);
    int count = 0;
    bool first = true;
    for (int value : rhythm_values(pattern)) {
        // The bar line goes in only when the next note starts, so none follows the last note.
        // Example, 4/4 (8 eighths), "2112224": eighths 2,2,2,2 reach 8, a bar goes before the
        // fifth note and count drops to 0; the last three bring it to 8 again, and the loop ends
        // with only the end bar to come.
        if (count >= measure) {
            const int bar = right + gap;
            row.bar_lines.push_back(bar);
            right = bar + widths.bar_line;
            count -= measure;
        }
        // The first note stands two gaps after the time signature, every later picture one gap
        // after the one before.
        const int left = right + (first ? 2 * gap : gap);
        row.notes.push_back({value, left});
        // The width is looked up by note value; values from rhythm_values are always 0 to 5.
        right = left + widths.notes[static_cast<std::size_t>(value)];
        count += rhythm_value_eighths(value);
        first = false;
    }
    row.end_bar_left = right + gap;
    row.right = row.end_bar_left + widths.end_bar;
    return row;
}

int rhythm_count_in_beats(int group) { return group == 3 ? 3 : 4; }

namespace {

struct TimedEvent {
    std::uint32_t tick;
    int order;  // at one tick: releases before new notes
    std::string bytes;
};

void put_be(std::string& out, std::uint32_t value, int size) {
    // Writes the low size bytes of value, most significant first.
    for (int i = size - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string bytes_of(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

}  // namespace

std::string rhythm_recording(std::string_view pattern, int group) {
    // 480 ticks a quarter gives 240 ticks an eighth; 80 quarters a minute gives 750000
    // microseconds a quarter.
    constexpr std::uint32_t eighth = rhythm_ticks_per_quarter / 2;
    constexpr std::uint32_t microseconds_per_quarter = 60'000'000 / rhythm_tempo_bpm;
    const int beats = rhythm_count_in_beats(group);

    std::vector<TimedEvent> events;
    // Tempo meta event: FF 51, length 3, then the microseconds per quarter in three bytes.
    events.push_back({0, 0, bytes_of({0xFF, 0x51, 0x03}) + [] {
                          std::string t;
                          put_be(t, microseconds_per_quarter, 3);
                          return t;
                      }()});
    // Time signature: the beats of the count-in over quarters, 24 clocks a click.
    events.push_back({0, 0, bytes_of({0xFF, 0x58, 0x04, beats, 2, 24, 8})});
    events.push_back({0, 0, bytes_of({0xC0, 0x00})});  // piano on channel 1

    // The count-in: one bar of short wood-block clicks, the first one higher.
    for (int b = 0; b < beats; ++b) {
        // One click on each quarter from tick 0, note-on on the percussion channel (0x99),
        // released a sixteenth (120 ticks) later with 0x89.
        const std::uint32_t at = static_cast<std::uint32_t>(b) * rhythm_ticks_per_quarter;
        const int key = b == 0 ? rhythm_click_accent : rhythm_click;
        events.push_back({at, 2, bytes_of({0x99, key, b == 0 ? 120 : 96})});
        events.push_back({at + eighth / 2, 1, bytes_of({0x89, key, 0})});
    }

    // The rhythm: every note on one key, held for most of its length.
    std::uint32_t at = static_cast<std::uint32_t>(beats) * rhythm_ticks_per_quarter;
    auto note = [&](std::uint32_t length) {
        // A note sounds for seven eighths of its length: a quarter of 480 ticks is held 420,
        // leaving 60 ticks before the next note.
        const std::uint32_t held = length - length / 8;
        events.push_back({at, 2, bytes_of({0x90, rhythm_pitch, 100})});
        events.push_back({at + held, 1, bytes_of({0x80, rhythm_pitch, 0})});
        at += length;
    };
    for (int value : rhythm_values(pattern)) {
        if (value == 1) {  // a beamed pair is two eighth notes
            note(eighth);
            note(eighth);
        } else {
            // A dotted half (value 5) is 6 eighths, 1440 ticks.
            note(static_cast<std::uint32_t>(rhythm_value_eighths(value)) * eighth);
        }
    }
    // Half a beat of silence so the last note dies away before the end.
    events.push_back({at + eighth, 3, bytes_of({0xFF, 0x2F, 0x00})});

    // Sorts by tick, then by order, so at one tick meta events come first, releases before new
    // notes (a repeated key is let go before it is struck again), and end of track last; stability
    // keeps the three opening events in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string track;
    std::uint32_t now = 0;
    for (const TimedEvent& e : events) {
        // Delta times: the events are sorted, so e.tick is never below now and the subtraction
        // cannot wrap.
        track += midi_variable_length(e.tick - now);
        track += e.bytes;
        now = e.tick;
    }

    // Header chunk: length 6, then format, track count and ticks per quarter, each in two bytes.
    std::string file = "MThd";
    put_be(file, 6, 4);
    put_be(file, 0, 2);  // format 0
    put_be(file, 1, 2);  // one track
    put_be(file, rhythm_ticks_per_quarter, 2);
    file += "MTrk";
    // The track chunk's length is its byte count in four bytes, written before the bytes
    // themselves.
    put_be(file, static_cast<std::uint32_t>(track.size()), 4);
    file += track;
    return file;
}

}  // namespace cn
