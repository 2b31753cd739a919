// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_options.h"

#include <algorithm>

#include "platform/files.h"

namespace cn::platform {

QString user_options_path() { return user_folder() + QStringLiteral("clavenote.ini"); }

// A missing file counts as good, so the first save can make it; on success *problem is emptied, so
// a caller's earlier text never stays behind.
std::unique_ptr<QSettings> open_ini_file(const QString& path, QString* problem) {
    ReadProblem p;
    // p.missing is read only when is_regular_file fails, to tell an absent file from one refused
    // for its kind or for exceeding options_file_limit.
    if (is_regular_file(path, options_file_limit, &p) || p.missing) {
        if (problem) problem->clear();
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    if (problem) *problem = p.reason;
    // A name below a file that is not a folder: it can be neither read nor made, at once.
    return std::make_unique<QSettings>(QStringLiteral("/dev/null/refused.ini"), QSettings::IniFormat);
}

// Each call opens its own QSettings, so every setter below writes and checks its own copy of the
// file.
std::unique_ptr<QSettings> user_options() { return open_ini_file(user_options_path()); }

namespace {
// "." or ": it is not a regular file." for the messages about saving.
QString reason_suffix() {
    // Opening the file again only asks why it was refused; an empty problem (regular file or
    // missing) gives the bare ".", else e.g. ": <reason>.".
    QString problem;
    open_ini_file(user_options_path(), &problem);
    return problem.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + problem + QLatin1Char('.');
}
}  // namespace

QVariant user_option(const QString& key, const QVariant& fallback) {
    return user_options()->value(key, fallback);
}

bool set_user_option(const QString& key, const QVariant& value, QString* error) {
    auto s = user_options();
    s->setValue(key, value);
    // The status is read after sync, because the write happens at sync and its failure shows only
    // there.
    s->sync();
    if (s->status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The options file %1 could not be written").arg(user_options_path()) + reason_suffix();
        return false;
    }
    return true;
}

SoundOptions load_sound_options() {
    auto s = user_options();
    SoundOptions o;
    o.soundfont = s->value(QStringLiteral("sound/soundfont")).toString();
    o.driver = s->value(QStringLiteral("sound/driver")).toString();
    bool ok = false;
    // ok is false for a missing key or a non-number, which keeps the default of 256; 20000 would
    // become 8192 and 10 become 64.
    const int frames = s->value(QStringLiteral("sound/buffer_frames")).toInt(&ok);
    // A hand-edited file cannot ask for a buffer the output would refuse.
    if (ok) o.buffer_frames = std::clamp(frames, 64, 8192);
    const int volume = s->value(QStringLiteral("sound/volume")).toInt(&ok);
    // ok is reused from the frame read; toInt sets it again, so 150 becomes 100 and -5 becomes 0.
    if (ok) o.volume = std::clamp(volume, 0, 100);
    return o;
}

bool save_sound_options(const SoundOptions& o, QString* error) {
    auto s = user_options();
    s->setValue(QStringLiteral("sound/soundfont"), o.soundfont);
    s->setValue(QStringLiteral("sound/driver"), o.driver);
    s->setValue(QStringLiteral("sound/buffer_frames"), o.buffer_frames);
    s->setValue(QStringLiteral("sound/volume"), o.volume);
    s->sync();
    if (s->status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The sound options could not be saved in %1").arg(user_options_path()) + reason_suffix();
        return false;
    }
    return true;
}

MidiOptions load_midi_options() {
    auto s = user_options();
    MidiOptions o;
    o.disabled_sources = s->value(QStringLiteral("midi/disabled_sources")).toStringList();
    // Both flags default to false when the keys are absent.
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
    // Only a yes or no comes back here; unlike the sound and display setters no reason text is
    // built.
    return s->status() == QSettings::NoError;
}

NotationStyle load_notation_style() {
    const QString stored = user_option(QStringLiteral("display/notation")).toString();
    // The name lookup yields an optional; an empty or unknown stored name falls back to Engraved.
    return notation_style_from_name(stored.toStdString()).value_or(NotationStyle::Engraved);
}

bool save_notation_style(NotationStyle style, QString* error) {
    return set_user_option(QStringLiteral("display/notation"), QString::fromStdString(notation_style_name(style)),
                           error);
}

std::optional<ColourScheme> load_colour_scheme() {
    const QString stored = user_option(QStringLiteral("display/colours")).toString();
    // The empty test must come before the name lookup, or a key never set would read as ColourSets
    // instead of no choice.
    if (stored.isEmpty()) return std::nullopt;
    return colour_scheme_from_name(stored.toStdString()).value_or(ColourScheme::ColourSets);
}

bool save_colour_scheme(ColourScheme scheme, QString* error) {
    // The scheme is stored by its name, the same text colour_scheme_from_name reads back.
    return set_user_option(QStringLiteral("display/colours"), QString::fromStdString(colour_scheme_name(scheme)),
                           error);
}

}  // namespace cn::platform
