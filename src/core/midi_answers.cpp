// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi_answers.h"

#include <algorithm>
#include <set>

#include "core/games.h"

namespace cn {

namespace {
// The double modulo keeps the class in 0..11 for negative keys too: key -1 gives -1 % 12 = -1,
// then +12 = 11, then 11 % 12 = 11.
int pitch_class(int key) { return ((key % 12) + 12) % 12; }
}  // namespace

int piano_key_of_midi_note(int midi_note) {
    // MIDI 21 (A0) maps to key 0 and MIDI 60 to key 39, the key game_note_key gives for middle C.
    if (midi_note < lowest_piano_midi_note || midi_note > highest_piano_midi_note) return -1;
    return midi_note - lowest_piano_midi_note;
}

MidiKeyEvent read_midi_message(const std::uint8_t* bytes, std::size_t size) {
    MidiKeyEvent e;
    if (bytes == nullptr || size < 3) return e;
    const std::uint8_t status = bytes[0] & 0xF0;
    if (status != 0x80 && status != 0x90) return e;
    // Data bytes have their top bit clear; anything else is a damaged message.
    if ((bytes[1] & 0x80) || (bytes[2] & 0x80)) return e;
    const int key = piano_key_of_midi_note(bytes[1]);
    if (key < 0) return e;
    e.key = key;
    // A note-on with velocity 0 falls to key_up, as does every 0x8n note-off whatever its
    // velocity.
    e.kind = status == 0x90 && bytes[2] > 0 ? MidiKeyEvent::key_down : MidiKeyEvent::key_up;
    return e;
}

bool played_key_answers(int played_key, int asked_key, bool octave_must_match) {
    if (played_key < 0) return false;
    if (octave_must_match) return played_key == asked_key;
    return pitch_class(played_key) == pitch_class(asked_key);
}

int game_note_key(int number) {
    static constexpr int semitones[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
    const int steps = number - 24;
    // This rounds towards minus infinity so the index below stays in 0..6. For number 23, steps is
    // -1, octave is -((6+1)/7) = -1 and the index is -1 + 7 = 6 (B), giving key 39 - 12 + 11 = 38.
    const int octave = steps >= 0 ? steps / 7 : -((6 - steps) / 7);
    return 39 + 12 * octave + semitones[steps - 7 * octave];
}

int rocket_aim_left(int note_x, int note_top, int note_height) {
    // The rocket climbs a step each tick while the note moves a step towards the clef.
    const int rise = answer_place_y - (note_top + note_height);
    // Ceiling division with at least one tick: with rise 10 and a climb of 4 per tick, (10 + 3) /
    // 4 = 3 ticks.
    const int ticks = rise <= 0 ? 1 : (rise + rocket_climb - 1) / rocket_climb;
    return note_x - ticks * note_step_x + 14;
}

bool played_key_is_tonic(int played_key, int tonic_key) {
    return played_key >= 0 && pitch_class(played_key) == pitch_class(tonic_key);
}

bool held_keys_answer_chord(const std::vector<int>& held, const std::vector<int>& chord_keys,
                            bool octave_must_match) {
    if (held.empty() || chord_keys.empty()) return false;
    if (octave_must_match) {
        // This only rejects held keys outside chord_keys; the pitch-class comparison below still
        // runs, so each pitch of the chord must also be held.
        for (int k : held)
            if (std::find(chord_keys.begin(), chord_keys.end(), k) == chord_keys.end()) return false;
    }
    std::set<int> played, asked;
    for (int k : held) played.insert(pitch_class(k));
    for (int k : chord_keys) asked.insert(pitch_class(k));
    // Sets drop repeats and octave doublings, so held C4 E4 G4 C5 answers the chord C E G.
    return played == asked;
}

std::size_t chord_pitch_count(const std::vector<int>& chord_keys) {
    std::set<int> pitches;
    // {C4, E4, G4, C5} counts 3.
    for (int k : chord_keys) pitches.insert(pitch_class(k));
    return pitches.size();
}

std::vector<int> ChordGatherer::key_down(int key, double time_ms, std::size_t chord_size) {
    // Keys pressed too long before this one belong to an earlier attempt.
    std::erase_if(held_, [&](const Held& h) { return time_ms - h.time_ms > window_ms_ || h.key == key; });
    held_.push_back({key, time_ms});
    // A chord_size of 0 never completes, so every press then returns an empty list.
    if (chord_size == 0 || held_.size() < chord_size) return {};
    std::vector<int> keys;
    for (const Held& h : held_) keys.push_back(h.key);
    std::sort(keys.begin(), keys.end());
    // Clearing here makes the next press start a new gathering, even though these keys may still
    // be held down.
    held_.clear();
    return keys;
}

void ChordGatherer::key_up(int key) {
    std::erase_if(held_, [&](const Held& h) { return h.key == key; });
}

double busy_mark_after(double started_ms, double ended_ms, double busy_until_ms) {
    // With the 30 ms threshold, an answer handled from 100 to 140 ms (40 ms) moves the mark to
    // 140, while one ended at 110 keeps the old mark.
    return ended_ms - started_ms > midi_busy_threshold_ms ? ended_ms : busy_until_ms;
}

bool midi_event_is_stale(double entered_ms, double now_ms, double busy_until_ms) {
    // With a mark of 500, a press entered at 480 is stale; one entered at 600 and handled at 800
    // is stale too, because 200 > 150.
    return entered_ms < busy_until_ms || now_ms - entered_ms > midi_busy_limit_ms;
}

}  // namespace cn
