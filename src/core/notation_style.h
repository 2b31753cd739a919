// SPDX-License-Identifier: GPL-3.0-or-later
// How staves are drawn: "Engraved" with the glyphs of a music font, or "Classic"
// with the program's own lines and ellipses. The style is chosen in the
// environment dialog; every drawing routine reads it here, and draws Classic on a
// surface that has no music font.
//
// The glyphs are those of the Euterpe font (Unicode's musical symbols), the
// fingering digits those of Emmentaler. Their placing below is measured on the
// fonts in ems: a staff space of Euterpe is 0.2 em, a note head sits on the
// baseline and is 0.217 em high, a sign before it is centred on the head's middle,
// the treble clef's curl is centred 0.205 em above the baseline and the bass
// clef's dots straddle a line 0.595 em above it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/surface.h"

namespace cn {

enum class NotationStyle { Engraved, Classic };

void set_notation_style(NotationStyle style);
NotationStyle notation_style();
// The style's name as shown and stored: "Engraved", "Classic".
std::string notation_style_name(NotationStyle style);
// A stored name back to the style (case does not matter); nothing for any other text.
std::optional<NotationStyle> notation_style_from_name(std::string_view name);

// True when notation drawn on s is engraved: the style is Engraved and the
// surface has the music font's symbols (or, for fingering, its digits).
bool engraved(const Surface& s);
bool engraved_digits(const Surface& s);

// ---- glyphs -------------------------------------------------------------------
// Each is drawn at its musical point: clefs at the left end of their ink on the
// line they name (G or F), heads at their centre, signs at the right end of their
// ink level with the head's centre, digits at the centre of their ink.
namespace glyphs {
extern const MusicGlyph treble_clef;
extern const MusicGlyph bass_clef;
extern const MusicGlyph whole_head;
extern const MusicGlyph black_head;
extern const MusicGlyph void_head;
extern const MusicGlyph sharp;
extern const MusicGlyph flat;
extern const MusicGlyph natural;
extern const MusicGlyph double_sharp;
extern const MusicGlyph double_flat;
// '1'..'5' (any digit '0'..'9'); null for anything else.
const MusicGlyph* digit(char d);
}  // namespace glyphs

// Glyph sizes from a staff's line spacing (all in the same user units).
// Note heads: a head is a line spacing high.
inline double symbol_em(double line_spacing) { return line_spacing * 4.6; }
// The bass clef's dots reach far right in this font: it is drawn smaller so it
// ends where the drawn one does, clear of the first note.
inline double clef_em(double line_spacing, bool bass) { return line_spacing * (bass ? 3.3 : 4.0); }
// Signs a little lighter than the font draws them beside its heads.
inline double sign_em(double line_spacing) { return line_spacing * 4.0; }

// Ink of a clef drawn at (x, y) with size em: its top and bottom, and its width.
struct GlyphInk {
    double top = 0, bottom = 0, width = 0;
};
GlyphInk clef_ink(bool bass, double y, double em);
// Half the width of a note head's ink (whole or not).
double head_half_width(bool whole, double em);

// Stroke thicknesses as an engraver draws them, in staff line spacings.
inline constexpr double staff_line_thickness = 0.07;
inline constexpr double ledger_line_thickness = 0.11;
inline constexpr double stem_thickness = 0.09;
inline constexpr double bar_line_thickness = 0.1;

}  // namespace cn
