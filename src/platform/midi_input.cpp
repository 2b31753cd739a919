// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi_input.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/midi_answers.h"
#include "core/notes.h"
#include "platform/audio_engine.h"
#include "platform/midi_port.h"
#include "platform/plugins.h"
#include "platform/window_helpers.h"

namespace cn::platform {

namespace {

const char* const port_name = "Clavenote";

std::unique_ptr<MidiInput>& input_slot() {
    static std::unique_ptr<MidiInput> input;
    return input;
}

// The port's messages, on the sequencer's thread.
void receive_message(const std::uint8_t* bytes, std::size_t size, void* input) {
    static_cast<MidiInput*>(input)->receive(bytes, size);
}

}  // namespace

double midi_clock_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Options are read once, here; the poll timer gets its one-second interval now but starts only in
// finish_start(), and only when a port opened.
MidiInput::MidiInput() {
    options_ = load_midi_options();
    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, &MidiInput::refresh_sources);
}

// Joining the starter first means the background thread is no longer writing port_ or status_ when
// the port is destroyed.
MidiInput::~MidiInput() {
    if (starter_.joinable()) starter_.join();
    poll_.stop();
    // The port goes before the queue it feeds.
    port_.reset();
}

// start_called_ lets only one background thread be made; that thread is joined by
// wait_until_started() or by the destructor.
void MidiInput::start() {
    if (start_called_) return;
    start_called_ = true;
    starter_ = std::thread([this] { open_in_background(); });
}

// Runs on the starter thread. When the plug-in loads but opens no port, the plug-in is released
// again and only the reason is kept for the status line.
void MidiInput::open_in_background() {
    QString why;
    std::unique_ptr<MidiPort> port;
    const auto* plugin = static_cast<const MidiPlugin*>(
        load_plugin("MIDI", midi_plugin_file, midi_plugin_entry, midi_plugin_version, &why));
    if (plugin) {
        std::string reason;
        port = plugin->open(port_name, max_pending, receive_message, this, &reason);
        if (!port) {
            why = QString::fromStdString(reason);
            // The input stays off: RtMidi, JACK and ALSA leave the process again.
            release_plugin(plugin);
        }
    }
    {
        // port_ and status_ are set under the mutex because is_on() and status_line() may read
        // them from another thread.
        std::lock_guard lock(mutex_);
        if (port) {
            status_ = QStringLiteral("MIDI keyboard: port \"Clavenote\" on ") + QString::fromStdString(port->system()) +
                      QStringLiteral(".");
            port_ = std::move(port);
        } else {
            status_ = QStringLiteral("MIDI keyboard: off, ") + why + QStringLiteral(".");
        }
    }
    // The flag is set only after status_ is written, so status_line() never reports a finished
    // start without its text. The queued call then runs finish_start() on the object's own thread.
    finished_starting_ = true;
    QMetaObject::invokeMethod(this, [this] { finish_start(); }, Qt::QueuedConnection);
}

// Prints the status line to stderr once, makes the first look for sources and starts the poll, all
// on the object's thread.
void MidiInput::finish_start() {
    std::fprintf(stderr, "%s\n", qPrintable(status_line()));
    if (port_) {
        refresh_sources();
        poll_.start();
    }
    emit started();
}

// Polls every 5 ms: with the default of 10 seconds it waits at most about 10000 ms. The join
// happens only once the start has finished, so it cannot block past the timeout.
bool MidiInput::wait_until_started(double timeout_seconds) {
    if (!start_called_) return false;
    const double end = midi_clock_ms() + timeout_seconds * 1000;
    while (!finished_starting_ && midi_clock_ms() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (starter_.joinable() && finished_starting_) starter_.join();
    return is_on();
}

bool MidiInput::is_on() const {
    std::lock_guard lock(mutex_);
    return port_ != nullptr;
}

QString MidiInput::status_line() const {
    std::lock_guard lock(mutex_);
    if (!start_called_) return QStringLiteral("MIDI keyboard: not started.");
    if (!finished_starting_) return QStringLiteral("MIDI keyboard: starting.");
    return status_;
}

// The list is rebuilt on each call, and index i is handed straight to set_connected() because it
// matches the order of list_sources().
void MidiInput::refresh_sources() {
    if (!port_) return;
    std::vector<Source> now;
    const std::vector<std::string> names = port_->list_sources();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Source s;
        s.name = QString::fromStdString(names[i]);
        s.enabled = !options_.disabled_sources.contains(s.name);
        s.connected = port_->set_connected(i, s.enabled);
        now.push_back(s);
    }
    // The size test comes first, so std::equal never reads past the end of sources_;
    // sources_changed is emitted only on a real difference, so the poll each second stays quiet.
    const bool changed = now.size() != sources_.size() ||
                         !std::equal(now.begin(), now.end(), sources_.begin(), [](const Source& a, const Source& b) {
                             return a.name == b.name && a.enabled == b.enabled && a.connected == b.connected;
                         });
    sources_ = std::move(now);
    if (changed) emit sources_changed();
}

void MidiInput::set_options(const MidiOptions& o) {
    options_ = o;
    refresh_sources();
}

// Runs on the sequencer's thread. The entry time is taken before the lock, so waiting for the lock
// does not make a press look later.
void MidiInput::receive(const std::uint8_t* bytes, std::size_t size) {
    const MidiKeyEvent e = read_midi_message(bytes, size);
    if (e.kind == MidiKeyEvent::none) return;
    const double now = midi_clock_ms();
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        // A flood never builds a backlog: past the limit the oldest presses go.
        while (queue_.size() >= max_pending) queue_.pop_front();
        queue_.push_back({e.kind == MidiKeyEvent::key_down, e.key, now});
        // Only one drain is queued at a time: a burst of messages costs a single queued call, and
        // drain() clears the flag under the lock.
        if (!drain_posted_) post = drain_posted_ = true;
    }
    if (post) QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

std::size_t MidiInput::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// The queue is swapped out under the lock and the signals are emitted after it is released, so
// slots may call pending() or receive() without locking the non-recursive mutex twice.
void MidiInput::drain() {
    std::deque<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        drain_posted_ = false;
    }
    for (const Pending& p : batch) {
        if (options_.sound_keys) audio_engine().play_key(midi_note_of_key(p.key), p.down);
        if (p.down) emit key_down(p.key, p.entered_ms);
        else emit key_up(p.key, p.entered_ms);
    }
}

MidiInput& midi_input() {
    auto& slot = input_slot();
    if (!slot) slot = std::make_unique<MidiInput>();
    return *slot;
}

void set_midi_input(std::unique_ptr<MidiInput> input) { input_slot() = std::move(input); }

// ---- played keys as answers ------------------------------------------------------

namespace {
// The end of the last answer handled: presses that came before it are dropped.
double busy_until_ms = 0;
// answering drops presses made while an answer runs, for instance while it shows a modal window.
bool answering = false;
double answering_key_time_ms = 0;
}  // namespace

double played_key_time_ms() { return answering_key_time_ms; }

// The window's top-level window must be active. Inside an MDI area, the nearest QMdiSubWindow
// ancestor must also be that area's active sub-window.
bool window_takes_played_keys(const QWidget* window) {
    if (!window || !window->isVisible() || !window->isEnabled()) return false;
    if (QApplication::activeWindow() != window->window()) return false;
    for (const QWidget* p = window->parentWidget(); p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    }
    return true;
}

void take_played_keys(QWidget* window, std::function<void(int key)> answer, std::function<void(int key)> release) {
    MidiInput& in = midi_input();
    QPointer<QWidget> w(window);
    // The window is the context of the connection, and the QPointer check still covers a window
    // that is already gone.
    QObject::connect(&in, &MidiInput::key_down, window, [w, answer](int key, double entered_ms) {
        // A key played while the answer before it pauses is dropped, as one
        // played while that answer was handled.
        if (!w || answering || pausing() || !window_takes_played_keys(w)) return;
        if (midi_event_is_stale(entered_ms, midi_clock_ms(), busy_until_ms)) return;
        answering = true;
        answering_key_time_ms = entered_ms;
        const double started = midi_clock_ms();
        answer(key);
        answering = false;
        // The busy mark is moved on from the answer's start and end times, so presses that came
        // while this answer ran count as stale.
        busy_until_ms = busy_mark_after(started, midi_clock_ms(), busy_until_ms);
    });
    if (release) {
        // Releases skip the answering and staleness checks: every key going up reaches the front
        // window.
        QObject::connect(&in, &MidiInput::key_up, window, [w, release](int key, double) {
            if (w && window_takes_played_keys(w)) release(key);
        });
    }
}

}  // namespace cn::platform
