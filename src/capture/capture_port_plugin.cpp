// SPDX-License-Identifier: GPL-3.0-or-later
// The capture plug-in: the microphone's stream on RtAudio (JACK, PulseAudio, ALSA).
#include <RtAudio.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/capture_port.h"

namespace cn::platform {
namespace {

// Wraps one RtAudio object that records a single mono float stream, hands each period to receive_
// with data_, and reports the first stream error to lost_.
class RtCapturePort final : public CapturePort {
public:
    RtCapturePort(RtAudio::Api api, CapturePlugin::Receive receive, CapturePlugin::Lost lost, void* data)
        : audio_(api), receive_(receive), lost_(lost), data_(data) {}
    ~RtCapturePort() override {
        // Stops before closing; an RtAudioError here is swallowed so the destructor never throws.
        try {
            if (audio_.isStreamRunning()) audio_.stopStream();
            if (audio_.isStreamOpen()) audio_.closeStream();
        } catch (const RtAudioError&) {
        }
    }
    std::string system() const override { return system_; }
    std::string device() const override { return device_; }
    int sample_rate() const override { return rate_; }
    unsigned period_frames() const override { return frames_; }

    // Opens the API's default input; false with the reason in *why.
    bool open(const char* system, unsigned period_frames, std::string* why) {
        // Set before any check, so system() names the sound system tried even when opening fails.
        system_ = system;
        try {
            if (audio_.getDeviceCount() == 0) {
                *why = std::string("no ") + system + " input";
                return false;
            }
            const unsigned id = audio_.getDefaultInputDevice();
            const RtAudio::DeviceInfo info = audio_.getDeviceInfo(id);
            // A device that could not be probed or has no input channels counts as no input, with
            // the same reason as an empty device list.
            if (!info.probed || info.inputChannels == 0) {
                *why = std::string("no ") + system + " input";
                return false;
            }
            device_ = info.name;
            RtAudio::StreamParameters in;
            in.deviceId = id;
            // One channel, so each callback buffer holds exactly `frames` floats.
            in.nChannels = 1;
            RtAudio::StreamOptions options;
            options.flags = RTAUDIO_MINIMIZE_LATENCY;
            options.numberOfBuffers = 2;
            options.streamName = "Clavenote microphone";
            // 48000 is tried before 44100.
            for (int rate : {48000, 44100}) {
                // Reset on every attempt because openStream may write back the period it actually
                // chose; after success frames_ holds that period.
                frames_ = period_frames;
                try {
                    audio_.openStream(nullptr, &in, RTAUDIO_FLOAT32, unsigned(rate), &frames_, &RtCapturePort::callback,
                                      this, &options, &RtCapturePort::error);
                    // The rate the stream reports; zero falls back to the requested rate.
                    rate_ = int(audio_.getStreamSampleRate());
                    if (rate_ <= 0) rate_ = rate;
                    audio_.startStream();
                    return true;
                } catch (const RtAudioError& e) {
                    // Closes a half-opened stream so the next rate can be tried; *why keeps the
                    // latest error message.
                    if (audio_.isStreamOpen()) audio_.closeStream();
                    *why = e.getMessage();
                }
            }
        } catch (const RtAudioError& e) {
            *why = e.getMessage();
        }
        return false;
    }

private:
    // Skips calls without input; returning 0 keeps the stream running.
    static int callback(void*, void* input, unsigned frames, double, RtAudioStreamStatus, void* self) {
        auto* port = static_cast<RtCapturePort*>(self);
        if (input) port->receive_(static_cast<const float*>(input), frames, port->data_);
        return 0;
    }
    static void error(RtAudioError::Type type, const std::string& text) {
        // RtAudio's error callback carries no user data: the port that is open
        // (there is at most one) is told.
        if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) return;
        RtCapturePort* port = current_.load();
        // The exchange lets lost_ run at most once per port, however many errors follow.
        if (port && !port->lost_told_.exchange(true)) port->lost_(text.c_str(), port->data_);
    }

public:
    // Set by open_capture around open() so error() can reach the port while the stream is being
    // opened and run.
    static std::atomic<RtCapturePort*> current_;

private:
    RtAudio audio_;
    CapturePlugin::Receive receive_;
    CapturePlugin::Lost lost_;
    void* data_;
    std::string system_, device_;
    int rate_ = 0;
    unsigned frames_ = 0;
    std::atomic<bool> lost_told_{false};
};

std::atomic<RtCapturePort*> RtCapturePort::current_{nullptr};

std::unique_ptr<CapturePort> open_capture(unsigned period_frames, CapturePlugin::Receive receive,
                                          CapturePlugin::Lost lost, void* data, std::string* why) {
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    std::string reasons;
    const std::pair<RtAudio::Api, const char*> order[] = {
        {RtAudio::UNIX_JACK, "JACK"}, {RtAudio::LINUX_PULSE, "PulseAudio"}, {RtAudio::LINUX_ALSA, "ALSA"}};
    // Backends are tried in this order, skipping any RtAudio was built without.
    for (const auto& [api, name] : order) {
        bool there = false;
        for (RtAudio::Api a : compiled) there = there || a == api;
        if (!there) continue;
        auto port = std::make_unique<RtCapturePort>(api, receive, lost, data);
        // Set before open() because errors can arrive during openStream; cleared on failure before
        // the port is destroyed, so error() never sees a freed port.
        RtCapturePort::current_ = port.get();
        std::string reason;
        if (port->open(name, period_frames, &reason)) return port;
        RtCapturePort::current_ = nullptr;
        // Failures join with "; ", e.g. "no JACK input; " followed by PulseAudio's message.
        if (!reasons.empty()) reasons += "; ";
        reasons += reason;
    }
    // why may be null; no reasons at all means none of the three backends is compiled in.
    if (why) *why = reasons.empty() ? "no sound system can record" : reasons;
    return nullptr;
}

const CapturePlugin plugin{&open_capture};

}  // namespace
}  // namespace cn::platform

extern "C" __attribute__((visibility("default"))) const cn::platform::CapturePlugin* clavenote_capture_plugin(
    int version) {
    // A host asking for another plug-in version gets nullptr.
    return version == cn::platform::capture_plugin_version ? &cn::platform::plugin : nullptr;
}
