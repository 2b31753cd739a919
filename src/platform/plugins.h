// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own plug-ins: the code that brings large libraries with it (the MIDI
// keyboard's RtMidi, JACK and ALSA sequencer; the answer history's Qt SQL and the
// Progress window's Qt Charts) lives in shared libraries of its own, opened when
// first needed, so a start that never needs them never loads those libraries.
//
// They are found in the folder CLAVENOTE_PLUGIN_DIR names, else in the program's
// library folder beside its program folder (<prefix>/bin/clavenote finds them in
// <prefix>/lib/clavenote or <prefix>/lib/<machine>/clavenote, whichever the build
// chose), as both the build tree and an installed program lay them out.
#pragma once

#include <QString>

namespace cn::platform {

// The folder the plug-ins are looked for in, with a closing slash.
QString plugin_folder();

// Opens the plug-in file (e.g. "libclavenote_midi.so") from plugin_folder() and
// returns what its entry function gives: an entry function takes the version of
// the interface the program was built with and returns a pointer, null when it
// serves another version. Each call that succeeds holds the plug-in open until
// release_plugin() is called with its answer, or the program ends. Null when the
// plug-in cannot be opened or lacks the entry function, with the reason in *why:
// "the MIDI plug-in <file> could not be loaded: <what the loader said>".
// Safe to call from any thread.
const void* load_plugin(const char* description, const char* file, const char* entry, int version, QString* why);

// Lets go of a plug-in that load_plugin() gave, for a caller that found no use for
// it: the plug-in and the libraries it brought leave the process when no other
// caller holds it. Nothing the caller had from it may be left, and no function of
// it may still be registered anywhere.
void release_plugin(const void* answer);

}  // namespace cn::platform
