// SPDX-License-Identifier: GPL-3.0-or-later
// A graded piece as files: a Standard MIDI File to listen to, and MusicXML 3.1 to
// open in a notation program.
#pragma once

#include <string>

#include "core/graded_piece.h"

namespace cn::music {

// MIDI ticks per quarter note of a piece's file (the program's other files use 240 too).
inline constexpr int piece_midi_ticks_per_quarter = 240;
// Quarter notes per minute a piece is played at when none is asked for, and the range.
inline constexpr int default_piece_tempo = 80;
inline constexpr int slowest_piece_tempo = 30;
inline constexpr int fastest_piece_tempo = 240;

// Format 1: a first track with the time and key signatures and the tempo (quarter
// notes per minute, brought into 30..240), the right hand on channel 1 in track 2,
// the left hand on channel 2 in track 3. Tied notes sound once; the dynamics set
// the loudness (mezzo-forte where none is written).
std::string piece_midi_file(const Piece& piece, int tempo_bpm = default_piece_tempo);

// One part of one or two staves (treble for the right hand, bass for the left):
// key, time, clefs, notes and chords, rests (a whole-bar rest as a measure rest),
// dots, triplets, accidentals as written, beams, ties, slurs and dynamics.
// title is written as the work's title (escaped).
std::string piece_musicxml(const Piece& piece, const std::string& title);

}  // namespace cn::music
