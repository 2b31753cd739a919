// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/songs.h"

namespace cn {

namespace {

// Song numbers are positions in this table. The random piece and the "Play Classics" window use
// only the first rows, so moving a row changes what they offer.
const SongRow songs[] = {
    {"march", "Schubert", "March Militaire"},
    {"lullaby", "Brahms", "Lullaby"},
    {"furelise", "Beethoven", "Fur Elise"},
    {"surprise", "Haydn", "Surprise Symphony"},
    {"moonlte1", "Beethoven", "Moonlight (1) Sonata"},
    {"bluedanu", "Strauss", "Blue Danube Waltz"},
    {"jesu", "Bach", "Jesu, Joy of Man's Desiring"},
    {"odetojoy", "Beethoven", "Ode to Joy"},
    {"clair", "Debussy", "Clair de Lune"},
    {"canon_d", "Pachelbel", "Canon in D"},
    {"nocturne", "Chopin", "Nocture"},
    {"fantasie", "Chopin", "Fantasie Impromptu"},
    {"finlandi", "Sibelius", "Finlandia"},
    {"meditate", "Massenet", "Meditation"},
    {"polonais", "Chopin", "Polanaise"},
    {"poem", "Fibich", "Poem"},
    {"liebestr", "List", "Liebestraum"},
    {"wil_tell", "Rossini", "William Tell"},
    {"largo", "Dvorak", "Largo"},
    {"melody_f", "Rubinstein", "Melody in F"},
    {"mil_pol", "Chopin", "Military Polonaise"},
    {"pathetic", "Beethoven", "Pathetique Sonata"},
    {"Sonatina", "Beethoven", "Sonatina In G"},
    {"Sonatin2", "Beethoven", "Sonatina In G (2)"},
    {"patheti2", "Beethoven", "Pathetique Sonata (2)"},
    {"minuet_g", "Beethoven", "Minuet In G"},
    {"moonlte2", "Beethoven", "Moonlight (2)"},
    {"moonlte3", "Beethoven", "Moonlight (3)"},
    {"presto", "Beethoven", "The Hunt - Presto"},
    {"sonata_c", "Mozart", "Sonata In C"},
    {"entertn", "Scott Joplin", "The Entertainer"},
    {"mlrag", "Scott Joplin", "Maple Leaf Rag"},
    {"saber", "Khachaturian", "Sabre Dance"},
    {"flwrwltz", "Tchaikovsky", "Waltz of the Flowers"},
    {"bagatl1", "Beethoven", "Seven Bagatelles 1"},
    {"bagatl2", "Beethoven", "Seven Bagatelles 2"},
    {"bagatl3", "Beethoven", "Seven Bagatelles 3"},
    {"bagatl4", "Beethoven", "Seven Bagatelles 4"},
    {"bagatl5", "Beethoven", "Seven Bagatelles 5"},
    {"bagatl6", "Beethoven", "Seven Bagatelles 6"},
    {"bagatl7", "Beethoven", "Seven Bagatelles 7"},
    {"rondo_c", "Beethoven", "Rondo in C"},
    {"barber", "Rossini", "Barber of Seville"},
    {"impromt", "Schubert", "Impromptu in Gb"},
    {"wooden", "Jessel", "Parade - Wooden Soldier"},
};
// Adding or removing a row without changing song_count stops the build.
static_assert(std::size(songs) == song_count);

}  // namespace

SongRow song_info(int song) {
    // A number outside 0..44 gives a row whose file, composer and title are all empty.
    if (song < 0 || song >= song_count) return {};
    return songs[song];
}

SortedSongs sort_song_titles(const std::vector<std::string>& titles) {
    // A selection sort on a copy: each pass takes the lowest title left (an
    // earlier equal title wins) and crosses it out with "*".
    std::vector<std::string> left = titles;
    // Example: titles {"Lullaby", "Fur Elise", "Largo"} give rows "Fur Elise", "Largo", "Lullaby"
    // with song_plus_one {2, 3, 1}. "La" sorts before "Lu".
    SortedSongs out;
    for (std::size_t row = 0; row < titles.size(); ++row) {
        // Only titles that compare below "Z" can be taken. If none is left, the row gets "Z" with
        // position 0, and nothing is crossed out.
        std::string candidate = "Z";
        int position = 0;
        for (std::size_t p = 0; p < left.size(); ++p) {
            if (left[p] == "*") continue;
            if (left[p] < candidate) {
                candidate = left[p];
                // Positions are stored one-based, so 0 can mean that no title was found.
                position = int(p) + 1;
            }
        }
        out.titles.push_back(candidate);
        out.song_plus_one.push_back(position);
        if (position > 0) left[position - 1] = "*";
    }
    return out;
}

}  // namespace cn
