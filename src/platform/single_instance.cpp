// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"

namespace cn::platform {

namespace {

const QByteArray come_forward_message = "come-forward\n";
constexpr int connect_timeout_ms = 500;

// The socket's address; false when the path does not fit in one.
bool address_of(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// A socket connected to the running copy, or -1 when none answers in time.
int connect_to(const QString& path) {
    sockaddr_un address;
    if (!address_of(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    if (errno == EINPROGRESS || errno == EAGAIN) {
        // The running copy's queue of new connections is full: wait a little for room.
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&p, 1, connect_timeout_ms) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

// One connection to the running copy: it may send one short line, soon.
class Connection : public QObject {
public:
    Connection(int fd, const SingleInstance::Limits& limits, QObject* parent)
        : QObject(parent), fd_(fd), line_bytes_(limits.line_bytes), reader_(fd, QSocketNotifier::Read, this) {
        auto* idle = new QTimer(this);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, &QObject::deleteLater);
        idle->start(limits.idle_ms);
    }
    ~Connection() override { ::close(fd_); }

    // Reads what has come; true when the request is complete. The connection closes
    // itself after its line, when the line is too long, or when the other end closed.
    template <typename OnRequest>
    void watch(OnRequest on_request) {
        connect(&reader_, &QSocketNotifier::activated, this, [this, on_request] {
            // No more than one line is ever read, so a sender without line ends
            // cannot fill the memory.
            char bytes[256];
            const qsizetype room = std::min<qsizetype>(line_bytes_ - line_.size(), qsizetype(sizeof bytes));
            const ssize_t n = ::recv(fd_, bytes, std::size_t(std::max<qsizetype>(room, 1)), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            if (n > 0) line_.append(bytes, qsizetype(n));
            const qsizetype end = line_.indexOf('\n');
            if (end >= 0) {
                if (line_.left(end + 1) == come_forward_message) on_request();
            } else if (n > 0 && line_.size() < line_bytes_) {
                return;  // the line is not complete yet
            }
            reader_.setEnabled(false);
            deleteLater();
        });
    }

private:
    int fd_;
    qsizetype line_bytes_;
    QSocketNotifier reader_;
    QByteArray line_;
};

}  // namespace

SingleInstance::SingleInstance(QString socket_path, QObject* parent)
    : SingleInstance(std::move(socket_path), Limits{}, parent) {}

SingleInstance::SingleInstance(QString socket_path, Limits limits, QObject* parent)
    : QObject(parent), path_(std::move(socket_path)), limits_(limits) {}

SingleInstance::~SingleInstance() {
    if (listener_ < 0) return;
    delete notifier_;
    ::close(listener_);
    // The socket file goes with the copy that made it, not one another copy put there since.
    struct stat now {};
    if (::lstat(QFile::encodeName(path_).constData(), &now) == 0 && now.st_dev == socket_device_ &&
        now.st_ino == socket_inode_)
        ::unlink(QFile::encodeName(path_).constData());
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
    const int fd = connect_to(path_);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool SingleInstance::ask_running_copy_to_come_forward() {
    const int fd = connect_to(path_);
    if (fd < 0) return false;
    const char* data = come_forward_message.constData();
    qsizetype left = come_forward_message.size();
    while (left > 0) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, connect_timeout_ms) != 1) break;
        const ssize_t n = ::send(fd, data, std::size_t(left), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        data += n;
        left -= n;
    }
    ::close(fd);
    return true;
}

bool SingleInstance::become_the_running_copy() {
    if (listener_ >= 0) return true;
    sockaddr_un address;
    if (!address_of(path_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const auto bind_here = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bind_here();
    if (!bound && errno == EADDRINUSE) {
        // A socket file left by a copy that ended without closing it. Only a socket is
        // taken over: any other file of that name is the user's.
        struct stat left_behind {};
        if (::lstat(address.sun_path, &left_behind) == 0 && S_ISSOCK(left_behind.st_mode) &&
            ::unlink(address.sun_path) == 0)
            bound = bind_here();
    }
    struct stat made {};
    // Only this user may connect.
    if (!bound || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::lstat(address.sun_path, &made) != 0 ||
        ::listen(fd, std::max(limits_.connections, 1)) != 0) {
        if (bound) ::unlink(address.sun_path);
        ::close(fd);
        return false;
    }
    listener_ = fd;
    socket_device_ = made.st_dev;
    socket_inode_ = made.st_ino;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::on_new_connection);
    return true;
}

void SingleInstance::on_new_connection() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (open_ >= limits_.connections) {
            ::close(fd);
            continue;
        }
        ++open_;
        auto* connection = new Connection(fd, limits_, this);
        connect(connection, &QObject::destroyed, this, [this] { --open_; });
        connection->watch([this] { emit come_forward_requested(); });
    }
}

}  // namespace cn::platform
