// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the program sounds goes through these operations, on the two
// devices of the hidden player window: the MIDI "sequencer" and the "waveaudio".
// File names are relative to the program folder ("hit.wav"), or to the user's
// working folder for the generated files ("midi_tmp\midtmp39.mid").
#pragma once

#include <QString>

namespace cn::platform {
class MediaDevice;
}

namespace cn {

// Makes the hidden player window with its two devices (and starts the sound
// engine in the background).
void load_player_window();
platform::MediaDevice& midi_device();  // MMControl1
platform::MediaDevice& wave_device();  // wave_control

// The full path of a file named as the program names it (a full path stays as it is).
QString sound_file_path(const QString& name);
// The full path of a classical piece (base name from the song table): a Standard
// MIDI File of that name in the "songs" folder of the user folder plays in place
// of the program's own file, so a teacher can add or replace a recording.
QString song_file_path(const QString& base_name);

void stop_music();
void play_midi(const QString& name);
void play_midi_and_wait(const QString& name);
void play_wave(const QString& name);
void play_reward_tune();
// The six-note tune of a key (0..67); returns when it has ended.
void play_note_tune(int key);
void play_note_tune_if_enabled(int key);
// Waits for the MIDI device to finish, then closes it (before a file is rewritten).
void release_midi_device();

// Why nothing that is played can be heard ("no audio output could be opened"):
// empty while sound works, and while the sound output has not been started.
// A start still under way is waited for, with the busy pointer.
QString sound_off_reason();

}  // namespace cn
