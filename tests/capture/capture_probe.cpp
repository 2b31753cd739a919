// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the capture plug-in on the default source, listens for `seconds` while the
// lesson waits for `note`, and prints every note heard ("heard <note> <onset s>"),
// then the sound system and the samples received. Run by null_sink.sh.
//
//   capture_probe <plug-in file> <note> <seconds>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/note_listener.h"
#include "platform/capture_port.h"

namespace {
// Shared between receive, which the plug-in calls, and the loop in main, which takes the new
// samples under this lock.
std::mutex lock;
std::vector<float> received;
void receive(const float* samples, std::size_t count, void*) {
    std::lock_guard hold(lock);
    received.insert(received.end(), samples, samples + count);
}
void lost(const char* why, void*) { std::printf("lost %s\n", why); }
}  // namespace

int main(int argc, char** argv) {
    // Too few arguments exit with 2, which keeps this case apart from the 1 of a load or open
    // failure.
    if (argc < 4) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("not loaded: %s\n", dlerror());
        return 1;
    }
    using Entry = const cn::platform::CapturePlugin* (*)(int);
    auto entry = reinterpret_cast<Entry>(dlsym(library, cn::platform::capture_plugin_entry));
    // A missing entry symbol and a plug-in that returns null for this version both end the run
    // with 1.
    const cn::platform::CapturePlugin* plugin = entry ? entry(cn::platform::capture_plugin_version) : nullptr;
    if (!plugin) return 1;
    std::string why;
    auto port = plugin->open(256, receive, lost, nullptr, &why);
    if (!port) {
        std::printf("no input: %s\n", why.c_str());
        return 1;
    }
    std::printf("system %s rate %d period %u\n", port->system().c_str(), port->sample_rate(), port->period_frames());
    std::fflush(stdout);
    cn::ListenerSettings settings;
    settings.sample_rate = port->sample_rate();
    settings.lowest_note = 48;
    settings.highest_note = 84;
    cn::NoteListener listener(settings);
    // std::atoi gives 0 for text that is not a number.
    listener.expect({std::atoi(argv[2])});
    std::size_t taken = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<float> block;
        {
            std::lock_guard hold(lock);
            // Only the samples after taken are copied, under the lock. The listener is fed outside
            // the lock, so the callback is not held up.
            block.assign(received.begin() + long(taken), received.end());
            taken = received.size();
        }
        for (const cn::HeardAnswer& a : listener.feed(block.data(), block.size()))
            std::printf("heard %d %.3f\n", a.notes[0], double(a.onset_sample) / settings.sample_rate);
        std::fflush(stdout);
    }
    // The port is closed before the count is printed. taken is the number of samples fed to the
    // listener.
    port.reset();
    std::printf("samples %zu\n", taken);
    return 0;
}
