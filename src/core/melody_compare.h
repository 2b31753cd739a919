// SPDX-License-Identifier: GPL-3.0-or-later
// Compares the melody of an arranged piece with a reference recording of the
// same work: the melody is the top voice as a listener hears it (of all tracks, or
// of one voice); the two melodies are aligned allowing a transposition, taken or
// skipped repeats and left-out passages, and every note of the arrangement is
// marked as matching or not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cn {

struct TimedNote {
    double quarter = 0;  // onset in quarter notes from the start of the file
    int pitch = 0;       // MIDI note number
    int track = 0;       // the file's track it comes from, counted from 1
    double end = 0;      // in quarter notes; a note that ends where it starts is never held
};

struct TimeSignatureChange {
    double quarter = 0;
    int numerator = 4;
    int denominator = 4;
};

struct NoteListing {
    std::vector<TimedNote> notes;  // every note outside the drum channel, in time order
    std::vector<TimeSignatureChange> metre;
};

// Reads the notes and time signatures of a Standard MIDI File (format 0 or 1).
// Returns false with a reason for a file that is not a readable MIDI file.
bool read_note_listing(std::string_view bytes, NoteListing& out, std::string* error = nullptr);

// The top voice as a listener hears it, of all tracks (track 0) or of one track
// (abc2midi writes each ABC voice to a track of its own, the first voice to track 2
// after the tempo track). At each onset the highest note sounding is the melody:
// a newly started note, or a note held from before that rises above the new ones;
// an onset under the melody note still held adds nothing. Notes that follow each
// other within 3/100 of a quarter count as one onset, so a chord that abc2midi
// spreads over a few ticks stays one onset; the onset keeps the time of its first note.
std::vector<TimedNote> melody_of(const std::vector<TimedNote>& notes, int track = 0);

// Bar number of a position: bars follow the time signatures; with a pickup
// (in quarters) the first bar is bar 0 and that long, else the first bar is bar 1.
int bar_at(const std::vector<TimeSignatureChange>& metre, double pickup, double quarter);

enum class NoteMatch { same, octave, other, extra };

struct AlignedNote {
    NoteMatch match = NoteMatch::extra;
    int reference_index = -1;  // into the reference melody, -1 for an extra note
};

struct MelodyComparison {
    int transposition = 0;             // semitones added to the arrangement to reach the reference
    std::vector<AlignedNote> notes;    // one per note of the arranged melody
    int matching = 0;                  // notes whose pitch is the reference's
    double matching_share() const { return notes.empty() ? 0 : double(matching) / double(notes.size()); }
};

// Aligns the arranged melody with the reference melody. The arrangement may start
// anywhere in the reference, jump back (a repeat taken) or forward (a passage left
// out), and leave out single reference notes (ornaments, inner notes).
MelodyComparison compare_melodies(const std::vector<TimedNote>& arranged, const std::vector<TimedNote>& reference);

}  // namespace cn
