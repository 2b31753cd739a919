#include "platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include "platform/files.h"

namespace cn::platform {

namespace {
const QByteArray come_forward_message = "come-forward\n";
constexpr int connect_timeout_ms = 500;
}  // namespace

SingleInstance::SingleInstance(QString socket_path, QObject* parent)
    : SingleInstance(std::move(socket_path), Limits{}, parent) {}

SingleInstance::SingleInstance(QString socket_path, Limits limits, QObject* parent)
    : QObject(parent), path_(std::move(socket_path)), limits_(limits) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::default_socket_path() {
    // With CLAVENOTE_HOME set (tests, a second profile) the copy belongs to that
    // folder; otherwise to the user, in the private runtime folder.
    if (qEnvironmentVariableIsSet("CLAVENOTE_HOME")) return user_folder() + QStringLiteral("running.sock");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return QDir(runtime).absoluteFilePath(QStringLiteral("clavenote.sock"));
    return user_folder() + QStringLiteral("running.sock");
}

bool SingleInstance::another_copy_running() {
    QLocalSocket s;
    s.connectToServer(path_);
    const bool up = s.waitForConnected(connect_timeout_ms);
    if (up) s.disconnectFromServer();
    return up;
}

bool SingleInstance::ask_running_copy_to_come_forward() {
    QLocalSocket s;
    s.connectToServer(path_);
    if (!s.waitForConnected(connect_timeout_ms)) return false;
    s.write(come_forward_message);
    s.waitForBytesWritten(connect_timeout_ms);
    s.disconnectFromServer();
    return true;
}

bool SingleInstance::become_the_running_copy() {
    if (server_) return true;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(limits_.connections);
    if (!server_->listen(path_)) {
        // A socket file left by a copy that ended without closing it.
        QLocalServer::removeServer(path_);
        if (!server_->listen(path_)) {
            delete server_;
            server_ = nullptr;
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::on_new_connection);
    return true;
}

void SingleInstance::on_new_connection() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (open_ >= limits_.connections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        ++open_;
        connect(s, &QObject::destroyed, this, [this] { --open_; });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // Qt reads no more than this from the system, so a sender without line
        // ends cannot fill the memory.
        s->setReadBufferSize(limits_.line_bytes);
        auto* idle = new QTimer(s);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, s, [s] {
            s->abort();
            s->deleteLater();
        });
        idle->start(limits_.idle_ms);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->canReadLine()) {
                // One line per connection; what follows it is not read.
                if (s->readLine(limits_.line_bytes + 1) == come_forward_message) emit come_forward_requested();
            } else if (s->bytesAvailable() < limits_.line_bytes) {
                return;  // the line is not complete yet
            }
            s->abort();
            s->deleteLater();
        });
    }
}

}  // namespace cn::platform
