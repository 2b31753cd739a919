#include "platform/user_options.h"

#include "platform/files.h"

namespace cn::platform {

std::unique_ptr<QSettings> user_options() {
    return std::make_unique<QSettings>(user_folder() + QStringLiteral("clavenote.ini"), QSettings::IniFormat);
}

MidiOptions load_midi_options() {
    auto s = user_options();
    MidiOptions o;
    o.disabled_sources = s->value(QStringLiteral("midi/disabled_sources")).toStringList();
    o.sound_keys = s->value(QStringLiteral("midi/sound_keys"), false).toBool();
    o.octave_must_match = s->value(QStringLiteral("midi/octave_must_match"), false).toBool();
    return o;
}

bool save_midi_options(const MidiOptions& o) {
    auto s = user_options();
    s->setValue(QStringLiteral("midi/disabled_sources"), o.disabled_sources);
    s->setValue(QStringLiteral("midi/sound_keys"), o.sound_keys);
    s->setValue(QStringLiteral("midi/octave_must_match"), o.octave_must_match);
    s->sync();
    return s->status() == QSettings::NoError;
}

}  // namespace cn::platform
