// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fluid_library.h"

#include <dlfcn.h>
#include <mutex>

#ifndef CLAVENOTE_FLUIDSYNTH_LIBRARY
// The build may name another file; CLAVENOTE_FLUIDSYNTH overrides this one at run time.
#define CLAVENOTE_FLUIDSYNTH_LIBRARY "libfluidsynth.so.3"
#endif

namespace cn::platform {

namespace {

// library_mutex guards open_library and library_kept.
std::mutex library_mutex;
// A weak reference, so the library stays loaded only while some caller holds the shared pointer;
// when the last holder lets go, ~OpenLibrary calls dlclose and the next open loads the library
// again.
std::weak_ptr<const FluidLibrary> open_library;
bool library_kept = false;

// Takes every log message FluidSynth sends and drops it.
void quiet_log(int, const char*, void*) {}

// The library stays open as long as this lives.
struct OpenLibrary : FluidLibrary {
    ~OpenLibrary() { ::dlclose(handle); }
};

// The library's name: CLAVENOTE_FLUIDSYNTH names another file (tests), else the
// one the program was built with.
QByteArray library_name() {
    const QByteArray named = qgetenv("CLAVENOTE_FLUIDSYNTH");
    return named.isEmpty() ? QByteArray(CLAVENOTE_FLUIDSYNTH_LIBRARY) : named;
}

}  // namespace

std::shared_ptr<const FluidLibrary> open_fluid_library(QString* why) {
    std::lock_guard lock(library_mutex);
    if (auto held = open_library.lock()) return held;
    const QByteArray name = library_name();
    // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the library's symbols out
    // of the global namespace.
    void* handle = ::dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why) *why = QStringLiteral("the FluidSynth library %1 could not be opened").arg(QString::fromLocal8Bit(name));
        return nullptr;
    }
    auto library = std::make_shared<OpenLibrary>();
    library->handle = handle;
    QString missing;
// For each name in CN_FLUID_FUNCTIONS the matching pointer is looked up, and the first name not
// found is remembered for the message.
#define CN_FLUID_RESOLVE(function)                                                                   \
    library->function = reinterpret_cast<decltype(&::function)>(::dlsym(handle, #function));        \
    if (!library->function && missing.isEmpty()) missing = QStringLiteral(#function);
    CN_FLUID_FUNCTIONS(CN_FLUID_RESOLVE)
#undef CN_FLUID_RESOLVE
    if (!missing.isEmpty()) {
        if (why)
            *why = QStringLiteral("the FluidSynth library %1 is too old (it lacks %2)")
                       .arg(QString::fromLocal8Bit(name), missing);
        // Returning drops the only reference to library, so its destructor closes the handle
        // again.
        return nullptr;
    }
    // Every log level is routed to quiet_log.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        library->fluid_set_log_function(level, quiet_log, nullptr);
    open_library = library;
    return library;
}

void keep_fluid_library_open() {
    std::lock_guard lock(library_mutex);
    if (library_kept) return;
    // RTLD_NOLOAD succeeds only while the library is already loaded, and RTLD_NODELETE then keeps
    // it mapped after the last dlclose; if it is not loaded yet, library_kept stays false and a
    // later call tries again.
    library_kept = ::dlopen(library_name().constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

bool fluid_library_open() {
    std::lock_guard lock(library_mutex);
    // True only while some caller still holds the library returned by open_fluid_library.
    return !open_library.expired();
}

}  // namespace cn::platform
