// SPDX-License-Identifier: GPL-3.0-or-later
// make_sounds: writes the program's fixed sound files into a folder.
//
//   make_sounds OUTPUT_FOLDER
//
// Three effects are synthesised sample by sample and written as WAV files ("uhuh.wav",
// "car.wav", "hit.wav": sound_effects.cpp); six short pieces are written as Standard MIDI
// Files from note tables ("8noterwd.mid", "hall_of.mid", "carrun.mid", "TICK1.MID" to
// "TICK3.MID": sound_tunes.cpp).
// Everything is computed here, with a fixed random seed, so every build writes the same bytes.
// Standard library only: the build runs this before the program itself is compiled.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "sound_files.h"

using make_sounds::Bytes;

namespace {

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::cerr << "make_sounds: cannot write " << path.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sounds OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    ok &= write_file(folder / "uhuh.wav", make_sounds::uhuh_wav());
    ok &= write_file(folder / "car.wav", make_sounds::car_wav());
    ok &= write_file(folder / "hit.wav", make_sounds::hit_wav());
    ok &= write_file(folder / "8noterwd.mid", make_sounds::reward_tune_midi());
    ok &= write_file(folder / "hall_of.mid", make_sounds::fanfare_midi());
    ok &= write_file(folder / "carrun.mid", make_sounds::car_run_midi());
    ok &= write_file(folder / "TICK1.MID", make_sounds::tick_midi("Tick 1", "hiblock"));
    ok &= write_file(folder / "TICK2.MID", make_sounds::tick_midi("Tick 2", "loblock"));
    ok &= write_file(folder / "TICK3.MID", make_sounds::tick_midi("Tick 3", "claves"));
    return ok ? 0 : 1;
}
