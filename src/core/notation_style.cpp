// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/notation_style.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace cn {

namespace {

// One process-wide style, held atomically so any thread can set or read it without a lock; it
// starts as Classic.
std::atomic<NotationStyle> current_style{NotationStyle::Classic};

// Ink of the Euterpe glyphs in ems from their origin (x right, y down).
constexpr double treble_left = 0.089, treble_right = 0.569, treble_top = -1.060, treble_bottom = 0.366;
constexpr double treble_line = -0.205;  // the G line
constexpr double bass_left = 0.070, bass_right = 0.701, bass_top = -0.794, bass_bottom = -0.158;
constexpr double bass_line = -0.595;  // the F line
constexpr double head_middle = -0.1085;
constexpr double whole_left = 0.098, whole_right = 0.428;
constexpr double head_left = 0.098, head_right = 0.384;
constexpr double sign_right = 0.284, double_sharp_right = 0.315, double_flat_right = 0.440;

}  // namespace

void set_notation_style(NotationStyle style) { current_style = style; }
NotationStyle notation_style() { return current_style; }

// Anything other than Classic is named "Engraved", so the two names round-trip through
// notation_style_from_name.
std::string notation_style_name(NotationStyle style) {
    return style == NotationStyle::Classic ? "Classic" : "Engraved";
}

std::optional<NotationStyle> notation_style_from_name(std::string_view name) {
    // A lowered copy, so "ENGRAVED" and "Classic" both match. The cast to unsigned char keeps
    // tolower defined for bytes above 127. Empty or other text gives nullopt.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "engraved") return NotationStyle::Engraved;
    if (lower == "classic") return NotationStyle::Classic;
    return std::nullopt;
}

// Both conditions are needed: with the Engraved style but no symbols face on this surface, callers
// draw Classic.
bool engraved(const Surface& s) {
    return notation_style() == NotationStyle::Engraved && s.has_music_face(MusicFace::Symbols);
}

bool engraved_digits(const Surface& s) {
    return notation_style() == NotationStyle::Engraved && s.has_music_face(MusicFace::Digits);
}

namespace glyphs {
// Each offset is the negated ink measure, in ems. It moves the glyph's origin so that the point it
// is drawn at is its musical point: here the left end of the ink on the G line.
const MusicGlyph treble_clef{"\U0001D11E", MusicFace::Symbols, -treble_left, -treble_line};
const MusicGlyph bass_clef{"\U0001D122", MusicFace::Symbols, -bass_left, -bass_line};
// Heads are centred on their ink. For the whole head that is -(0.098 + 0.428) / 2 = -0.263 em
// across, and 0.1085 em up from the baseline.
const MusicGlyph whole_head{"\U0001D15D", MusicFace::Symbols, -(whole_left + whole_right) / 2, -head_middle};
const MusicGlyph black_head{"\U0001D158", MusicFace::Symbols, -(head_left + head_right) / 2, -head_middle};
const MusicGlyph void_head{"\U0001D157", MusicFace::Symbols, -(head_left + head_right) / 2, -head_middle};
const MusicGlyph sharp{"\u266F", MusicFace::Symbols, -sign_right, -head_middle};
const MusicGlyph flat{"\u266D", MusicFace::Symbols, -sign_right, -head_middle};
const MusicGlyph natural{"\u266E", MusicFace::Symbols, -sign_right, -head_middle};
const MusicGlyph double_sharp{"\U0001D12A", MusicFace::Symbols, -double_sharp_right, -head_middle};
const MusicGlyph double_flat{"\U0001D12B", MusicFace::Symbols, -double_flat_right, -head_middle};

const MusicGlyph* digit(char d) {
    // Emmentaler's digits stand on the baseline, half an em high; the x values
    // are the middles of their ink.
    static const MusicGlyph table[10] = {
        {"0", MusicFace::Digits, -0.19, 0.25},  {"1", MusicFace::Digits, -0.158, 0.25},
        {"2", MusicFace::Digits, -0.183, 0.25}, {"3", MusicFace::Digits, -0.167, 0.25},
        {"4", MusicFace::Digits, -0.199, 0.25}, {"5", MusicFace::Digits, -0.175, 0.25},
        {"6", MusicFace::Digits, -0.19, 0.25},  {"7", MusicFace::Digits, -0.19, 0.25},
        {"8", MusicFace::Digits, -0.19, 0.25},  {"9", MusicFace::Digits, -0.19, 0.25},
    };
    // Only '0'..'9' index the table; any other char returns null rather than reading past it.
    if (d < '0' || d > '9') return nullptr;
    return &table[d - '0'];
}
}  // namespace glyphs

// Measured from the named line, not the origin. A treble clef at y 1000 with em 100 has top 1000 +
// (-1.060 + 0.205) × 100 = 914.5, bottom 1057.1 and width 48.
GlyphInk clef_ink(bool bass, double y, double em) {
    if (bass) return {y + (bass_top - bass_line) * em, y + (bass_bottom - bass_line) * em, (bass_right - bass_left) * em};
    return {y + (treble_top - treble_line) * em, y + (treble_bottom - treble_line) * em,
            (treble_right - treble_left) * em};
}

// For a whole head with em 100: (0.428 - 0.098) / 2 × 100 = 16.5.
double head_half_width(bool whole, double em) {
    return (whole ? whole_right - whole_left : head_right - head_left) / 2 * em;
}

}  // namespace cn
