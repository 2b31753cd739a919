// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/symbol_game_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/contrast.h"
#include "core/notation.h"

namespace cn {

const std::array<const char*, symbol_total>& symbol_definitions() {
    // symbol_picture_name uses the same index. Reordering these names would pair them with the
    // wrong pictures.
    static const std::array<const char*, symbol_total> names{
        "Bass (F) Clef", "Time Signature", "Eighth Rest", "Eighth Note", "Eighth Notes", "Flat", "Staff",
        "Natural", "Half Note (down)", "Dotted Half Note", "Half Note (up)", "Sharp", "Quarter Note (down)",
        "Quarter Note (up)", "Quarter Rest", "Treble (G) Clef", "Time Signature 3/4", "The End",
        "16th Note (up)", "16th Rest", "Whole Note", "Coda", "Measure", "Other Quarter Rest", "Whole Rest",
        "Crescendo Sign", "Diminuendo Sign", "Fermata", "Half Rest", "Pedal", "Repeat", "Repeat 1st - 2nd",
        "Repeat Between", "Slur", "Tie", "Key Signature", "Octave Sign", "Bar Lines", "Common Time", "Fermata",
        "32nd Note", "Piano, Soft", "Staccato", "Repeat From", "Chord", "Forte, Loud", "Double Flat",
        "Double Sharp", "Accent", "Moderately Fast", "Fast", "Slowly", "Arpeggio", "Crescendo", "Diminish",
        "Play - Start to Fine", "Very Loud", "Original Speed", "Very Slowly", "Smoothly Connected", "Trill",
        "Slow Down", "Moderate Loud", "Moderate Soft",
    };
    return names;
}

std::string symbol_picture_name(int j) {
    char name[16];
    // An index out of range is clamped to the nearest symbol. Index 5 gives "symbol_05".
    std::snprintf(name, sizeof name, "symbol_%02d", std::clamp(j, 0, symbol_total - 1));
    return name;
}

int symbol_count(int user_level) {
    // Level 0 gives 16 symbols and level 3 gives 64. Levels outside 0..3 count as the nearest one.
    return 16 * (std::clamp(user_level, 0, 3) + 1);
}

LabelColours draw_label_colours(Random& r) {
    // Colours 7 and 8 are never used for either the back or the text.
    auto grey = [](int c) { return c == 7 || c == 8; };
    LabelColours c;
    // A pair whose colours are too close in lightness to read (red on dark
    // red, magenta on purple) is drawn again, back colour and all: some back
    // colours (blue) have no readable partner in the other half of the palette.
    do {
        do c.back = r.between(0, 15);
        while (grey(c.back));
        // The text colour comes from the other half of the palette.
        const int low = c.back <= 6 ? 8 : 0;
        do c.text = r.between(low, low + 7);
        while (grey(c.text) || std::abs(c.text - c.back) == 8);
    } while (!text_reads_on(palette_colour(c.text), palette_colour(c.back)));
    return c;
}

UnitRect symbol_label_place(int i) {
    // Labels stand four to a row, with rows 300 units apart. Label 5 lands in column 1 of row 1,
    // at (symbol_label_width, 300).
    return {symbol_label_width * (i % 4), 300 * (i / 4), symbol_label_width, symbol_label_height};
}

UnitPoint scatter_symbol(int height, Random& r) {
    UnitPoint p;
    // A symbol too tall for the field lies as low as the field lets it.
    if (4900 + height > symbol_field_bottom) return {r.between(0, 6599), 4900};
    do {
        p.left = r.between(0, 6599);
        // The left is drawn from 0..6599 and the top from 4900..6699. A pair whose bottom passes
        // symbol_field_bottom is drawn again.
        p.top = r.between(4900, 6699);
    } while (p.top + height > symbol_field_bottom);
    return p;
}

std::string symbol_game_instructions() {
    const std::vector<const char*> lines{
        "GAME INSTRUCTIONS",
        "",
        "Beethoven is getting a little fresh air from an open window as he works",
        "on his music. He is startled by a butterfly and accidentally drops his",
        "music book out the window. The book falls to the ground below scattering",
        "music symbols all over the place.",
        "",
        "Your job is to help Beethoven clean up the mess by putting the now ruined",
        "symbols in the garbage. You do this by properly identifying each symbol.",
        "",
        "(Click Beethoven's picture to immediately start game.)",
        "",
        "",
        "",
        "THINGS TO KNOW",
        "",
        "To identify a musical symbol drag a definintion to one ",
        "of the symbols. Drag mode is indicated by cross hairs.",
        "",
        "The number of symbols is determined by the current user level.",
        "",
        "Click on any symbol for help.",
    };
    std::string text;
    // Lines are joined with "\n" and there is no newline after the last one. Empty entries give
    // blank lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\n";
        text += lines[i];
    }
    return text;
}

}  // namespace cn
