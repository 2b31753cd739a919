// SPDX-License-Identifier: GPL-3.0-or-later
// The one audio output of the program: a General MIDI synthesizer for MIDI files
// and a mixer voice for WAV effects, each cut off by the next sound of its kind.
//
// The synthesizer (FluidSynth with a General MIDI SoundFont) is made on a thread
// of its own so the program never waits for the SoundFont at start-up; until it
// is ready, and without a SoundFont or an audio device, everything plays silently.
// The output is opened first: when none can be opened the SoundFont is not loaded
// at all. Only the piano's samples are read at start; the other sounds of the
// SoundFont (the drum kit, the orchestra) are read when a sequence about to play
// needs them, and let go when a later sequence no longer does.
#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/midi_sequence.h"
#include "core/wave.h"
#include "platform/user_options.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace cn::platform {

struct FluidLibrary;

class AudioEngine {
public:
    enum class Mode {
        device,   // sound goes to the desktop's audio output
        offline,  // nothing is opened; render() pulls the sound (tests, benchmarks)
    };
    explicit AudioEngine(Mode mode, int sample_rate = 44100, SoundOptions options = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Starts making the synthesizer (and opening the output) in the background.
    void start();
    // Tests: waits until the background start has finished; true when sound can be made.
    bool wait_until_ready(double timeout_seconds = 30);
    // True once the synthesizer is ready (and, in device mode, the output is open).
    bool can_sound() const { return ready_.load(); }
    // One line saying which SoundFont and output are used, or why there is no sound.
    QString status_line() const;
    // True once start() has been called, and once it has ended (with sound or without).
    bool started() const { return started_.load(); }
    bool finished_starting() const { return finished_starting_.load(); }
    // Why there is no sound, in one sentence; empty while starting and when sound works.
    QString problem() const;
    // The same in a few words ("no audio output could be opened"), for the lessons' notice.
    QString off_reason() const;
    // What of the sound options was not used and what plays instead, in one or two
    // sentences ("The SoundFont ... could not be loaded: ... The default SoundFont
    // ... is used instead."); empty when everything chosen is used.
    QString fallback_notice() const;
    // Waits at most `timeout_seconds` for the background start to end; true when
    // it has. An engine whose start has not ended is never waited for without end:
    // retire() lets it go instead.
    bool wait_until_started(double timeout_seconds);
    // Ends an engine: closes it when its start has ended within a short wait, and
    // otherwise leaves its start thread to end with the process (nothing is freed).
    static void retire(std::unique_ptr<AudioEngine> engine);
    const SoundOptions& options() const { return options_; }
    Mode mode() const { return mode_; }
    // The SoundFont and output in use (empty until ready).
    QString soundfont_in_use() const;
    QString driver_in_use() const;
    // Changes the volume (0 to 100) at once.
    void set_volume(int volume);

    // The outputs this machine's FluidSynth offers, of those the program uses
    // (FluidSynth's names: "pulseaudio", "pipewire", "alsa", "jack").
    static QStringList available_drivers();
    // The output's name as a user knows it ("PulseAudio").
    static QString driver_display_name(const QString& driver);
    // Loads the SoundFont into a synthesizer of its own; false with the reason when it fails.
    static bool soundfont_loads(const QString& path, QString* why = nullptr);
    // The delay that `buffer_frames` adds, in milliseconds (two periods are queued).
    static double latency_ms(int buffer_frames, int sample_rate = 44100);

    // MIDI: starts the sequence from `from_seconds`, cutting off what was playing.
    void play_midi(std::shared_ptr<const MidiSequence> sequence, double from_seconds = 0);
    // Silences the MIDI sound at once.
    void stop_midi();
    // Seconds into the current MIDI sequence, or a negative number when none plays.
    double midi_position() const;

    // WAV: starts the samples, cutting off the WAV sound that was playing.
    void play_wave(std::shared_ptr<const WaveData> wave);
    void stop_wave();

    // A key played on the MIDI keyboard, sounded at once (piano, a channel of its
    // own, so files playing meanwhile go on).
    void play_key(int midi_note, bool down);

    int sample_rate() const { return sample_rate_; }
    // Delay between rendering a sample and hearing it (the output's buffering).
    double output_latency() const { return output_latency_; }

    // Renders the next frames of sound (called by the audio output, or by tests
    // in offline mode). Buffers are overwritten.
    void render(float* left, float* right, int frames);

private:
    void make_synth();
    void dispatch(const MidiEvent& e);
    void reset_channels();
    void hold_presets(const std::vector<MidiPreset>& presets);
    static int audio_callback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

    const Mode mode_;
    const int sample_rate_;
    const SoundOptions options_;
    QString problem_;
    QString soundfont_used_;
    QString driver_used_;
    std::thread starter_;
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_starting_{false};
    std::atomic<bool> ready_{false};
    double output_latency_ = 0;
    QString status_;
    QString off_reason_;
    QString fallback_notice_;

    // Open from the synthesizer's making until the engine ends (or until no output opens).
    std::shared_ptr<const FluidLibrary> fluid_;
    struct _fluid_hashtable_t* settings_ = nullptr;
    struct _fluid_synth_t* synth_ = nullptr;
    struct _fluid_audio_driver_t* driver_ = nullptr;
    int soundfont_id_ = -1;

    // Channels past the sixteen of MIDI that keep the samples of the sounds the current
    // sequence uses in memory, so that its program changes never wait for the disk.
    std::mutex holders_mutex_;
    std::vector<std::optional<MidiPreset>> held_;

    // Shared with the audio thread.
    mutable std::mutex mutex_;
    std::shared_ptr<const MidiSequence> midi_;
    std::size_t midi_next_ = 0;
    long long midi_frame_ = 0;   // frames rendered since the sequence's start
    bool midi_reset_due_ = false;
    bool midi_silence_due_ = false;
    // The sound of each channel's first note in the current sequence.
    std::array<std::optional<MidiPreset>, 16> midi_presets_{};
    std::shared_ptr<const WaveData> wave_;
    std::size_t wave_pos_ = 0;
};

// The engine the program uses (made, in device mode, on first use).
AudioEngine& audio_engine();
// Puts another engine in place (tests use an offline one); nullptr removes it.
void set_audio_engine(std::unique_ptr<AudioEngine> engine);
// True when an engine is in place (none is made by asking).
bool has_audio_engine();

// The SoundFont to use when none is chosen: CLAVENOTE_SOUNDFONT, else the system's default General
// MIDI SoundFont, else a few well-known files. Empty when none is found. Only regular files
// within the SoundFont size cap count.
QString find_soundfont();
// The same, skipping `not_this` (a SoundFont that just failed to load).
QString find_soundfont_other_than(const QString& not_this);

}  // namespace cn::platform
