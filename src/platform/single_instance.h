// One running copy per user. The first copy listens on a local socket that only
// its user can reach; a later copy finds it there and asks it to come forward.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace cn::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket lives in the user folder (or the user's runtime folder).
    explicit SingleInstance(QString socket_path = default_socket_path(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString default_socket_path();

    // True when another copy answers on the socket.
    bool another_copy_running();
    // Asks the running copy to bring its window to the front; true when it answered.
    bool ask_running_copy_to_come_forward();
    // Starts listening as the running copy; a socket left behind by a copy that
    // crashed is taken over. False when the socket cannot be made.
    bool become_the_running_copy();

signals:
    // Another copy asked this one to come forward.
    void come_forward_requested();

private:
    void on_new_connection();

    QString path_;
    QLocalServer* server_ = nullptr;
};

}  // namespace cn::platform
