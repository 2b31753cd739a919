// SPDX-License-Identifier: GPL-3.0-or-later
// Standard MIDI Files read into a list of timed channel events, ready to be sent
// to a synthesizer, and the time at which a file's last event sounds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// A General MIDI sound as a SoundFont names it: bank 128 is the drum kits (channel 10,
// index 9, plays them whatever bank it is given).
struct MidiPreset {
    int bank = 0;
    int program = 0;
    friend bool operator==(const MidiPreset&, const MidiPreset&) = default;
};
inline constexpr int midi_drum_channel = 9;
inline constexpr int midi_drum_bank = 128;

// The sounds a sequence plays notes with, so a synthesizer can have them ready before
// its first note: for each channel the sound of its first note (empty when the channel
// plays none), and every sound any note is played with, in order of first use.
// A channel starts on bank 0, program 0 (the drum channel on the drum kit 0); bank
// select (controller 0) and program changes move it.
struct SequencePresets {
    std::array<std::optional<MidiPreset>, 16> first;
    std::vector<MidiPreset> all;
};
SequencePresets presets_played(const MidiSequence& sequence);

}  // namespace cn
