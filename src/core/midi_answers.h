// SPDX-License-Identifier: GPL-3.0-or-later
// What a key played on a MIDI keyboard answers in each lesson and game: the
// reading of the incoming MIDI messages, the rules that judge a played key
// against the note, key or chord asked for, and the gathering of a chord's keys.
//
// Played keys are given as piano keys (A0 = 0 .. C8 = 87, as in notes.h).
#pragma once

#include <cstdint>
#include <vector>

namespace cn {

// The lowest and highest MIDI note numbers of an 88-key piano.
inline constexpr int lowest_piano_midi_note = 21;
inline constexpr int highest_piano_midi_note = 108;

// The piano key of a MIDI note number, or -1 outside A0..C8.
int piano_key_of_midi_note(int midi_note);

struct MidiKeyEvent {
    enum Kind { none, key_down, key_up };
    Kind kind = none;
    int key = -1;  // piano key
};

// Reads one complete MIDI message as the sequencer hands it over. A note-on with
// velocity 0 is a key going up. Everything that is not a note on or off (system
// exclusive, clock, active sensing, controllers, a cut-off message) and notes
// outside the piano's range give `none`.
MidiKeyEvent read_midi_message(const std::uint8_t* bytes, std::size_t size);
inline MidiKeyEvent read_midi_message(const std::vector<std::uint8_t>& bytes) {
    return read_midi_message(bytes.data(), bytes.size());
}

// True when the played key sounds the asked key: the same pitch in any octave,
// or only the very key when the octave must match. Used for a note read on the
// staff (sight reading, the drill, the second note of an interval, the notes the
// games ask for): a B-flat is answered by the B-flat key, never by B.
bool played_key_answers(int played_key, int asked_key, bool octave_must_match);

// The piano key of a game note number (diatonic steps, 24 = middle C).
int game_note_key(int number);

// Where the note game's rocket stands on its launch line when a played key has
// named the note and fires it: under the place the note will have reached when
// the rocket has climbed to it (clamped to the launch line by the caller).
int rocket_aim_left(int note_x, int note_top, int note_height);

// True when the played key is the tonic of a key signature whose tonic sounds as
// tonic_key (any octave: a key signature names no octave).
bool played_key_is_tonic(int played_key, int tonic_key);

// True when the keys held are the chord asked for: the same pitches in any
// inversion and octave (each pitch at least once, no other pitch). When the
// octave must match, every key held must also be one of chord_keys (the keys
// the chord is drawn with, in all the inversions shown).
bool held_keys_answer_chord(const std::vector<int>& held, const std::vector<int>& chord_keys,
                            bool octave_must_match);

// Gathers the keys of a chord played on the keyboard: keys held down together,
// each pressed within `window_ms` of the others. Once as many different keys as
// the chord has are held, they are handed over as one answer and the gathering
// starts again.
// The number of different pitches of a chord (the keys a played chord needs).
std::size_t chord_pitch_count(const std::vector<int>& chord_keys);

class ChordGatherer {
public:
    explicit ChordGatherer(double window_ms = 500) : window_ms_(window_ms) {}
    // A key went down at time_ms; returns the keys of a complete answer, or an
    // empty list while the chord is still being gathered.
    std::vector<int> key_down(int key, double time_ms, std::size_t chord_size);
    void key_up(int key);
    void clear() { held_.clear(); }
    std::size_t held_count() const { return held_.size(); }

private:
    struct Held {
        int key;
        double time_ms;
    };
    double window_ms_;
    std::vector<Held> held_;
};

// True when a key press that entered the program at entered_ms, handled at
// now_ms, came while the lesson was busy: before busy_until_ms (the end of the
// last answer handled, with its faces, pauses and sounds) or so long ago that
// some other pause held the program. Such a press is dropped, as a click would be.
inline constexpr double midi_busy_limit_ms = 150;
bool midi_event_is_stale(double entered_ms, double now_ms, double busy_until_ms);
// The busy mark after an answer handled from started_ms to ended_ms: an answer
// that held the program (faces, a pause, a sound to its end) moves it to its
// end; a quick one (a key of a chord being gathered) leaves it as it was, so
// the next keys of the same chord still count.
inline constexpr double midi_busy_threshold_ms = 30;
double busy_mark_after(double started_ms, double ended_ms, double busy_until_ms);

}  // namespace cn
