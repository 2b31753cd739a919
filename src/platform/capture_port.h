// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone as the capture plug-in (libclavenote_capture.so) opens it: the
// default source of a running JACK server, else of the desktop's sound server
// (PulseAudio, or PipeWire's Pulse server), else of ALSA; one channel, 48 or
// 44.1 kHz, small periods. The plug-in holds everything that speaks to RtAudio,
// so the program loads those libraries only while the microphone is on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace cn::platform {

class CapturePort {
public:
    // Stops the stream and closes the device.
    virtual ~CapturePort() = default;
    // "JACK", "PulseAudio" or "ALSA".
    virtual std::string system() const = 0;
    virtual std::string device() const = 0;
    virtual int sample_rate() const = 0;
    virtual unsigned period_frames() const = 0;
};

struct CapturePlugin {
    // Each period of mono samples, on the audio thread.
    using Receive = void (*)(const float* samples, std::size_t count, void* data);
    // The device went away or failed; called once, on any thread.
    using Lost = void (*)(const char* why, void* data);
    // Opens the default source. Null when none can be opened, with the reason (a
    // phrase) in *why; the plug-in may then be closed (it leaves nothing behind).
    std::unique_ptr<CapturePort> (*open)(unsigned period_frames, Receive receive, Lost lost, void* data,
                                         std::string* why);
};

inline constexpr char capture_plugin_file[] = "libclavenote_capture.so";
// extern "C" const CapturePlugin* clavenote_capture_plugin(int version)
inline constexpr char capture_plugin_entry[] = "clavenote_capture_plugin";
// Changes with every change of CapturePort or CapturePlugin.
inline constexpr int capture_plugin_version = 1;

}  // namespace cn::platform
