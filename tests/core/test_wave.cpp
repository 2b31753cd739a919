// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files: the sample formats read, the chunks stepped over, the 16-bit files
// written and the change of sample rate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/wave.h"

namespace cn {
namespace {

// Writes the lowest `bytes` bytes of v, least significant first; le(0x0102, 2) is "\x02\x01".
std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(char(v >> (8 * i)));
    return out;
}

// Each value is cut to one char, so values from 0x80 up give the byte of that number.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// Writes the id, the 32-bit body size, the body and then a zero pad byte for odd bodies. The size
// does not count the pad, and RIFF keeps chunks at even offsets.
std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + le(std::uint32_t(body.size()), 4) + body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

std::string fmt_chunk(int tag, int channels, int rate, int bits, int container_bits = 0) {
    if (container_bits == 0) container_bits = bits;
    // Bytes per frame, e.g. 2 channels of 16 bits give 4. The byte rate is the rate times that. A
    // container_bits wider than bits is used only with the extensible tag.
    const int block = channels * container_bits / 8;
    std::string body = le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
                       le(container_bits, 2);
    // The extension size 22 counts the 2 bytes of valid bits, the 4 of channel mask and the 16 of
    // sub-format that follow.
    if (tag == 0xFFFE)  // extension: valid bits, channel mask, sub-format GUID (PCM)
        body += le(22, 2) + le(bits, 2) + le(3, 4) + le(1, 2) +
                std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return chunk("fmt ", body);
}

// The RIFF size counts "WAVE" plus all chunks, not the first eight bytes.
std::string riff(const std::string& chunks) { return "RIFF" + le(std::uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks; }

// Copies the float's bit pattern into an integer and writes it little-endian, as format tag 3
// stores it.
std::string float_bytes(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return le(bits, 4);
}

// A refused file fails the test with the reader's error text; the wave is still returned, so the
// test goes on.
WaveData parsed(const std::string& file) {
    WaveData wave;
    std::string error;
    EXPECT_TRUE(parse_wave_file(file, wave, &error)) << error;
    return wave;
}

TEST(WaveRead, SampleFormatsAndChannels) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<float> left, right;
    };
    // 8-bit samples are unsigned, (b - 128) / 128, so 0x40 gives -0.5. Wider integers are signed
    // and divided by 2 to the power of bits minus one, so 16-bit 0xFFFF gives -1/32768. Mono gives
    // both channels the same samples. The extensible 24-in-32 file is scaled as 32-bit, so
    // 0x40000000 gives 0.5, and with four channels only the first two of each frame are kept.
    const Case cases[] = {
        {"8-bit mono, unsigned", riff(fmt_chunk(1, 1, 8000, 8) + chunk("data", bytes({0x00, 0x80, 0xFF, 0x40}))),
         {-1.0f, 0.0f, 127 / 128.0f, -0.5f}, {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
        {"16-bit stereo", riff(fmt_chunk(1, 2, 44100, 16) + chunk("data", le(0x8000, 2) + le(0x7FFF, 2) + le(0x4000, 2) + le(0xFFFF, 2))),
         {-1.0f, 0.5f}, {32767 / 32768.0f, -1 / 32768.0f}},
        {"24-bit stereo", riff(fmt_chunk(1, 2, 48000, 24) + chunk("data", le(0x800000, 3) + le(0x400000, 3) + le(0xC00000, 3) + le(1, 3))),
         {-1.0f, -0.5f}, {0.5f, 1 / 8388608.0f}},
        {"32-bit integer mono", riff(fmt_chunk(1, 1, 22050, 32) + chunk("data", le(0xC0000000, 4) + le(0x40000000, 4))),
         {-0.5f, 0.5f}, {-0.5f, 0.5f}},
        {"32-bit float stereo", riff(fmt_chunk(3, 2, 44100, 32) + chunk("data", float_bytes(0.25f) + float_bytes(-0.75f))),
         {0.25f}, {-0.75f}},
        {"extensible, 24 bits in 32", riff(fmt_chunk(0xFFFE, 1, 44100, 24, 32) + chunk("data", le(0x40000000, 4))),
         {0.5f}, {0.5f}},
        {"four channels: the first two", riff(fmt_chunk(1, 4, 44100, 16) + chunk("data", le(0x4000, 2) + le(0xC000, 2) + le(0x7FFF, 2) + le(0x7FFF, 2))),
         {0.5f}, {-0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveData wave = parsed(c.file);
        EXPECT_EQ(wave.left, c.left);
        EXPECT_EQ(wave.right, c.right);
    }
    EXPECT_EQ(parsed(cases[0].file).sample_rate, 8000);
}

TEST(WaveRead, UnknownChunksPaddingAndShortData) {
    const std::string samples = le(0x4000, 2) + le(0xC000, 2) + le(0x2000, 2);
    // An odd-length chunk and its pad byte before fmt, a list after the data.
    const WaveData padded = parsed(riff(chunk("junk", "abc") + fmt_chunk(1, 1, 11025, 16) +
                                        chunk("data", samples) + chunk("LIST", "INFOsome")));
    EXPECT_EQ(padded.left, (std::vector<float>{0.5f, -0.5f, 0.25f}));
    // Length in seconds is frames over rate: 3 / 11025.
    EXPECT_DOUBLE_EQ(padded.seconds(), 3 / 11025.0);

    // A data chunk that claims more than the file holds, ending in half a frame.
    const std::string claimed = "data" + le(1000, 4) + samples + "\x01";
    EXPECT_EQ(parsed(riff(fmt_chunk(1, 1, 11025, 16) + claimed)).left.size(), 3u);

    // Each of these files is refused with a non-empty error message.
    const std::string rejected[] = {
        "",
        "RIFF" + le(4, 4) + "WAVX",
        riff(chunk("data", samples)),                               // no fmt
        riff(fmt_chunk(1, 1, 8000, 16)),                            // no data
        riff(fmt_chunk(2, 1, 8000, 4) + chunk("data", samples)),    // ADPCM
        riff(fmt_chunk(1, 0, 8000, 16) + chunk("data", samples)),   // no channels
        riff(fmt_chunk(1, 1, 0, 16) + chunk("data", samples)),      // no rate
        riff(chunk("fmt ", le(1, 2)) + chunk("data", samples)),   // fmt too short
    };
    for (const auto& file : rejected) {
        WaveData wave;
        std::string error;
        EXPECT_FALSE(parse_wave_file(file, wave, &error)) << file.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(WaveRead, SampleRatesOutsideThePlayedRangeAreRefused) {
    // A rate of 1 Hz would resample a 1 KB file into hundreds of megabytes.
    struct Case {
        int rate;
        bool read;
    };
    const std::string samples(1024, '\x10');
    // Rates from 8000 to 192000 Hz inclusive are read; the neighbours on both sides and a negative
    // rate are refused.
    for (const Case& c : {Case{1, false}, Case{7999, false}, Case{8000, true}, Case{44100, true},
                          Case{192000, true}, Case{192001, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.rate);
        WaveData wave;
        std::string error;
        EXPECT_EQ(parse_wave_file(riff(fmt_chunk(1, 2, c.rate, 16) + chunk("data", samples)), wave, &error), c.read);
        if (!c.read) {
            EXPECT_NE(error.find("sample rate"), std::string::npos) << error;
        }
    }
}

TEST(WaveRead, SoundsLongerThanFifteenMinutesAreRefused) {
    // The data chunk states its length; the bytes are only as many as the file holds.
    const int rate = 8000;
    // 900 seconds is fifteen minutes: 7,200,000 one-byte frames at 8000 Hz pass, and one frame
    // more is refused.
    for (const auto& [frames, read] : {std::pair{rate * 900, true}, std::pair{rate * 900 + 1, false}}) {
        SCOPED_TRACE(frames);
        WaveData wave;
        std::string error;
        const std::string file = riff(fmt_chunk(1, 1, rate, 8) + chunk("data", std::string(std::size_t(frames), '\x80')));
        EXPECT_EQ(parse_wave_file(file, wave, &error), read) << error;
    }
}

TEST(WaveWrite, SixteenBitRoundTrip) {
    WaveData stereo;
    stereo.sample_rate = 22050;
    stereo.left = {-1.0f, -0.5f, 0.0f, 1 / 32768.0f, 32767 / 32768.0f};
    stereo.right = {0.25f, 0.0f, -1 / 32768.0f, -0.75f, 0.5f};
    const std::string file = format_wave_file(stereo);
    // A 44-byte header plus 5 frames, each of two 16-bit samples.
    EXPECT_EQ(file.size(), 44u + 5 * 4);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    const WaveData back = parsed(file);
    EXPECT_EQ(back.sample_rate, 22050);
    // Exact equality holds because every value is a multiple of 1/32768 within the 16-bit range.
    EXPECT_EQ(back.left, stereo.left);
    EXPECT_EQ(back.right, stereo.right);

    // Out-of-range samples are clamped; a missing right channel repeats the left.
    WaveData loud;
    loud.sample_rate = 8000;
    loud.left = {1.5f, -2.0f, 1.0f};
    const WaveData clamped = parsed(format_wave_file(loud));
    // 1.5 and 1.0 both become the largest sample, 32767/32768, while -2 becomes -1.
    EXPECT_EQ(clamped.left, (std::vector<float>{32767 / 32768.0f, -1.0f, 32767 / 32768.0f}));
    EXPECT_EQ(clamped.right, clamped.left);

    // An 8-bit file keeps its values through a 16-bit copy.
    const WaveData eight = parsed(riff(fmt_chunk(1, 1, 8000, 8) + chunk("data", bytes({0x00, 0x20, 0x80, 0xC0, 0xFF}))));
    // 8-bit samples are multiples of 1/128, which 16 bits hold exactly.
    const WaveData copy = parsed(format_wave_file(eight));
    EXPECT_EQ(copy.left, eight.left);
    EXPECT_EQ(copy.right, eight.right);
    EXPECT_EQ(copy.sample_rate, 8000);
}

TEST(WaveResample, LengthFollowsTheRateAndRampsStayRamps) {
    WaveData ramp;
    ramp.sample_rate = 22050;
    for (int i = 0; i < 22050; ++i) {
        ramp.left.push_back(float(i) / 22050);
        ramp.right.push_back(-float(i) / 22050);
    }
    const WaveData up = resample(ramp, 44100);
    EXPECT_EQ(up.sample_rate, 44100);
    // Doubling the rate doubles the sample count and keeps the length in seconds.
    ASSERT_EQ(up.left.size(), 44100u);
    ASSERT_EQ(up.right.size(), 44100u);
    EXPECT_DOUBLE_EQ(up.seconds(), ramp.seconds());
    for (int i : {0, 1, 2, 1001, 30000}) {
        SCOPED_TRACE(i);
        // Output i sits at input position i/2, so i = 1001 gives 500.5/22050, halfway between
        // inputs 500 and 501.
        EXPECT_NEAR(up.left[i], i / 2.0 / 22050, 1e-6);
        EXPECT_NEAR(up.right[i], -i / 2.0 / 22050, 1e-6);
    }

    const WaveData down = resample(ramp, 11025);
    ASSERT_EQ(down.left.size(), 11025u);
    // At half the rate, output 100 takes the value of input 200.
    EXPECT_NEAR(down.left[100], 200.0 / 22050, 1e-6);

    // At the same rate the samples come back unchanged.
    EXPECT_EQ(resample(ramp, 22050).left, ramp.left);
    EXPECT_EQ(resample(ramp, 8000).left.size(), 8000u);  // a second stays a second
    // An empty wave stays empty at any rate.
    EXPECT_TRUE(resample(WaveData{}, 44100).left.empty());
}

}  // namespace
}  // namespace cn
