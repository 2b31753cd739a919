#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace cn::platform {

namespace {

QString with_slash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

}  // namespace

QString program_folder() {
    const QByteArray env = qgetenv("CLAVENOTE_DATA_DIR");
    if (!env.isEmpty()) return with_slash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(CLAVENOTE_DATA_RELATIVE));
    return with_slash(QDir::cleanPath(beside));
}

QString user_folder() {
    QString path;
    const QByteArray env = qgetenv("CLAVENOTE_HOME");
    if (!env.isEmpty())
        path = QString::fromLocal8Bit(env);
    else
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                   .absoluteFilePath(QStringLiteral("clavenote"));
    QDir().mkpath(path);
    return with_slash(QDir(path).absolutePath());
}

QString midi_temp_folder() {
    return user_folder() + QStringLiteral("midi_tmp/");
}

void make_midi_folder() {
    QDir().mkpath(midi_temp_folder());
}

std::optional<QByteArray> read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace cn::platform
