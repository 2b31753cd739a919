// SPDX-License-Identifier: GPL-3.0-or-later
// Notes heard through a microphone: a new attack found in the sound (a held or
// ringing note never answers twice), the pitch after it within the lesson's range
// (the normalised square difference of the McLeod pitch method, evaluated only at
// the periods of the notes in range), the expected note checked by its harmonic
// series (so a low note with a weak fundamental is not taken an octave up), the
// piano's tuning offset, and chords (each note of the chord present after one
// attack). Fed with blocks of mono samples, so the tests run it on files.
//
// Notes are MIDI note numbers (A0 = 21 .. C8 = 108).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cn {

struct ListenerSettings {
    int sample_rate = 48000;
    int lowest_note = 21, highest_note = 108;  // the lesson's range
    double tuning_cents = 0;  // the piano's offset from A = 440 Hz, as a whole
    // How far (dB) an attack must rise over the sound before it.
    double sensitivity_db = 9;
    // The quiet level of the room (dBFS, from "Listen for 5 seconds of quiet");
    // an attack must reach 12 dB above it.
    double noise_floor_dbfs = -80;
    // Listening stays shut this long after our own sound stops (its release).
    double own_sound_release_seconds = 0.25;
};

struct HeardAnswer {
    std::vector<int> notes;  // one note, or a chord's notes
    std::int64_t onset_sample = 0;   // where the attack began
    std::int64_t answer_sample = 0;  // where the judgement was made
    double cents = 0;  // the first note's tuning against the settings' offset
};

// The pitch of a stretch of sound: the note nearest to it (-1 when the sound
// has no clear pitch in range), the tuning in cents against A = 440 Hz plus the
// offset, and the clarity (0..1, the height of the chosen period's peak).
struct PitchEstimate {
    int note = -1;
    double cents = 0;
    double clarity = 0;
    double frequency = 0;
};
PitchEstimate estimate_pitch(const float* samples, std::size_t count, int sample_rate, int lowest_note,
                             int highest_note, double tuning_cents = 0);

// The frequency of a note under a tuning offset.
double note_frequency(int note, double tuning_cents = 0);

// How strongly a note's harmonic series (partials 1..partials) stands in the
// sound: the number of partials whose magnitude is a peak at least `floor_ratio`
// of the strongest partial found among them. `skip_shared` leaves out partials
// that the notes in `others` also have.
int partials_present(const float* samples, std::size_t count, int sample_rate, double frequency,
                     int partials, double floor_ratio, const std::vector<double>& others = {});

class NoteListener {
public:
    explicit NoteListener(ListenerSettings settings = {});

    void set_range(int lowest_note, int highest_note);
    void set_tuning(double cents) { settings_.tuning_cents = cents; }
    void set_sensitivity(double db) { settings_.sensitivity_db = db; }
    void set_noise_floor(double dbfs) { settings_.noise_floor_dbfs = dbfs; }
    // The notes the lesson waits for: one note, a chord, or none (any note).
    void expect(std::vector<int> notes) { expected_ = std::move(notes); }
    // Our own synthesiser sounds (true) or has stopped (false): nothing heard
    // while it sounds and for its release answers.
    void set_own_sound(bool sounding);

    // Takes the next block of samples; returns the answers judged in it.
    std::vector<HeardAnswer> feed(const float* samples, std::size_t count);

    std::int64_t samples_seen() const { return position_; }
    // The level of the last few milliseconds (dBFS), for a meter.
    double level_dbfs() const;
    const ListenerSettings& settings() const { return settings_; }

private:
    void analyse_frame();
    bool judge(std::int64_t now, HeardAnswer& answer);
    float at(std::int64_t index) const { return ring_[std::size_t(index) & ring_mask_]; }

    ListenerSettings settings_;
    std::vector<int> expected_;
    std::vector<float> ring_;
    std::size_t ring_mask_ = 0;
    std::int64_t position_ = 0;
    // DC blocker and the first difference used for attacks.
    double dc_in_ = 0, dc_out_ = 0;
    float last_filtered_ = 0;
    // Attack detection on frames of `hop_` samples.
    int hop_ = 128;
    int in_frame_ = 0;
    double frame_attack_energy_ = 0, frame_energy_ = 0;
    std::vector<double> attack_history_;  // recent frames' difference energy
    std::vector<double> energy_history_;
    std::size_t history_at_ = 0;
    double last_level_ = 0;
    // The attack being judged.
    bool pending_ = false;
    std::int64_t onset_ = 0;
    std::int64_t last_onset_ = -1000000;
    std::int64_t last_rise_ = -1000000;
    int previous_pick_ = -1;
    double peak_energy_since_onset_ = 0;
    // Gating while our own sound plays.
    bool own_sound_ = false;
    std::int64_t gate_until_ = -1;
};

}  // namespace cn
