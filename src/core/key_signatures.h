// SPDX-License-Identifier: GPL-3.0-or-later
// Key signatures: which sharps or flats each major and minor key carries, where
// they stand on the bass and treble staves, their drawing, and the tonic that
// sounds for a key.
#pragma once

#include <string>
#include <vector>

#include "core/surface.h"

namespace cn {

enum class Accidental { none, sharp, flat };

struct KeySignature {
    Accidental kind = Accidental::none;
    int count = 0;  // the first count signs of the sharp or flat order
    friend bool operator==(const KeySignature&, const KeySignature&) = default;
};

// Key names as the lesson's buttons know them: "C", "G", "F#", "Bb", ... for
// major keys and "Am", "F#m", "Bbm", ... for minor keys ("A m" with a blank is
// read the same). An unknown name has no signature.
KeySignature key_signature(const std::string& key_name);

// The order signs are written in: F C G D A E B for sharps, B E A D G C for flats.
inline constexpr char sharp_order[] = "FCGDAEB";
inline constexpr char flat_order[] = "BEADGC";

// Horizontal step between the signs of a signature.
inline constexpr int key_signature_step = 345;

// Vertical offset of the order-th sign (1-based) from the staff's top line, in
// the lesson scale (one line spacing 420; positive is downward). Flats stand 10
// lower than a sharp on the same line or space; the bass staff puts every sign
// 420 lower than the treble staff.
int accidental_offset(Accidental kind, int order, bool bass);

// One sign of a signature as it is drawn: its spelled note ("F#", "Bb") and the
// reference point handed to draw_sharp or draw_flat.
struct PlacedAccidental {
    Accidental kind = Accidental::none;
    std::string note;
    int x = 0, y = 0;
};

// The signs of a key signature whose first sign stands one step right of x0, on
// a staff whose top line is at top.
std::vector<PlacedAccidental> key_signature_layout(const std::string& key_name, bool bass, int x0, int top);

// Draws the signature in the palette colour.
void draw_key_signature(Surface& s, const std::string& key_name, bool bass, int x0, int top, int colour);

// The key that sounds for a key's tonic: A3 to G4 on the treble staff ("F#m"
// sounds F sharp, "Bb" B flat), an octave lower on the bass staff.
int tonic_key_number(const std::string& key_name, bool bass);

}  // namespace cn
