// SPDX-License-Identifier: GPL-3.0-or-later
// The user's options of the newer features, kept apart from the lesson settings
// ("cnwin.set"): an INI file "clavenote.ini" in the user folder, one group per feature.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include <optional>

#include "core/colour_scheme.h"
#include "core/notation_style.h"

namespace cn::platform {

// The full path of the options file.
QString user_options_path();
// The options file, opened afresh (so a test's user folder is honoured).
std::unique_ptr<QSettings> user_options();
// An INI file of ours at path. Only a regular file within its size cap is read:
// anything else (a FIFO, a link to a device, a folder, a huge file) reads as
// empty and cannot be written, so nothing ever waits on it; *problem then says
// why in plain language.
std::unique_ptr<QSettings> open_ini_file(const QString& path, QString* problem = nullptr);
// A value by its key ("sound/soundfont"), or `fallback` when it is not set.
QVariant user_option(const QString& key, const QVariant& fallback = {});
// Stores a value at once. False (with a plain-language reason) when the file cannot be written.
bool set_user_option(const QString& key, const QVariant& value, QString* error = nullptr);

// The sound output the user chose under Options > Sound ("sound/...").
struct SoundOptions {
    QString soundfont;      // empty: the system's General MIDI SoundFont
    QString driver;         // FluidSynth's name ("pulseaudio", "alsa", ...); empty: the first that works
    int buffer_frames = 256;  // frames per period (two periods are queued)
    int volume = 50;          // 0 to 100
    friend bool operator==(const SoundOptions&, const SoundOptions&) = default;
};
SoundOptions load_sound_options();
bool save_sound_options(const SoundOptions& options, QString* error = nullptr);

// The MIDI keyboard's choices ("midi/...").
struct MidiOptions {
    QStringList disabled_sources;  // sources left unticked (all others are used)
    bool sound_keys = false;       // "Sound the keys I play"
    bool octave_must_match = false;
};
MidiOptions load_midi_options();
// False when the file could not be written (the choices still hold for this run).
bool save_midi_options(const MidiOptions& o);

// How staves are drawn ("display/notation"): Engraved unless the file says
// Classic (an unknown value reads as Engraved).
NotationStyle load_notation_style();
// False (with a plain-language reason) when the file could not be written.
bool save_notation_style(NotationStyle style, QString* error = nullptr);

// The look of the lesson windows ("display/colours"): nothing when it was never
// chosen, the colour sets for an unknown value.
std::optional<ColourScheme> load_colour_scheme();
bool save_colour_scheme(ColourScheme scheme, QString* error = nullptr);

}  // namespace cn::platform
