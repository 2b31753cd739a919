// Standard MIDI Files read into a list of timed channel events, ready to be sent
// to a synthesizer, and the time at which a file's last event sounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cn {

struct MidiEvent {
    double seconds = 0;      // from the start of the file
    std::uint8_t status = 0; // 0x80..0xEF: channel messages only
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct MidiSequence {
    std::vector<MidiEvent> events;  // in time order (stable for equal times: file order)
    double length_seconds = 0;      // time of the last event of any track, meta events included

    // How the file was laid out, for checking written files.
    int format = 0;                          // 0, 1 or 2 as stated in the header
    int division = 0;                        // the header's division field as stated
    std::vector<std::uint32_t> track_sizes;  // the stated length of every track chunk read
    // A chunk or an event ran past the end of the data, or a track had no end-of-track.
    bool damaged = false;
};

// The longest piece or effect: a file whose last event comes later is damaged.
inline constexpr double longest_midi_seconds = 15 * 60;

// Reads format 0 and 1 files (format 2 like 1; tempo changes of any track apply
// to all tracks; SMPTE divisions; running status; meta and system exclusive
// events skipped). Returns false with a reason for a file that is not a readable
// MIDI file or lasts longer than longest_midi_seconds; a file cut short keeps the
// events read so far.
bool parse_midi_file(std::string_view bytes, MidiSequence& out, std::string* error = nullptr);

}  // namespace cn
