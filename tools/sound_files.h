// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of make_sounds share: the bytes of a file, and the files each part makes.
// Standard library only, like the whole generator.
#pragma once

#include <cstdint>
#include <vector>

namespace make_sounds {

using Bytes = std::vector<std::uint8_t>;

// Little-endian and big-endian unsigned values of size bytes.
inline void put_le(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void put_be(Bytes& out, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The effects, synthesised sample by sample (sound_effects.cpp): WAV files.
Bytes uhuh_wav();
Bytes car_wav();
Bytes hit_wav();

// The short pieces, from note tables (sound_tunes.cpp): Standard MIDI Files.
Bytes reward_tune_midi();
Bytes fanfare_midi();
Bytes car_run_midi();
// A clock tick: one stroke of a drum of channel 10, named as in the note tables.
Bytes tick_midi(const char* title, const char* instrument);

}  // namespace make_sounds
