// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard's port as the MIDI plug-in (libclavenote_midi.so) opens it:
// one input port named "Clavenote" on the JACK server when one runs, else on the
// ALSA sequencer, and the connections of the sources there to it. The plug-in
// holds everything that speaks to RtMidi, JACK and the ALSA sequencer, so the
// program loads those libraries only when the keyboard starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cn::platform {

class MidiPort {
public:
    virtual ~MidiPort() = default;
    // "JACK" or "ALSA".
    virtual std::string system() const = 0;
    // The sources there are now, by name ("client:port"); set_connected() takes
    // an index into the last list.
    virtual std::vector<std::string> list_sources() = 0;
    // Connects or disconnects a source of the last list; true when it is connected after.
    virtual bool set_connected(std::size_t source, bool on) = 0;
};

// What the plug-in's entry function gives.
struct MidiPlugin {
    // Takes each raw message as the port receives it, on the sequencer's thread.
    using Receive = void (*)(const std::uint8_t* bytes, std::size_t size, void* data);
    // Opens the port; the sequencer holds at most queue_size messages for it.
    // Null when no MIDI system can be opened, with the reason (a phrase) in *why;
    // the plug-in may then be closed (it leaves nothing behind).
    std::unique_ptr<MidiPort> (*open)(const char* port_name, unsigned queue_size, Receive receive, void* data,
                                      std::string* why);
};

inline constexpr char midi_plugin_file[] = "libclavenote_midi.so";
// extern "C" const MidiPlugin* clavenote_midi_plugin(int version)
inline constexpr char midi_plugin_entry[] = "clavenote_midi_plugin";
// Changes with every change of MidiPort or MidiPlugin.
inline constexpr int midi_plugin_version = 1;

}  // namespace cn::platform
