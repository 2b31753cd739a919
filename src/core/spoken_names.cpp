// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spoken_names.h"

#include "core/notation.h"

namespace cn {

namespace {

// Steps from the top line down to the bottom line.
constexpr int staff_steps = 8;

std::string ordinal(int n) {
    static const char* const words[] = {"first", "second", "third", "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth", "tenth"};
    // Beyond ten the number gets a plain "th", for example "11th" or "12th".
    if (n >= 1 && n <= 10) return words[n - 1];
    return std::to_string(n) + "th";
}

}  // namespace

std::string key_spoken_name(int key) {
    static const char* const names[] = {"C", "C sharp", "D", "D sharp", "E", "F",
                                        "F sharp", "G", "G sharp", "A", "A sharp", "B"};
    // Key numbers start at A0 = 0, and MIDI numbers start at A0 = 21. Middle C is key 39, which is
    // MIDI 60: name index 60 % 12 = 0 gives "C", and octave 60 / 12 - 1 = 4 gives "C 4". The
    // negative check keeps the name index from going below zero.
    const int midi = key + 21;
    if (midi < 0) return "key " + std::to_string(key);
    return std::string(names[midi % 12]) + " " + std::to_string(midi / 12 - 1);
}

std::string staff_place_text(int staff_y) {
    // Position in steps above the bottom line: 0 is the bottom line, 8 the top line.
    const int from_top = (staff_y - staff_top) / staff_step;
    // Example: a note two steps below the top line has from_top 2, so p is 6. That is even, so the
    // text is "on the fourth line".
    const int p = staff_steps - from_top;
    if (p >= 0 && p <= staff_steps) {
        if (p % 2 == 0) return "on the " + ordinal(p / 2 + 1) + " line";
        return "in the " + ordinal(p / 2 + 1) + " space";
    }
    if (p == -1) return "just below the staff";
    if (p == staff_steps + 1) return "just above the staff";
    if (p < 0) {
        // At p = -2, n is 1, giving "on the first ledger line below the staff". At p = -3, n is
        // still 1, giving "under" it. In C++, -3 % 2 is -1, so the odd test still works for
        // negative steps.
        const int n = -p / 2;
        if (p % 2 == 0) return "on the " + ordinal(n) + " ledger line below the staff";
        return "under the " + ordinal(n) + " ledger line below the staff";
    }
    // At p = 10, n is 1, giving "on the first ledger line above the staff". At p = 11, n is still
    // 1, giving "above" it.
    const int n = (p - staff_steps) / 2;
    if (p % 2 == 0) return "on the " + ordinal(n) + " ledger line above the staff";
    return "above the " + ordinal(n) + " ledger line above the staff";
}

std::string staff_question_text(bool bass, int staff_y, const std::string& spelled_name) {
    std::string text = std::string(bass ? "Bass" : "Treble") + " staff: a note " + staff_place_text(staff_y);
    if (spelled_name.find('#') != std::string::npos) text += ", with a sharp";
    else if (spelled_name.size() > 1 && spelled_name.find('b', 1) != std::string::npos) text += ", with a flat";
    return text;
}

}  // namespace cn
