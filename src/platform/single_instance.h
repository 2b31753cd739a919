// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per user. The first copy listens on a local socket that only
// its user can reach; a later copy finds it there and asks it to come forward.
#pragma once

#include <QObject>
#include <QString>
#include <sys/types.h>

class QSocketNotifier;

namespace cn::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What the running copy puts up with from one connection: one short line,
    // sent soon, and only a few connections at a time. Anything else is closed.
    struct Limits {
        int line_bytes = 64;       // the longest line read, line end included
        int idle_ms = 1000;        // a connection without a full line by then is closed
        int connections = 8;       // connections held at once; more are closed at once
    };

    // The socket lives in the user folder (or the user's runtime folder).
    explicit SingleInstance(QString socket_path = default_socket_path(), QObject* parent = nullptr);
    SingleInstance(QString socket_path, Limits limits, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString default_socket_path();

    // True when another copy answers on the socket.
    bool another_copy_running();
    // Asks the running copy to bring its window to the front; true when it answered.
    bool ask_running_copy_to_come_forward();
    // Starts listening as the running copy; a socket left behind by a copy that
    // crashed is taken over. False when the socket cannot be made.
    bool become_the_running_copy();

    // Connections being held now.
    int open_connections() const { return open_; }

signals:
    // Another copy asked this one to come forward.
    void come_forward_requested();

private:
    void on_new_connection();

    QString path_;
    Limits limits_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // The socket file this copy made, told apart from one made later in its place.
    dev_t socket_device_ = 0;
    ino_t socket_inode_ = 0;
    int open_ = 0;
};

}  // namespace cn::platform
