// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scales.h"

#include <algorithm>

namespace cn {

namespace {

// The codes in the order scale_codes returns them: a letter, then '#', 'b' or a space, then "m"
// for a harmonic minor or "mM" for a melodic minor. scale_kind reads only the last character and
// scale_head the first three, so "BbmM" has the head "Bbm".
constexpr std::array<std::string_view, scale_count> codes = {
    "A",   "Ab",  "A m", "A mM", "B",   "Bb",   "B m", "B mM", "Bbm", "BbmM", "C",   "C#",   "C m",
    "C mM", "C#m", "C#mM", "D",   "Db",  "D m",  "D mM", "D#m", "D#mM", "E",   "Eb",  "E m",  "E mM",
    "F",   "F#",  "F#m", "F#mM", "F m", "F mM", "G",   "Gb",  "G m", "G mM", "G#m", "G#mM"};

// Every pattern holds one character per letter of one octave, from the tonic.
struct MajorScale {
    // sounding holds the sign each of the seven letters carries, from the tonic. right and left
    // hold the 15 finger digits going up. scale_fingering reads the digits coming down from the
    // same string, backwards.
    std::string_view code, sounding, right, left;
};
// Majors have no written pattern, so scale_accidentals leaves their written signs blank.
constexpr MajorScale majors[] = {
    {"A", "  #  ##", "123123412312345", "543213214321321"},
    {"Ab", "bb bb  ", "341231234123123", "321432132143213"},
    {"B", " ## ###", "123123412312345", "432143213214321"},
    {"Bb", "b  b   ", "212312341231234", "321432132143213"},
    {"C", "       ", "123123412312345", "543213214321321"},
    {"C#", "#######", "231234123123412", "321432132143213"},
    {"D", "  #   #", "123123412312345", "543213214321321"},
    {"Db", "bb bbb ", "231234123123412", "321432132143213"},
    {"E", " ##  ##", "123123412312345", "543213214321321"},
    {"Eb", "b  bb  ", "212341231234123", "321432132143213"},
    {"F", "   b   ", "123412312341234", "543213214321321"},
    {"F#", "### ###", "234123123412312", "432132143213214"},
    {"G", "      #", "123123412312345", "543213214321321"},
    {"Gb", "bbbbbb ", "234123123412312", "432132143213214"},
};

// In every entry, written marks only the seventh letter, the one sign each harmonic minor writes
// beyond its key signature.
struct HarmonicScale {
    std::string_view code, sounding, written, right, left;
};
// scale_fingering looks this table up by scale_head, so a melodic code such as "A mM" takes the
// fingering of "A m".
constexpr HarmonicScale harmonics[] = {
    {"A m", "      #", "      #", "123123412312345", "543213214321321"},
    {"B m", " #  # #", "      #", "123123412312345", "432143213214321"},
    {"Bbm", "b bb b ", "      n", "412312341231234", "213214321321432"},
    {"C m", "  b  b ", "      n", "123123412312345", "543213214321321"},
    {"C#m", "## ## #", "      #", "341231234123123", "321432132143213"},
    {"D m", "     b#", "      #", "123123412312345", "543213214321321"},
    {"D#m", "##### x", "      x", "312341231234123", "214321321432132"},
    {"E m", " #    #", "      #", "123123412312345", "543213214321321"},
    {"F#m", "##  # #", "      #", "341231234123123", "432132143213214"},
    {"F m", "  bb b ", "      n", "123412312341234", "543213214321321"},
    {"G m", "  b  b#", "      #", "123123412312345", "543213214321321"},
    {"G#m", "## ## x", "      x", "341231234123123", "321432132143213"},
};

// Going up, coming down (the natural minor), written up, written down.
struct MelodicScale {
    // expand reads the down patterns from the upper octave backwards. In "A mM", written_down "
    // nn" puts naturals on the first two notes coming down (down indexes 0 and 1, letters 7 and
    // 6), and on down indexes 7 and 8.
    std::string_view code, sounding_up, sounding_down, written_up, written_down;
};
constexpr MelodicScale melodics[] = {
    {"A mM", "     ##", "       ", "     ##", "     nn"},
    {"B mM", " #  ###", " #  #  ", "     ##", "     nn"},
    {"BbmM", "b bb   ", "b bb bb", "     nn", "     bb"},
    {"C mM", "  b    ", "  b  bb", "     nn", "     bb"},
    {"C#mM", "## ####", "## ##  ", "     ##", "     nn"},
    {"D mM", "      #", "     b ", "     n#", "     bn"},
    {"D#mM", "######x", "##### #", "     #x", "     n*"},
    {"E mM", " #   ##", " #     ", "     ##", "     nn"},
    {"F#mM", "##  ###", "##  #  ", "     ##", "     nn"},
    {"F mM", "  bb   ", "  bb bb", "     nn", "     bb"},
    {"G mM", "  b   #", "  b  b ", "     n#", "     bn"},
    {"G#mM", "## ###x", "## ## #", "     #x", "     n*"},
};

// Number of signs of each key signature, by code (melodic codes follow their head).
struct SignatureCount {
    // Compared exactly with scale_head(code), so a melodic minor takes the count of its harmonic
    // head.
    std::string_view head;
    int count;
};
// The count takes that many signs from the order F C G D A E B (sharps) or B E A D G C (flats). A
// head in neither table, such as "C" or "A m", has no signs.
constexpr SignatureCount sharp_keys[] = {
    {"G", 1}, {"E m", 1}, {"D", 2}, {"B m", 2}, {"A", 3}, {"F#m", 3}, {"E", 4},
    {"C#m", 4}, {"B", 5}, {"G#m", 5}, {"F#", 6}, {"D#m", 6}, {"C#", 7},
};
constexpr SignatureCount flat_keys[] = {
    {"F", 1}, {"D m", 1}, {"Bb", 2}, {"G m", 2}, {"Eb", 3}, {"C m", 3},
    {"Ab", 4}, {"F m", 4}, {"Db", 5}, {"Bbm", 5}, {"Gb", 6},
};

// Semitones after each note of one octave.
constexpr int major_steps[7] = {2, 2, 1, 2, 2, 2, 1};
// Both minor step lists add up to 12, like the major one, so every octave of scale_keys rises by
// exactly 12.
constexpr int harmonic_steps[7] = {2, 1, 2, 2, 1, 3, 1};
constexpr int melodic_steps[7] = {2, 1, 2, 2, 2, 2, 1};

// The first note's place and key for each tonic letter A..G.
constexpr ScaleStart right_starts[7] = {{18, 36}, {17, 38}, {16, 39}, {15, 41}, {14, 43}, {20, 32}, {19, 34}};
constexpr ScaleStart left_starts[7] = {{20, 24}, {19, 26}, {18, 27}, {17, 29}, {16, 31}, {15, 32}, {14, 34}};

// The scale degrees of each broken-chord group. Groups 1 to 4 rise, and groups 5 to 8 play them
// back falling. chord_finger relies on this when it treats group <= 4 as going up.
constexpr std::array<int, 3> chord_groups[8] = {
    {1, 3, 5}, {3, 5, 8}, {5, 8, 10}, {8, 10, 12}, {12, 10, 8}, {10, 8, 5}, {8, 5, 3}, {5, 3, 1},
};

// A linear search with an exact match, so "A m" never finds "A mM". Returns nullptr when the code
// is absent.
const MajorScale* find_major(std::string_view head) {
    for (const auto& m : majors)
        if (m.code == head) return &m;
    return nullptr;
}
const HarmonicScale* find_harmonic(std::string_view head) {
    for (const auto& h : harmonics)
        if (h.code == head) return &h;
    return nullptr;
}
const MelodicScale* find_melodic(std::string_view code) {
    for (const auto& m : melodics)
        if (m.code == code) return &m;
    return nullptr;
}

// A seven-character pattern repeated to 15 characters and read up, and the
// 14 characters before the last read backwards.
UpDown<char> expand(std::string_view pattern) {
    UpDown<char> r;
    // Any length other than seven gives all blanks, so an index below never runs past the pattern.
    if (pattern.size() != 7) {
        r.up.fill(' ');
        r.down.fill(' ');
        return r;
    }
    // Note i takes the letter i % 7: the fifteenth note (i = 14) reads pattern[0] again, the tonic
    // two octaves up.
    for (int i = 0; i < scale_up_notes; ++i) r.up[i] = pattern[i % 7];
    // Down note m is up note 13 - m, so the top tonic (up index 14) is not repeated. m = 0 reads
    // pattern[6], the seventh letter of the upper octave.
    for (int m = 0; m < scale_down_notes; ++m) r.down[m] = pattern[(13 - m) % 7];
    return r;
}

// Up from one pattern, down from another.
UpDown<char> expand(std::string_view up_pattern, std::string_view down_pattern) {
    UpDown<char> r = expand(up_pattern);
    // Only the down half of the second pattern is kept. Its up half is thrown away.
    r.down = expand(down_pattern).down;
    return r;
}

UpDown<char> blanks() {
    UpDown<char> r;
    r.up.fill(' ');
    r.down.fill(' ');
    return r;
}

int letter_index(std::string_view code) {
    // -1 stands for "no scale". Callers turn it into a default start or blank lists.
    if (code.empty() || code[0] < 'A' || code[0] > 'G') return -1;
    return code[0] - 'A';
}

}  // namespace

const std::array<std::string_view, scale_count>& scale_codes() { return codes; }

bool is_scale_code(std::string_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

ScaleKind scale_kind(std::string_view code) {
    if (code.empty()) return ScaleKind::Major;
    if (code.back() == 'M') return ScaleKind::MelodicMinor;
    if (code.back() == 'm') return ScaleKind::HarmonicMinor;
    return ScaleKind::Major;
}

// At most three characters: "BbmM" gives "Bbm", "A mM" gives "A m", "C" gives "C".
std::string_view scale_head(std::string_view code) { return code.substr(0, std::min<std::size_t>(3, code.size())); }

ScaleStart scale_start(bool bass, std::string_view code) {
    const int i = letter_index(code);
    if (i < 0) return {};
    return bass ? left_starts[i] : right_starts[i];
}

UpDown<char> scale_letters(std::string_view code) {
    UpDown<char> r;
    const int first = letter_index(code);
    if (first < 0) return blanks();
    // Letters wrap round G. For "F", first is 5, so the letters run F G A B C D E F ... as (5 + i)
    // % 7.
    for (int i = 0; i < scale_up_notes; ++i) r.up[i] = static_cast<char>('A' + (first + i) % 7);
    for (int m = 0; m < scale_down_notes; ++m) r.down[m] = r.up[13 - m];
    return r;
}

UpDown<int> scale_keys(ScaleKind kind, int first_key, std::string_view code) {
    int key = first_key;
    // The tables give the start of the plain letter, so a flat or a sharp in the second character
    // moves the first key by a semitone.
    if (code.size() > 1 && code[1] == 'b') --key;
    if (code.size() > 1 && code[1] == '#') ++key;
    const int* steps = kind == ScaleKind::Major           ? major_steps
                       : kind == ScaleKind::HarmonicMinor ? harmonic_steps
                                                          : melodic_steps;
    UpDown<int> r;
    for (int i = 0; i < scale_up_notes; ++i) {
        r.up[i] = key;
        // The step after note i is steps[i % 7], so up[7] = up[0] + 12 and up[14] = up[0] + 24.
        key += steps[i % 7];
    }
    for (int m = 0; m < scale_down_notes; ++m) r.down[m] = r.up[13 - m];
    if (kind == ScaleKind::MelodicMinor) {
        // Up notes 6, 7, 13 and 14 (0-based 5, 6, 12, 13) come down a semitone lower.
        for (int up_index : {5, 6, 12, 13}) --r.down[13 - up_index];
    }
    return r;
}

ScaleAccidentals scale_accidentals(std::string_view code) {
    // Both lists start blank, so an unlisted code gives blanks. Each table is searched with the
    // full code.
    ScaleAccidentals r{blanks(), blanks()};
    if (const MelodicScale* m = find_melodic(code)) {
        r.sounding = expand(m->sounding_up, m->sounding_down);
        r.written = expand(m->written_up, m->written_down);
    } else if (const HarmonicScale* h = find_harmonic(code)) {
        r.sounding = expand(h->sounding);
        r.written = expand(h->written);
    } else if (const MajorScale* j = find_major(code)) {
        r.sounding = expand(j->sounding);
    }
    return r;
}

UpDown<char> scale_fingering(bool bass, std::string_view code) {
    const std::string_view head = scale_head(code);
    std::string_view digits;
    if (const MajorScale* m = find_major(head)) digits = bass ? m->left : m->right;
    else if (const HarmonicScale* h = find_harmonic(head)) digits = bass ? h->left : h->right;
    // An unknown head gives empty digits, which land here and give blanks.
    if (digits.size() != 15) return blanks();
    UpDown<char> r;
    for (int i = 0; i < scale_up_notes; ++i) r.up[i] = digits[i];
    for (int m = 0; m < scale_down_notes; ++m) r.down[m] = digits[13 - m];
    return r;
}

bool finger_shown(bool bass, bool descending, std::span<const char> fingers, int index) {
    const int n = static_cast<int>(fingers.size());
    // Only a digit from 1 to 5 can be shown. The first and last notes always show theirs.
    if (index < 0 || index >= n || fingers[index] < '1' || fingers[index] > '5') return false;
    if (index == 0 || index == n - 1) return true;
    // Right hand up and left hand down run 1, 2, 3 ...; the others 5, 4, 3 ...
    const bool rising = bass == descending;
    auto against = [rising](char from, char to) { return rising ? to < from : to > from; };
    return against(fingers[index - 1], fingers[index]) || against(fingers[index], fingers[index + 1]);
}

std::vector<std::string> scale_key_signature(std::string_view code) {
    const std::string_view head = scale_head(code);
    std::vector<std::string> signs;
    // "D" finds 2 in sharp_keys and gives {"F#", "C#"}, in writing order.
    for (const auto& k : sharp_keys)
        if (k.head == head)
            for (int i = 0; i < k.count; ++i) signs.push_back(std::string(1, "FCGDAEB"[i]) + "#");
    for (const auto& k : flat_keys)
        if (k.head == head)
            for (int i = 0; i < k.count; ++i) signs.push_back(std::string(1, "BEADGC"[i]) + "b");
    return signs;
}

std::array<int, 3> broken_chord_steps(int group) {
    // A group outside 1..8 gives three zeros instead of reading outside chord_groups.
    if (group < 1 || group > 8) return {0, 0, 0};
    return chord_groups[group - 1];
}

char chord_finger(bool bass, int group, int degree, int first_degree, int last_degree) {
    const bool up = group <= 4;
    // The thumb of the right hand and the little finger of the left hand take the
    // lowest note; the other outer finger the highest.
    const char low = bass ? '5' : '1';
    const char high = bass ? '1' : '5';
    // The degree equal to first_degree takes the low finger on rising groups and the high one on
    // falling groups. last_degree takes the other.
    if (degree == first_degree) return up ? low : high;
    if (degree == last_degree) return up ? high : low;
    // The middle note takes '2' in groups 2 and 7 (treble) or 3 and 6 (bass), and '3' in all other
    // groups.
    const bool second = bass ? (group == 3 || group == 6) : (group == 2 || group == 7);
    return second ? '2' : '3';
}

ScaleLists scale_lists(bool bass, std::string_view code) {
    ScaleLists l;
    l.code = std::string(code);
    l.bass = bass;
    l.kind = scale_kind(code);
    // start must be set before keys, which begins from l.start.key.
    l.start = scale_start(bass, code);
    l.letters = scale_letters(code);
    l.keys = scale_keys(l.kind, l.start.key, code);
    l.fingers = scale_fingering(bass, code);
    const ScaleAccidentals a = scale_accidentals(code);
    l.sounding = a.sounding;
    l.written = a.written;
    return l;
}

UpDown<int> scale_key_lists(bool bass, std::string_view code) {
    // The same keys as scale_lists computes, without building the other lists.
    return scale_keys(scale_kind(code), scale_start(bass, code).key, code);
}

// ---- names of scales ------------------------------------------------------------------

std::string scale_letter_name(char letter, const std::string& accidental, const std::string& display_name) {
    std::string name = std::string(1, letter) + accidental;
    // Letter 'C', accidental "#" and display name "Do" give "C# / Do#". With an empty display name
    // the result is just "C#".
    if (!display_name.empty()) name += " / " + display_name + accidental;
    return name;
}

std::array<std::string, 6> scale_type_titles(char letter, const std::string& display_name) {
    auto n = [&](const char* accidental) { return scale_letter_name(letter, accidental, display_name); };
    std::array<std::string, 6> t;
    t[0] = n("") + " Major";
    t[1] = n("") + " Minor Harmonic";
    t[2] = n("") + " Minor Melodic";
    // Titles 0 and 3 are majors, 1 and 4 harmonic minors, 2 and 5 melodic minors. This matches the
    // options read by scale_code_from_title. For A and E, titles 4 and 5 stay empty. Any letter
    // outside A..G returns six empty strings.
    switch (letter) {
    case 'A':
    case 'E': t[3] = n("b") + " Major"; break;
    case 'C':
    case 'F':
        t[3] = n("#") + " Major";
        t[4] = n("#") + " Minor Harmonic";
        t[5] = n("#") + " Minor Melodic";
        break;
    case 'D':
    case 'G':
        t[3] = n("b") + " Major";
        t[4] = n("#") + " Minor Harmonic";
        t[5] = n("#") + " Minor Melodic";
        break;
    case 'B':
        t[3] = n("b") + " Major";
        t[4] = n("b") + " Minor Harmonic";
        t[5] = n("b") + " Minor Melodic";
        break;
    default: return {};
    }
    return t;
}

std::string scale_code_from_title(const std::string& title, int option) {
    // Takes the letter and the character after it: "C Minor Harmonic" with option 1 gives "C m",
    // and "C Major" with option 0 gives "C ", trimmed below to "C". "C# Minor Melodic" with option
    // 5 gives "C#mM".
    std::string code = title.substr(0, std::min<std::size_t>(2, title.size()));
    if (option == 1 || option == 4) code += "m";
    if (option == 2 || option == 5) code += "mM";
    while (!code.empty() && code.back() == ' ') code.pop_back();
    return code;
}

std::string scale_answer(std::string_view code, const NoteNames& names) {
    if (code.empty()) return {};
    std::string answer(1, code[0]);
    // The letter is passed through to_display_name with names before the sign and the kind are
    // added. For "BbmM", that letter is followed by "b Minor Melodic".
    to_display_name(answer, names);
    if (code.size() > 1 && (code[1] == '#' || code[1] == 'b')) answer += code[1];
    switch (scale_kind(code)) {
    case ScaleKind::Major: answer += " Major"; break;
    case ScaleKind::HarmonicMinor: answer += " Minor Harmonic"; break;
    case ScaleKind::MelodicMinor: answer += " Minor Melodic"; break;
    }
    return answer;
}

}  // namespace cn
