// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the program reads: time of day, date and blocking waits. Tests put a
// clock of their own in place so waits cost no real time.
#pragma once

#include <QDate>
#include <functional>
#include <memory>

namespace cn::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, with fractions.
    virtual double seconds_since_midnight() const = 0;
    virtual QDate today() const = 0;
    // Blocks for the given time without handling events.
    virtual void wait(double seconds) = 0;
    // Waits for the given time, calling handle_events often while it does (at
    // least once before and once after the wait).
    virtual void wait_handling(double seconds, const std::function<void()>& handle_events) {
        handle_events();
        wait(seconds);
        handle_events();
    }
};

// The clock in use (the system clock unless a test replaced it).
Clock& clock();
// Puts a clock in place; nullptr brings the system clock back.
void set_clock(std::unique_ptr<Clock> c);

// A clock that stands still until told to move; waits move it on at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(double seconds = 36000.0, QDate date = QDate(2026, 12, 13))
        : now_(seconds), date_(date) {}
    double seconds_since_midnight() const override { return now_; }
    QDate today() const override { return date_; }
    void wait(double seconds) override { advance(seconds); }
    void set(double seconds) { now_ = seconds; }
    void set_date(QDate d) { date_ = d; }
    void advance(double seconds);
    double total_waited() const { return waited_; }

private:
    double now_;
    QDate date_;
    double waited_ = 0;
};

// "hh:mm:ss" of the clock now, and the date as "mm-dd-yyyy".
QString clock_text_now();
QString date_text_now();

}  // namespace cn::platform
