// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a Standard MIDI File of piano notes and chords, one after another, for
// the listening tests and benchmark (FluidSynth renders it to a WAV file).
//
//   make_piano_midi out.mid velocity seconds_each chord...
//
// Each chord is a comma-separated list of MIDI notes ("60" or "48,52,55"); chord i
// starts at i * seconds_each and sounds for 70% of it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/midi_writer.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_piano_midi out.mid velocity seconds_each chord...\n");
        return 2;
    }
    const int velocity = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    const int ticks_per_second = 960;  // 480 a quarter at 120 a minute
    const int each = int(seconds * ticks_per_second), held = int(seconds * 0.7 * ticks_per_second);
    std::string track;
    auto event = [&](int delta, int status, int a, int b) {
        track += cn::midi_variable_length(std::uint32_t(delta));
        track += char(status);
        track += char(a);
        track += char(b);
    };
    track += std::string("\x00\xC0\x00", 3);  // acoustic grand piano
    int pending_delta = 0;
    for (int i = 4; i < argc; ++i) {
        std::vector<int> notes;
        std::stringstream list(argv[i]);
        for (std::string item; std::getline(list, item, ',');) notes.push_back(std::atoi(item.c_str()));
        for (std::size_t n = 0; n < notes.size(); ++n) event(n == 0 ? pending_delta : 0, 0x90, notes[n], velocity);
        for (std::size_t n = 0; n < notes.size(); ++n) event(n == 0 ? held : 0, 0x80, notes[n], 0);
        pending_delta = each - held;
    }
    track += cn::midi_variable_length(std::uint32_t(pending_delta + ticks_per_second));
    track += std::string("\xFF\x2F\x00", 3);
    auto be = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    std::string file = "MThd" + be(6, 4) + be(0, 2) + be(1, 2) + be(480, 2);
    file += "MTrk" + be(std::uint32_t(track.size()), 4) + track;
    std::string error;
    if (!cn::write_midi_file(argv[1], file, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
