// SPDX-License-Identifier: GPL-3.0-or-later
// The progress plug-in's entry: the answer history's file and the Progress window.
#include <QDialog>

#include "progress/progress_window.h"
#include "progress/sqlite_progress_store.h"

namespace cn::platform {

namespace {

std::unique_ptr<ProgressStore> open_store(const QString& path, int retry_ms) {
    return std::make_unique<SqliteProgressStore>(path, retry_ms);
}

std::unique_ptr<QDialog> make_window(QWidget* parent) { return std::make_unique<cn::ProgressWindow>(parent); }

const ProgressPlugin plugin{open_store, make_window};

}  // namespace

}  // namespace cn::platform

extern "C" __attribute__((visibility("default"))) const cn::platform::ProgressPlugin* clavenote_progress_plugin(
    int version) {
    return version == cn::platform::progress_plugin_version ? &cn::platform::plugin : nullptr;
}
