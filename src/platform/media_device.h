// SPDX-License-Identifier: GPL-3.0-or-later
// A multimedia device addressed by file name: "sequencer" plays MIDI files,
// "waveaudio" plays WAV files. It is driven like the classic device controls:
// set FileName, then send commands; Wait makes the next command return only when
// it has completed. Both devices share the one audio output but cut off only
// their own kind of sound.
#pragma once

#include <QString>
#include <memory>

#include "core/midi_sequence.h"
#include "core/wave.h"

namespace cn::platform {

class MediaDevice {
public:
    enum class Type { sequencer, waveaudio };
    explicit MediaDevice(Type type) : type_(type) {}

    Type type() const { return type_; }

    QString FileName;
    // Applies to the next command only.
    bool Wait = false;
    // "Open", "play", "Close", "Prev" (back to the start), "Stop" and "Pause"
    // (both hold the place; "play" goes on from there). Unknown commands do nothing.
    void Command(const QString& command);

    bool is_open() const { return open_; }
    bool is_playing() const;
    // 0 after a command that worked; a non-zero code when the file could not be
    // opened or played.
    int Error() const { return error_; }
    // Why the last "Open" refused a file that is there (damaged, too long, a sample
    // rate out of range, not a regular file); empty when it opened or is missing.
    const QString& refused_reason() const { return refused_reason_; }
    // Seconds until the open file's last event has sounded, from the start.
    double Length() const;

private:
    void open();
    void play();
    void close();

    Type type_;
    bool open_ = false;
    int error_ = 0;
    QString refused_reason_;
    double position_ = 0;          // where "play" starts, in seconds
    double started_at_ = -1;       // clock time of the last "play" (for the place on "Stop")
    std::shared_ptr<const MidiSequence> midi_;
    std::shared_ptr<const WaveData> wave_;
};

// Error codes.
inline constexpr int media_error_none = 0;
inline constexpr int media_error_cannot_open = 263;
inline constexpr int media_error_not_open = 262;

}  // namespace cn::platform
