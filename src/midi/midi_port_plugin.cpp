// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI plug-in: the keyboard's port through RtMidi, with a JACK client or an
// ALSA sequencer handle of its own to find sources and connect them (RtMidi keeps
// its own hidden).
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>

#include "platform/midi_port.h"

namespace cn::platform {

namespace {

// Owns the RtMidi input and, beside it, at most one of a JACK client or an ALSA sequencer handle,
// chosen by open(). system(), list_sources() and set_connected() all branch on which of the two is
// set.
class RtMidiPort final : public MidiPort {
public:
    RtMidiPort(std::string port_name, MidiPlugin::Receive receive, void* data)
        : port_name_(std::move(port_name)), receive_(receive), data_(data) {}

    ~RtMidiPort() override {
        // The port goes first: no message comes in after this.
        in_.reset();
        // Either handle may be null when open() failed partway, so each close is guarded.
        if (jack_) jack_client_close(jack_);
        if (seq_) snd_seq_close(seq_);
    }

    // Call this once, right after construction. The reason string must come in empty, because
    // success is judged by it still being empty at the end.
    bool open(unsigned queue_size, std::string* why);

    std::string system() const override { return jack_ ? "JACK" : "ALSA"; }
    std::vector<std::string> list_sources() override;
    bool set_connected(std::size_t source, bool on) override;

private:
    // One entry of the last source list. name is the JACK port name, or "client:port" on ALSA.
    // alsa holds the sequencer address and is filled only on ALSA.
    struct Source {
        std::string name;
        snd_seq_addr_t alsa{};
    };

    // RtMidi calls this for each message that passes ignoreTypes. data is the port registered in
    // open(), and the bytes go on unchanged to the receiver given at construction.
    static void rtmidi_callback(double, std::vector<unsigned char>* message, void* data) {
        auto* port = static_cast<RtMidiPort*>(data);
        if (message) port->receive_(message->data(), message->size(), port->data_);
    }
    // Errors after the start (a source gone) are handled by the next look for sources.
    static void rtmidi_error(RtMidiError::Type, const std::string&, void*) {}

    // JACK: the full name of our input port.
    std::string own_jack_port() const {
        std::string found;
        // The pattern matches a port whose client name starts with port_name_ and whose short name
        // equals it. For example, with port_name_ "Keys" it finds "Keys:Keys" or "Keys-1:Keys".
        const std::string pattern = "^" + port_name_ + "[^:]*:" + port_name_ + "$";
        // jack_get_ports returns a null-terminated array, or null when nothing matches. Only the
        // first match is kept, and the array is released with jack_free.
        if (const char** ports = jack_get_ports(jack_, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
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
        // The _alloca forms put the info structs on this frame's stack, so nothing has to be freed
        // afterwards.
        snd_seq_client_info_alloca(&ci);
        snd_seq_port_info_alloca(&pi);
        const int mine = snd_seq_client_id(seq_);
        // A client of -1 makes snd_seq_query_next_client start at the first client. The port -1
        // below does the same for the ports of each client.
        snd_seq_client_info_set_client(ci, -1);
        while (snd_seq_query_next_client(seq_, ci) >= 0) {
            const int client = snd_seq_client_info_get_client(ci);
            // Only the helper client of seq_ is skipped. RtMidi's client is separate and is still
            // visited, which is what find_own_alsa_port relies on.
            if (client == mine) continue;
            snd_seq_port_info_set_client(pi, client);
            snd_seq_port_info_set_port(pi, -1);
            while (snd_seq_query_next_port(seq_, pi) >= 0)
                if (visit(client, ci, pi)) return;
        }
    }

    // Finds RtMidi's virtual port, whose client and port are both named port_name_, and stores its
    // address for set_connected().
    bool find_own_alsa_port() {
        bool found = false;
        walk_alsa_ports([&](int client, snd_seq_client_info_t* ci, snd_seq_port_info_t* pi) {
            if (snd_seq_client_info_get_name(ci) != port_name_ || snd_seq_port_info_get_name(pi) != port_name_)
                return false;
            own_client_ = client;
            own_port_ = snd_seq_port_info_get_port(pi);
            found = true;
            return true;
        });
        return found;
    }

    std::string port_name_;
    MidiPlugin::Receive receive_;
    void* data_;
    std::unique_ptr<RtMidiIn> in_;
    jack_client_t* jack_ = nullptr;
    snd_seq_t* seq_ = nullptr;
    int own_client_ = -1;  // ALSA: the client that owns our port
    int own_port_ = -1;
    // The source indices given to set_connected() refer to this list, so they hold only until the
    // next list_sources() call.
    std::vector<Source> sources_;  // the last list
};

// ALSA and JACK print their own complaints on standard error; the program's
// status line says it once. While a port is open they are quiet; when none could
// be opened their earlier handlers come back, as the plug-in may then be closed.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void quiet_jack(const char*) {}

// The constructor captures the current ALSA and JACK handlers and installs the silent ones;
// restore() puts the captured ones back. There is no destructor, so after a successful open the
// silent handlers stay installed.
class QuietSystems {
public:
    QuietSystems()
        : alsa_(snd_lib_error), jack_error_(jack_error_callback), jack_info_(jack_info_callback) {
        jack_set_error_function(quiet_jack);
        jack_set_info_function(quiet_jack);
        snd_lib_error_set_handler(quiet_alsa);
    }
    void restore() {
        snd_lib_error_set_handler(alsa_);
        jack_set_error_function(jack_error_);
        jack_set_info_function(jack_info_);
    }

private:
    snd_lib_error_handler_t alsa_;
    void (*jack_error_)(const char*);
    void (*jack_info_)(const char*);
};

bool jack_server_running() {
    jack_status_t status;
    // JackNoStartServer keeps the probe from launching a server. A client that opens proves a
    // server is running, and it is closed at once.
    jack_client_t* c = jack_client_open("clavenote-probe", JackNoStartServer, &status);
    if (!c) return false;
    jack_client_close(c);
    return true;
}

bool RtMidiPort::open(unsigned queue_size, std::string* why) {
    std::string system;
    try {
        if (jack_server_running()) {
            system = "JACK";
            in_ = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, port_name_, queue_size);
            // The helper client is named port_name_ + " sources", so it is not taken for RtMidi's
            // client. A null result is reported by the checks after the try block.
            jack_ = jack_client_open((port_name_ + " sources").c_str(), JackNoStartServer, nullptr);
        } else {
            system = "ALSA";
            in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, port_name_, queue_size);
            // This handle is used only for queries and subscriptions. On failure it is reset to
            // null, so the checks below see it as missing.
            if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) seq_ = nullptr;
            else snd_seq_set_client_name(seq_, (port_name_ + " sources").c_str());
        }
        in_->ignoreTypes(true, true, true);  // system exclusive, timing and active sensing never come in
        // The callback is set before the port opens, so a message arriving just after opening
        // already has a receiver.
        in_->setCallback(rtmidi_callback, this);
        in_->openVirtualPort(port_name_);
        in_->setErrorCallback(rtmidi_error, this);
    } catch (const RtMidiError&) {
        *why = "no MIDI system (neither a JACK server nor the ALSA sequencer) could be opened";
        return false;
    }
    // Success needs RtMidi's port plus a working helper handle that can see it. The first failing
    // check writes the reason.
    if (jack_ && own_jack_port().empty()) *why = "its port could not be made on the JACK server";
    else if (seq_ && !find_own_alsa_port()) *why = "its port could not be found on the ALSA sequencer";
    else if (!jack_ && !seq_) *why = "the " + system + " connections could not be opened";
    return why->empty();
}

// Rebuilds sources_ from scratch on each call. JACK lists every MIDI output port. ALSA keeps only
// readable, subscribable ports, skipping the System client, RtMidi's own client and any port
// marked no-export.
std::vector<std::string> RtMidiPort::list_sources() {
    sources_.clear();
    if (jack_) {
        if (const char** ports = jack_get_ports(jack_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
            for (int i = 0; ports[i]; ++i) sources_.push_back({ports[i], {}});
            jack_free(ports);
        }
    } else if (seq_) {
        walk_alsa_ports([&](int client, snd_seq_client_info_t* ci, snd_seq_port_info_t* pi) {
            if (client == SND_SEQ_CLIENT_SYSTEM || client == own_client_) return false;
            const unsigned caps = snd_seq_port_info_get_capability(pi);
            const unsigned need = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            // Comparing against need rejects a port that lacks either bit, for example a readable
            // port without subscribe-read.
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
            Source s;
            s.name = std::string(snd_seq_client_info_get_name(ci)) + ":" + snd_seq_port_info_get_name(pi);
            s.alsa.client = static_cast<unsigned char>(client);
            s.alsa.port = static_cast<unsigned char>(snd_seq_port_info_get_port(pi));
            sources_.push_back(s);
            return false;
        });
    }
    std::vector<std::string> names;
    for (const Source& s : sources_) names.push_back(s.name);
    return names;
}

// Returns true only when on is set and the source is connected afterwards, either already or by a
// successful connect. A request to disconnect always returns false.
bool RtMidiPort::set_connected(std::size_t source, bool on) {
    if (source >= sources_.size()) return false;
    const Source& f = sources_[source];
    if (jack_) {
        const std::string own = own_jack_port();
        if (own.empty()) return false;
        jack_port_t* src = jack_port_by_name(jack_, f.name.c_str());
        // A source that has disappeared counts as not connected, so jack_connect then reports the
        // failure.
        const bool now = src && jack_port_connected_to(src, own.c_str());
        if (on && !now) return jack_connect(jack_, f.name.c_str(), own.c_str()) == 0;
        if (!on && now) jack_disconnect(jack_, f.name.c_str(), own.c_str());
        return on && now;
    }
    // own_client_ stays -1 unless find_own_alsa_port succeeded in open().
    if (!seq_ || own_client_ < 0) return false;
    snd_seq_port_subscribe_t* sub;
    snd_seq_port_subscribe_alloca(&sub);
    snd_seq_addr_t dest{};
    dest.client = static_cast<unsigned char>(own_client_);
    dest.port = static_cast<unsigned char>(own_port_);
    snd_seq_port_subscribe_set_sender(sub, &f.alsa);
    snd_seq_port_subscribe_set_dest(sub, &dest);
    // snd_seq_get_port_subscription succeeds only when this sender-to-destination subscription
    // already exists.
    const bool now = snd_seq_get_port_subscription(seq_, sub) == 0;
    if (on && !now) return snd_seq_subscribe_port(seq_, sub) == 0;
    if (!on && now) snd_seq_unsubscribe_port(seq_, sub);
    return on && now;
}

std::unique_ptr<MidiPort> open_port(const char* port_name, unsigned queue_size, MidiPlugin::Receive receive,
                                    void* data, std::string* why) {
    // Constructed first, so the whole open attempt runs with the silent handlers.
    QuietSystems quiet;
    auto port = std::make_unique<RtMidiPort>(port_name, receive, data);
    std::string reason;
    if (!port->open(queue_size, &reason)) {
        // The port is destroyed before the handlers come back, so its teardown also stays silent.
        port.reset();
        quiet.restore();
        if (why) *why = reason;
        return nullptr;
    }
    return port;
}

const MidiPlugin plugin{open_port};

}  // namespace

}  // namespace cn::platform

// A host asking for any other interface version gets null rather than a table laid out
// differently.
extern "C" __attribute__((visibility("default"))) const cn::platform::MidiPlugin* clavenote_midi_plugin(int version) {
    return version == cn::platform::midi_plugin_version ? &cn::platform::plugin : nullptr;
}
