// SPDX-License-Identifier: GPL-3.0-or-later
// The song table and the order of the song list.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/songs.h"

namespace cn {
namespace {

// Titles are collected in table order, so position i is song i. sort_song_titles returns the
// sorted titles together with song_plus_one, which gives each row's song number plus one.
SortedSongs sorted_list() {
    std::vector<std::string> titles;
    for (int i = 0; i < song_count; ++i) titles.push_back(song_info(i).title);
    return sort_song_titles(titles);
}

TEST(SongsTest, ListOrderRunsFromBarberToWilliamTell) {
    const SortedSongs s = sorted_list();
    ASSERT_EQ(s.titles.size(), 45u);
    const std::vector<std::string> first(s.titles.begin(), s.titles.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"Barber of Seville", "Blue Danube Waltz", "Canon in D", "Clair de Lune"}));
    const std::vector<std::string> last(s.titles.end() - 4, s.titles.end());
    EXPECT_EQ(last, (std::vector<std::string>{"The Entertainer", "The Hunt - Presto", "Waltz of the Flowers", "William Tell"}));
    // Row 1 plays barber.mid, song 42.
    EXPECT_EQ(s.song_plus_one[0] - 1, 42);
    EXPECT_EQ(song_info(42).file, "barber");
}

TEST(SongsTest, BagatellesStandInDigitOrderBetweenSabreAndSonata) {
    const SortedSongs s = sorted_list();
    const auto at = [&](const std::string& t) { return std::find(s.titles.begin(), s.titles.end(), t) - s.titles.begin(); };
    // "Seven Bagatelles 1" to "7" sort by their final digit and sit as one unbroken run between
    // these two titles.
    EXPECT_EQ(at("Sabre Dance") + 1, at("Seven Bagatelles 1"));
    for (int d = 1; d < 7; ++d)
        EXPECT_EQ(at("Seven Bagatelles " + std::to_string(d)) + 1, at("Seven Bagatelles " + std::to_string(d + 1)));
    EXPECT_EQ(at("Seven Bagatelles 7") + 1, at("Sonata In C"));
}

TEST(SongsTest, EqualTitlesKeepTheirOrderAndEveryRowMapsToItsSong) {
    const SortedSongs s = sort_song_titles({"Ba", "Ab", "Ba", "AB"});
    // The order is by byte value, so 'B' (0x42) comes before 'b' (0x62) and "AB" sorts first. The
    // two "Ba" keep their input order, songs 1 and 3.
    EXPECT_EQ(s.titles, (std::vector<std::string>{"AB", "Ab", "Ba", "Ba"}));  // upper case first
    EXPECT_EQ(s.song_plus_one, (std::vector<int>{4, 2, 1, 3}));
    const SortedSongs all = sorted_list();
    // Every row maps back to the song whose title it shows.
    for (std::size_t row = 0; row < all.titles.size(); ++row)
        EXPECT_EQ(song_info(all.song_plus_one[row] - 1).title, all.titles[row]);
}

TEST(SongsTest, TableTextsAreKeptAsWritten) {
    // Table texts come back exactly as stored, spelling and letter case included.
    EXPECT_EQ(song_info(10).title, "Nocture");
    EXPECT_EQ(song_info(14).title, "Polanaise");
    EXPECT_EQ(song_info(16).composer, "List");
    EXPECT_EQ(song_info(34).file, "bagatl1");
    EXPECT_EQ(song_info(22).file, "Sonatina");
    EXPECT_EQ(song_info(45).file, "");
}

}  // namespace
}  // namespace cn
