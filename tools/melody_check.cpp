// SPDX-License-Identifier: GPL-3.0-or-later
// Checks an arranged piece against a reference recording of the work: prints the
// share of the arrangement's melody notes that match the reference, which
// reference bars each stretch of the arrangement follows, and the differing notes
// bar by bar.
//
//   melody_check [--pickup Q] [--ref-pickup Q] [--track N] [--ref-track N] [--quiet]
//                arranged.mid reference.mid
//
// --pickup / --ref-pickup give the length of an upbeat bar in quarter notes, so
// that bar numbers are counted as printed (the upbeat is bar 0).
// The melody is the top voice a listener hears, of all tracks: at each onset the
// highest note sounding (see melody_of). --track / --ref-track read it from one
// track instead: --track 2 is the first ABC voice of a piece built by abc2midi,
// --ref-track the tune's staff of a reference whose accompaniment rises above it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/melody_compare.h"

namespace {

std::string pitch_name(int pitch) {
    static const char* names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    return std::string(names[pitch % 12]) + std::to_string(pitch / 12 - 1);
}

bool load(const char* path, cn::NoteListing& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "melody_check: cannot open %s\n", path);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!cn::read_note_listing(bytes, out, &error)) {
        std::fprintf(stderr, "melody_check: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: melody_check [--pickup Q] [--ref-pickup Q] [--track N] [--ref-track N] [--quiet]\n"
                 "                    arranged.mid reference.mid\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double pickup = 0, ref_pickup = 0;
    int track = 0, ref_track = 0;
    bool quiet = false;
    std::vector<const char*> files;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if ((arg == "--pickup" || arg == "--ref-pickup") && k + 1 < argc)
            (arg == "--pickup" ? pickup : ref_pickup) = std::atof(argv[++k]);
        else if ((arg == "--track" || arg == "--ref-track") && k + 1 < argc)
            (arg == "--track" ? track : ref_track) = std::atoi(argv[++k]);
        else if (arg == "--quiet")
            quiet = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            files.push_back(argv[k]);
    }
    if (files.size() != 2) return usage();

    cn::NoteListing arranged, reference;
    if (!load(files[0], arranged) || !load(files[1], reference)) return 1;
    const auto a = cn::melody_of(arranged.notes, track);
    const auto b = cn::melody_of(reference.notes, ref_track);
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "melody_check: a file has no notes\n");
        return 1;
    }
    const cn::MelodyComparison c = cn::compare_melodies(a, b);
    const auto bar_a = [&](std::size_t i) { return cn::bar_at(arranged.metre, pickup, a[i].quarter); };
    const auto bar_b = [&](int j) { return cn::bar_at(reference.metre, ref_pickup, b[j].quarter); };

    std::printf("%d of %zu melody notes match (%.1f%%), transposed by %+d semitones\n", c.matching, a.size(),
                100.0 * c.matching_share(), c.transposition);
    if (quiet) return 0;

    // Stretches of the arrangement that follow the reference in order.
    std::printf("\nstretches (arranged bars -> reference bars):\n");
    int last_ref = -1;
    std::size_t stretch_start = 0;
    int first_ref = -1;
    const auto flush = [&](std::size_t end) {
        if (first_ref < 0) return;
        std::printf("  %4d-%-4d -> %4d-%d\n", bar_a(stretch_start), bar_a(end), bar_b(first_ref), bar_b(last_ref));
    };
    std::size_t last_aligned = 0;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        const int j = c.notes[i].reference_index;
        if (j < 0) continue;
        if (first_ref < 0 || j <= last_ref || j > last_ref + 24) {
            flush(last_aligned);
            stretch_start = i;
            first_ref = j;
        }
        last_ref = j;
        last_aligned = i;
    }
    flush(last_aligned);

    std::printf("\ndifferences by arranged bar:\n");
    std::map<int, std::vector<std::string>> by_bar;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        const auto& n = c.notes[i];
        if (n.match == cn::NoteMatch::same) continue;
        const int pitch = a[i].pitch + c.transposition;
        std::ostringstream text;
        if (n.match == cn::NoteMatch::extra)
            text << pitch_name(pitch) << " not in the reference";
        else
            text << pitch_name(pitch) << (n.match == cn::NoteMatch::octave ? " octave of " : " for ")
                 << pitch_name(b[n.reference_index].pitch) << " (ref bar " << bar_b(n.reference_index) << ")";
        by_bar[bar_a(i)].push_back(text.str());
    }
    for (const auto& [bar, items] : by_bar) {
        std::printf("  bar %d:", bar);
        for (std::size_t k = 0; k < items.size(); ++k) std::printf("%s %s", k ? ";" : "", items[k].c_str());
        std::printf("\n");
    }
    if (by_bar.empty()) std::printf("  none\n");
    return 0;
}
