// Choices kept in "clavenote.ini" in the user folder (an INI file, one group per
// feature), beside the settings file of fixed layout, which they never touch.
#pragma once

#include <QSettings>
#include <QStringList>
#include <memory>

namespace cn::platform {

// The options file, opened afresh (so a test's user folder is honoured).
std::unique_ptr<QSettings> user_options();

// The MIDI keyboard's choices ("midi/...").
struct MidiOptions {
    QStringList disabled_sources;  // sources left unticked (all others are used)
    bool sound_keys = false;       // "Sound the keys I play"
    bool octave_must_match = false;
};
MidiOptions load_midi_options();
// False when the file could not be written (the choices still hold for this run).
bool save_midi_options(const MidiOptions& o);

}  // namespace cn::platform
