// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/key_signatures.h"

#include "core/notation.h"

namespace cn {

namespace {

// Treble staff offsets in writing order; the bass staff is one line spacing lower.
constexpr int sharp_offsets[7] = {0, 630, -210, 420, 1050, 210, 840};
// Six flat offsets, indexed by order - 1 like flat_order; no key in the table below carries more
// than six flats.
constexpr int flat_offsets[6] = {850, 220, 1060, 430, 1270, 640};

struct Entry {
    const char* name;
    KeySignature signature;
};

// Relative major and minor keys share a signature (C and Am both have none). A lookup matches the
// blank-free name exactly, case included, and the first match wins.
constexpr Entry table[] = {
    {"C", {Accidental::none, 0}},   {"G", {Accidental::sharp, 1}},   {"D", {Accidental::sharp, 2}},
    {"A", {Accidental::sharp, 3}},  {"E", {Accidental::sharp, 4}},   {"B", {Accidental::sharp, 5}},
    {"F#", {Accidental::sharp, 6}}, {"C#", {Accidental::sharp, 7}},  {"F", {Accidental::flat, 1}},
    {"Bb", {Accidental::flat, 2}},  {"Eb", {Accidental::flat, 3}},   {"Ab", {Accidental::flat, 4}},
    {"Db", {Accidental::flat, 5}},  {"Gb", {Accidental::flat, 6}},
    {"Am", {Accidental::none, 0}},  {"Em", {Accidental::sharp, 1}},  {"Bm", {Accidental::sharp, 2}},
    {"F#m", {Accidental::sharp, 3}}, {"C#m", {Accidental::sharp, 4}}, {"G#m", {Accidental::sharp, 5}},
    {"D#m", {Accidental::sharp, 6}}, {"Dm", {Accidental::flat, 1}},   {"Gm", {Accidental::flat, 2}},
    {"Cm", {Accidental::flat, 3}},  {"Fm", {Accidental::flat, 4}},   {"Bbm", {Accidental::flat, 5}},
};

// "A m" and "Am" are the same key.
std::string without_blanks(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

KeySignature key_signature(const std::string& key_name) {
    const std::string name = without_blanks(key_name);
    for (const Entry& e : table)
        if (name == e.name) return e.signature;
    return {};
}

int accidental_offset(Accidental kind, int order, bool bass) {
    const int clef_shift = bass ? staff_line_spacing : 0;
    // Orders outside 1..7 for sharps or 1..6 for flats, and Accidental::none, give 0.
    if (kind == Accidental::sharp && order >= 1 && order <= 7) return sharp_offsets[order - 1] + clef_shift;
    if (kind == Accidental::flat && order >= 1 && order <= 6) return flat_offsets[order - 1] + clef_shift;
    return 0;
}

std::vector<PlacedAccidental> key_signature_layout(const std::string& key_name, bool bass, int x0, int top) {
    const KeySignature sig = key_signature(key_name);
    std::vector<PlacedAccidental> out;
    // The k-th sign stands key_signature_step * k right of x0. For "D" the signs are F# at x0 +
    // 345 and C# at x0 + 690, the second one taking the sharp offset of order 2.
    for (int k = 1; k <= sig.count; ++k) {
        const bool sharp = sig.kind == Accidental::sharp;
        const char letter = sharp ? sharp_order[k - 1] : flat_order[k - 1];
        out.push_back({sig.kind, std::string(1, letter) + (sharp ? "#" : "b"), x0 + key_signature_step * k,
                       top + accidental_offset(sig.kind, k, bass)});
    }
    return out;
}

void draw_key_signature(Surface& s, const std::string& key_name, bool bass, int x0, int top, int colour) {
    // The colour is set once, before any sign is drawn.
    s.set_fore_colour(palette_colour(colour));
    for (const PlacedAccidental& a : key_signature_layout(key_name, bass, x0, top)) {
        if (a.kind == Accidental::sharp) draw_sharp(a.x, a.y, s);
        else draw_flat(a.x, a.y, s);
    }
}

int tonic_key_number(const std::string& key_name, bool bass) {
    static constexpr int letter_keys[7] = {36, 38, 39, 41, 43, 44, 46};  // A3 .. G4
    // Returns 0 for an empty name or one that does not start with an upper-case A to G. Anything
    // after the second character, such as the minor "m", is ignored.
    if (key_name.empty() || key_name[0] < 'A' || key_name[0] > 'G') return 0;
    int key = letter_keys[key_name[0] - 'A'];
    if (key_name.size() > 1) {
        // Example: "Bbm" starts from B at 38 and the flat lowers it to 37; on the bass staff it
        // becomes 25.
        if (key_name[1] == '#') ++key;
        else if (key_name[1] == 'b') --key;
    }
    return bass ? key - 12 : key;
}

}  // namespace cn
