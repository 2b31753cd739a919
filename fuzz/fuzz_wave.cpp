// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV reader on any bytes, and the resampling to the output's rate that every
// effect goes through: accepted files have a rate in the played range, and the
// resampled sound lasts as long as the file's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cn::WaveData wave;
    if (!cn::parse_wave_file(bytes, wave)) return 0;
    if (wave.sample_rate < int(cn::lowest_sample_rate) || wave.sample_rate > int(cn::highest_sample_rate)) std::abort();
    if (wave.left.size() != wave.right.size()) std::abort();
    for (const int rate : {44100, 48000}) {
        const cn::WaveData out = cn::resample(wave, rate);
        if (out.left.size() != out.right.size()) std::abort();
        if (std::abs(out.seconds() - wave.seconds()) > 1.0 / rate + 1e-9) std::abort();
    }
    return 0;
}
