// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media_device.h"

#include <algorithm>

#include "platform/audio_engine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/window_helpers.h"

namespace cn::platform {

namespace {

double clock_now() {
    return clock().seconds_since_midnight();
}

// Clock times count from midnight, so a play that crosses midnight is corrected by a day. For
// example, a start at 86390 and now at 5 give -86385 + 86400 = 15 seconds.
double since(double start) {
    double d = clock_now() - start;
    if (d < 0) d += 86400;
    return d;
}

}  // namespace

void MediaDevice::Command(const QString& command) {
    // Wait is read and cleared before anything else, so it applies to this one command even when
    // the command is unknown.
    const bool wait = Wait;
    Wait = false;
    // Commands are matched without case: "Play" and "play" do the same.
    const QString c = command.toLower();
    if (c == QLatin1String("open")) {
        open();
    } else if (c == QLatin1String("play")) {
        play();
        // Waits only when play succeeded. For example, Length 10, position 4 and a latency of 0.05
        // give a wait of 6.05 seconds. Afterwards the place is the end and nothing counts as
        // playing, even when no sound could be made and no wait was done.
        if (wait && error_ == media_error_none && open_) {
            // The file's own length says when its last event has sounded; the
            // readers refuse files longer than 15 minutes, and no wait goes past that.
            const double rest = std::clamp(Length() - position_, 0.0, longest_midi_seconds) +
                                audio_engine().output_latency();
            if (rest > 0 && audio_engine().can_sound()) pause_seconds(rest);
            position_ = Length();
            started_at_ = -1;
        }
    } else if (c == QLatin1String("close")) {
        close();
    } else if (c == QLatin1String("prev")) {
        // "prev" goes back to the start and starts again only when something was playing.
        const bool was_playing = is_playing();
        position_ = 0;
        if (was_playing) play();
    } else if (c == QLatin1String("stop") || c == QLatin1String("pause")) {
        // The place moves on by the time played since the last play, capped at Length. For
        // example, a play from 2 s that stops 3 s later holds 5 s.
        if (started_at_ >= 0) position_ = std::min(Length(), position_ + since(started_at_));
        started_at_ = -1;
        // Each device stops only its own kind of sound on the shared output.
        if (type_ == Type::sequencer) audio_engine().stop_midi();
        else audio_engine().stop_wave();
    }
}

void MediaDevice::open() {
    // Any file already open is dropped first, and refused_reason_ is cleared.
    close();
    // Set before any early return, so every failure below leaves this code.
    error_ = media_error_cannot_open;
    ReadProblem problem;
    const auto bytes = read_file(FileName, sound_file_limit, &problem);
    if (!bytes) {
        // A missing file leaves refused_reason_ empty, as close cleared it.
        if (!problem.missing) refused_reason_ = problem.reason;
        return;
    }
    const std::string_view view(bytes->constData(), bytes->size());
    std::string reason;
    if (type_ == Type::sequencer) {
        auto seq = std::make_shared<MidiSequence>();
        if (!parse_midi_file(view, *seq, &reason)) {
            refused_reason_ = QString::fromStdString(reason);
            return;
        }
        midi_ = std::move(seq);
    } else {
        auto wave = std::make_shared<WaveData>();
        if (!parse_wave_file(view, *wave, &reason)) {
            refused_reason_ = QString::fromStdString(reason);
            return;
        }
        wave_ = std::move(wave);
    }
    open_ = true;
    position_ = 0;
    error_ = media_error_none;
}

void MediaDevice::play() {
    if (!open_) {
        error_ = media_error_not_open;
        return;
    }
    error_ = media_error_none;
    // A play at or past the end starts again from 0.
    if (position_ >= Length()) position_ = 0;
    started_at_ = clock_now();
    if (type_ == Type::sequencer) {
        audio_engine().play_midi(midi_, position_);
    } else if (position_ <= 0) {
        audio_engine().play_wave(wave_);
    } else {
        // Go on from the place where the sound was stopped.
        auto rest = std::make_shared<WaveData>();
        rest->sample_rate = wave_->sample_rate;
        // The place in seconds becomes a sample count, capped by the left channel's length. For
        // example, 2.5 s at 44100 Hz skips 110250 samples.
        const std::size_t skip = std::min(wave_->left.size(), std::size_t(position_ * wave_->sample_rate));
        rest->left.assign(wave_->left.begin() + skip, wave_->left.end());
        rest->right.assign(wave_->right.begin() + skip, wave_->right.end());
        audio_engine().play_wave(rest);
    }
}

void MediaDevice::close() {
    // Sound is stopped only when a file was open or a play was timed.
    if (open_ || started_at_ >= 0) {
        if (type_ == Type::sequencer) audio_engine().stop_midi();
        else audio_engine().stop_wave();
    }
    open_ = false;
    refused_reason_.clear();
    midi_.reset();
    wave_.reset();
    position_ = 0;
    started_at_ = -1;
    error_ = media_error_none;
}

bool MediaDevice::is_playing() const {
    // Worked out from the clock against Length, without asking the audio engine.
    return open_ && started_at_ >= 0 && position_ + since(started_at_) < Length();
}

double MediaDevice::Length() const {
    // 0 when no file is open.
    if (midi_) return midi_->length_seconds;
    if (wave_) return wave_->seconds();
    return 0;
}

}  // namespace cn::platform
