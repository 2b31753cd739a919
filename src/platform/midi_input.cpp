#include "platform/midi_input.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/midi_answers.h"
#include "core/notes.h"
#include "platform/audio_engine.h"

namespace cn::platform {

namespace {

const char* const port_name = "Clavenote";

std::unique_ptr<MidiInput>& input_slot() {
    static std::unique_ptr<MidiInput> input;
    return input;
}

}  // namespace

double midi_clock_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The open port and what connects sources to it: a JACK client of our own, or
// an ALSA sequencer handle of our own (RtMidi keeps its own hidden).
struct MidiInput::Backend {
    std::unique_ptr<RtMidiIn> in;
    jack_client_t* jack = nullptr;
    snd_seq_t* seq = nullptr;
    int own_client = -1;  // ALSA: the client that owns our port
    int own_port = -1;
    QString system;       // "JACK" or "ALSA"

    ~Backend() {
        in.reset();
        if (jack) jack_client_close(jack);
        if (seq) snd_seq_close(seq);
    }

    // JACK: the full name of our input port.
    std::string own_jack_port() const {
        std::string found;
        if (const char** ports = jack_get_ports(jack, "^Clavenote[^:]*:Clavenote$", JACK_DEFAULT_MIDI_TYPE,
                                                JackPortIsInput)) {
            if (ports[0]) found = ports[0];
            jack_free(ports);
        }
        return found;
    }

    // Calls visit(client, client_info, port_info) for every port of every other
    // sequencer client until it returns true.
    template <class Visit>
    void walk_alsa_ports(Visit visit) {
        snd_seq_client_info_t* ci;
        snd_seq_port_info_t* pi;
        snd_seq_client_info_alloca(&ci);
        snd_seq_port_info_alloca(&pi);
        const int mine = snd_seq_client_id(seq);
        snd_seq_client_info_set_client(ci, -1);
        while (snd_seq_query_next_client(seq, ci) >= 0) {
            const int client = snd_seq_client_info_get_client(ci);
            if (client == mine) continue;
            snd_seq_port_info_set_client(pi, client);
            snd_seq_port_info_set_port(pi, -1);
            while (snd_seq_query_next_port(seq, pi) >= 0)
                if (visit(client, ci, pi)) return;
        }
    }

    bool find_own_alsa_port() {
        bool found = false;
        walk_alsa_ports([&](int client, snd_seq_client_info_t* ci, snd_seq_port_info_t* pi) {
            if (std::string(snd_seq_client_info_get_name(ci)) != port_name ||
                std::string(snd_seq_port_info_get_name(pi)) != port_name)
                return false;
            own_client = client;
            own_port = snd_seq_port_info_get_port(pi);
            found = true;
            return true;
        });
        return found;
    }

    struct Found {
        QString name;
        std::string jack_port;
        snd_seq_addr_t alsa{};
    };
    std::vector<Found> list_sources() {
        std::vector<Found> out;
        if (jack) {
            if (const char** ports = jack_get_ports(jack, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
                for (int i = 0; ports[i]; ++i) out.push_back({QString::fromUtf8(ports[i]), ports[i], {}});
                jack_free(ports);
            }
        } else if (seq) {
            walk_alsa_ports([&](int client, snd_seq_client_info_t* ci, snd_seq_port_info_t* pi) {
                if (client == SND_SEQ_CLIENT_SYSTEM || client == own_client) return false;
                const unsigned caps = snd_seq_port_info_get_capability(pi);
                const unsigned need = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
                if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
                Found f;
                f.name = QString::fromUtf8(snd_seq_client_info_get_name(ci)) + QStringLiteral(":") +
                         QString::fromUtf8(snd_seq_port_info_get_name(pi));
                f.alsa.client = static_cast<unsigned char>(client);
                f.alsa.port = static_cast<unsigned char>(snd_seq_port_info_get_port(pi));
                out.push_back(f);
                return false;
            });
        }
        return out;
    }

    // Connects or disconnects one source; returns whether it is connected after.
    bool set_connected(const Found& f, bool on) {
        if (jack) {
            const std::string own = own_jack_port();
            if (own.empty()) return false;
            jack_port_t* src = jack_port_by_name(jack, f.jack_port.c_str());
            const bool now = src && jack_port_connected_to(src, own.c_str());
            if (on && !now) return jack_connect(jack, f.jack_port.c_str(), own.c_str()) == 0;
            if (!on && now) jack_disconnect(jack, f.jack_port.c_str(), own.c_str());
            return on && now;
        }
        if (!seq || own_client < 0) return false;
        snd_seq_port_subscribe_t* sub;
        snd_seq_port_subscribe_alloca(&sub);
        snd_seq_addr_t dest{};
        dest.client = static_cast<unsigned char>(own_client);
        dest.port = static_cast<unsigned char>(own_port);
        snd_seq_port_subscribe_set_sender(sub, &f.alsa);
        snd_seq_port_subscribe_set_dest(sub, &dest);
        const bool now = snd_seq_get_port_subscription(seq, sub) == 0;
        if (on && !now) return snd_seq_subscribe_port(seq, sub) == 0;
        if (!on && now) snd_seq_unsubscribe_port(seq, sub);
        return on && now;
    }
};

namespace {

void rtmidi_callback(double, std::vector<unsigned char>* message, void* data) {
    if (message) static_cast<MidiInput*>(data)->receive(message->data(), message->size());
}

void rtmidi_error(RtMidiError::Type, const std::string&, void*) {
    // Errors after the start (a source gone) are handled by the next look for sources.
}

// ALSA prints its own complaints on standard error; the status line says it once.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

bool jack_server_running() {
    jack_status_t status;
    jack_client_t* c = jack_client_open("clavenote-probe", JackNoStartServer, &status);
    if (!c) return false;
    jack_client_close(c);
    return true;
}

void quiet_jack(const char*) {}

}  // namespace

MidiInput::MidiInput() {
    options_ = load_midi_options();
    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, &MidiInput::refresh_sources);
}

MidiInput::~MidiInput() {
    if (starter_.joinable()) starter_.join();
    poll_.stop();
    // The port goes before the queue it feeds.
    backend_.reset();
}

void MidiInput::start() {
    if (start_called_) return;
    start_called_ = true;
    starter_ = std::thread([this] { open_in_background(); });
}

void MidiInput::open_in_background() {
    auto b = std::make_unique<Backend>();
    QString why;
    jack_set_error_function(quiet_jack);
    jack_set_info_function(quiet_jack);
    snd_lib_error_set_handler(quiet_alsa);
    try {
        if (jack_server_running()) {
            b->system = QStringLiteral("JACK");
            b->in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, port_name, max_pending);
            b->jack = jack_client_open("Clavenote sources", JackNoStartServer, nullptr);
        } else {
            b->system = QStringLiteral("ALSA");
            b->in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, port_name, max_pending);
            if (snd_seq_open(&b->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) b->seq = nullptr;
            else snd_seq_set_client_name(b->seq, "Clavenote sources");
        }
        b->in->ignoreTypes(true, true, true);  // system exclusive, timing and active sensing never come in
        b->in->setCallback(rtmidi_callback, this);
        b->in->openVirtualPort(port_name);
        b->in->setErrorCallback(rtmidi_error, this);
        if (b->jack && b->own_jack_port().empty()) why = QStringLiteral("its port could not be made on the JACK server");
        if (b->seq && !b->find_own_alsa_port()) why = QStringLiteral("its port could not be found on the ALSA sequencer");
        if (!b->jack && !b->seq) why = QStringLiteral("the ") + b->system + QStringLiteral(" connections could not be opened");
    } catch (const RtMidiError&) {
        why = QStringLiteral("no MIDI system (neither a JACK server nor the ALSA sequencer) could be opened");
        b.reset();
    }
    if (!why.isEmpty()) b.reset();
    {
        std::lock_guard lock(mutex_);
        if (b) {
            status_ = QStringLiteral("MIDI keyboard: port \"Clavenote\" on ") + b->system + QStringLiteral(".");
            backend_ = std::move(b);
        } else {
            status_ = QStringLiteral("MIDI keyboard: off, ") + why + QStringLiteral(".");
        }
    }
    finished_starting_ = true;
    QMetaObject::invokeMethod(this, [this] { finish_start(); }, Qt::QueuedConnection);
}

void MidiInput::finish_start() {
    std::fprintf(stderr, "%s\n", qPrintable(status_line()));
    if (backend_) {
        refresh_sources();
        poll_.start();
    }
    emit started();
}

bool MidiInput::wait_until_started(double timeout_seconds) {
    if (!start_called_) return false;
    const double end = midi_clock_ms() + timeout_seconds * 1000;
    while (!finished_starting_ && midi_clock_ms() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (starter_.joinable() && finished_starting_) starter_.join();
    return is_on();
}

bool MidiInput::is_on() const {
    std::lock_guard lock(mutex_);
    return backend_ != nullptr;
}

QString MidiInput::status_line() const {
    std::lock_guard lock(mutex_);
    if (!start_called_) return QStringLiteral("MIDI keyboard: not started.");
    if (!finished_starting_) return QStringLiteral("MIDI keyboard: starting.");
    return status_;
}

void MidiInput::refresh_sources() {
    if (!backend_) return;
    std::vector<Source> now;
    for (const Backend::Found& f : backend_->list_sources()) {
        Source s;
        s.name = f.name;
        s.enabled = !options_.disabled_sources.contains(f.name);
        s.connected = backend_->set_connected(f, s.enabled);
        now.push_back(s);
    }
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
        if (!drain_posted_) post = drain_posted_ = true;
    }
    if (post) QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

std::size_t MidiInput::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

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
bool answering = false;
double answering_key_time_ms = 0;
}  // namespace

double played_key_time_ms() { return answering_key_time_ms; }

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
    QObject::connect(&in, &MidiInput::key_down, window, [w, answer](int key, double entered_ms) {
        if (!w || answering || !window_takes_played_keys(w)) return;
        if (midi_event_is_stale(entered_ms, midi_clock_ms(), busy_until_ms)) return;
        answering = true;
        answering_key_time_ms = entered_ms;
        const double started = midi_clock_ms();
        answer(key);
        answering = false;
        busy_until_ms = busy_mark_after(started, midi_clock_ms(), busy_until_ms);
    });
    if (release) {
        QObject::connect(&in, &MidiInput::key_up, window, [w, release](int key, double) {
            if (w && window_takes_played_keys(w)) release(key);
        });
    }
}

}  // namespace cn::platform
