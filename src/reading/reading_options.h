// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the graded reading pieces, kept in "clavenote.ini" (group
// "reading"): level, length, hands, key, seed and tempo of the preview, and the
// printed sheet's count of pieces. A value out of range (or not a number) reads as
// its default; a seed beyond the range is taken modulo it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/graded_piece.h"
#include "core/piece_files.h"

namespace cn::reading {

// Seeds run from 0 to seed_range - 1, short enough to write on a sheet.
inline constexpr std::uint32_t seed_range = 1000000;
inline constexpr int fewest_sheet_pieces = 1;
inline constexpr int most_sheet_pieces = 12;

// The hands as chosen: the level's own, or one of the three.
enum class HandsChoice { level = 0, right = 1, left = 2, both = 3 };

struct ReadingOptions {
    int level = 1;
    int bars = 8;
    HandsChoice hands = HandsChoice::level;
    std::string key;  // a key's name ("G major"); empty: any of the level's keys
    std::uint32_t seed = 1;
    int tempo = music::default_piece_tempo;
    int sheet_pieces = 4;
    friend bool operator==(const ReadingOptions&, const ReadingOptions&) = default;
};

ReadingOptions load_reading_options();
// False (with a plain-language reason) when the file could not be written.
bool save_reading_options(const ReadingOptions& o, QString* error = nullptr);

// The level's key of that name, if it has one.
std::optional<music::Key> level_key(int level, const std::string& name);

// What the choices ask the generator for; with weak notes on, the notes the
// answer history marks weak (piano keys) go with it.
music::PieceRequest piece_request(const ReadingOptions& o, std::uint32_t seed, const std::vector<int>& weak_keys = {});

// The student's weakest notes from the answer history when "Practise my weak
// notes" is on; empty otherwise.
std::vector<int> weak_keys_for_reading();

}  // namespace cn::reading
