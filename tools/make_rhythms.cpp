// SPDX-License-Identifier: GPL-3.0-or-later
// make_rhythms: writes the rhythm lesson's 80 recordings into a folder.
//
//   make_rhythms OUTPUT_FOLDER
//
// One Standard MIDI File per pattern of the two pattern tables, named "rythm4NN"
// (2/4 and 4/4) and "rythm3NN" (3/4 and 6/8) without an extension: a bar of
// wood-block clicks to count in, then the pattern on one piano key.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/rhythm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_rhythms OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int group : {4, 3}) {
        for (int index = 0; index < cn::rhythm_pattern_count; ++index) {
            const std::string bytes = cn::rhythm_recording(cn::rhythm_pattern(group, index), group);
            const std::filesystem::path path = folder / cn::rhythm_file_name(group, index);
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            file.close();
            if (!file) {
                std::cerr << "make_rhythms: cannot write " << path.string() << '\n';
                return 1;
            }
        }
    }
    return 0;
}
