// SPDX-License-Identifier: GPL-3.0-or-later
// make_sounds: writes the program's fixed sound files into a folder.
//
//   make_sounds OUTPUT_FOLDER
//
// Three effects are synthesised sample by sample and written as WAV files ("uhuh.wav",
// "car.wav", "hit.wav"); six short pieces are written as Standard MIDI Files from the note
// tables below ("8noterwd.mid", "hall_of.mid", "carrun.mid", "TICK1.MID" to "TICK3.MID").
// Everything is computed here, with a fixed random seed, so every build writes the same bytes.
// Standard library only: the build runs this before the program itself is compiled.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
constexpr int sample_rate = 44100;

// ===========================================================================================
// Byte output
// ===========================================================================================

using Bytes = std::vector<std::uint8_t>;

void put_le(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_be(Bytes& out, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::cerr << "make_sounds: cannot write " << path.string() << '\n';
        return false;
    }
    return true;
}

// ===========================================================================================
// WAV: 16-bit PCM, mono, 44100 Hz
// ===========================================================================================

using Signal = std::vector<double>;

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * sample_rate)); }

// Raised-cosine ramp from 0 at x <= 0 to 1 at x >= 1.
double smooth_step(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(pi * x);
}

// Takes out any DC, fades both ends so the sound starts and stops without a click, and
// scales the peak to -3 dBFS.
void finish(Signal& s, double fade_in_seconds, double fade_out_seconds) {
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double& v : s) v -= mean;

    const int n = static_cast<int>(s.size());
    const int fade_in = std::max(1, samples_for(fade_in_seconds));
    const int fade_out = std::max(1, samples_for(fade_out_seconds));
    for (int i = 0; i < n; ++i) {
        s[i] *= smooth_step(static_cast<double>(i) / fade_in);
        s[i] *= smooth_step(static_cast<double>(n - 1 - i) / fade_out);
    }

    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double target = std::pow(10.0, -3.0 / 20.0);
    if (peak > 0.0)
        for (double& v : s) v *= target / peak;
}

Bytes wav_bytes(const Signal& s) {
    const std::uint32_t data_size = static_cast<std::uint32_t>(s.size() * 2);
    Bytes out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put_le(out, 36 + data_size, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(out, 16, 4);               // fmt chunk size
    put_le(out, 1, 2);                // PCM
    put_le(out, 1, 2);                // mono
    put_le(out, sample_rate, 4);
    put_le(out, sample_rate * 2, 4);  // bytes per second
    put_le(out, 2, 2);                // block align
    put_le(out, 16, 2);               // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_le(out, data_size, 4);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put_le(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)), 2);
    }
    return out;
}

// ---- small signal tools -------------------------------------------------------------------

// Repeatable white noise in [-1, 1).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Two-pole resonator (unity gain at 0 Hz) at a centre frequency with a bandwidth, both in Hz;
// the classic building block of a formant synthesiser.
class Resonator {
public:
    void tune(double frequency, double bandwidth) {
        const double r = std::exp(-pi * bandwidth / sample_rate);
        c_ = -r * r;
        b_ = 2.0 * r * std::cos(2.0 * pi * frequency / sample_rate);
        a_ = 1.0 - b_ - c_;
    }
    double step(double x) {
        const double y = a_ * x + b_ * y1_ + c_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a_ = 1.0, b_ = 0.0, c_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Second-order low-pass (cookbook biquad); the cut-off may move from sample to sample.
class LowPass {
public:
    void tune(double cutoff, double q = 0.707) {
        const double w = 2.0 * pi * cutoff / sample_rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = (1.0 - std::cos(w)) / 2.0 / a0;
        b1_ = (1.0 - std::cos(w)) / a0;
        b2_ = b0_;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Band-pass with 0 dB at the centre (cookbook biquad).
class BandPass {
public:
    void tune(double centre, double q) {
        const double w = 2.0 * pi * centre / sample_rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double step(double x) {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// One-pole high-pass that keeps rumble below the audible range out of the file.
class DcBlocker {
public:
    double step(double x) {
        const double y = x - x1_ + 0.9985 * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    double x1_ = 0.0, y1_ = 0.0;
};

// ===========================================================================================
// "uhuh.wav": a friendly "uh-uh", the wrong-answer sound
// ===========================================================================================
//
// A voice saying the vowel of "uh" twice, the second time lower, with a glottal stop in
// between. The voice source is a sum of harmonics of the pitch with a gently falling
// spectrum (so it is band-limited and never buzzes), a little breath noise and a slow
// vibrato; it goes through a cascade of formant resonators tuned to the vowel.

struct Syllable {
    double start;      // seconds
    double length;     // seconds
    double pitch_from; // Hz
    double pitch_to;   // Hz
    double loudness;
    double attack;     // seconds
    double release;    // seconds
};

const Syllable uhuh_syllables[] = {
    //  start  length  pitch from  to     loud  attack release
    {0.030, 0.170, 240.0, 226.0, 1.00, 0.035, 0.060},
    {0.285, 0.200, 196.0, 160.0, 0.85, 0.020, 0.090},
};

struct Formant {
    double frequency;
    double bandwidth;
};

const Formant uh_formants[] = {
    {650.0, 90.0}, {1150.0, 110.0}, {2500.0, 160.0}, {3400.0, 250.0},
};

Signal make_uhuh() {
    Signal source(samples_for(0.52), 0.0);
    Noise noise(0x5eed1u);
    for (const Syllable& syl : uhuh_syllables) {
        double phase = 0.0;
        const int first = samples_for(syl.start);
        const int count = samples_for(syl.length);
        for (int i = 0; i < count && first + i < static_cast<int>(source.size()); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            const double x = t / syl.length;
            // The pitch glides with a slight curve and a small vibrato.
            const double f0 = (syl.pitch_from + (syl.pitch_to - syl.pitch_from) * x * x * (3.0 - 2.0 * x)) *
                              (1.0 + 0.008 * std::sin(2.0 * pi * 5.5 * t));
            phase += 2.0 * pi * f0 / sample_rate;
            if (phase > 2.0 * pi) phase -= 2.0 * pi;
            double voiced = 0.0;
            for (int k = 1; k * f0 < 5000.0; ++k) {
                // -6 dB per octave, rolled off towards 5 kHz so harmonics enter and leave quietly.
                const double fk = k * f0;
                const double roll = fk < 3500.0 ? 1.0 : smooth_step((5000.0 - fk) / 1500.0);
                voiced += std::sin(k * phase) * roll / k;
            }
            const double envelope = smooth_step(t / syl.attack) * smooth_step((syl.length - t) / syl.release);
            // Breath: a little noise, a bit more at the onset.
            const double breath = noise.next() * (0.04 + 0.10 * (1.0 - smooth_step(t / 0.05)));
            source[first + i] += syl.loudness * envelope * (voiced + breath);
        }
    }
    Resonator tract[std::size(uh_formants)];
    for (std::size_t j = 0; j < std::size(uh_formants); ++j)
        tract[j].tune(uh_formants[j].frequency, uh_formants[j].bandwidth);
    DcBlocker dc;
    Signal out(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        double v = source[i];
        for (Resonator& r : tract) v = r.step(v);
        out[i] = dc.step(v);
    }
    finish(out, 0.005, 0.02);
    return out;
}

// ===========================================================================================
// "car.wav": a race car starting off
// ===========================================================================================
//
// The engine is a train of combustion puffs, one per firing, each a little different in
// strength, passed through the exhaust's resonances and gently saturated. The firing rate
// follows the revs: up through first gear, a short dip at the gear change, up again in
// second, while the car pulls away and the sound fades. Tyre and wind noise grow with speed.

struct RevPoint {
    double time;    // seconds
    double firing;  // firings per second
    double loudness;
};

// The rev curve; between points the values follow a smooth curve.
const RevPoint car_revs[] = {
    //  time  firing  loud
    {0.00, 32.0, 0.55},   // revving at the line
    {0.10, 38.0, 0.75},   // clutch out
    {0.55, 150.0, 0.95},  // first gear
    {0.80, 182.0, 1.00},
    {0.87, 160.0, 0.55},  // gear change: revs and power drop
    {0.96, 112.0, 0.70},
    {1.45, 200.0, 0.95},  // second gear
    {1.85, 226.0, 0.60},  // pulling away
    {2.00, 232.0, 0.40},
};

double interpolate_revs(double t, double RevPoint::*field) {
    const std::size_t n = std::size(car_revs);
    if (t <= car_revs[0].time) return car_revs[0].*field;
    for (std::size_t i = 1; i < n; ++i) {
        if (t <= car_revs[i].time) {
            const double x = (t - car_revs[i - 1].time) / (car_revs[i].time - car_revs[i - 1].time);
            return car_revs[i - 1].*field + (car_revs[i].*field - car_revs[i - 1].*field) * smooth_step(x);
        }
    }
    return car_revs[n - 1].*field;
}

Signal make_car() {
    const int n = samples_for(2.0);
    Signal out(n, 0.0);
    Noise noise(0xca5u);
    Noise wobble(0x77u);

    Resonator exhaust_low, exhaust_mid, exhaust_high;
    exhaust_low.tune(140.0, 120.0);
    exhaust_mid.tune(520.0, 300.0);
    exhaust_high.tune(1500.0, 900.0);
    LowPass tyres;
    tyres.tune(900.0, 0.6);
    LowPass body;
    body.tune(4500.0);
    DcBlocker dc;

    double phase = 1.0;       // fraction of the current firing cycle
    double puff_strength = 1.0;
    int firing_count = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const double firing = interpolate_revs(t, &RevPoint::firing);
        const double loud = interpolate_revs(t, &RevPoint::loudness);

        phase += firing / sample_rate;
        if (phase >= 1.0) {
            phase -= 1.0;
            ++firing_count;
            // Cylinders never fire quite alike; every other one is a little weaker.
            puff_strength = (firing_count % 2 ? 1.0 : 0.8) * (0.85 + 0.3 * (wobble.next() * 0.5 + 0.5));
        }
        // Each puff is a short raised-cosine pressure pulse (about 1 ms) with combustion noise.
        const double width = 0.001 * firing;
        const double puff = phase < width ? 0.5 - 0.5 * std::cos(2.0 * pi * phase / width) : 0.0;
        const double excitation = puff * puff_strength * (1.0 + 0.6 * noise.next());

        double engine = 1.0 * exhaust_low.step(excitation) + 1.4 * exhaust_mid.step(excitation) +
                        0.7 * exhaust_high.step(excitation);
        engine = std::tanh(4.0 * engine);

        const double speed = std::clamp((t - 0.1) / 1.8, 0.0, 1.0);
        const double road = tyres.step(noise.next()) * (0.06 + 0.25 * speed);

        out[i] = dc.step(body.step(loud * engine + road));
    }
    finish(out, 0.03, 0.12);
    return out;
}

// ===========================================================================================
// "hit.wav": a soft crash
// ===========================================================================================
//
// A low thump (a sine falling in pitch) under a burst of noise whose brightness falls away
// quickly, then a few small rattles of bits settling; all low-passed so it never sounds harsh.

struct Rattle {
    double time;    // seconds
    double centre;  // Hz
    double loudness;
};

const Rattle hit_rattles[] = {
    {0.110, 1400.0, 0.30}, {0.165, 1900.0, 0.22}, {0.205, 1100.0, 0.20},
    {0.260, 1650.0, 0.14}, {0.330, 1250.0, 0.09},
};

Signal make_hit() {
    const int n = samples_for(0.5);
    Signal out(n, 0.0);
    Noise noise(0xb0ffu);

    // Thump.
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const double f = 45.0 + 75.0 * std::exp(-t / 0.05);
        phase += 2.0 * pi * f / sample_rate;
        out[i] += 1.0 * std::sin(phase) * smooth_step(t / 0.004) * std::exp(-t / 0.10);
    }
    // Noise burst, its brightness closing from 2.8 kHz to 350 Hz.
    LowPass burst;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        burst.tune(350.0 + 2450.0 * std::exp(-t / 0.05), 0.8);
        out[i] += 0.9 * burst.step(noise.next()) * smooth_step(t / 0.003) * std::exp(-t / 0.07);
    }
    // Rattles: short band-passed noise grains.
    for (const Rattle& r : hit_rattles) {
        BandPass band;
        band.tune(r.centre, 3.0);
        const int first = samples_for(r.time);
        const int length = samples_for(0.03);
        for (int i = 0; i < length && first + i < n; ++i) {
            const double x = static_cast<double>(i) / length;
            out[first + i] += r.loudness * band.step(noise.next()) * std::sin(pi * x) * std::exp(-4.0 * x);
        }
    }
    LowPass soften;
    soften.tune(4000.0);
    DcBlocker dc;
    for (double& v : out) v = dc.step(soften.step(v));
    finish(out, 0.001, 0.08);
    return out;
}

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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sounds OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    ok &= write_file(folder / "uhuh.wav", wav_bytes(make_uhuh()));
    ok &= write_file(folder / "car.wav", wav_bytes(make_car()));
    ok &= write_file(folder / "hit.wav", wav_bytes(make_hit()));
    ok &= write_file(folder / "8noterwd.mid", midi_bytes(reward_tune()));
    ok &= write_file(folder / "hall_of.mid", midi_bytes(fanfare()));
    ok &= write_file(folder / "carrun.mid", midi_bytes(car_run()));
    ok &= write_file(folder / "TICK1.MID", midi_bytes(tick("Tick 1", "hiblock")));
    ok &= write_file(folder / "TICK2.MID", midi_bytes(tick("Tick 2", "loblock")));
    ok &= write_file(folder / "TICK3.MID", midi_bytes(tick("Tick 3", "claves")));
    return ok ? 0 : 1;
}
