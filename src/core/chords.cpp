// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chords.h"

#include <algorithm>

namespace cn {

namespace {

// Pitch class of each natural letter counted from A (A 0 .. G 10).
int letter_class(char letter) {
    // Spells chords for the chord windows. The type, extension and inversion pick scale indices. A
    // two-octave major or harmonic-minor scale built on the root gives each index a key and a
    // letter name. Rules for each type then lower or raise single tones and respell them. Pitch
    // classes count from A (A is 0), in step with key numbers whose value mod 12 is 0 on an A.
    // spell_chord_for_staff builds on spell_chord by gathering the tones of every inversion. The
    // remaining functions map keys to and from the dictionary strip and the roots of the reading
    // drill.
    static constexpr int classes[7] = {0, 2, 3, 5, 7, 8, 10};
    // A character outside A..G counts as A; 'D' gives classes[3] = 5.
    return (letter >= 'A' && letter <= 'G') ? classes[letter - 'A'] : 0;
}

char letter_step(char letter, int steps) {
    // The remainder is negative for a step below A, as with C stepped by -3: (2 - 3) % 7 = -1,
    // which wraps to G.
    const int i = ((letter - 'A') + steps) % 7;
    return char('A' + (i < 0 ? i + 7 : i));
}

int mod12(int v) {
    const int m = v % 12;
    return m < 0 ? m + 12 : m;
}

// The accidental that puts a pitch class on a letter (differences beyond a
// double sharp or flat do not arise from the chord tables).
std::string sign_for(int pitch_class, char letter) {
    int d = mod12(pitch_class - letter_class(letter));
    // Folding d into -6..5 makes a pitch just below the letter read as a flat: pitch class 11 on A
    // gives d = 11, then -1, and "b".
    if (d > 5) d -= 12;
    switch (d) {
    case -2: return "bb";
    case -1: return "b";
    case 1: return "#";
    case 2: return "##";
    default: return "";
    }
}

// Pitch class of a spelled name.
int pitch_class_of(std::string_view name) {
    // An empty name counts as A natural, pitch class 0.
    if (name.empty()) return 0;
    return mod12(letter_class(name[0]) + accidental_offset(name));
}

enum class Shape { triad, seventh, sixth, ninth, eleventh };

// Major and Minor take their shape from the added tone, with none and 5 staying triads; any type
// not listed, out-of-range values included, counts as a seventh.
Shape chord_shape(int type, int added_tone) {
    switch (type) {
    case chord_major:
    case chord_minor:
        if (added_tone == 6) return Shape::sixth;
        if (added_tone == 9) return Shape::ninth;
        if (added_tone == 11) return Shape::eleventh;
        return Shape::triad;
    case chord_sixth: return Shape::sixth;
    case chord_aug:
    case chord_dim: return Shape::triad;
    default: return Shape::seventh;
    }
}

// Indices 7 apart are the same degree an octave up, so 2 and 9 are thirds and 4 and 11 are fifths.
bool is_third(int j) { return j == 2 || j == 9; }
bool is_fifth(int j) { return j == 4 || j == 11; }

// Letter shifts add up over repeated lowering: lowering C dim7's seventh B twice gives Bb, then A
// with letter_shift -1 and a key two below B.
void lower(SpelledChordNote& n) {
    const Respelled r = lower_spelled(n.name);
    n.name = r.name;
    n.letter_shift += r.letter_shift;
    n.key -= 1;
}

void raise(SpelledChordNote& n) {
    const Respelled r = raise_spelled(n.name);
    n.name = r.name;
    n.letter_shift += r.letter_shift;
    n.key += 1;
}

// The scale index of the extension's tone in an inversion.
int extension_tone_index(int added_tone, int inversion) {
    // The ninth is index 1 in inversion 1 and 8 otherwise; the eleventh is 3 in inversions 1 and 2
    // and 10 otherwise, as the ninth and eleventh rows of inversion_notes place them; any other
    // tone gives -1, which matches no index.
    switch (added_tone) {
    case 5: return 4;
    case 6: return 5;
    case 9: return inversion == 1 ? 1 : 8;
    case 11: return (inversion == 1 || inversion == 2) ? 3 : 10;
    default: return -1;
    }
}

}  // namespace

int accidental_offset(std::string_view name) {
    int offset = 0;
    // The first character is the letter and is skipped, so in "Bbb" only the two flats count,
    // giving -2.
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#') ++offset;
        else if (name[i] == 'b') --offset;
    }
    return offset;
}

std::string_view accidental_of(std::string_view name) {
    return name.size() > 1 ? name.substr(1) : std::string_view();
}

bool takes_extension(int type) { return type == chord_major || type == chord_minor; }

int effective_extension(int type, int extension_index) {
    // Other types always get 0, the "none" entry, so chord_extensions can be indexed with the
    // result.
    if (!takes_extension(type) || extension_index < 0 || extension_index >= chord_extension_count) return 0;
    return extension_index;
}

std::string chord_suffix(int type, std::string_view extension_text) {
    // Entries 0 and 1 are never read, because Major and Minor return before the table is used.
    static constexpr std::string_view fixed[chord_type_count] = {"", "m", "7", "m7", "maj7", "6", "dim7", "m7b5",
                                                                 "aug", "dim"};
    if (type == chord_major) return std::string(extension_text);
    // Minor with the extension text "9-" gives "m9-".
    if (type == chord_minor) return "m" + std::string(extension_text);
    if (type < 0 || type >= chord_type_count) return "";
    return std::string(fixed[type]);
}

int chord_note_count(int type, int extension_index) {
    const int tone = chord_extensions[effective_extension(type, extension_index)].added_tone;
    // An out-of-range type reaches chord_shape's default and counts as a four-note seventh.
    return chord_shape(type, tone) == Shape::triad ? 3 : 4;
}

bool chord_uses_major_scale(int type, int extension_index) {
    switch (type) {
    case chord_major:
    case chord_dom7:
    case chord_maj7:
    case chord_sixth:
    case chord_dim7:
    case chord_aug: return true;
    // Minor with an extension is spelled from the major scale and has its thirds lowered in
    // spell_chord; plain Minor, m7, m7b5, dim and unknown types use the harmonic minor.
    case chord_minor: return effective_extension(type, extension_index) != 0;
    default: return false;
    }
}

// The letter moves on by one with every entry, so sign_for names each key against its own letter;
// root key 36 on A, major: index 2 has offset 4, key 40, letter C, and pitch class 4 against C's 3
// gives "C#".
ChordScale build_chord_scale(int root_key, char root_letter, bool major) {
    ChordScale scale;
    int offset = 0;
    char letter = root_letter;
    for (int i = 0; i < 15; ++i) {
        const int key = root_key + offset;
        scale[i] = {key, std::string(1, letter) + sign_for(mod12(key), letter)};
        int step = 2;
        if (major) {
            // Semitones after indices 2, 6, 9 and 13 give the major scale over two octaves.
            if (i == 2 || i == 6 || i == 9 || i == 13) step = 1;
        } else {
            if (i == 1 || i == 4 || i == 6 || i == 8 || i == 11 || i == 13) step = 1;
            // Semitones after 1, 4, 6, 8, 11 and 13 and an augmented second after 5 and 12 give
            // the harmonic minor.
            if (i == 5 || i == 12) step = 3;
        }
        offset += step;
        letter = letter_step(letter, 1);
    }
    return scale;
}

std::vector<int> inversion_notes(int type, int added_tone, int inversion) {
    // Inversions outside 0..3 give nothing, and a triad has no inversion 3 either.
    if (inversion < 0 || inversion > 3) return {};
    // The entries are scale indices; those above 6 lie an octave up, so 7 is the root and 9 the
    // third.
    static constexpr int triad[3][3] = {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}};
    static constexpr int tables[4][4][4] = {
        {{0, 2, 4, 6}, {2, 4, 6, 7}, {4, 6, 7, 9}, {6, 7, 9, 11}},   // sevenths
        {{0, 2, 4, 5}, {2, 4, 5, 7}, {4, 5, 7, 9}, {5, 7, 9, 11}},   // sixths
        {{0, 8, 2, 4}, {1, 2, 4, 7}, {2, 4, 7, 8}, {4, 7, 8, 9}},    // ninths
        {{0, 2, 4, 10}, {2, 3, 4, 7}, {3, 4, 7, 9}, {4, 7, 9, 10}},  // elevenths
    };
    // A type that takes no extension is looked up with added tone 0, so a stray added_tone cannot
    // change its shape.
    const Shape shape = chord_shape(type, takes_extension(type) ? added_tone : 0);
    if (shape == Shape::triad) {
        if (inversion > 2) return {};
        return {triad[inversion], triad[inversion] + 3};
    }
    const int t = shape == Shape::seventh ? 0 : shape == Shape::sixth ? 1 : shape == Shape::ninth ? 2 : 3;
    return {tables[t][inversion], tables[t][inversion] + 4};
}

// A sharp loses one sign ("C##" to "C#"), and a natural gains a flat. A flat moves to the letter
// below: "Ab" is pitch class 11 lowered to 10, which on G is "G", with letter_shift -1.
Respelled lower_spelled(std::string_view name) {
    if (name.empty()) return {};
    const char letter = name[0];
    const int pc = mod12(pitch_class_of(name) - 1);
    const int offset = accidental_offset(name);
    if (offset > 0) return {std::string(1, letter) + sign_for(pc, letter), 0};
    if (offset == 0) return {std::string(1, letter) + "b", 0};
    // Already flat: the next lower letter.
    const char below = letter_step(letter, -1);
    return {std::string(1, below) + sign_for(pc, below), -1};
}

// Mirrors lower_spelled: "F#" raised is pitch class 10 on G, giving "G" with letter_shift +1.
Respelled raise_spelled(std::string_view name) {
    if (name.empty()) return {};
    const char letter = name[0];
    const int pc = mod12(pitch_class_of(name) + 1);
    const int offset = accidental_offset(name);
    if (offset < 0) return {std::string(1, letter) + sign_for(pc, letter), 0};
    if (offset == 0) return {std::string(1, letter) + "#", 0};
    // Already sharp: the next higher letter.
    const char above = letter_step(letter, 1);
    return {std::string(1, above) + sign_for(pc, above), 1};
}

int chord_root_in_clef(int root_key, bool bass, char root_letter) {
    // Only the root's pitch class is kept and placed at 12..23 for the bass or 36..47 for the
    // treble; Ab in the treble goes from 47 to 35.
    const int key = mod12(root_key) + (bass ? 12 : 36);
    // A flat on A lies below the A that begins the clef's octave: written on
    // the A of that octave it must sound there too.
    return root_letter == 'A' && mod12(root_key) == 11 ? key - 12 : key;
}

std::vector<SpelledChordNote> spell_chord(int root_key, std::string_view chord_name, int type, int extension_index,
                                          int inversion, bool bass) {
    // The name's first character is taken as the root letter, so it must be A..G.
    if (chord_name.empty() || chord_name[0] < 'A' || chord_name[0] > 'G') return {};
    const int ext = effective_extension(type, extension_index);
    const int tone = chord_extensions[ext].added_tone;
    const std::vector<int> indices = inversion_notes(type, tone, inversion);
    if (indices.empty()) return {};
    // The scale starts on the root as placed in the clef, so every note's key already sounds in
    // the clef's octave.
    const ChordScale scale = build_chord_scale(chord_root_in_clef(root_key, bass, chord_name[0]), chord_name[0],
                                               chord_uses_major_scale(type, ext));
    // Only a final '-' or '+' alters the extension tone; names ending otherwise, like "6 " or
    // "m7", leave it alone.
    const char sign = chord_name.back();
    const int tone_index = extension_tone_index(tone, inversion);

    std::vector<SpelledChordNote> notes;
    for (std::size_t order = 0; order < indices.size(); ++order) {
        const int j = indices[order];
        SpelledChordNote n{int(order), j, scale[j].key, scale[j].name, 0};
        // The type's own changes come first. dom7 and m7 lower the seventh (6). dim7 lowers the
        // third and fifth and lowers the seventh twice. m7b5 lowers the fifth and seventh. aug
        // raises and dim lowers the fifth, and Minor with an extension lowers the thirds. A dom7
        // on A turns G# into G, key 47 to 46.
        switch (type) {
        case chord_dom7:
        case chord_m7:
            if (j == 6) lower(n);
            break;
        case chord_dim7:
            if (is_third(j) || is_fifth(j)) lower(n);
            if (j == 6) {
                lower(n);
                lower(n);
            }
            break;
        case chord_m7b5:
            if (is_fifth(j) || j == 6) lower(n);
            break;
        case chord_aug:
            if (j == 4) raise(n);
            break;
        case chord_dim:
            if (j == 4) lower(n);
            break;
        case chord_minor:
            if (ext != 0 && is_third(j)) lower(n);
            break;
        default: break;
        }
        // C9- in root position: index 8 is D at key 53 and is lowered to Db at 52.
        if (j == tone_index) {
            if (sign == '-') lower(n);
            else if (sign == '+') raise(n);
        }
        notes.push_back(std::move(n));
    }
    return notes;
}

std::vector<SpelledChordNote> spell_chord_for_staff(int root_key, std::string_view chord_name, int type,
                                                    int extension_index, int inversion, bool bass) {
    std::vector<SpelledChordNote> notes = spell_chord(root_key, chord_name, type, extension_index, inversion, bass);
    // A spelling left empty by a bad name or inversion is returned as it is.
    if (notes.empty()) return notes;

    // The chord's tones by degree (0 root, 1 ninth, 2 third ... 6 seventh), as
    // every inversion spells them alike.
    struct Tone {
        bool present = false;
        std::string name;
        int shift = 0;
    };
    // Indexed by scale_index % 7, so the octave copies of a degree (0 and 7, 2 and 9, 4 and 11)
    // share one slot.
    std::array<Tone, 7> tones;
    const int top = chord_top_index(type, extension_index);
    // Every inversion is gathered so that tones missing from the requested inversion still count
    // when letters clash.
    for (int inv = 0; inv <= top; ++inv)
        for (const SpelledChordNote& n : spell_chord(root_key, chord_name, type, extension_index, inv, bass))
            tones[n.scale_index % 7] = {true, n.name, n.letter_shift};

    // Tones moved onto a letter another tone holds go back to their own letter.
    std::array<bool, 7> own_letter{};
    // A respelling can cause a new clash, so passes repeat until none changes anything; own_letter
    // lets each degree be respelled only once, so this ends within eight passes.
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < 7; ++a)
            for (int b = 0; b < 7; ++b) {
                if (a == b || !tones[a].present || !tones[b].present || own_letter[a]) continue;
                // Only a tone moved off its letter (shift non-zero) is respelled, and only when
                // another present tone has the same letter.
                if (tones[a].shift == 0 || tones[a].name[0] != tones[b].name[0]) continue;
                // Its own letter is the root letter stepped by the degree, and sign_for names the
                // unchanged pitch there.
                const char letter = letter_step(chord_name[0], a);
                tones[a].name = std::string(1, letter) + sign_for(pitch_class_of(tones[a].name), letter);
                tones[a].shift = 0;
                own_letter[a] = true;
                changed = true;
            }
    }
    // Only tones moved back are rewritten; the others keep the names and shifts spell_chord gave
    // them.
    for (SpelledChordNote& n : notes) {
        if (!own_letter[n.scale_index % 7]) continue;
        n.name = tones[n.scale_index % 7].name;
        n.letter_shift = 0;
    }
    return notes;
}

std::string added_tone_name(int root_key, std::string_view chord_name, int type, int extension_index, bool bass) {
    const int ext = effective_extension(type, extension_index);
    const int tone = chord_extensions[ext].added_tone;
    // Only ninths and elevenths are reported; none, 5 and 6 give empty.
    if (tone != 9 && tone != 11) return "";
    // The root position holds the added tone (index 8 or 10).
    const int index = extension_tone_index(tone, 0);
    // The staff spelling is searched, so a tone kept on its own letter is reported as the staff
    // shows it.
    for (const SpelledChordNote& n : spell_chord_for_staff(root_key, chord_name, type, ext, 0, bass))
        if (n.scale_index == index) return n.name;
    return "";
}

std::string ninth_chord_message(std::string_view added_tone) {
    return "Chords with a 9th or 11th not in true inverted order. Play \"" + std::string(added_tone) +
           "\" where desired. Assumes inclusion of 7th and or 9th, 5th is optional.";
}

std::string chord_display_name(std::string_view chord_name, const NoteNames& names) {
    if (chord_name.empty()) return "";
    std::string root(1, chord_name[0]);
    to_display_name(root, names);
    // At most seven characters after the root letter are kept, and an accidental follows the
    // translated letter unchanged.
    return root + std::string(chord_name.substr(1, 7));
}

ChordRoot chord_dictionary_root(bool bass, int strip_position, bool sharp_names) {
    // Positions up to 20 are white keys, three octaves of seven; negative positions count as 0.
    if (strip_position <= 20) {
        const int i = std::max(0, strip_position);
        const char* letters = bass ? "ABCDEFG" : "FGABCDE";
        int key = bass ? 12 : 32;
        // A half step is added when arriving on C or F: bass position 2 goes A 12, B 14, C 15.
        for (int p = 1; p <= i; ++p) {
            const int m = p % 7;
            const bool half = bass ? (m == 2 || m == 5) : (m == 0 || m == 4);
            key += half ? 1 : 2;
        }
        return {std::string(1, letters[i % 7]), key};
    }
    static constexpr const char* bass_names[5][2] = {{"G#", "Ab"}, {"A#", "Bb"}, {"C#", "Db"}, {"D#", "Eb"},
                                                      {"F#", "Gb"}};
    static constexpr const char* treble_names[5][2] = {{"F#", "Gb"}, {"G#", "Ab"}, {"A#", "Bb"}, {"C#", "Db"},
                                                        {"D#", "Eb"}};
    // Black positions start at 21 on G# 11 (bass) or F# 33 (treble). The gaps are two semitones,
    // or three across B-C and E-F. The name row is (k - 1) % 5, so bass 23 is 11 + 2 + 3 = 16,
    // "C#" or "Db".
    const int k = strip_position;
    int key = bass ? 11 : 33;
    for (int p = 22; p <= k; ++p) {
        const int m = p % 5;
        const bool wide = bass ? (m == 0 || m == 3) : (m == 1 || m == 4);
        key += wide ? 3 : 2;
    }
    const auto& names = bass ? bass_names : treble_names;
    return {names[(k - 1) % 5][sharp_names ? 0 : 1], key};
}

int chord_strip_position(int key, bool bass, bool octave_step) {
    const int c = mod12(key);
    // The white pitch classes counted from A: A 0, B 2, C 3, D 5, E 7, F 8, G 10.
    const bool white = c == 0 || c == 2 || c == 3 || c == 5 || c == 7 || c == 8 || c == 10;
    // Octaves counted from the strip's first A (bass) or F (treble); a black key
    // belongs to the octave of the key above it (G# goes with the A above).
    const int k = white ? key : key + 1;
    // Bass C at 15: o = 1 - 1 = 0, and in_octave gives 2; treble F# at 33: k = 34, o = 2 - 3 = -1,
    // and 5 * -1 + 4 + 22 = 21.
    int o = k / 12 - (bass ? 1 : 3);
    // The bass octave step adds one octave, 7 white or 5 black positions.
    if (bass && octave_step) o += 1;
    if (white) {
        // The -1 entries are black pitch classes and are not read in this branch.
        static constexpr int in_octave[12] = {0, -1, 1, 2, -1, 3, -1, 4, 5, -1, 6, -1};
        return 7 * o + in_octave[c] + (bass ? 0 : 2);
    }
    static constexpr int in_octave[12] = {-1, 1, -1, -1, 2, -1, 3, -1, -1, 4, -1, 0};
    return 5 * o + in_octave[c] + (bass ? 21 : 22);
}

ChordRoot chord_reading_root(int letter_position, bool natural) {
    static constexpr const char* natural_names[7] = {"A", "B", "C", "D", "E", "F", "G"};
    // The keys run up from A at 36; Ab at 35 lies just below that A, and C#/Db and F#/Gb share
    // keys 40 and 45.
    static constexpr int natural_keys[7] = {36, 38, 39, 41, 43, 44, 46};
    static constexpr const char* altered_names[7] = {"Ab", "Bb", "C#", "Db", "Eb", "F#", "Gb"};
    static constexpr int altered_keys[7] = {35, 37, 40, 40, 42, 45, 45};
    // Positions outside 0..6 are clamped to A or G.
    const int i = std::clamp(letter_position, 0, 6);
    return natural ? ChordRoot{natural_names[i], natural_keys[i]} : ChordRoot{altered_names[i], altered_keys[i]};
}

int chord_reading_tune_key(int letter_position, bool natural, bool bass) {
    const int key = chord_reading_root(letter_position, natural).key;
    if (!bass) return key;
    // For the bass, A and B drop one octave and the others two: C natural 39 becomes 15, and B
    // natural 38 becomes 26.
    return key - (letter_position <= 1 ? 12 : 24);
}

}  // namespace cn
