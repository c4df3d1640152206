// Window-thread timing for the benchmarks that drive the program's event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace tvl::bench {

// The longest time the window thread went without turning to its event loop, seen as the longest
// gap between the ticks of a 1 ms timer (a timer fires on the first turn after it is due).
class StretchMeter {
public:
    using Clock = std::chrono::steady_clock;

    StretchMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count() - 1.0);
            last_ = now;
        });
        timer_.start();
    }
    void reset() {
        longest_ = 0;
        last_ = Clock::now();
    }
    double longest() const { return std::max(0.0, longest_); }

private:
    QTimer timer_;
    Clock::time_point last_ = Clock::now();
    double longest_ = 0;
};

// Runs the event loop for `ms` milliseconds. Not QTest::qWait: it sleeps 10 ms between its rounds
// of events, which the stretch meter would take for 10 ms of the program's own work.
inline void run_events_for(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(ms - waited.elapsed()));
}

}  // namespace tvl::bench
