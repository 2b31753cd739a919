// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI keyboard: one input port named "Clavenote" on the JACK server when
// one runs, else on the ALSA sequencer, connected to every source there is (and
// to sources plugged in later, looked for every second). Key presses reach the
// user-interface thread as signals. The port is opened by the MIDI plug-in,
// loaded when the input starts. Without any MIDI system, or without the plug-in,
// the input stays off and says why once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/user_options.h"

class QWidget;

namespace cn::platform {

class MidiPort;

// Milliseconds on a steady clock, the time base of the key events.
double midi_clock_ms();

class MidiInput : public QObject {
    Q_OBJECT
public:
    MidiInput();
    ~MidiInput() override;

    // Opens the port in the background; returns at once. Calling it again does nothing.
    void start();
    // Tests: waits until the background start has finished; true when the port is open.
    bool wait_until_started(double timeout_seconds = 10);
    bool is_on() const;
    // True once the background start has ended (with the port open or not).
    bool finished_starting() const { return finished_starting_; }
    // One line saying which MIDI system is used, or why there is no MIDI input.
    QString status_line() const;

    // The sources found at the last look, by name, and whether each is used.
    struct Source {
        QString name;
        bool enabled = true;
        bool connected = false;
    };
    std::vector<Source> sources() const { return sources_; }
    // Looks for sources now and connects the enabled ones.
    void refresh_sources();

    // The keyboard's choices (kept in the options file by the dialog).
    const MidiOptions& options() const { return options_; }
    void set_options(const MidiOptions& o);

    // A raw message as it comes from the sequencer (any thread): tests and
    // benchmarks feed it here as the port's callback does.
    void receive(const std::uint8_t* bytes, std::size_t size);
    // Events waiting for the user-interface thread (the flood guard keeps it short).
    std::size_t pending() const;
    static constexpr std::size_t max_pending = 256;

signals:
    // A key (piano key 0..87) went down or up; entered_ms is when the message
    // reached the program (midi_clock_ms).
    void key_down(int key, double entered_ms);
    void key_up(int key, double entered_ms);
    void sources_changed();
    // Once the background start has finished (on or off).
    void started();

private:
    struct Pending {
        bool down;
        int key;
        double entered_ms;
    };
    void open_in_background();
    void finish_start();
    void drain();

    std::unique_ptr<MidiPort> port_;
    std::thread starter_;
    bool start_called_ = false;
    std::atomic<bool> finished_starting_{false};
    QString status_;
    mutable std::mutex mutex_;
    std::deque<Pending> queue_;
    bool drain_posted_ = false;
    QTimer poll_;
    std::vector<Source> sources_;
    MidiOptions options_;
};

// The program's one MIDI input (made on first use, not started).
MidiInput& midi_input();
// Tests put their own in place; nullptr brings a fresh one on next use.
void set_midi_input(std::unique_ptr<MidiInput> input);

// Lets a window take played keys as answers. `answer` runs on a key press only
// while the window is the one in front (the active window, and the active
// sub-window inside the main window) and no answer is being handled; presses
// that came while the program was busy are dropped. `release`, when given,
// runs on every key going up for that window.
void take_played_keys(QWidget* window, std::function<void(int key)> answer,
                      std::function<void(int key)> release = {});
// While an answer runs: when its key press entered the program (midi_clock_ms).
double played_key_time_ms();
// True while a window is the one that takes played keys.
bool window_takes_played_keys(const QWidget* window);

}  // namespace cn::platform
