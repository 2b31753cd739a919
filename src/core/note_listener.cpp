// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/note_listener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cn {
namespace {

constexpr double pi = std::numbers::pi;

// How high a period's peak must stand (of 1) to count as a pitch.
constexpr double clarity_needed = 0.75;
// A peak at a shorter period is taken when it reaches this share of the highest
// (the key-maximum rule of the McLeod pitch method).
constexpr double key_maximum_share = 0.9;
// How long after an attack its pitch is looked for before it is let go.
constexpr double give_up_seconds = 0.3;

struct Periods {
    int lowest = 2, highest = 2;  // the lags of the range's highest and lowest notes
};

Periods periods_for(int sample_rate, int lowest_note, int highest_note, double tuning_cents) {
    Periods p;
    p.lowest = std::max(2, int(std::floor(sample_rate / note_frequency(highest_note, tuning_cents) * 0.96)));
    p.highest = int(std::ceil(sample_rate / note_frequency(lowest_note, tuning_cents) * 1.04)) + 1;
    return p;
}

// The normalised square difference at each lag of [lags.lowest, lags.highest]
// that the samples allow (the integration window at least one period and 4 ms
// long, at most two periods, at the end of the samples); `evaluated` is the last
// lag computed.
struct Nsdf {
    std::vector<double> value;  // index = lag - first
    int first = 0, evaluated = -1;
};

Nsdf square_difference(const float* x, std::size_t count, int sample_rate, Periods lags) {
    Nsdf out;
    out.first = std::max(1, lags.lowest - 1);
    const int shortest_window = std::max(16, sample_rate / 250);
    std::vector<double> squares(count + 1, 0.0);
    for (std::size_t i = 0; i < count; ++i) squares[i + 1] = squares[i] + double(x[i]) * x[i];
    for (int tau = out.first; tau <= lags.highest + 1; ++tau) {
        const long available = long(count) - tau;
        const long window = std::min<long>(available, std::max(2 * tau, shortest_window));
        if (window < std::max(tau, shortest_window)) break;
        // The latest samples: every lag is judged on the sound as it is now, past
        // the attack's noise.
        const long base = long(count) - window - tau;
        double r = 0;
        for (long j = base; j < base + window; ++j) r += double(x[j]) * x[j + tau];
        const double m = (squares[base + window] - squares[base]) + (squares[base + window + tau] - squares[base + tau]);
        out.value.push_back(m > 1e-12 ? 2 * r / m : 0.0);
        out.evaluated = tau;
    }
    return out;
}

struct Pick {
    double lag = 0, clarity = 0;
};

// The first key maximum reaching the share of the highest.
Pick pick_period(const Nsdf& n) {
    std::vector<Pick> keys;
    Pick best_in_region;
    bool in_region = false;
    for (std::size_t i = 1; i + 1 < n.value.size(); ++i) {
        const double v = n.value[i];
        if (v > 0 && !in_region) {
            in_region = true;
            best_in_region = {};
        }
        if (v <= 0 && in_region) {
            in_region = false;
            if (best_in_region.clarity > 0) keys.push_back(best_in_region);
        }
        if (in_region && v > n.value[i - 1] && v >= n.value[i + 1] && v > best_in_region.clarity) {
            const double a = n.value[i - 1], b = v, c = n.value[i + 1];
            const double denominator = a - 2 * b + c;
            double shift = denominator < 0 ? 0.5 * (a - c) / denominator : 0;
            shift = std::clamp(shift, -0.5, 0.5);
            best_in_region.lag = n.first + double(i) + shift;
            best_in_region.clarity = b - 0.25 * (a - c) * shift;
        }
    }
    if (in_region && best_in_region.clarity > 0) keys.push_back(best_in_region);
    double highest = 0;
    for (const Pick& k : keys) highest = std::max(highest, k.clarity);
    for (const Pick& k : keys)
        if (k.clarity >= key_maximum_share * highest) return k;
    return {};
}

// The magnitude of the Hann-windowed sound at a frequency.
double magnitude_at(const float* x, std::size_t count, int sample_rate, double frequency) {
    const double step = 2 * pi * frequency / sample_rate;
    double re = 0, im = 0;
    const double window_step = 2 * pi / double(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(window_step * double(i));
        re += w * x[i] * std::cos(step * double(i));
        im -= w * x[i] * std::sin(step * double(i));
    }
    return std::sqrt(re * re + im * im) / double(count);
}

// A fourth-order Butterworth low-pass (two biquads) in place: the analysis keeps
// the lower partials of the notes in range, where a piano's partials are nearly
// harmonic (the stretched upper partials blur the period).
void low_pass(std::vector<float>& x, int sample_rate, double cutoff) {
    if (cutoff >= 0.4 * sample_rate) return;
    for (double q : {0.5411961, 1.3065630}) {
        const double w = 2 * pi * cutoff / sample_rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        const double a0 = 1 + alpha;
        const double b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = float(y);
        }
    }
}

double analysis_cutoff(int lowest_note, int highest_note, double tuning_cents) {
    return std::max({1500.0, 10 * note_frequency(lowest_note, tuning_cents), 3 * note_frequency(highest_note, tuning_cents)});
}

}  // namespace

double note_frequency(int note, double tuning_cents) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0 + tuning_cents / 1200.0);
}

namespace {

PitchEstimate estimate_from(const float* x, std::size_t count, int sample_rate, int lowest_note,
                            int highest_note, double tuning_cents, int* evaluated, double* pick_lag) {
    PitchEstimate e;
    const Periods lags = periods_for(sample_rate, lowest_note, highest_note, tuning_cents);
    const Nsdf n = square_difference(x, count, sample_rate, lags);
    if (evaluated) *evaluated = n.evaluated;
    const Pick pick = pick_period(n);
    if (pick.lag <= 0) return e;
    if (pick_lag) *pick_lag = pick.lag;
    e.frequency = sample_rate / pick.lag;
    e.clarity = pick.clarity;
    const double position = 69 + 12 * std::log2(e.frequency / 440.0) - tuning_cents / 100.0;
    const int note = int(std::lround(position));
    e.cents = (position - note) * 100.0;
    if (note >= lowest_note && note <= highest_note && std::abs(e.cents) <= 45) e.note = note;
    return e;
}

}  // namespace

PitchEstimate estimate_pitch(const float* samples, std::size_t count, int sample_rate, int lowest_note,
                             int highest_note, double tuning_cents) {
    // The sound's middle, DC taken out.
    double mean = 0;
    for (std::size_t i = 0; i < count; ++i) mean += samples[i];
    mean = count ? mean / double(count) : 0;
    std::vector<float> x(samples, samples + count);
    for (float& v : x) v = float(v - mean);
    low_pass(x, sample_rate, analysis_cutoff(lowest_note, highest_note, tuning_cents));
    PitchEstimate e = estimate_from(x.data(), x.size(), sample_rate, lowest_note, highest_note, tuning_cents,
                                    nullptr, nullptr);
    if (e.clarity < clarity_needed) e.note = -1;
    return e;
}

int partials_present(const float* samples, std::size_t count, int sample_rate, double frequency,
                     int partials, double floor_ratio, const std::vector<double>& others) {
    if (count < 64) return 0;
    std::vector<double> found;
    double strongest = 0;
    // A partial is a peak: stronger than the sound half a harmonic step to either
    // side. Piano strings stretch their upper partials sharp, so each is looked
    // for a little above its place.
    for (int k = 1; k <= partials; ++k) {
        const double nominal = k * frequency;
        if (nominal > sample_rate * 0.45) break;
        bool shared = false;
        for (double other : others)
            for (int j = 1; j <= 2 * partials; ++j)
                if (std::abs(j * other / nominal - 1) < 0.02) shared = true;
        if (shared) continue;
        double peak = 0;
        const double stretch = std::min(0.03, 0.0004 * k * k);
        for (int s = 0; s <= 4; ++s) {
            const double f = nominal * (1 - 0.004 + (stretch + 0.008) * s / 4.0);
            peak = std::max(peak, magnitude_at(samples, count, sample_rate, f));
        }
        // The quieter side: in a chord the other side may hold another note's partial.
        const double side = std::min(magnitude_at(samples, count, sample_rate, nominal - 0.5 * frequency),
                                     magnitude_at(samples, count, sample_rate, nominal + 0.5 * frequency));
        strongest = std::max(strongest, peak);
        found.push_back(peak > 2.5 * side ? peak : 0.0);
    }
    int present = 0;
    for (double f : found)
        if (f > 0 && f >= floor_ratio * strongest) ++present;
    return present;
}

NoteListener::NoteListener(ListenerSettings settings) : settings_(settings) {
    std::size_t size = 1;
    while (size < std::size_t(settings_.sample_rate)) size <<= 1;  // about a second
    ring_.assign(size, 0.0f);
    ring_mask_ = size - 1;
    hop_ = std::max(32, settings_.sample_rate / 375);
    attack_history_.assign(16, 0.0);
    energy_history_.assign(16, 0.0);
}

void NoteListener::set_range(int lowest_note, int highest_note) {
    settings_.lowest_note = std::min(lowest_note, highest_note);
    settings_.highest_note = std::max(lowest_note, highest_note);
}

void NoteListener::set_own_sound(bool sounding) {
    if (own_sound_ && !sounding)
        gate_until_ = position_ + std::int64_t(settings_.own_sound_release_seconds * settings_.sample_rate);
    own_sound_ = sounding;
    if (sounding) pending_ = false;
}

double NoteListener::level_dbfs() const { return 10 * std::log10(last_level_ + 1e-12); }

std::vector<HeardAnswer> NoteListener::feed(const float* samples, std::size_t count) {
    std::vector<HeardAnswer> answers;
    for (std::size_t i = 0; i < count; ++i) {
        // DC blocker (a pole near 1: a few hertz), so a constant offset or a
        // stuck full-scale input is no sound at all.
        const double in = samples[i];
        dc_out_ = in - dc_in_ + 0.9995 * dc_out_;
        dc_in_ = in;
        const float y = float(dc_out_);
        ring_[std::size_t(position_) & ring_mask_] = y;
        const double d = double(y) - last_filtered_;
        last_filtered_ = y;
        frame_attack_energy_ += d * d;
        frame_energy_ += double(y) * y;
        ++position_;
        if (++in_frame_ == hop_) {
            analyse_frame();
            in_frame_ = 0;
            frame_attack_energy_ = frame_energy_ = 0;
            if (pending_) {
                HeardAnswer answer;
                if (judge(position_, answer)) answers.push_back(std::move(answer));
            }
        }
    }
    return answers;
}

void NoteListener::analyse_frame() {
    const double attack = frame_attack_energy_ / hop_;
    const double energy = frame_energy_ / hop_;
    last_level_ = energy;
    const std::size_t size = attack_history_.size();
    // The reference: the strongest of the frames 8 to 30 ms back, so a note that
    // rings or decays never makes a new attack.
    double reference = 0, energy_reference = 0;
    for (std::size_t back = 3; back <= 11 && back < size; ++back) {
        reference = std::max(reference, attack_history_[(history_at_ + size - back) % size]);
        energy_reference = std::max(energy_reference, energy_history_[(history_at_ + size - back) % size]);
    }
    attack_history_[history_at_] = attack;
    energy_history_[history_at_] = energy;
    history_at_ = (history_at_ + 1) % size;

    // No attack in the first 50 ms: the sound already there when listening
    // starts (a hum, a note still ringing) is no new note.
    const bool gated = own_sound_ || position_ < gate_until_ || position_ < settings_.sample_rate / 20;
    if (gated) return;
    const double rise = std::pow(10.0, settings_.sensitivity_db / 10.0);
    const double floor = std::pow(10.0, (settings_.noise_floor_dbfs + 12) / 10.0);
    const std::int64_t frame_start = position_ - hop_;
    const bool refractory = frame_start - last_onset_ < settings_.sample_rate / 20;
    // An attack: the difference energy jumps; it counts once the sound has also
    // risen clear of the room's noise within 30 ms (a soft note's level lags the
    // knock of its hammer).
    // The knock shows in the difference (high notes, a loud touch); a soft low
    // note shows only as a rise of the level itself.
    if (attack > rise * reference || energy > rise * energy_reference) last_rise_ = frame_start;
    const bool rising = frame_start - last_rise_ <= settings_.sample_rate * 3 / 100;
    if (!refractory && rising && energy > floor && energy > 1e-9) {
        pending_ = true;
        onset_ = last_rise_;
        last_onset_ = frame_start;
        previous_pick_ = -1;
    }
}

bool NoteListener::judge(std::int64_t now, HeardAnswer& answer) {
    const std::int64_t start = onset_ + settings_.sample_rate / 200;  // past the hammer's knock
    if (now - onset_ > std::int64_t(give_up_seconds * settings_.sample_rate)) {
        pending_ = false;
        return false;
    }
    if (now - start < 64) return false;
    std::vector<float> x(std::size_t(now - start));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = at(start + std::int64_t(i));

    const int sample_rate = settings_.sample_rate;
    std::vector<float> full = x;
    low_pass(x, sample_rate, analysis_cutoff(settings_.lowest_note, settings_.highest_note, settings_.tuning_cents));
    const Periods lags = periods_for(sample_rate, settings_.lowest_note, settings_.highest_note, settings_.tuning_cents);
    const bool chord = expected_.size() > 1;
    if (chord) {
        // Each note of the chord present: its own partials (those no other note of
        // the chord has) stand out, after an attack long enough to tell them apart.
        int lowest = *std::min_element(expected_.begin(), expected_.end());
        const double needed = std::max(0.08 * sample_rate, 8.0 * sample_rate / note_frequency(lowest, settings_.tuning_cents));
        if (double(x.size()) < needed) return false;
        // Judged on the latest stretch of that length.
        const std::size_t length = std::size_t(needed);
        const float* latest = full.data() + (full.size() - length);
        bool all = true;
        for (int note : expected_) {
            std::vector<double> others;
            for (int other : expected_)
                if (other != note) others.push_back(note_frequency(other, settings_.tuning_cents));
            const double f = note_frequency(note, settings_.tuning_cents);
            // Three partials of its own, and five of its eight, standing out.
            if (partials_present(latest, length, sample_rate, f, 8, 0.05, others) < 3 ||
                partials_present(latest, length, sample_rate, f, 8, 0.05) < 5)
                all = false;
        }
        if (all) {
            answer.notes = expected_;
            std::sort(answer.notes.begin(), answer.notes.end());
            answer.onset_sample = onset_;
            answer.answer_sample = now;
            pending_ = false;
            return true;
        }
        // Not the chord (yet): the pitch heard answers only as the attack is let go.
        if (now - onset_ + hop_ <= std::int64_t(give_up_seconds * sample_rate)) return false;
    }
    int evaluated = -1;
    double lag = 0;
    PitchEstimate e = estimate_from(x.data(), x.size(), sample_rate, settings_.lowest_note, settings_.highest_note,
                                    settings_.tuning_cents, &evaluated, &lag);
    if (e.note < 0 || e.clarity < clarity_needed) {
        previous_pick_ = -1;
        return false;
    }
    // A period twice as long (the octave below) must have been looked at too.
    if (evaluated < std::min(double(lags.highest), 2.06 * lag)) return false;
    const bool stable = e.note == previous_pick_;
    previous_pick_ = e.note;
    if (!stable) return false;
    int heard = e.note;
    if (expected_.size() == 1 && heard != expected_[0]) {
        // A low note whose fundamental is weak can show a shorter period (its upper
        // partials) more clearly than its own. When the sound is as periodic at the
        // expected note's period and the expected note's own partials, those the
        // note heard lacks, stand in it, the expected note was played.
        const int expected = expected_[0];
        // Its partials are told apart once four of its periods are in hand.
        if (heard > expected && double(x.size()) < 4.2 * sample_rate / note_frequency(expected, settings_.tuning_cents))
            return false;
        const PitchEstimate own =
            estimate_from(x.data(), x.size(), sample_rate, expected, expected, settings_.tuning_cents, nullptr, nullptr);
        if (own.note == expected && own.clarity >= std::max(clarity_needed, 0.95 * e.clarity) &&
            partials_present(full.data(), full.size(), sample_rate, note_frequency(expected, settings_.tuning_cents), 8,
                             0.05, {note_frequency(heard, settings_.tuning_cents)}) >= 3) {
            heard = expected;
            e.cents = own.cents;
        }
    }
    answer.notes = {heard};
    answer.onset_sample = onset_;
    answer.answer_sample = now;
    answer.cents = e.cents;
    pending_ = false;
    return true;
}

}  // namespace cn
