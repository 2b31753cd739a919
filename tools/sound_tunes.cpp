// SPDX-License-Identifier: GPL-3.0-or-later
// make_sounds: the six short pieces, written as Standard MIDI Files from note tables.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sound_files.h"

namespace make_sounds {

namespace {

// ===========================================================================================
// Standard MIDI Files
// ===========================================================================================
//
// A piece is a list of parts; a part plays on one channel with one General MIDI program and
// is a sequence of steps. A step is a chord (one or more note names, "C4" = middle C, 60;
// "r" = rest; drum names for channel 10) held for a length in ticks at a velocity.
// Each file is format 0, 480 ticks per quarter note, tempo and time signature first, then
// a program change for every channel used, then the notes.

constexpr int ppq = 480;
constexpr int W = 4 * ppq;    // whole
constexpr int H = 2 * ppq;    // half
constexpr int Q = ppq;        // quarter
constexpr int E = ppq / 2;    // eighth
constexpr int S = ppq / 4;    // sixteenth
constexpr int T = ppq / 3;    // triplet eighth
constexpr int DQ = Q + E;     // dotted quarter

struct Step {
    const char* notes;
    int length;
    int velocity;
};

struct Part {
    int channel;   // 0-based; 9 is the General MIDI percussion channel
    int program;   // 0-based General MIDI program number
    int start;     // ticks
    double gate;   // fraction of each step's length that the notes sound
    std::vector<Step> steps;
};

struct Piece {
    const char* title;
    int tempo_bpm;
    int beats_per_bar;
    int volume;   // channel volume (controller 7) of every channel
    int reverb;   // reverb send (controller 91) of every channel
    std::vector<Part> parts;
};

// General MIDI programs (0-based).
constexpr int bright_piano = 1;
constexpr int glockenspiel = 9;
constexpr int overdriven_guitar = 29;
constexpr int picked_bass = 34;
constexpr int timpani = 47;
constexpr int trumpet = 56;
constexpr int trombone = 57;
constexpr int tuba = 58;
constexpr int brass_section = 61;
constexpr int standard_kit = 0;
constexpr int drums = 9;

struct DrumName {
    std::string_view name;
    int key;
};

const DrumName drum_names[] = {
    {"kick", 36}, {"snare", 38},  {"hat", 42},   {"openhat", 46}, {"crash", 49},
    {"ride", 51}, {"claves", 75}, {"hiblock", 76}, {"loblock", 77},
};

int note_number(std::string_view name) {
    for (const DrumName& d : drum_names)
        if (d.name == name) return d.key;
    static constexpr int letter_offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + std::string(name));
    int key = letter_offsets[name[0] - 'A'];
    std::size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) key += name[i] == '#' ? 1 : -1;
    const int octave = std::stoi(std::string(name.substr(i)));
    return 12 * (octave + 1) + key;
}

struct Event {
    int tick;
    int order;  // at the same tick: meta first, then programs, note-offs, note-ons
    Bytes data;
};

void put_variable_length(Bytes& out, std::uint32_t value) {
    std::uint8_t buffer[5];
    int n = 0;
    buffer[n++] = value & 0x7f;
    while ((value >>= 7) != 0) buffer[n++] = static_cast<std::uint8_t>((value & 0x7f) | 0x80);
    while (n > 0) out.push_back(buffer[--n]);
}

Bytes meta(std::uint8_t type, const Bytes& payload) {
    Bytes b{0xff, type};
    put_variable_length(b, static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes midi_bytes(const Piece& piece) {
    std::vector<Event> events;
    const std::string title = piece.title;
    events.push_back({0, 0, meta(0x03, Bytes(title.begin(), title.end()))});
    Bytes tempo;
    put_be(tempo, static_cast<std::uint32_t>(60'000'000 / piece.tempo_bpm), 3);
    events.push_back({0, 0, meta(0x51, tempo)});
    events.push_back({0, 0, meta(0x58, {static_cast<std::uint8_t>(piece.beats_per_bar), 2, 24, 8})});

    std::vector<int> programmed;
    int end_tick = 0;
    for (const Part& part : piece.parts) {
        const auto channel = static_cast<std::uint8_t>(part.channel);
        if (std::find(programmed.begin(), programmed.end(), part.channel) == programmed.end()) {
            programmed.push_back(part.channel);
            events.push_back({0, 1, {static_cast<std::uint8_t>(0xc0 | channel), static_cast<std::uint8_t>(part.program)}});
            const auto control = static_cast<std::uint8_t>(0xb0 | channel);
            events.push_back({0, 1, {control, 7, static_cast<std::uint8_t>(piece.volume)}});
            events.push_back({0, 1, {control, 10, 64}});  // centred
            events.push_back({0, 1, {control, 91, static_cast<std::uint8_t>(piece.reverb)}});
            events.push_back({0, 1, {control, 93, 0}});   // no chorus
        }
        int tick = part.start;
        for (const Step& step : part.steps) {
            std::istringstream words(step.notes);
            std::string word;
            const int off = tick + std::max(1, static_cast<int>(std::lround(step.length * part.gate)));
            while (words >> word) {
                if (word == "r") continue;
                const auto key = static_cast<std::uint8_t>(note_number(word));
                events.push_back({tick, 3, {static_cast<std::uint8_t>(0x90 | channel), key, static_cast<std::uint8_t>(step.velocity)}});
                events.push_back({off, 2, {static_cast<std::uint8_t>(0x80 | channel), key, 0}});
                end_tick = std::max(end_tick, off);
            }
            tick += step.length;
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    events.push_back({end_tick, 4, meta(0x2f, {})});

    Bytes track;
    int now = 0;
    for (const Event& e : events) {
        put_variable_length(track, static_cast<std::uint32_t>(e.tick - now));
        now = e.tick;
        track.insert(track.end(), e.data.begin(), e.data.end());
    }

    Bytes out{'M', 'T', 'h', 'd'};
    put_be(out, 6, 4);
    put_be(out, 0, 2);    // format 0
    put_be(out, 1, 2);    // one track
    put_be(out, ppq, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put_be(out, static_cast<std::uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// ---- "8noterwd.mid": the reward tune ------------------------------------------------------
// Eight notes over two bars of 2/4 in C major, rising to the top C; glockenspiel doubled
// by a bright piano an octave lower, with a light chord under the last note.

Piece reward_tune() {
    const std::vector<Step> melody = {
        // bar 1: up the C major chord
        {"C5", E, 100}, {"E5", E, 96}, {"G5", E, 100}, {"E5", E, 92},
        // bar 2: a quick run home
        {"F5", S, 96}, {"A5", S, 100}, {"B5", E, 104}, {"C6", Q, 112},
    };
    return {"Reward", 120, 2, 127, 40, {
        {0, glockenspiel, 0, 0.95, melody},
        {1, bright_piano, 0, 0.9, {
            {"C4", E, 80}, {"E4", E, 76}, {"G4", E, 80}, {"E4", E, 72},
            {"F4", S, 76}, {"A4", S, 80}, {"B4", E, 84}, {"C5", Q, 90},
        }},
        {1, bright_piano, Q + Q + E + E, 1.0, {
            {"C3 G3 E4", Q, 70},
        }},
    }};
}

// ---- "hall_of.mid": the fanfare ------------------------------------------------------------
// Two bars of 4/4 in C major at 126 beats a minute: trumpet calls in triplets, answered by
// brass-section chords, trombones and tuba below, timpani on the strong beats, and a held
// tonic chord to finish.

Piece fanfare() {
    return {"Fanfare", 126, 4, 96, 50, {
        // Trumpets: the call.
        {0, trumpet, 0, 0.85, {
            {"G4", T, 96}, {"G4", T, 88}, {"G4", T, 92}, {"C5", Q, 108},
            {"C5", T, 92}, {"E5", T, 96}, {"G5", T, 100}, {"E5", Q, 104},
            {"F5", T, 96}, {"F5", T, 90}, {"F5", T, 96}, {"G5", T, 100}, {"G5", T, 94}, {"B4 G5", T, 100},
            {"C5 E5 C6", H, 118},
        }},
        // Brass section: the chords under the call.
        {1, brass_section, 0, 0.95, {
            {"r", Q, 0}, {"E4 G4 C5", Q, 92},
            {"r", Q, 0}, {"G4 C5 E5", Q, 96},
            {"F4 A4 C5", Q, 96}, {"D4 G4 B4", Q, 100},
            {"E4 G4 C5", H, 110},
        }},
        // Trombones.
        {2, trombone, 0, 0.95, {
            {"r", Q, 0}, {"C3 G3", Q, 90},
            {"r", Q, 0}, {"C3 G3", Q, 92},
            {"F3 C4", Q, 94}, {"G3 D4", Q, 98},
            {"C3 G3", H, 108},
        }},
        // Tuba.
        {3, tuba, 0, 0.9, {
            {"r", Q, 0}, {"C2", Q, 96}, {"r", Q, 0}, {"C2", Q, 96},
            {"F1", Q, 96}, {"G1", Q, 100}, {"C2", H, 108},
        }},
        // Timpani.
        {4, timpani, 0, 0.9, {
            {"G2", T, 70}, {"G2", T, 60}, {"G2", T, 70}, {"C2", Q, 100},
            {"r", Q, 0}, {"C2", Q, 96},
            {"r", Q, 0}, {"G2", T, 80}, {"G2", T, 72}, {"G2", T, 90},
            {"C2", H, 112},
        }},
        // A cymbal on the last chord.
        {drums, standard_kit, W + Q + Q, 1.0, {
            {"crash", H, 90},
        }},
    }};
}

// ---- "carrun.mid": the drive game's motif -------------------------------------------------
// Two bars of 4/4 rock at 176 beats a minute in E: a picked bass pumping eighths, an
// overdriven guitar riff on power chords, and a plain rock beat.

Piece car_run() {
    return {"Car run", 176, 4, 110, 30, {
        // Bass.
        {0, picked_bass, 0, 0.8, {
            {"E2", E, 100}, {"E2", E, 84}, {"E2", E, 92}, {"E2", E, 84},
            {"G2", E, 96}, {"G2", E, 84}, {"A2", E, 96}, {"A2", E, 84},
            {"E2", E, 100}, {"E2", E, 84}, {"E2", E, 92}, {"E2", E, 84},
            {"D3", E, 96}, {"B2", E, 90}, {"E2", Q, 104},
        }},
        // Guitar riff.
        {1, overdriven_guitar, 0, 0.85, {
            {"E3 B3 E4", DQ, 96}, {"E3 B3 E4", E, 84}, {"r", E, 0}, {"G3 D4 G4", E, 92}, {"A3 E4 A4", Q, 96},
            {"E3 B3 E4", DQ, 96}, {"E3 B3 E4", E, 84}, {"D4 A4 D5", E, 92}, {"B3 F#4 B4", E, 90}, {"E3 B3 E4", Q, 104},
        }},
        // Drums.
        {drums, standard_kit, 0, 0.5, {
            {"kick hat crash", E, 100}, {"hat", E, 70}, {"snare hat", E, 96}, {"hat", E, 70},
            {"kick hat", E, 96}, {"kick hat", E, 80}, {"snare hat", E, 96}, {"hat", E, 74},
            {"kick hat", E, 100}, {"hat", E, 70}, {"snare hat", E, 96}, {"hat", E, 70},
            {"kick hat", E, 96}, {"snare", S, 80}, {"snare", S, 88}, {"kick crash", Q, 104},
        }},
    }};
}

// ---- "TICK1.MID" to "TICK3.MID": the note game's clock ticks --------------------------------
// One dry percussion stroke each: high woodblock, low woodblock, claves.

Piece tick(const char* title, const char* instrument) {
    return {title, 120, 4, 127, 0, {
        {drums, standard_kit, 0, 1.0, {{instrument, S, 110}}},
    }};
}

}  // namespace

Bytes reward_tune_midi() { return midi_bytes(reward_tune()); }
Bytes fanfare_midi() { return midi_bytes(fanfare()); }
Bytes car_run_midi() { return midi_bytes(car_run()); }
Bytes tick_midi(const char* title, const char* instrument) { return midi_bytes(tick(title, instrument)); }

}  // namespace make_sounds
