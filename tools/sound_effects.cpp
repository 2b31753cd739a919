// SPDX-License-Identifier: GPL-3.0-or-later
// make_sounds: the three effects, synthesised sample by sample and written as WAV files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "sound_files.h"

namespace make_sounds {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int sample_rate = 44100;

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

}  // namespace

Bytes uhuh_wav() { return wav_bytes(make_uhuh()); }
Bytes car_wav() { return wav_bytes(make_car()); }
Bytes hit_wav() { return wav_bytes(make_hit()); }

}  // namespace make_sounds
