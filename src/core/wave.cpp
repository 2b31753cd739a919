// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/wave.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace cn {
namespace {

// Format codes from the fmt chunk: 1 is integer PCM, 3 is IEEE float, and 0xFFFE is the extensible
// form, whose real code is kept in its sub-format.
constexpr std::uint16_t format_pcm = 1;
constexpr std::uint16_t format_float = 3;
constexpr std::uint16_t format_extensible = 0xFFFE;

// Reads count bytes, least significant first, by building the value from the highest byte down;
// for example, 0x34 0x12 gives 0x1234. A count of up to 4 fits the result.
std::uint32_t little_endian(const unsigned char* p, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Writes the reason only when the caller passed somewhere to put it. Because it always returns
// false, a parser can return it directly.
bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// One sample of `width` bytes as a value from -1 to 1.
float decode_sample(const unsigned char* p, int width, bool is_float) {
    // A 4-byte float is used as it is. Any other float width is read as an 8-byte double built
    // from two 32-bit halves.
    if (is_float) {
        if (width == 4) {
            const std::uint32_t bits = little_endian(p, 4);
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        const std::uint64_t bits = std::uint64_t(little_endian(p, 4)) | (std::uint64_t(little_endian(p + 4, 4)) << 32);
        double d;
        std::memcpy(&d, &bits, 8);
        return float(d);
    }
    switch (width) {
        // 8-bit samples are unsigned and centred on 128: 0 becomes −1 and 255 becomes about 0.992.
        case 1: return (int(p[0]) - 128) / 128.0f;
        case 2: return float(std::int16_t(little_endian(p, 2))) / 32768.0f;
        // The 24-bit value is shifted into the top of an int32 and then shifted back down, which
        // carries its sign; 0xFFFFFF becomes −1 / 8388608.
        case 3: return float(std::int32_t(little_endian(p, 3) << 8) >> 8) / 8388608.0f;
        default: return float(double(std::int32_t(little_endian(p, 4))) / 2147483648.0);
    }
}

// Little-endian writers for the header fields and samples.
void put16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// NaN becomes silence. Because the clamped sample is scaled by 32768, an input of 1.0 gives 32768,
// which the second clamp brings down to 32767, while −1.0 stays −32768.
std::int16_t to_pcm16(float sample) {
    if (std::isnan(sample)) return 0;
    const float scaled = std::nearbyint(std::clamp(sample, -1.0f, 1.0f) * 32768.0f);
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Output sample i is taken at position i × step in the input, interpolated between the two
// neighbouring samples; positions past the end hold the last sample. With a step of 0.5, out[1] is
// halfway between in[0] and in[1]. An empty input gives count zeros.
std::vector<float> resample_channel(const std::vector<float>& in, double step, std::size_t count) {
    std::vector<float> out(count);
    if (in.empty()) return out;
    const std::size_t last = in.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double position = i * step;
        const std::size_t i0 = std::min(std::size_t(position), last);
        const std::size_t i1 = std::min(i0 + 1, last);
        const double fraction = std::min(position - double(i0), 1.0);
        out[i] = float(in[i0] + (in[i1] - in[i0]) * fraction);
    }
    return out;
}

}  // namespace

// out is reset first, so a failed parse leaves it empty.
bool parse_wave_file(std::string_view bytes, WaveData& out, std::string* error) {
    out = WaveData{};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Only the "RIFF" and "WAVE" tags of the 12-byte header are checked; the RIFF size field is
    // not read.
    if (size < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail(error, "not a RIFF WAVE file");

    bool have_format = false, have_data = false;
    std::uint16_t format = 0, channels = 0, block_align = 0, bits = 0;
    std::uint32_t rate = 0;
    std::size_t data_begin = 0, data_length = 0;

    std::size_t pos = 12;
    // Each chunk has an 8-byte header of an id and a length. The walk stops once fewer than 8
    // bytes remain.
    while (size - pos >= 8) {
        const std::string_view id = bytes.substr(pos, 4);
        const std::size_t body = pos + 8;
        // The length is cut to the bytes actually present, so a truncated data chunk is still read
        // as far as it goes.
        const std::size_t length = std::min<std::size_t>(little_endian(data + pos + 4, 4), size - body);
        // Only the first fmt chunk and the first data chunk are used; any later duplicates are
        // skipped.
        if (id == "fmt " && !have_format) {
            if (length < 16) return fail(error, "the fmt chunk is too short");
            format = std::uint16_t(little_endian(data + body, 2));
            channels = std::uint16_t(little_endian(data + body + 2, 2));
            rate = little_endian(data + body + 4, 4);
            // Body offsets: format at 0, channels at 2, rate at 4, block align at 12 and bits at
            // 14; the byte rate at offset 8 is not read.
            block_align = std::uint16_t(little_endian(data + body + 12, 2));
            bits = std::uint16_t(little_endian(data + body + 14, 2));
            if (format == format_extensible) {
                if (length < 26) return fail(error, "the fmt chunk is too short");
                // The extensible form keeps its sub-format at body offset 24. Its first two bytes
                // are the ordinary format code, which is then checked like any other.
                format = std::uint16_t(little_endian(data + body + 24, 2));  // the sub-format's leading code
            }
            have_format = true;
        } else if (id == "data" && !have_data) {
            data_begin = body;
            data_length = length;
            have_data = true;
        }
        // Chunks are padded to an even length.
        const std::size_t next = body + length + (length & 1);
        // A padding byte past the end of the file ends the walk instead of moving pos beyond size.
        if (next > size) break;
        pos = next;
    }

    if (!have_format) return fail(error, "no fmt chunk");
    if (!have_data) return fail(error, "no data chunk");
    if (channels == 0) return fail(error, "no channels");
    if (rate < lowest_sample_rate || rate > highest_sample_rate) {
        // A rate far below the output's would make resampling blow up a small file.
        if (error)
            *error = "a sample rate of " + std::to_string(rate) + " Hz; sounds of 8000 to 192000 Hz are played";
        return false;
    }
    // Bits are rounded up to whole bytes: 12 bits take 2 bytes and 24 bits take 3.
    const int width = (bits + 7) / 8;
    const bool is_float = format == format_float;
    if (is_float ? (bits != 32 && bits != 64) : (format != format_pcm || width < 1 || width > 4))
        return fail(error, "an unsupported sample format");

    // The block align is used when it is larger than channels × width, which skips padding at the
    // end of each frame; a zero or too small value falls back to channels × width, which is 4 for
    // 16-bit stereo.
    const std::size_t frame = std::max<std::size_t>(block_align, std::size_t(channels) * width);
    const std::size_t frames = data_length / frame;
    // At 44100 Hz, more than 39,690,000 frames is refused.
    if (double(frames) / rate > longest_wave_seconds) return fail(error, "longer than 15 minutes");
    // A mono file reads the same sample into both channels; with more than two channels, only the
    // first two are kept.
    const std::size_t right_offset = channels > 1 ? std::size_t(width) : 0;
    out.sample_rate = int(rate);
    out.left.resize(frames);
    out.right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* p = data + data_begin + i * frame;
        out.left[i] = decode_sample(p, width, is_float);
        out.right[i] = decode_sample(p + right_offset, width, is_float);
    }
    return true;
}

// The same rate returns a copy. A rate of zero or less gives empty channels at the new rate. Going
// from 44100 to 48000 Hz, 44100 samples become llround(44100 × 1.0884) = 48000, read at steps of
// 0.91875.
WaveData resample(const WaveData& in, int sample_rate) {
    if (sample_rate == in.sample_rate) return in;
    WaveData out;
    out.sample_rate = sample_rate;
    if (sample_rate <= 0 || in.sample_rate <= 0) return out;
    const double ratio = double(sample_rate) / in.sample_rate;
    const auto count = std::size_t(std::llround(double(in.left.size()) * ratio));
    const double step = 1.0 / ratio;
    out.left = resample_channel(in.left, step, count);
    // An empty right channel is filled with a copy of the resampled left channel.
    out.right = in.right.empty() ? out.left : resample_channel(in.right, step, count);
    return out;
}

// Writes a 44-byte header followed by 16-bit stereo frames of 4 bytes each, so 1000 frames give
// 4000 data bytes and a file of 4044 bytes.
std::string format_wave_file(const WaveData& wave) {
    const std::size_t frames = wave.left.size();
    const auto data_length = std::uint32_t(frames * 4);
    // A negative sample rate is written as 0.
    const auto rate = std::uint32_t(std::max(wave.sample_rate, 0));
    std::string out;
    out.reserve(44 + data_length);
    out += "RIFF";
    // The RIFF size counts everything after its own field: 36 more header bytes plus the data.
    put32(out, 36 + data_length);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, format_pcm);
    put16(out, 2);         // channels
    put32(out, rate);
    put32(out, rate * 4);  // bytes a second
    put16(out, 4);         // bytes a frame
    put16(out, 16);        // bits a sample
    out += "data";
    put32(out, data_length);
    for (std::size_t i = 0; i < frames; ++i) {
        // A missing right channel repeats the left one.
        const float right = i < wave.right.size() ? wave.right[i] : wave.left[i];
        put16(out, std::uint16_t(to_pcm16(wave.left[i])));
        put16(out, std::uint16_t(to_pcm16(right)));
    }
    return out;
}

}  // namespace cn
