// SPDX-License-Identifier: GPL-3.0-or-later
// How well the microphone listener hears a piano: every key A0-C8 rendered from two
// SoundFonts at three velocities, with pink noise at 20 and 10 dB signal-to-noise,
// with and without our own answer tone sounding just before; triads in every
// position from C3 to C6. Prints, per register, the right notes accepted, the
// wrong notes (a semitone, a fifth, an octave away) rejected, the median time
// from the note's start to the answer, and the share of one core used.
//
//   listening_accuracy [corpus folder]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/note_listener.h"
#include "core/wave.h"

namespace {

// Every stream holds one item per spacing second, so item i starts at sample i * 48000; in the key
// files item i is MIDI key 21 + i.
constexpr int rate = 48000;
constexpr double spacing = 1.0;

// Reads the whole file and parses it as WAV; a bad file ends the program with the parser's
// message, since no measurement could follow.
std::vector<float> read_mono(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    cn::WaveData wave;
    std::string error;
    if (!cn::parse_wave_file(bytes.str(), wave, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        std::exit(1);
    }
    return wave.left;  // one microphone: one channel (the SoundFonts' channels partly cancel when added)
}

// Pink noise (white noise through a sum of first-order filters, -3 dB an octave).
std::vector<float> pink_noise(std::size_t count, unsigned seed) {
    // Seeded, so the same seed gives the same noise on every run; the filter states start at zero.
    std::mt19937 random(seed);
    std::normal_distribution<double> white(0, 1);
    double b[7] = {};
    std::vector<float> out(count);
    for (auto& v : out) {
        const double w = white(random);
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        v = float((b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362) * 0.11);
        // Updated after the sum, so the sum uses the previous sample's white value here.
        b[6] = w * 0.115926;
    }
    return out;
}

// Mean square over [from, to), with to clamped to the vector's end; an empty range gives 0 instead
// of dividing by zero.
double power(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, x.size());
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? sum / double(to - from) : 0;
}

struct Run {
    std::vector<int> answered;   // the first answer's note for each item (-1 none)
    // All notes of the item's first answer, in the order the listener gave them; empty when none.
    std::vector<std::vector<int>> chords;
    // Milliseconds from the item's start to its first answer, -1 when none.
    std::vector<double> latency_ms;
    int stray = 0;  // answers far from any note's start
    // cpu_seconds is steady-clock time spent listening, audio_seconds the stream's length; their
    // ratio is the printed share of a core.
    double cpu_seconds = 0, audio_seconds = 0;
};

// Feeds the stream to a listener that expects expected[i] during item i.
Run listen(const std::vector<float>& stream, const std::vector<std::vector<int>>& expected, int low, int high,
           bool own_tone) {
    Run run;
    run.answered.assign(expected.size(), -1);
    run.chords.assign(expected.size(), {});
    run.latency_ms.assign(expected.size(), -1);
    cn::ListenerSettings settings;
    settings.sample_rate = rate;
    // A nonzero low fixes the range for the whole run; with 0, as every call in main passes, the
    // range follows each question instead.
    if (low > 0) {
        settings.lowest_note = low;
        settings.highest_note = high;
    }
    cn::NoteListener listener(settings);
    const std::size_t block = 256;
    const auto started = std::chrono::steady_clock::now();
    // 0.25 s (12,000 samples) of silence first; answer positions are shifted back by its length so
    // they count from the stream's start.
    const std::vector<float> lead(rate / 4, 0.0f);  // listening starts before the first note
    listener.feed(lead.data(), lead.size());
    for (std::size_t at = 0; at < stream.size(); at += block) {
        const double t = double(at) / rate;
        // The question moves 0.1 s before the next note: at t = 0.85 s item is 0, at t = 0.9 s it
        // is 1.
        const int item = int(std::floor((t + 0.1) / spacing));  // the question changes 0.2 s after a note ends
        if (item >= 0 && item < int(expected.size())) {
            // The lesson's range: a little over three octaves around the question.
            const std::vector<int>& question = expected[std::size_t(item)];
            listener.expect(question);
            if (low == 0) {
                const int lowest = *std::min_element(question.begin(), question.end());
                const int highest = *std::max_element(question.begin(), question.end());
                // 19 semitones either side of the question, clamped to the piano's keys 21 to 108:
                // a question of 60 listens over 41 to 79, one of 25 over 21 to 44.
                listener.set_range(std::max(21, lowest - 19), std::min(108, highest + 19));
            }
        }
        if (own_tone) {
            // Own sound is flagged from 0.3 s to 0.6 s into each item, exactly where mixed() adds
            // the tone.
            const double into = t - std::floor(t / spacing) * spacing;  // where our tone is in its item
            listener.set_own_sound(into >= 0.3 && into < 0.6);
        }
        // The last block may be shorter than 256 samples.
        const std::size_t n = std::min(block, stream.size() - at);
        for (cn::HeardAnswer a : listener.feed(stream.data() + at, n)) {
            a.onset_sample -= std::int64_t(lead.size());
            a.answer_sample -= std::int64_t(lead.size());
            const double onset = double(a.onset_sample) / rate;
            // Each answer goes to the item whose start is nearest its onset: an onset at 5.08 s is
            // item 5, one at 5.2 s is more than 0.12 s away and counts as stray.
            const int i = int(std::lround(onset / spacing));
            if (i < 0 || i >= int(expected.size()) || std::abs(onset - i * spacing) > 0.12) {
                ++run.stray;
                continue;
            }
            // Only the first answer in an item counts.
            if (run.answered[std::size_t(i)] != -1) continue;
            // A chord answer stores 0, which never equals a key in 21 to 108, so it never counts
            // as a single note heard.
            run.answered[std::size_t(i)] = a.notes.size() == 1 ? a.notes[0] : 0;
            run.chords[std::size_t(i)] = a.notes;
            // An answer at 5.15 s for item 5 gives 150 ms.
            run.latency_ms[std::size_t(i)] = (double(a.answer_sample) / rate - i * spacing) * 1000;
        }
    }
    run.cpu_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.audio_seconds = double(stream.size()) / rate;
    return run;
}

// The notes with noise at snr dB (measured on each note's first 0.7 s) and, when
// own_tone, our answer tone (the note a fourth up) from 0.3 to 0.6 s into each
// item, fading as a released note does.
std::vector<float> mixed(const std::vector<float>& notes, int items, double snr, bool own_tone, unsigned seed) {
    std::vector<float> out = notes;
    const std::vector<float> noise = pink_noise(out.size(), seed);
    // 48,000 samples per item.
    const std::size_t each = std::size_t(spacing * rate);
    if (own_tone) {
        // The tone for item i is item i + 5's recording, five keys higher, added from 0.3 s in for
        // 0.6 s: full for 0.3 s, then decaying with a 0.08 s time constant; the last five items
        // get none.
        for (int i = 0; i + 5 < items; ++i) {
            const std::size_t source = std::size_t(i + 5) * each, target = std::size_t(i) * each + each * 3 / 10;
            for (std::size_t j = 0; j < each * 6 / 10 && target + j < out.size(); ++j) {
                const double s = double(j) / rate;
                const double fade = s < 0.3 ? 1.0 : std::exp(-(s - 0.3) / 0.08);
                out[target + j] += float(notes[source + j] * fade);
            }
        }
    }
    // An snr of 100 or more means clean: no noise is added.
    if (snr < 100) {
        const double noise_power = power(noise, 0, noise.size());
        for (int i = 0; i < items; ++i) {
            const std::size_t from = std::size_t(i) * each;
            const double signal = power(notes, from, from + each * 7 / 10);
            // Noise power in the item is set to the signal's power over its first 0.7 s divided by
            // 10^(snr/10): at 20 dB the noise has a hundredth of the note's power; a silent item
            // gets no noise.
            const double gain = std::sqrt(signal / noise_power / std::pow(10.0, snr / 10));
            for (std::size_t j = from; j < from + each && j < out.size(); ++j) out[j] += float(noise[j] * gain);
        }
    }
    return out;
}

// The register groups reported, and the two spans the targets name.
const char* span_name(int note) { return note < 33 ? "A0-G#1" : "A1-C8"; }

// MIDI numbers with 60 as C4: 35 is B1, 59 is B3, 83 is B5; anything above falls in C6-C8.
const char* register_name(int note) {
    if (note <= 35) return "A0-B1";
    if (note <= 59) return "C2-B3";
    if (note <= 83) return "C4-B5";
    return "C6-C8";
}

// Takes the upper middle element for an even count; -1 when empty, which prints as -1.
double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The corpus folder comes from the first argument, else from the build's default.
    const std::string folder = argc > 1 ? argv[1] : CLAVENOTE_PIANO_CORPUS;
    struct Tally {
        int right = 0, accepted = 0, wrong = 0, rejected = 0;
        std::vector<double> latency;
    };
    const char* registers[] = {"A0-B1", "C2-B3", "C4-B5", "C6-C8"};
    double cpu = 0, audio = 0;
    std::printf("%-7s %-10s %-5s | %9s %9s %9s %9s | %s\n", "SNR", "own tone", "", registers[0], registers[1],
                registers[2], registers[3], "(accepted / rejected %, median ms)");
    // LISTEN_QUICK=<snr>: that noise only, without our tone, right notes only.
    const char* quick_snr = std::getenv("LISTEN_QUICK");
    const bool quick = quick_snr != nullptr;
    // 200 dB stands for no noise and is printed as "clean".
    for (double snr : {200.0, 20.0, 10.0}) {
        if (quick && snr != std::atof(quick_snr)) continue;
        for (bool own_tone : {false, true}) {
            if (quick && own_tone) continue;
            std::map<std::string, Tally> tally;
            int stray = 0;  // answers where no note began
            // Incremented per recording, so each of the six files gets its own noise and every run
            // repeats it.
            unsigned seed = 1;
            for (const char* font : {"FluidR3_GM", "TimGM6mb"}) {
                for (int velocity : {40, 80, 120}) {
                    const std::vector<float> notes =
                        read_mono(folder + "/keys_" + font + "_" + std::to_string(velocity) + ".wav");
                    const std::vector<float> stream = mixed(notes, 88, snr, own_tone, seed++);
                    std::vector<std::vector<int>> right;
                    // The question for item i is the key the file plays there, 21 + i.
                    for (int k = 21; k <= 108; ++k) right.push_back({k});
                    const Run r = listen(stream, right, 0, 0, own_tone);
                    stray += r.stray;
                    cpu += r.cpu_seconds;
                    audio += r.audio_seconds;
                    for (int k = 21; k <= 108; ++k) {
                        const std::size_t i = std::size_t(k - 21);
                        // Each key counts in its register and its span; keys 33 and 60 also count
                        // under "A1" and "C4" for the latency medians, and the empty name for
                        // other keys is skipped.
                        for (const std::string name : {std::string(register_name(k)), std::string(span_name(k)),
                                                       k == 33 ? std::string("A1") : k == 60 ? std::string("C4") : ""}) {
                            if (name.empty()) continue;
                            Tally& t = tally[name];
                            ++t.right;
                            if (r.answered[i] == k) {
                                ++t.accepted;
                                t.latency.push_back(r.latency_ms[i]);
                            }
                        }
                        if (r.answered[i] != k && std::getenv("LISTEN_VERBOSE"))
                            std::fprintf(stderr, "%s %d snr %.0f tone %d: key %d heard %d\n", font, velocity, snr,
                                         own_tone, k, r.answered[i]);
                    }
                    // The same audio with the listener expecting a key a semitone, fifth or octave
                    // away; a rejection is any outcome other than that wrong key being heard. Keys
                    // whose shifted note leaves 21 to 108 are skipped, as key 30 at -12 would be
                    // 18.
                    for (int away : {1, -1, 7, -7, 12, -12}) {
                        if (quick) break;
                        std::vector<std::vector<int>> wrong;
                        for (int k = 21; k <= 108; ++k) wrong.push_back({k + away});
                        const Run w = listen(stream, wrong, 0, 0, own_tone);
                        for (int k = 21; k <= 108; ++k) {
                            if (k + away < 21 || k + away > 108) continue;
                            for (const char* name : {register_name(k), span_name(k)}) {
                                Tally& t = tally[name];
                                ++t.wrong;
                                if (w.answered[std::size_t(k - 21)] != k + away) ++t.rejected;
                            }
                            if (w.answered[std::size_t(k - 21)] == k + away && std::getenv("LISTEN_VERBOSE"))
                                std::fprintf(stderr, "%s %d snr %.0f: key %d taken for %d\n", font, velocity, snr, k,
                                             k + away);
                        }
                    }
                }
            }
            std::printf("%-7s %-10s %-5s |", snr > 100 ? "clean" : (std::to_string(int(snr)) + " dB").c_str(),
                        own_tone ? "yes" : "no", "");
            for (const char* name : registers) {
                const Tally& t = tally[name];
                // max(1, ...) keeps an empty tally from dividing by zero; in quick mode no wrong
                // notes are counted, so rejection prints 0.0.
                std::printf(" %4.1f/%4.1f/%3.0f", 100.0 * t.accepted / std::max(1, t.right),
                            100.0 * t.rejected / std::max(1, t.wrong), median(t.latency));
            }
            std::printf("   A0-G#1 %.1f/%.1f, A1-C8 %.1f/%.1f, median ms at A1 %.0f, at C4 %.0f; %d answers where no note began\n",
                        100.0 * tally["A0-G#1"].accepted / std::max(1, tally["A0-G#1"].right),
                        100.0 * tally["A0-G#1"].rejected / std::max(1, tally["A0-G#1"].wrong),
                        100.0 * tally["A1-C8"].accepted / std::max(1, tally["A1-C8"].right),
                        100.0 * tally["A1-C8"].rejected / std::max(1, tally["A1-C8"].wrong), median(tally["A1"].latency),
                        median(tally["C4"].latency), stray);
            std::fflush(stdout);
        }
    }
    if (quick) return 0;
    // Triads: accepted when right, rejected when one note differs by a semitone.
    for (const char* font : {"FluidR3_GM", "TimGM6mb"}) {
        // 222 items: roots 48 to 84 (37) times major and minor times three positions, at 20 dB,
        // with no tone and seed 99.
        const std::vector<float> stream = mixed(read_mono(folder + "/triads_" + font + ".wav"), 222, 20, false, 99);
        std::vector<std::vector<int>> right, wrong;
        for (int root = 48; root <= 84; ++root)
            for (int third : {4, 3}) {
                const int t = root + third, f = root + 7;
                // Root position, first and second inversion; items are matched by index, so this
                // order of roots, qualities and positions sets which item each chord is.
                for (std::vector<int> c : {std::vector<int>{root, t, f}, {t, f, root + 12}, {f, root + 12, t + 12}}) {
                    right.push_back(c);
                    std::vector<int> w = c;
                    // Moves every note of the third's pitch class a semitone: 48, 52, 55 (major)
                    // becomes 48, 51, 55, and in the inversions the upper third moves too.
                    for (int& n : w)
                        if (n % 12 == t % 12) n += third == 4 ? -1 : 1;  // major <-> minor
                    wrong.push_back(w);
                }
            }
        const Run r = listen(stream, right, 0, 0, false);
        const Run w = listen(stream, wrong, 0, 0, false);
        int accepted = 0, rejected = 0;
        for (std::size_t i = 0; i < right.size(); ++i) {
            std::vector<int> sorted = right[i], wsorted = wrong[i];
            std::sort(sorted.begin(), sorted.end());
            std::sort(wsorted.begin(), wsorted.end());
            // The listener's chord is compared as given with the sorted question, so it must list
            // its notes from low to high to match.
            if (r.chords[i] == sorted) ++accepted;
            // Rejected is anything but exactly the wrong chord, no answer included.
            if (w.chords[i] != wsorted) ++rejected;
        }
        std::printf("triads C3-C6 %-10s (20 dB): %.1f%% right accepted, %.1f%% major/minor swapped rejected\n", font,
                    100.0 * accepted / right.size(), 100.0 * rejected / wrong.size());
    }
    // Triad runs are not added to these totals, so the share covers the single-key runs only.
    std::printf("CPU: %.2f%% of one core while listening\n", 100.0 * cpu / audio);
}
