// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Standard MIDI Files: tempo maps across tracks, running status, skipped
// meta and system exclusive events, time-code divisions and damaged input.
#include <gtest/gtest.h>

#include "hex_bytes.h"

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/midi_sequence.h"

namespace cn {
namespace {

using test::hex;

std::string be32(std::size_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string header(int format, int tracks, const char* division) {
    return "MThd" + be32(6) + char(0) + char(format) + char(0) + char(tracks) + hex(division);
}

std::string track(const std::string& body_hex) {
    const std::string body = hex(body_hex);
    return "MTrk" + be32(body.size()) + body;
}

using Heard = std::tuple<double, int, int, int>;  // seconds, status, data1, data2

std::vector<Heard> heard(const MidiSequence& seq) {
    std::vector<Heard> out;
    for (const auto& e : seq.events) out.emplace_back(e.seconds, e.status, e.data1, e.data2);
    return out;
}

MidiSequence parsed(const std::string& file) {
    MidiSequence seq;
    std::string error;
    EXPECT_TRUE(parse_midi_file(file, seq, &error)) << error;
    return seq;
}

// Notes at ticks 0, 480, 960 and 1440 at 480 ticks a quarter; the tempo becomes
// 250000 at tick 480 and 1000000 at tick 960, each change in a different track,
// the later change in the earlier track.
TEST(MidiSequenceTempo, ChangesFromAnyTrackApplyToAllInTickOrder) {
    const std::string notes = track(
        "00 90 3C 40  83 60 3C 00  00 3E 40  83 60 3E 00  00 40 40  83 60 40 00  00 FF 2F 00");
    const std::string later_change = track("87 40 FF 51 03 0F 42 40  00 FF 2F 00");      // 960: 1000000
    const std::string earlier_change = track("83 60 FF 51 03 03 D0 90  00 FF 2F 00");    // 480: 250000
    const std::string tail = track("8B 20 91 45 50  00 FF 2F 00");                      // 1440, channel 2

    const MidiSequence seq = parsed(header(1, 4, "01 E0") + notes + later_change + earlier_change + tail);
    const std::vector<Heard> expected = {
        {0.0, 0x90, 60, 64},  {0.5, 0x90, 60, 0},   {0.5, 0x90, 62, 64},  {0.75, 0x90, 62, 0},
        {0.75, 0x90, 64, 64}, {1.75, 0x90, 64, 0},  {1.75, 0x91, 69, 80},
    };
    EXPECT_EQ(heard(seq), expected);
    EXPECT_DOUBLE_EQ(seq.length_seconds, 1.75);
    EXPECT_EQ(seq.format, 1);
    EXPECT_EQ(seq.track_sizes.size(), 4u);
    EXPECT_FALSE(seq.damaged);
}

TEST(MidiSequenceTempo, SilentTailAndEqualTimesKeepFileOrder) {
    // Default tempo 500000; track 2 ends 960 ticks after its last note.
    const std::string file = header(1, 2, "00 60") + track("00 90 30 7F  00 FF 2F 00") +
                             track("00 90 24 7F  60 24 00  87 40 FF 2F 00");
    const MidiSequence seq = parsed(file);
    const std::vector<Heard> expected = {{0.0, 0x90, 48, 127}, {0.0, 0x90, 36, 127}, {0.5, 0x90, 36, 0}};
    EXPECT_EQ(heard(seq), expected);
    EXPECT_DOUBLE_EQ(seq.length_seconds, 0.5 + 5.0);
}

TEST(MidiSequenceEvents, RunningStatusAndSkippedMetaAndSysex) {
    const std::string body =
        "00 C0 05"           // program change, one data byte
        "00 06"              // running status: another program change
        "00 F0 03 7E 7F F7"  // system exclusive
        "00 90 3C 7F"
        "78 3E 7F"           // running status after a note on, 120 ticks
        "00 FF 01 04 C3 A9 80 81"  // a text event with bytes above 127
        "00 B0 07 64  00 0A 40"    // controller, running
        "00 D0 30"                 // channel pressure, one data byte
        "00 F7 02 01 02"           // an escape sequence
        "00 E0 00 40"              // pitch bend
        "00 FF 2F 00";
    const MidiSequence seq = parsed(header(0, 1, "00 78") + track(body));
    const double t = 0.5;  // 120 ticks at 120 a quarter and 500000 us
    const std::vector<Heard> expected = {
        {0, 0xC0, 5, 0},   {0, 0xC0, 6, 0},    {0, 0x90, 60, 127}, {t, 0x90, 62, 127}, {t, 0xB0, 7, 100},
        {t, 0xB0, 10, 64}, {t, 0xD0, 48, 0},   {t, 0xE0, 0, 64},
    };
    EXPECT_EQ(heard(seq), expected);
    EXPECT_EQ(seq.format, 0);
    EXPECT_FALSE(seq.damaged);
}

TEST(MidiSequenceTempo, TimeCodeDivisionIgnoresTempo) {
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const std::string file =
        header(0, 1, "E7 28") + track("00 FF 51 03 03 D0 90  00 90 3C 7F  83 74 3C 00  00 FF 2F 00");
    const MidiSequence seq = parsed(file);
    const std::vector<Heard> expected = {{0.0, 0x90, 60, 127}, {0.5, 0x90, 60, 0}};
    EXPECT_EQ(heard(seq), expected);
}

const std::string format0_song =
    header(0, 1, "00 60") +
    track("00 FF 51 03 07 A1 20  00 FF 03 03 61 62 63  00 90 3C 7F  60 3C 00  00 3E 7F  60 3E 00"
          "00 F0 02 01 F7  00 90 40 7F  60 40 00  00 FF 2F 00");

TEST(MidiSequenceDamage, EveryTruncationKeepsTheEventsBeforeTheCut) {
    const MidiSequence whole = parsed(format0_song);
    ASSERT_EQ(whole.events.size(), 6u);
    for (std::size_t size = 0; size < format0_song.size(); ++size) {
        SCOPED_TRACE(size);
        MidiSequence seq;
        std::string error;
        const bool ok = parse_midi_file(std::string_view(format0_song).substr(0, size), seq, &error);
        if (size < 14) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_TRUE(seq.damaged || size == 14);
        ASSERT_LE(seq.events.size(), whole.events.size());
        for (std::size_t i = 0; i < seq.events.size(); ++i) {
            EXPECT_EQ(seq.events[i].seconds, whole.events[i].seconds);
            EXPECT_EQ(seq.events[i].data1, whole.events[i].data1);
            EXPECT_EQ(seq.events[i].data2, whole.events[i].data2);
        }
        EXPECT_LE(seq.length_seconds, whole.length_seconds);
    }
    // Cut inside the last note's release: the two notes before it and its start remain.
    MidiSequence cut = parsed(format0_song.substr(0, format0_song.size() - 6));
    EXPECT_EQ(cut.events.size(), 5u);
    EXPECT_DOUBLE_EQ(cut.length_seconds, 0.5 * 2);
}

TEST(MidiSequenceDamage, WrongLengthsAndGarbage) {
    const std::string notes = track("00 90 3C 7F  60 3C 00  00 FF 2F 00");
    struct Case {
        const char* name;
        std::string file;
        std::size_t events;
    };
    std::string short_length = notes;
    short_length[7] -= 4;  // the track says 4 bytes fewer than it holds
    std::string huge_length = notes;
    huge_length[4] = char(0x7F);
    const Case cases[] = {
        {"chunk length beyond the end", header(0, 1, "00 60") + huge_length, 2},
        {"a short length, the next track still read", header(1, 2, "00 60") + short_length + notes, 4},
        {"an unknown chunk is stepped over", header(1, 1, "00 60") + "XFIL" + be32(3) + "abc" + notes, 2},
        {"a RIFF wrapper", "RIFF" + be32(0) + "RMIDdata" + be32(0) + header(0, 1, "00 60") + notes, 2},
        {"a data byte with no status before it", header(0, 1, "00 60") + track("00 3C 00 90 3C 7F 00 FF 2F 00"), 1},
        {"garbage after the header", header(0, 1, "00 60") + std::string(40, '\xFF'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiSequence seq = parsed(c.file);
        EXPECT_EQ(seq.events.size(), c.events);
    }

    const std::string rejected[] = {
        "",
        "hello, this is not music at all",
        hex("4D 54 68 64 00 00 00 06 00 01"),       // header cut short
        header(0, 1, "00 00") + notes,              // no ticks a quarter
    };
    for (const auto& file : rejected) {
        MidiSequence seq;
        std::string error;
        EXPECT_FALSE(parse_midi_file(file, seq, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Random damage to a real file: the reader must stay inside the data, return only
// channel messages, and keep them in time order.
TEST(MidiSequenceDamage, RandomlyDamagedFilesStayReadable) {
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string file = format0_song;
        const int hits = 1 + int(random() % 6);
        for (int i = 0; i < hits; ++i) file[random() % file.size()] = char(random());
        if (random() % 3 == 0) file.resize(random() % file.size());
        MidiSequence seq;
        if (!parse_midi_file(file, seq)) continue;
        double previous = 0;
        for (const auto& e : seq.events) {
            EXPECT_GE(e.status, 0x80);
            EXPECT_LE(e.status, 0xEF);
            EXPECT_LT(e.data1, 0x80);
            EXPECT_LT(e.data2, 0x80);
            EXPECT_TRUE(std::isfinite(e.seconds));
            EXPECT_GE(e.seconds, previous);
            previous = e.seconds;
        }
        EXPECT_GE(seq.length_seconds, previous);
    }
}

TEST(MidiSequenceDamage, FilesLongerThanFifteenMinutesAreRefused) {
    // 36 bytes: the slowest tempo and an end of track 2^28 ticks on would last 143 years.
    struct Case {
        const char* name;
        std::string file;
        bool read;
    };
    const Case cases[] = {
        {"143 years", header(0, 1, "00 01") + track("00 FF 51 03 FF FF FF  FF FF FF 7F FF 2F 00"), false},
        {"a note far out", header(0, 1, "01 E0") + track("00 90 3C 40  FF FF FF 7F 80 3C 00  00 FF 2F 00"), false},
        // 480 ticks a quarter at 500000 us: 900 s are 864000 ticks (B4 DE 00 as a quantity).
        {"fifteen minutes", header(0, 1, "01 E0") + track("00 90 3C 40  B4 DE 00 80 3C 00  00 FF 2F 00"), true},
        {"a tick more", header(0, 1, "01 E0") + track("00 90 3C 40  B4 DE 01 80 3C 00  00 FF 2F 00"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiSequence seq;
        std::string error;
        ASSERT_EQ(parse_midi_file(c.file, seq, &error), c.read) << error;
        EXPECT_LE(seq.length_seconds, longest_midi_seconds);
        if (!c.read) {
            EXPECT_NE(error.find("15 minutes"), std::string::npos) << error;
        }
    }
}

// The sounds a synthesizer must have ready before a sequence starts: what each
// channel's first note plays, and every sound a note plays with.
TEST(MidiSequencePresets, FirstSoundOfEachChannelAndEverySoundPlayed) {
    using P = MidiPreset;
    struct Case {
        const char* what;
        std::vector<MidiEvent> events;
        std::vector<std::pair<int, P>> first;  // channels that play, and their first sound
        std::vector<P> all;
    };
    const Case cases[] = {
        {"no notes", {{0, 0xC0, 40, 0}, {0, 0xB0, 0, 8}}, {}, {}},
        {"piano by default", {{0, 0x90, 60, 100}, {1, 0x80, 60, 0}}, {{0, P{0, 0}}}, {P{0, 0}}},
        {"drum channel on the drum kit", {{0, 0x99, 36, 100}, {0, 0x90, 60, 90}},
         {{9, P{128, 0}}, {0, P{0, 0}}}, {P{128, 0}, P{0, 0}}},
        {"program and bank before the first note",
         {{0, 0xB3, 0, 8}, {0, 0xC3, 48, 0}, {0, 0x93, 60, 100}}, {{3, P{8, 48}}}, {P{8, 48}}},
        {"bank select does not move the drum kit", {{0, 0xB9, 0, 5}, {0, 0xC9, 25, 0}, {0, 0x99, 38, 100}},
         {{9, P{128, 25}}}, {P{128, 25}}},
        {"a velocity 0 note on plays nothing", {{0, 0xC1, 40, 0}, {0, 0x91, 60, 0}}, {}, {}},
        {"program change within the piece",
         {{0, 0x90, 60, 100}, {1, 0xC0, 73, 0}, {1, 0x90, 62, 100}, {2, 0xC0, 0, 0}, {2, 0x90, 64, 100}},
         {{0, P{0, 0}}}, {P{0, 0}, P{0, 73}}},
        {"a sound changed to but never played", {{0, 0x92, 60, 100}, {1, 0xC2, 56, 0}}, {{2, P{0, 0}}},
         {P{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiSequence seq;
        seq.events = c.events;
        const SequencePresets got = presets_played(seq);
        std::array<std::optional<MidiPreset>, 16> first{};
        for (const auto& [channel, preset] : c.first) first[channel] = preset;
        for (int channel = 0; channel < 16; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(got.first[channel], first[channel]);
        }
        EXPECT_EQ(got.all, c.all);
    }
}

}  // namespace
}  // namespace cn
