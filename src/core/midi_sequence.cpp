// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi_sequence.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace cn {
namespace {

// This is the Standard MIDI File default tempo (120 quarters a minute), used until a file's first
// tempo event.
constexpr std::uint32_t default_microseconds_per_quarter = 500000;

// Reads bytes of [pos, end) and never past end.
struct ByteReader {
    const unsigned char* data;
    std::size_t pos;
    std::size_t end;

    // This relies on pos never passing end, which byte and skip keep.
    std::size_t remaining() const { return end - pos; }

    bool byte(std::uint8_t& value) {
        if (pos >= end) return false;
        value = data[pos++];
        return true;
    }

    // A variable-length quantity of at most four bytes.
    bool variable_length(std::uint32_t& value) {
        // Seven bits come from each byte, and a set top bit means another follows: 0x81 0x00 gives
        // 128.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!byte(b)) return false;
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        // A fourth byte whose top bit is still set is accepted, so reading resumes right after it.
        return true;  // an overlong quantity: take the four bytes read
    }

    bool skip(std::uint32_t count) {
        // On failure pos is left unchanged.
        if (count > remaining()) return false;
        pos += count;
        return true;
    }
};

std::uint32_t big_endian(const unsigned char* p, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | p[i];
    return value;
}

struct TimedEvent {
    std::uint64_t tick;
    std::uint8_t status, data1, data2;
};

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microseconds_per_quarter;
};

// Channel messages that carry one data byte; the others carry two.
bool has_one_data_byte(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0;
}

// Reads one track chunk body. Returns the tick of the last event read completely.
std::uint64_t read_track(ByteReader r, std::vector<TimedEvent>& events, std::vector<TempoChange>& tempi,
                         bool& damaged) {
    std::uint64_t tick = 0;
    // last_tick only moves once an event has been read whole, so a cut-off event adds no time to
    // the file's length.
    std::uint64_t last_tick = 0;
    // Zero means no status byte has been seen yet in this track.
    std::uint8_t running_status = 0;
    while (r.remaining() > 0) {
        std::uint32_t delta;
        std::uint8_t lead;
        if (!r.variable_length(delta) || !r.byte(lead)) {
            damaged = true;
            return last_tick;
        }
        tick += delta;

        if (lead == 0xFF) {  // meta event
            std::uint8_t type;
            std::uint32_t length;
            // Checking the length against the bytes left first makes the tempo read and the skip
            // below stay inside the chunk.
            if (!r.byte(type) || !r.variable_length(length) || length > r.remaining()) {
                damaged = true;
                return last_tick;
            }
            // The tempo is three big-endian bytes of microseconds per quarter; a tempo of zero is
            // not recorded.
            if (type == 0x51 && length >= 3) {
                const std::uint32_t tempo = big_endian(r.data + r.pos, 3);
                if (tempo > 0) tempi.push_back({tick, tempo});
            }
            r.skip(length);
            last_tick = tick;
            // End of track stops reading, and any bytes after it in the chunk are ignored.
            if (type == 0x2F) return last_tick;
            continue;
        }
        if (lead == 0xF0 || lead == 0xF7) {  // system exclusive
            std::uint32_t length;
            if (!r.variable_length(length) || !r.skip(length)) {
                damaged = true;
                return last_tick;
            }
            last_tick = tick;
            continue;
        }
        if (lead > 0xF0) {  // system common and real-time bytes do not belong in a file; step over them
            // Song position (0xF2) carries two data bytes, MTC quarter frame (0xF1) and song
            // select (0xF3) one, and the rest none.
            const std::uint32_t data_bytes = lead == 0xF2 ? 2 : (lead == 0xF1 || lead == 0xF3) ? 1 : 0;
            if (!r.skip(data_bytes)) {
                damaged = true;
                return last_tick;
            }
            last_tick = tick;
            continue;
        }

        std::uint8_t status;
        std::uint8_t data1;
        if (lead & 0x80) {
            // A status byte becomes the running status, which later events may leave out.
            status = running_status = lead;
            if (!r.byte(data1)) {
                damaged = true;
                return last_tick;
            }
        } else if (running_status != 0) {
            status = running_status;
            data1 = lead;
        } else {  // a data byte with no status to apply it to
            // The stray byte is marked and passed over, and reading resumes by taking the next
            // byte as a delta time.
            damaged = true;
            continue;
        }
        std::uint8_t data2 = 0;
        // Program change and channel pressure carry no second data byte, so data2 stays 0.
        if (!has_one_data_byte(status) && !r.byte(data2)) {
            damaged = true;
            return last_tick;
        }
        // Data bytes are masked to seven bits; a running-status data byte is only ever below 0x80
        // here.
        events.push_back({tick, status, std::uint8_t(data1 & 0x7F), std::uint8_t(data2 & 0x7F)});
        last_tick = tick;
    }
    damaged = true;  // the chunk ended without an end-of-track event
    return last_tick;
}

// Converts ticks to seconds through the tempo changes of all tracks.
class TickClock {
public:
    // Metrical time: ticks per quarter note, tempo changes in file order.
    TickClock(int ticks_per_quarter, std::vector<TempoChange> tempi) : ticks_per_quarter_(ticks_per_quarter) {
        // Tempo changes of every track are merged; the stable sort keeps file order among changes
        // at the same tick.
        std::stable_sort(tempi.begin(), tempi.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        // The default point at tick 0 comes first, so the search in seconds always finds a point
        // at or before any tick. A tempo at tick 0 adds a second point there with 0 seconds, and
        // the later point wins.
        points_.push_back({0, default_microseconds_per_quarter, 0.0});
        for (const auto& t : tempi) {
            const Point& last = points_.back();
            // Each point's seconds build on the previous one: at 480 ticks a quarter and the
            // default tempo, a change at tick 960 starts at 960 × 500000 / (1e6 × 480) = 1.0 s.
            points_.push_back({t.tick, t.microseconds_per_quarter, seconds_from(last, t.tick)});
        }
    }
    // Time code: a fixed number of ticks a second.
    explicit TickClock(double ticks_per_second) : ticks_per_second_(ticks_per_second) {}

    double seconds(std::uint64_t tick) const {
        if (ticks_per_second_ > 0) return double(tick) / ticks_per_second_;
        // upper_bound finds the first point past the tick, so std::prev gives the tempo in force
        // at that tick.
        auto it = std::upper_bound(points_.begin(), points_.end(), tick,
                                   [](std::uint64_t t, const Point& p) { return t < p.tick; });
        return seconds_from(*std::prev(it), tick);
    }

private:
    struct Point {
        std::uint64_t tick;
        std::uint32_t microseconds_per_quarter;
        double seconds;
    };

    double seconds_from(const Point& p, std::uint64_t tick) const {
        return p.seconds + double(tick - p.tick) * p.microseconds_per_quarter / (1e6 * ticks_per_quarter_);
    }

    int ticks_per_quarter_ = 0;
    double ticks_per_second_ = 0;
    std::vector<Point> points_;
};

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool is_chunk_name(const unsigned char* p) {
    // This accepts names made of four printable ASCII characters.
    return std::all_of(p, p + 4, [](unsigned char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

bool parse_midi_file(std::string_view bytes, MidiSequence& out, std::string* error) {
    out = MidiSequence{};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();

    // The header chunk usually opens the file; a RIFF wrapper puts it further in.
    const std::size_t header = bytes.find("MThd");
    if (header == std::string_view::npos) return fail(error, "no MThd header chunk");
    // The header needs 14 bytes: the name, a 4-byte length and a 6-byte body whose format and
    // division are read here.
    if (size - header < 14) return fail(error, "the header chunk is cut short");
    out.format = int(big_endian(data + header + 8, 2));
    out.division = int(big_endian(data + header + 12, 2));

    double ticks_per_second = 0;
    if (out.division & 0x8000) {
        // The high byte is a negative frame rate: division 0xE728 gives 25 frames of 40 ticks, so
        // 1000 ticks a second. A rate of 29 stands for the 29.97 drop-frame rate.
        const int frames = -static_cast<std::int8_t>(out.division >> 8);
        const int ticks_per_frame = out.division & 0xFF;
        if (frames <= 0 || ticks_per_frame == 0) return fail(error, "an unreadable time-code division");
        ticks_per_second = (frames == 29 ? 29.97 : double(frames)) * ticks_per_frame;
    } else if (out.division == 0) {
        return fail(error, "a division of zero ticks");
    }

    std::vector<TimedEvent> events;
    std::vector<TempoChange> tempi;
    std::uint64_t last_tick = 0;

    // A stated header length below 6 is raised to 6, and a longer one is stepped over. The min
    // below keeps pos within the data.
    const std::size_t header_length = std::max<std::uint32_t>(6, big_endian(data + header + 4, 4));
    std::size_t pos = header + 8 + std::min(header_length, size - header - 8);
    while (size - pos >= 8) {
        std::size_t length = big_endian(data + pos + 4, 4);
        if (std::string_view(bytes.data() + pos, 4) == "MTrk") {
            // A track longer than the data left is cut to what remains, and its events up to there
            // are still read.
            if (length > size - pos - 8) {
                out.damaged = true;
                length = size - pos - 8;
            }
            out.track_sizes.push_back(std::uint32_t(length));
            ByteReader track{data, pos + 8, pos + 8 + length};
            // The file's end is the latest end of any track.
            last_tick = std::max(last_tick, read_track(track, events, tempi, out.damaged));
            pos += 8 + length;
        } else if (is_chunk_name(data + pos)) {  // a chunk of another kind
            pos += 8 + std::min(length, size - pos - 8);
        } else {  // lost: a chunk length was wrong; look for the next track
            out.damaged = true;
            // The search starts one byte on so that bytes at pos which are no chunk name are not
            // found again.
            const std::size_t next = bytes.find("MTrk", pos + 1);
            if (next == std::string_view::npos) break;
            pos = next;
        }
    }
    if (pos < size && size - pos < 8) out.damaged = true;  // a chunk header cut short

    // The stable sort merges the tracks; events at the same tick keep track order, then file
    // order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    const TickClock clock =
        ticks_per_second > 0 ? TickClock(ticks_per_second) : TickClock(out.division, std::move(tempi));
    out.events.reserve(events.size());
    for (const auto& e : events) out.events.push_back({clock.seconds(e.tick), e.status, e.data1, e.data2});
    out.length_seconds = clock.seconds(last_tick);
    // Written as a negation so that a NaN length fails as well.
    if (!(out.length_seconds <= longest_midi_seconds)) {
        // A huge delta time or a slow tempo in a few bytes: no piece or effect lasts this long.
        out.events.clear();
        out.length_seconds = 0;
        out.damaged = true;
        return fail(error, "longer than 15 minutes; the file is damaged");
    }
    return true;
}

SequencePresets presets_played(const MidiSequence& sequence) {
    SequencePresets out;
    std::array<MidiPreset, 16> current{};
    // Every channel starts on bank 0, program 0; the drum channel starts on the drum bank.
    current[midi_drum_channel].bank = midi_drum_bank;
    for (const MidiEvent& e : sequence.events) {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0xB0:
            // Only the bank-select coarse controller (0) moves the bank. The drum channel ignores
            // it and so stays on the drum bank.
            if (e.data1 == 0 && channel != midi_drum_channel) current[channel].bank = e.data2;
            break;
        case 0xC0: current[channel].program = e.data1; break;
        case 0x90:
            // A note-on with velocity 0 ends a note, so it is not a use of the sound.
            if (e.data2 == 0) break;
            // Only a channel's first sounding note is recorded; later program changes leave first
            // unchanged.
            if (!out.first[channel]) out.first[channel] = current[channel];
            // The search drops repeats, so all lists each sound once, in order of first use.
            if (std::find(out.all.begin(), out.all.end(), current[channel]) == out.all.end())
                out.all.push_back(current[channel]);
            break;
        default: break;
        }
    }
    return out;
}

}  // namespace cn
