// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI reader on any bytes: a file it accepts lasts at most the longest
// length, its events are in time order and hold channel messages only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/midi_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cn::MidiSequence seq;
    if (!cn::parse_midi_file(bytes, seq)) return 0;
    if (!(seq.length_seconds >= 0 && seq.length_seconds <= cn::longest_midi_seconds)) std::abort();
    double last = 0;
    for (const auto& e : seq.events) {
        if (!std::isfinite(e.seconds) || e.seconds < last || e.seconds > seq.length_seconds + 1e-6) std::abort();
        if (e.status < 0x80 || e.status > 0xEF || e.data1 > 0x7F || e.data2 > 0x7F) std::abort();
        last = e.seconds;
    }
    return 0;
}
