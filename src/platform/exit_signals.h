// SPDX-License-Identifier: GPL-3.0-or-later
// The signals a desktop sends when the session ends or the machine shuts down
// (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT), turned into a Qt signal on
// the user-interface thread: the handler only writes one byte into a pipe that
// the event loop watches. A second signal of the same kind ends the program at
// once, as if no handler were there.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace cn::platform {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    // The first of the signals arrived; the program should save and end.
    void end_requested(int signal_number);

private:
    void on_readable();

    QSocketNotifier* notifier_ = nullptr;
    bool reported_ = false;
};

}  // namespace cn::platform
