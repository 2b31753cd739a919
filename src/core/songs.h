// SPDX-License-Identifier: GPL-3.0-or-later
// The 45 classical pieces of the song list: file, composer and title, and the
// order the list shows them in.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace cn {

inline constexpr int song_count = 45;
// The random piece and the "Play Classics" window draw from the first songs only.
inline constexpr int random_song_count = 23;
inline constexpr int classics_window_songs = 21;

struct SongRow {
    std::string file;  // base name; the file is this + ".mid" in the program folder
    std::string composer;
    std::string title;
};

// Song 0..44.
SongRow song_info(int song);

struct SortedSongs {
    std::vector<std::string> titles;  // list rows 1..45 (index 0 = row 1)
    std::vector<int> song_plus_one;   // for each row, the song number + 1
};
// Titles in song order, sorted by character codes (upper case before lower
// case); equal titles keep their song order.
SortedSongs sort_song_titles(const std::vector<std::string>& titles);

}  // namespace cn
