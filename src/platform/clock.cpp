// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QDateTime>
#include <QThread>
#include <QTime>

#include "core/session_record.h"

namespace cn::platform {

namespace {

class SystemClock : public Clock {
public:
    double seconds_since_midnight() const override {
        return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    }
    QDate today() const override { return QDate::currentDate(); }
    void wait(double seconds) override {
        // Reads the clock until the time has passed, as a busy wait would, but
        // sleeps a little between readings to leave the processor alone.
        const double start = seconds_since_midnight();
        for (;;) {
            double now = seconds_since_midnight();
            if (now < start) now += 86400.0;
            const double left = seconds - (now - start);
            if (left <= 0) return;
            QThread::usleep(static_cast<unsigned long>(std::min(left, 0.005) * 1e6));
        }
    }
    void wait_handling(double seconds, const std::function<void()>& handle_events) override {
        // Events are looked at every few milliseconds, so a menu clicked during
        // the wait opens at once.
        const double start = seconds_since_midnight();
        for (;;) {
            handle_events();
            double now = seconds_since_midnight();
            if (now < start) now += 86400.0;
            const double left = seconds - (now - start);
            if (left <= 0) break;
            QThread::usleep(static_cast<unsigned long>(std::min(left, 0.005) * 1e6));
        }
        handle_events();
    }
};

std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}

}  // namespace

void ManualClock::advance(double seconds) {
    waited_ += seconds;
    now_ += seconds;
    while (now_ >= 86400.0) {
        now_ -= 86400.0;
        date_ = date_.addDays(1);
    }
}

Clock& clock() { return *installed(); }

void set_clock(std::unique_ptr<Clock> c) {
    installed() = c ? std::move(c) : std::make_unique<SystemClock>();
}

QString clock_text_now() {
    return QString::fromStdString(cn::clock_text(static_cast<int>(clock().seconds_since_midnight())));
}

QString date_text_now() {
    const QDate d = clock().today();
    return QString::fromStdString(cn::date_text(d.year(), d.month(), d.day()));
}

}  // namespace cn::platform
