// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_engine.h"

#include "platform/files.h"
#include "platform/fluid_library.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace cn::platform {

namespace {

// Frames rendered between two looks at the MIDI events: about 1.5 ms.
constexpr int event_step = 64;
// The synthesizer's channels: the sixteen of MIDI files, the keyboard's being the
// last of them, then the holders (the first keeps the piano).
constexpr int midi_channels = 16;
constexpr int key_channel = 15;
constexpr int holder_channels = 16;
constexpr int piano_holder = midi_channels;
// The desktop output: small periods (256 frames unless the user chose otherwise) so an
// answer's sound follows the click at once.
constexpr int periods = 2;
// The longest wait for the sound's start when the engine ends.
constexpr double engine_stop_wait_seconds = 3;

// The outputs the program offers, best first.
const char* const known_drivers[] = {"pulseaudio", "pipewire", "alsa", "jack"};

void collect_option(void* data, const char*, const char* option) {
    static_cast<QStringList*>(data)->append(QString::fromLatin1(option));
}

// ALSA would print its own lines when the machine has no sound card; the status
// line says it once. The ALSA library is FluidSynth's, not the program's: it is
// quietened once FluidSynth has brought it in.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void quieten_alsa_if_loaded() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set_handler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set_handler(quiet_alsa);
    ::dlclose(alsa);
}

// Ends the engine in place at exit without waiting on a start that hangs.
struct EngineHolder {
    std::unique_ptr<AudioEngine> engine;
    ~EngineHolder() { AudioEngine::retire(std::move(engine)); }
};

std::unique_ptr<AudioEngine>& installed_engine() {
    static EngineHolder holder;
    return holder.engine;
}

}  // namespace

QString find_soundfont_other_than(const QString& not_this) {
    const auto usable = [&](const QString& path) {
        return !path.isEmpty() && path != not_this && is_regular_file(path, soundfont_file_limit);
    };
    // The environment's SoundFont stands for the system's: when it cannot be used there is no other.
    const QString env = QString::fromLocal8Bit(qgetenv("CLAVENOTE_SOUNDFONT"));
    if (!env.isEmpty()) return env == not_this ? QString() : env;
    for (const char* candidate :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/soundfonts/default.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/sounds/sf3/MuseScore_General.sf3"}) {
        const QString path = QFileInfo(QString::fromLatin1(candidate)).canonicalFilePath();
        if (usable(path) && QFileInfo(path).isReadable()) return path;
    }
    return {};
}

QString find_soundfont() { return find_soundfont_other_than({}); }

QStringList AudioEngine::available_drivers() {
    const auto fluid = open_fluid_library();
    if (!fluid) return {};
    fluid_settings_t* settings = fluid->new_fluid_settings();
    QStringList compiled_in;
    fluid->fluid_settings_foreach_option(settings, "audio.driver", &compiled_in, collect_option);
    fluid->delete_fluid_settings(settings);
    QStringList out;
    for (const char* name : known_drivers)
        if (compiled_in.contains(QString::fromLatin1(name))) out << QString::fromLatin1(name);
    return out;
}

QString AudioEngine::driver_display_name(const QString& driver) {
    if (driver == QLatin1String("pulseaudio")) return QStringLiteral("PulseAudio");
    if (driver == QLatin1String("pipewire")) return QStringLiteral("PipeWire");
    if (driver == QLatin1String("alsa")) return QStringLiteral("ALSA");
    if (driver == QLatin1String("jack")) return QStringLiteral("JACK");
    return driver;
}

bool AudioEngine::soundfont_loads(const QString& path, QString* why) {
    ReadProblem problem;
    if (!is_regular_file(path, soundfont_file_limit, &problem) || !QFileInfo(path).isReadable()) {
        if (why) {
            *why = QStringLiteral("The file %1 cannot be read").arg(path);
            *why += problem.reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + problem.reason + '.';
        }
        return false;
    }
    QString no_library;
    const auto fluid = open_fluid_library(&no_library);
    if (!fluid) {
        if (why) *why = no_library.left(1).toUpper() + no_library.mid(1) + QLatin1Char('.');
        return false;
    }
    fluid_settings_t* settings = fluid->new_fluid_settings();
    fluid->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    keep_fluid_library_open();
    fluid_synth_t* synth = fluid->new_fluid_synth(settings);
    const bool ok = synth && fluid->fluid_synth_sfload(synth, path.toLocal8Bit().constData(), 1) != FLUID_FAILED;
    if (synth) fluid->delete_fluid_synth(synth);
    fluid->delete_fluid_settings(settings);
    if (!ok && why) *why = QStringLiteral("The file %1 is not a SoundFont that can be loaded.").arg(path);
    return ok;
}

double AudioEngine::latency_ms(int buffer_frames, int sample_rate) {
    return 1000.0 * buffer_frames * periods / sample_rate;
}

AudioEngine::AudioEngine(Mode mode, int sample_rate, SoundOptions options)
    : mode_(mode), sample_rate_(sample_rate), options_(std::move(options)) {}

QString AudioEngine::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

QString AudioEngine::soundfont_in_use() const {
    std::lock_guard lock(mutex_);
    return soundfont_used_;
}

QString AudioEngine::driver_in_use() const {
    std::lock_guard lock(mutex_);
    return driver_used_;
}

void AudioEngine::set_volume(int volume) {
    if (ready_ && synth_) fluid_->fluid_synth_set_gain(synth_, std::clamp(volume, 0, 100) / 100.0f);
}

QString AudioEngine::fallback_notice() const {
    std::lock_guard lock(mutex_);
    return fallback_notice_;
}

bool AudioEngine::wait_until_started(double timeout_seconds) {
    if (!started_) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    while (!finished_starting_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return finished_starting_;
}

void AudioEngine::retire(std::unique_ptr<AudioEngine> engine) {
    if (!engine) return;
    // A start that hangs (a SoundFont on a drive that stopped answering) is not
    // waited for: the engine is let go with its thread, which ends with the process.
    if (!engine->wait_until_started(engine_stop_wait_seconds)) {
        std::fprintf(stderr, "Clavenote sound: the sound's start did not end; it is left behind.\n");
        engine->starter_.detach();
        (void)engine.release();
        return;
    }
    engine.reset();
}

AudioEngine::~AudioEngine() {
    // The start has ended here (retire() makes sure), so this join is at once.
    if (starter_.joinable()) starter_.join();
    if (driver_) fluid_->delete_fluid_audio_driver(driver_);
    if (synth_) fluid_->delete_fluid_synth(synth_);
    if (settings_) fluid_->delete_fluid_settings(settings_);
}

void AudioEngine::start() {
    if (started_.exchange(true)) return;
    starter_ = std::thread([this] {
        make_synth();
        finished_starting_ = true;
        std::fprintf(stderr, "%s\n", status_line().toLocal8Bit().constData());
    });
}

bool AudioEngine::wait_until_ready(double timeout_seconds) {
    start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    while (!finished_starting_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ready_;
}

QString AudioEngine::status_line() const {
    std::lock_guard lock(mutex_);
    return status_;
}

QString AudioEngine::off_reason() const {
    std::lock_guard lock(mutex_);
    return off_reason_;
}

void AudioEngine::make_synth() {
    auto set_status = [this](const QString& s, const QString& problem = {}) {
        std::lock_guard lock(mutex_);
        status_ = QStringLiteral("Clavenote sound: ") + s;
        problem_ = problem;
    };
    // Sound is off: the reason in a few words (for the lessons' notice), in one
    // sentence (for the start screen) and with its details (for the status line).
    auto set_off = [this](const QString& reason, const QString& details) {
        std::lock_guard lock(mutex_);
        off_reason_ = reason;
        problem_ = reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.');
        status_ = QStringLiteral("Clavenote sound: off: ") + reason + details + QLatin1Char('.');
    };
    // What of the options is not used, said once: the SoundFont, the output.
    QStringList notices;
    auto add_notice = [&](const QString& text) {
        notices << text;
        std::lock_guard lock(mutex_);
        fallback_notice_ = notices.join(QLatin1Char(' '));
    };
    QString soundfont = options_.soundfont.isEmpty() ? find_soundfont() : options_.soundfont;
    // A chosen SoundFont that is no regular file (a FIFO, a device) is never opened.
    ReadProblem soundfont_problem;
    if (!options_.soundfont.isEmpty() && !is_regular_file(soundfont, soundfont_file_limit, &soundfont_problem)) {
        soundfont = find_soundfont_other_than(options_.soundfont);
        if (soundfont.isEmpty()) soundfont = options_.soundfont;  // said below: it could not be loaded
        else add_notice(QStringLiteral("The SoundFont %1 chosen under Options > Sound could not be used (%2); ")
                       .arg(options_.soundfont, soundfont_problem.reason) +
                   (soundfont.isEmpty() ? QStringLiteral("no other SoundFont was found.")
                                        : QStringLiteral("the default SoundFont %1 is used instead.").arg(soundfont)));
    }
    if (soundfont.isEmpty()) {
        set_off(QStringLiteral("no General MIDI SoundFont was found"),
                QStringLiteral(" (install the package fluid-soundfont-gm, or name one in CLAVENOTE_SOUNDFONT)"));
        return;
    }
    const int period_size = options_.buffer_frames;
    QString no_library;
    fluid_ = open_fluid_library(&no_library);
    if (!fluid_) {
        set_off(no_library, QStringLiteral(" (install the package libfluidsynth3)"));
        return;
    }
    quieten_alsa_if_loaded();

    fluid_settings_t* settings = fluid_->new_fluid_settings();
    fluid_->fluid_settings_setnum(settings, "synth.sample-rate", sample_rate_);
    // Samples are read from the SoundFont only for the sounds selected on a channel.
    fluid_->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_->fluid_settings_setint(settings, "synth.midi-channels", midi_channels + holder_channels);
    fluid_->fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_->fluid_settings_setnum(settings, "synth.gain", std::clamp(options_.volume, 0, 100) / 100.0);
    fluid_->fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // No reverb or chorus: "Close" and the next sound cut off at once, with no tail.
    fluid_->fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_->fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_->fluid_settings_setint(settings, "audio.period-size", period_size);
    fluid_->fluid_settings_setint(settings, "audio.periods", periods);
    fluid_->fluid_settings_setint(settings, "audio.pulseaudio.adjust-latency", 0);
    fluid_->fluid_settings_setstr(settings, "audio.pulseaudio.media-role", "music");

    // The output first: without one the SoundFont is not worth its memory. Until the
    // synthesizer is ready the output plays silence.
    QString used;
    if (mode_ == Mode::device) {
        // The chosen output, or the desktop's usual outputs, best first.
        const QByteArray chosen_driver = options_.driver.toLatin1();
        std::vector<const char*> candidates = {"pulseaudio", "pipewire", "", "alsa", "sdl2"};
        // A chosen output comes first; when it is unknown or cannot be opened, the automatic choice.
        if (!chosen_driver.isEmpty()) candidates.insert(candidates.begin(), chosen_driver.constData());
        bool chosen_tried = chosen_driver.isEmpty();
        for (const char* name : candidates) {
            if (!chosen_tried && name != chosen_driver.constData()) {
                chosen_tried = true;
                add_notice(QStringLiteral("The audio output \"%1\" chosen under Options > Sound could not be opened; "
                                          "the automatic choice is used instead.")
                               .arg(options_.driver));
            }
            if (*name) fluid_->fluid_settings_setstr(settings, "audio.driver", name);
            driver_ = fluid_->new_fluid_audio_driver2(settings, &AudioEngine::audio_callback, this);
            if (driver_) {
                char* chosen = nullptr;
                if (fluid_->fluid_settings_dupstr(settings, "audio.driver", &chosen) == FLUID_OK && chosen) {
                    used = QString::fromLatin1(chosen);
                    fluid_->fluid_free(chosen);
                }
                break;
            }
        }
        if (!driver_) {
            fluid_->delete_fluid_settings(settings);
            // Nothing of the synthesizer's library is kept either; the sound dialog
            // opens it again when it starts the sound anew.
            fluid_.reset();
            set_off(QStringLiteral("no audio output could be opened"),
                    QStringLiteral(" (SoundFont %1 not loaded)").arg(soundfont));
            return;
        }
    }

    // Presets are not selected by the load (that would read the samples of every
    // channel's sound, the drum kit's too): the piano is, on a holder of its own and on
    // the keyboard's channel; sequences select what they need when they start.
    keep_fluid_library_open();
    fluid_synth_t* synth = fluid_->new_fluid_synth(settings);
    const auto load = [&](const QString& path) {
        // Only a regular file is handed to the synthesizer: a FIFO would hold its start for ever.
        if (!synth || !is_regular_file(path, soundfont_file_limit)) return int(FLUID_FAILED);
        const int loaded = fluid_->fluid_synth_sfload(synth, path.toLocal8Bit().constData(), 0);
        if (loaded == FLUID_FAILED) return loaded;
        if (fluid_->fluid_synth_program_select(synth, piano_holder, loaded, 0, 0) == FLUID_OK) return loaded;
        fluid_->fluid_synth_sfunload(synth, loaded, 0);
        return int(FLUID_FAILED);
    };
    int id = load(soundfont);
    if (id == FLUID_FAILED && soundfont == options_.soundfont) {
        // The chosen SoundFont is damaged or no SoundFont at all: the default one plays.
        QString fallback = find_soundfont_other_than(soundfont);
        if (!fallback.isEmpty() && !is_regular_file(fallback, soundfont_file_limit)) fallback.clear();
        add_notice(QStringLiteral("The SoundFont %1 chosen under Options > Sound could not be loaded; ").arg(soundfont) +
                   (fallback.isEmpty() ? QStringLiteral("no other SoundFont was found.")
                                       : QStringLiteral("the default SoundFont %1 is used instead.").arg(fallback)));
        if (!fallback.isEmpty()) {
            soundfont = fallback;
            id = load(soundfont);
        }
    }
    if (id == FLUID_FAILED) {
        if (driver_) fluid_->delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
        if (synth) fluid_->delete_fluid_synth(synth);
        fluid_->delete_fluid_settings(settings);
        fluid_.reset();
        set_off(QStringLiteral("the SoundFont %1 could not be loaded").arg(QFileInfo(soundfont).fileName()),
                QStringLiteral(" (%1)").arg(soundfont));
        return;
    }
    fluid_->fluid_synth_program_select(synth, key_channel, id, 0, 0);
    settings_ = settings;
    synth_ = synth;
    soundfont_id_ = id;
    {
        std::lock_guard lock(mutex_);
        soundfont_used_ = soundfont;
        driver_used_ = used;
    }

    if (mode_ == Mode::offline) {
        set_status(QStringLiteral("SoundFont %1, rendered off line").arg(soundfont));
        ready_ = true;
        return;
    }
    output_latency_ = double(period_size) * periods / sample_rate_;
    set_status(QStringLiteral("SoundFont %1, output %2 (%3 frames x %4)")
                   .arg(soundfont, used)
                   .arg(period_size)
                   .arg(periods));
    ready_ = true;
}

int AudioEngine::audio_callback(void* data, int len, int, float*[], int nout, float* out[]) {
    if (nout < 2) return FLUID_FAILED;
    static_cast<AudioEngine*>(data)->render(out[0], out[1], len);
    return FLUID_OK;
}

void AudioEngine::dispatch(const MidiEvent& e) {
    const int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80: fluid_->fluid_synth_noteoff(synth_, channel, e.data1); break;
    case 0x90:
        if (e.data2 == 0) fluid_->fluid_synth_noteoff(synth_, channel, e.data1);
        else fluid_->fluid_synth_noteon(synth_, channel, e.data1, e.data2);
        break;
    case 0xA0: fluid_->fluid_synth_key_pressure(synth_, channel, e.data1, e.data2); break;
    case 0xB0: fluid_->fluid_synth_cc(synth_, channel, e.data1, e.data2); break;
    case 0xC0: fluid_->fluid_synth_program_change(synth_, channel, e.data1); break;
    case 0xD0: fluid_->fluid_synth_channel_pressure(synth_, channel, e.data1); break;
    case 0xE0: fluid_->fluid_synth_pitch_bend(synth_, channel, e.data1 | (e.data2 << 7)); break;
    default: break;
    }
}

void AudioEngine::play_key(int midi_note, bool down) {
    if (!ready_ || midi_note < 0 || midi_note > 127) return;
    std::lock_guard lock(mutex_);
    if (down) fluid_->fluid_synth_noteon(synth_, key_channel, midi_note, 100);
    else fluid_->fluid_synth_noteoff(synth_, key_channel, midi_note);
}

void AudioEngine::reset_channels() {
    // A new file starts on a clean device: default controllers, and on every channel it
    // plays the sound of its first note. A channel it does not play has no sound, so
    // the samples of what played before can go (the keyboard's channel keeps the
    // piano). A full system reset would bring back notes that were just silenced.
    for (int channel = 0; channel < midi_channels; ++channel) {
        fluid_->fluid_synth_cc(synth_, channel, 121, 0);  // reset all controllers
        fluid_->fluid_synth_pitch_bend(synth_, channel, 8192);
        std::optional<MidiPreset> preset = midi_presets_[channel];
        if (!preset && channel == key_channel) preset = MidiPreset{};
        if (preset) {
            if (channel != midi_drum_channel) fluid_->fluid_synth_cc(synth_, channel, 0, preset->bank);
            fluid_->fluid_synth_program_change(synth_, channel, preset->program);
        } else {
            fluid_->fluid_synth_cc(synth_, channel, 0, 0);
            fluid_->fluid_synth_unset_program(synth_, channel);
        }
    }
}

void AudioEngine::hold_presets(const std::vector<MidiPreset>& presets) {
    // Reading samples takes a while for a large SoundFont; it happens here, on the
    // caller's thread, while the audio output goes on.
    std::lock_guard lock(holders_mutex_);
    held_.resize(holder_channels - 1);
    std::vector<MidiPreset> wanted;
    for (const MidiPreset& p : presets)
        if (!(p == MidiPreset{}) && wanted.size() < held_.size()) wanted.push_back(p);
    std::vector<bool> kept(held_.size(), false);
    std::vector<MidiPreset> missing;
    for (const MidiPreset& p : wanted) {
        const auto it = std::find(held_.begin(), held_.end(), std::optional<MidiPreset>(p));
        if (it != held_.end()) kept[std::size_t(it - held_.begin())] = true;
        else missing.push_back(p);
    }
    // The new sounds first, on holders no longer needed, then the rest let go.
    std::size_t next = 0;
    for (const MidiPreset& p : missing) {
        while (kept[next]) ++next;
        const int channel = piano_holder + 1 + int(next);
        if (fluid_->fluid_synth_program_select(synth_, channel, soundfont_id_, p.bank, p.program) == FLUID_OK) {
            held_[next] = p;
        } else {
            fluid_->fluid_synth_unset_program(synth_, channel);
            held_[next].reset();
        }
        kept[next] = true;
    }
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (kept[i] || !held_[i]) continue;
        fluid_->fluid_synth_unset_program(synth_, piano_holder + 1 + int(i));
        held_[i].reset();
    }
}

void AudioEngine::render(float* left, float* right, int frames) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    if (!ready_) return;
    int done = 0;
    while (done < frames) {
        const int n = std::min(event_step, frames - done);
        float* l = left + done;
        float* r = right + done;
        {
            std::lock_guard lock(mutex_);
            if (midi_silence_due_) {
                for (int channel = 0; channel < 16; ++channel) fluid_->fluid_synth_all_sounds_off(synth_, channel);
                midi_silence_due_ = false;
            }
            if (midi_reset_due_) {
                reset_channels();
                midi_reset_due_ = false;
            }
            if (midi_) {
                const double now = double(midi_frame_ + n) / sample_rate_;
                while (midi_next_ < midi_->events.size() && midi_->events[midi_next_].seconds < now)
                    dispatch(midi_->events[midi_next_++]);
                midi_frame_ += n;
                if (midi_next_ >= midi_->events.size() && now >= midi_->length_seconds) midi_.reset();
            }
            if (wave_) {
                const std::size_t left_in_wave = wave_->left.size() - wave_pos_;
                const std::size_t count = std::min<std::size_t>(left_in_wave, n);
                std::copy_n(wave_->left.begin() + wave_pos_, count, l);
                std::copy_n(wave_->right.begin() + wave_pos_, count, r);
                wave_pos_ += count;
                if (wave_pos_ >= wave_->left.size()) wave_.reset();
            }
        }
        float* out[2] = {l, r};
        float* fx[4] = {l, r, l, r};
        fluid_->fluid_synth_process(synth_, n, 4, fx, 2, out);
        done += n;
    }
}

void AudioEngine::play_midi(std::shared_ptr<const MidiSequence> sequence, double from_seconds) {
    const SequencePresets presets = sequence ? presets_played(*sequence) : SequencePresets{};
    if (ready_) hold_presets(presets.all);
    std::lock_guard lock(mutex_);
    midi_presets_ = presets.first;
    midi_silence_due_ = true;
    midi_reset_due_ = true;
    midi_ = std::move(sequence);
    midi_next_ = 0;
    midi_frame_ = static_cast<long long>(from_seconds * sample_rate_);
    if (midi_ && from_seconds > 0) {
        // Program and controller changes before the start point still apply.
        std::vector<MidiEvent> setup;
        while (midi_next_ < midi_->events.size() && midi_->events[midi_next_].seconds < from_seconds) {
            const MidiEvent& e = midi_->events[midi_next_++];
            const int kind = e.status & 0xF0;
            if (kind == 0xB0 || kind == 0xC0 || kind == 0xE0) setup.push_back(e);
        }
        if (ready_) {
            for (int channel = 0; channel < 16; ++channel) fluid_->fluid_synth_all_sounds_off(synth_, channel);
            reset_channels();
            midi_silence_due_ = midi_reset_due_ = false;
            for (const MidiEvent& e : setup) dispatch(e);
        }
    }
}

void AudioEngine::stop_midi() {
    std::lock_guard lock(mutex_);
    midi_.reset();
    midi_silence_due_ = true;
}

double AudioEngine::midi_position() const {
    std::lock_guard lock(mutex_);
    return midi_ ? double(midi_frame_) / sample_rate_ : -1.0;
}

void AudioEngine::play_wave(std::shared_ptr<const WaveData> wave) {
    std::shared_ptr<const WaveData> fitted;
    if (wave && wave->sample_rate != sample_rate_)
        fitted = std::make_shared<WaveData>(resample(*wave, sample_rate_));
    else
        fitted = std::move(wave);
    std::lock_guard lock(mutex_);
    wave_ = std::move(fitted);
    wave_pos_ = 0;
}

void AudioEngine::stop_wave() {
    std::lock_guard lock(mutex_);
    wave_.reset();
}

AudioEngine& audio_engine() {
    auto& e = installed_engine();
    if (!e) {
        e = std::make_unique<AudioEngine>(AudioEngine::Mode::device, 44100, load_sound_options());
        e->start();
    }
    return *e;
}

void set_audio_engine(std::unique_ptr<AudioEngine> engine) {
    // The old engine closes its output before the new one is in place.
    AudioEngine::retire(std::move(installed_engine()));
    installed_engine() = std::move(engine);
}

bool has_audio_engine() { return installed_engine() != nullptr; }

}  // namespace cn::platform
