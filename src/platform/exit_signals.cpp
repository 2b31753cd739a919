// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exit_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace cn::platform {

namespace {

// SIGTERM, SIGHUP and SIGINT each get on_signal as handler; the destructor puts each back to its
// default action.
constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT};
// One pipe per process, kept across ExitSignals objects: on_signal writes into pipe_ends[1] and
// the notifier watches pipe_ends[0].
int pipe_ends[2] = {-1, -1};

// Runs in the signal's context: only async-signal-safe calls.
void on_signal(int number) {
    // write may change errno, and the interrupted code may be reading it, so it is put back before
    // returning.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)!::write(pipe_ends[1], &byte, 1);
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
    // A pipe left by an earlier object is reused; when pipe2 fails, notifier_ stays null and
    // installed() reports false.
    if (pipe_ends[0] < 0 && ::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipe_ends[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::on_readable);
    for (const int number : handled_signals) {
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND: the next signal of the kind takes its default action.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

ExitSignals::~ExitSignals() {
    if (!notifier_) return;
    for (const int number : handled_signals) std::signal(number, SIG_DFL);
}

void ExitSignals::on_readable() {
    unsigned char bytes[16];
    ssize_t n;
    int first = 0;
    // The read end is non-blocking, so this drains every pending byte and stops once the pipe is
    // empty; a byte is never 0, so first == 0 means nothing was read.
    while ((n = ::read(pipe_ends[0], bytes, sizeof bytes)) > 0)
        if (first == 0) first = bytes[0];
    // Several signals, or later wake-ups, still emit end_requested only once per object.
    if (first == 0 || reported_) return;
    reported_ = true;
    emit end_requested(first);
}

}  // namespace cn::platform
