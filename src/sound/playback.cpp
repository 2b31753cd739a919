// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/playback.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "core/midi_sequence.h"
#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/media_device.h"
#include "platform/message_box.h"
#include "platform/window_helpers.h"
#include "state/program_state.h"

namespace cn {

using platform::MediaDevice;

namespace {

// The longest wait for the sound output when a lesson needs to know whether it
// will be heard (the SoundFont is read and the output opened in the background).
constexpr double sound_start_wait_seconds = 10;

struct PlayerDevices {
    MediaDevice midi{MediaDevice::Type::sequencer};
    MediaDevice wave{MediaDevice::Type::waveaudio};
};

std::unique_ptr<PlayerDevices>& devices() {
    static std::unique_ptr<PlayerDevices> d;
    return d;
}

PlayerDevices& player() {
    if (!devices()) load_player_window();
    return *devices();
}

// The file as it is on disk, whatever the case of its name ("UHUH.WAV").
QString existing_case(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QDir dir = info.dir();
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return path;
}

}  // namespace

void load_player_window() {
    if (!devices()) devices() = std::make_unique<PlayerDevices>();
    platform::audio_engine().start();
}

MediaDevice& midi_device() { return player().midi; }
MediaDevice& wave_device() { return player().wave; }

QString sound_file_path(const QString& name) {
    if (QDir::isAbsolutePath(name)) return name;
    QString relative = name;
    relative.replace('\\', '/');
    static const QString work_folder = QStringLiteral("midi_tmp/");
    if (relative.startsWith(work_folder, Qt::CaseInsensitive))
        return existing_case(platform::midi_temp_folder() + relative.mid(work_folder.size()));
    return existing_case(platform::program_folder() + relative);
}

namespace {

// Why a piece of the user's songs folder cannot be played ("it is empty"), or
// nothing when it can. The file is read as the player reads it: only a regular
// file within the sound files' cap.
QString refused_song_reason(const QString& path) {
    platform::ReadProblem problem;
    const auto bytes = platform::read_file(path, platform::sound_file_limit, &problem);
    if (!bytes) return problem.reason;
    if (bytes->isEmpty()) return QStringLiteral("it is empty");
    MidiSequence sequence;
    std::string reason;
    if (!parse_midi_file(std::string_view(bytes->constData(), std::size_t(bytes->size())), sequence, &reason)) {
        const QString text = QString::fromStdString(reason);
        // "longer than 15 minutes; ..." reads as "it is longer than 15 minutes; ..."
        return text.startsWith(QLatin1String("longer")) ? QStringLiteral("it is ") + text : text;
    }
    return {};
}

}  // namespace

QString song_file_path(const QString& base_name) {
    const QString file = base_name + QStringLiteral(".mid");
    const QString own = existing_case(platform::user_folder() + QStringLiteral("songs/") + file);
    const QString shipped = sound_file_path(file);
    // Anything at the name (a link to a device, a FIFO, a folder) is looked at; nothing there is not.
    // A folder of that name is no recording: the shipped piece plays, as when nothing is there.
    if ((!QFileInfo(own).isSymLink() && !QFileInfo::exists(own)) || QFileInfo(own).isDir()) return shipped;
    const QString reason = refused_song_reason(own);
    if (reason.isEmpty()) return own;
    // Told once a run for each file; the piece that comes with the program plays in its place.
    static QSet<QString> told;
    if (!told.contains(own)) {
        told.insert(own);
        const bool have_shipped = platform::is_regular_file(shipped, platform::sound_file_limit);
        platform::message_box(QStringLiteral("The piece\n%1\nin your songs folder cannot be played: %2.%3")
                                  .arg(own, reason,
                                       have_shipped ? QStringLiteral("\n\nThe piece that comes with Clavenote "
                                                                     "plays in its place.")
                                                    : QString()),
                              platform::Buttons::ok, platform::Icon::exclamation);
    }
    return shipped;
}

void stop_music() {
    midi_device().Command(QStringLiteral("Close"));
}

namespace {

// A sound file that is there but cannot be played (damaged, far too long, an odd
// sample rate) is told once a run; a missing file stays silent.
void tell_refused_file(const MediaDevice& device) {
    static QSet<QString> told;
    if (device.refused_reason().isEmpty() || told.contains(device.FileName)) return;
    told.insert(device.FileName);
    platform::message_box(QStringLiteral("The sound file\n%1\ncannot be played: %2.")
                              .arg(device.FileName, device.refused_reason()),
                          platform::Buttons::ok, platform::Icon::exclamation);
}

void start(MediaDevice& device, const QString& name, bool wait) {
    device.Command(QStringLiteral("Close"));
    device.FileName = sound_file_path(name);
    device.Command(QStringLiteral("Open"));
    tell_refused_file(device);
    device.Wait = wait;
    device.Command(QStringLiteral("play"));
}
}  // namespace

void play_midi(const QString& name) { start(midi_device(), name, false); }
void play_midi_and_wait(const QString& name) { start(midi_device(), name, true); }
void play_wave(const QString& name) { start(wave_device(), name, false); }

void play_reward_tune() { play_midi(QStringLiteral("8noterwd.mid")); }

void play_note_tune(int key) {
    platform::show_busy_pointer();
    play_midi_and_wait(QStringLiteral("midi_tmp\\midtmp%1.mid").arg(key));
    platform::show_normal_pointer();
}

void play_note_tune_if_enabled(int key) {
    if (app_settings().optional_sound) play_note_tune(key);
}

QString sound_off_reason() {
    platform::AudioEngine& engine = platform::audio_engine();
    if (!engine.started()) return {};
    if (!engine.finished_starting()) {
        const bool was_busy = platform::pointer_is_busy();
        platform::show_busy_pointer();
        engine.wait_until_ready(sound_start_wait_seconds);
        if (!was_busy) platform::show_normal_pointer();
    }
    return engine.off_reason();
}

void release_midi_device() {
    MediaDevice& d = midi_device();
    d.Wait = true;
    d.Command(QStringLiteral("Close"));
}

}  // namespace cn
