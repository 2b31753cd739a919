// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files (RIFF, PCM 8/16/24/32-bit integer or 32-bit float, mono or stereo)
// read into stereo float samples.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cn {

struct WaveData {
    int sample_rate = 0;
    std::vector<float> left, right;  // same length; mono files give two equal channels
    double seconds() const { return sample_rate > 0 ? double(left.size()) / sample_rate : 0; }
};

// The sample rates played, and the longest sound: anything else is refused, so a
// small file with a rate of 1 Hz cannot turn into hundreds of megabytes of samples.
inline constexpr std::uint32_t lowest_sample_rate = 8000;
inline constexpr std::uint32_t highest_sample_rate = 192000;
inline constexpr double longest_wave_seconds = 15 * 60;

// False with a reason for a file that is not a readable WAV file, or one whose
// sample rate or length is outside the bounds above.
bool parse_wave_file(std::string_view bytes, WaveData& out, std::string* error = nullptr);
// The samples at another rate (linear interpolation).
WaveData resample(const WaveData& in, int sample_rate);
// A 16-bit PCM WAV file of the samples (used by the program's sound maker and tests).
std::string format_wave_file(const WaveData& data);

}  // namespace cn
