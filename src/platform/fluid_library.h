// SPDX-License-Identifier: GPL-3.0-or-later
// FluidSynth, opened only while the program makes sound. The library (and the audio
// and file libraries it brings: PulseAudio, JACK, SDL, libsndfile...) is not linked
// into the program; it is opened when the synthesizer is made and closed again when
// no audio output could be opened, so a machine without sound does not carry it.
#pragma once

#include <QString>
#include <fluidsynth.h>
#include <memory>

namespace cn::platform {

// The library's functions the program calls, under their own names.
struct FluidLibrary {
#define CN_FLUID_FUNCTIONS(X)                                                                        \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum) \
    X(fluid_settings_setstr) X(fluid_settings_dupstr) X(fluid_settings_foreach_option)               \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_sfunload)          \
    X(fluid_synth_program_select)                                                                  \
    X(fluid_synth_unset_program) X(fluid_synth_program_change) X(fluid_synth_noteon)                 \
    X(fluid_synth_noteoff) X(fluid_synth_cc) X(fluid_synth_pitch_bend) X(fluid_synth_key_pressure)   \
    X(fluid_synth_channel_pressure) X(fluid_synth_all_sounds_off) X(fluid_synth_set_gain)            \
    X(fluid_synth_process) X(new_fluid_audio_driver2) X(delete_fluid_audio_driver)                   \
    X(fluid_set_log_function) X(fluid_free)
#define CN_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    CN_FLUID_FUNCTIONS(CN_FLUID_POINTER)
#undef CN_FLUID_POINTER
    void* handle = nullptr;
};

// Opens the library (once for all users at a time; it is closed when the last lets
// go) with its log quietened. Null, with the reason in one sentence, when it
// cannot be opened or lacks a function.
std::shared_ptr<const FluidLibrary> open_fluid_library(QString* why = nullptr);

// Keeps the library in the process until it ends. Called before the first
// synthesizer is made: that registers types with GLib (through libinstpatch) that
// would be left pointing at a closed library.
void keep_fluid_library_open();

// True while some part of the program holds the library open (tests).
bool fluid_library_open();

}  // namespace cn::platform
