// Window-thread timing for the benchmarks that drive the program's event loop.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tvl::bench {

// The longest time the window thread went without turning to its event loop, seen as the longest
// gap between the ticks of a 1 ms timer (a timer fires on the first turn after it is due). The
// longest gap is also told apart, as Linux accounts the thread's time over it: on a processor (its
// own work), ready but waiting for a processor (others had them), and the rest, asleep (the wait
// for the timer to be due, or a lock, or a page brought in from disk).
class StretchMeter {
public:
    using Clock = std::chrono::steady_clock;
    struct Parts {
        double on_cpu_ms = 0;
        double ready_wait_ms = 0;
        double asleep_ms = 0;
    };

    StretchMeter() : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            const Sample sample = sample_now();
            const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
            if (gap - 1.0 > longest_) {
                longest_ = gap - 1.0;
                parts_.on_cpu_ms = sample.on_cpu_ms - last_sample_.on_cpu_ms;
                parts_.ready_wait_ms = sample.ready_wait_ms - last_sample_.ready_wait_ms;
                parts_.asleep_ms = std::max(0.0, gap - parts_.on_cpu_ms - parts_.ready_wait_ms);
            }
            last_ = now;
            last_sample_ = sample;
        });
        timer_.start();
    }
    ~StretchMeter() {
        if (schedstat_ >= 0) ::close(schedstat_);
    }
    StretchMeter(const StretchMeter&) = delete;
    StretchMeter& operator=(const StretchMeter&) = delete;

    void reset() {
        longest_ = 0;
        parts_ = Parts{};
        last_ = Clock::now();
        last_sample_ = sample_now();
    }
    double longest() const { return std::max(0.0, longest_); }
    // Where the longest gap went (the timer's own 1 ms included, in `asleep_ms`).
    const Parts& longest_parts() const { return parts_; }

private:
    struct Sample {
        double on_cpu_ms = 0;
        double ready_wait_ms = 0;
    };
    // The window thread's schedstat: nanoseconds on a processor, then waiting in the run queue.
    Sample sample_now() const {
        Sample sample;
        char text[128];
        const ssize_t read = schedstat_ < 0 ? -1 : ::pread(schedstat_, text, sizeof text - 1, 0);
        if (read <= 0) return sample;
        text[read] = '\0';
        char* end = nullptr;
        sample.on_cpu_ms = std::strtod(text, &end) / 1e6;
        sample.ready_wait_ms = std::strtod(end, nullptr) / 1e6;
        return sample;
    }

    int schedstat_;
    QTimer timer_;
    Clock::time_point last_ = Clock::now();
    Sample last_sample_;
    double longest_ = 0;
    Parts parts_;
};

// Runs the event loop, asleep between events as the program's own loop is, until `done()` holds or
// `ms` milliseconds have passed; answers `done()`. Neither QTest::qWait (it sleeps 10 ms between its
// rounds of events, which the stretch meter would take for 10 ms of the program's own work) nor
// processEvents with a time limit (it never sleeps: a window thread that spins is a thread that
// wants a processor all the time, and on a busy machine the scheduler takes it off one for a
// whole slice at a time, which the meter counts against the program).
template <class Done>
bool run_events_until(Done done, int ms) {
    QTimer limit;  // wakes the wait at the limit even when nothing else comes
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    limit.start(ms);
    while (!done() && limit.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs the event loop for `ms` milliseconds, asleep between events.
inline void run_events_for(int ms) {
    run_events_until([] { return false; }, ms);
}

}  // namespace tvl::bench
