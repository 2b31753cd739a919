// SPDX-License-Identifier: GPL-3.0-or-later
// The small Standard MIDI Files the program writes for its notes, note tunes,
// intervals, chords, scales and broken chords, byte for byte, and the in-place
// patches that turn the interval and chord templates into the sound wanted.
//
// Every file is format 1 with two tracks and 240 ticks per quarter note; track 1
// holds a time signature and a tempo, track 2 the notes on channel 1 under one
// Note On status with running status, notes ending by velocity 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cn {

enum class MidiFileKind : int {
    IntervalPair = 0,
    NoteTunes = 1,
    ScaleRun = 2,
    ChordTemplate = 3,
    ArpeggioRun = 4,
    SingleNotes = 5,
    ArpeggioStep = 6,
};

// A tick count as a MIDI variable-length quantity: seven bits a byte, most
// significant first, every byte but the last with its top bit set (118 -> 76,
// 236 -> 81 6C, 1000 -> 87 68).
std::string midi_variable_length(std::uint32_t ticks);

// The head of a kind: 63 bytes, or the whole 90-byte file for ChordTemplate.
std::string build_midi_head(MidiFileKind kind);

// Whole files. key is a key number (A0 = 0), 0..67.
std::string single_note_file(int key);      // nottmp<key>.mid, 78 bytes
std::string note_tune_file(int key);        // midtmp<key>.mid, 111 bytes
std::string interval_file();                // interval.mid, 84 bytes
std::string chord_template_file();          // crd_tmpl.mid, 90 bytes
// Scale files from the key lists (15 ascending, 14 descending key numbers);
// base is 21, or 9 an octave lower for the left hand on the scales display.
std::string scale_run_file(const std::array<int, 15>& ascending, const std::array<int, 14>& descending,
                           int base);                                   // scl_file.mid, 248 bytes
std::string arpeggio_run_file(const std::array<int, 15>& ascending,
                              const std::array<int, 14>& descending, int base);  // b_chrd.mid, 217 bytes
std::string arpeggio_step_file(const std::array<int, 15>& ascending,
                               const std::array<int, 14>& descending, int base,
                               int triad);  // b_chrd<triad>.mid for triad 1..8, 91 bytes

// File names inside the working folder.
std::string single_note_file_name(int key);  // "nottmp39.mid"
std::string note_tune_file_name(int key);    // "midtmp39.mid"
inline constexpr const char* interval_file_name = "interval.mid";
inline constexpr const char* chord_template_file_name = "crd_tmpl.mid";
inline constexpr const char* scale_run_file_name = "scl_file.mid";
inline constexpr const char* arpeggio_run_file_name = "b_chrd.mid";
std::string arpeggio_step_file_name(int triad);  // "b_chrd1.mid" .. "b_chrd8.mid"

// Writers into a folder (path ending in a separator). They return false, with the
// reason in *error, when a file cannot be written. A link planted at a file's name
// is never followed: the write fails instead. The files of the single notes, note
// tunes and chord template are written only when what is on disk differs.
bool write_single_note_files(const std::string& folder, std::string* error = nullptr);
bool write_note_tune_files(const std::string& folder, std::string* error = nullptr);
bool write_interval_file(const std::string& folder, std::string* error = nullptr);
bool write_chord_template(const std::string& folder, std::string* error = nullptr);
// The 137 files made at every start: note tunes, single notes, chord template (a
// second start finds them in place and writes none).
bool generate_start_files(const std::string& folder, std::string* error = nullptr);

// A whole file of any kind written at path; a link planted there is not followed.
bool write_midi_file(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// In-place patches (the caller releases the MIDI device first), links not followed.
// first_note and second_note are MIDI note numbers.
bool patch_interval_notes(const std::string& path, int first_note, int second_note,
                          std::string* error = nullptr);
// Key numbers of the chord's notes; top is the index of the last note (2 or 3).
bool patch_chord_notes(const std::string& path, int key1, int key2, int key3, int key4, int top,
                       std::string* error = nullptr);

}  // namespace cn
