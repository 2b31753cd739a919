// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <dlfcn.h>

#include <map>
#include <mutex>

#ifndef CLAVENOTE_PLUGIN_RELATIVE
#define CLAVENOTE_PLUGIN_RELATIVE "../lib/clavenote"
#endif

namespace cn::platform {

namespace {

std::mutex plugins_mutex;

// The library each entry function's answer came from.
std::map<const void*, void*>& handles() {
    static std::map<const void*, void*> by_answer;
    return by_answer;
}

// The loader's message without the file name it starts with (the message around
// it names the file already).
QString loader_message(const QByteArray& path) {
    QString said = QString::fromLocal8Bit(::dlerror());
    const QString prefix = QString::fromLocal8Bit(path) + QStringLiteral(": ");
    if (said.startsWith(prefix)) said.remove(0, prefix.size());
    return said.isEmpty() ? QStringLiteral("unknown reason") : said;
}

}  // namespace

QString plugin_folder() {
    const QByteArray env = qgetenv("CLAVENOTE_PLUGIN_DIR");
    QString folder;
    if (!env.isEmpty()) {
        folder = QDir(QString::fromLocal8Bit(env)).absolutePath();
    } else {
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                             : QDir::currentPath();
        folder = QDir::cleanPath(QDir(program).absoluteFilePath(QStringLiteral(CLAVENOTE_PLUGIN_RELATIVE)));
    }
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

const void* load_plugin(const char* description, const char* file, const char* entry, int version, QString* why) {
    const QString path = plugin_folder() + QString::fromUtf8(file);
    const QByteArray native = path.toLocal8Bit();
    auto fail = [&](const QString& reason) -> const void* {
        if (why)
            *why = QStringLiteral("the %1 plug-in %2 could not be loaded: %3")
                       .arg(QString::fromUtf8(description), path, reason);
        return nullptr;
    };
    std::lock_guard lock(plugins_mutex);
    // Every symbol bound now: a plug-in from another build fails here, not later.
    // The loader counts the openings: a plug-in already open is not read again.
    void* handle = ::dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail(loader_message(native));
    // A plug-in that fails from here on stays open: what it registered on opening
    // (Qt's types) must not point into a closed library.
    auto function = reinterpret_cast<const void* (*)(int)>(::dlsym(handle, entry));
    if (!function) return fail(QStringLiteral("it has no function %1").arg(QString::fromLatin1(entry)));
    const void* answer = function(version);
    if (!answer) return fail(QStringLiteral("it was built for another version of Clavenote"));
    handles()[answer] = handle;
    return answer;
}

void release_plugin(const void* answer) {
    std::lock_guard lock(plugins_mutex);
    const auto found = handles().find(answer);
    if (found != handles().end()) ::dlclose(found->second);
}

}  // namespace cn::platform
