// Where the calling thread's time went, as Linux accounts it: on a processor, ready to run but
// waiting for one (the scheduler's run queue), and how often it was taken off a processor while
// still wanting it. What is neither is time it slept (in the event loop's wait, or on a lock).
#pragma once

#include <sys/resource.h>

#include <ctime>
#include <fstream>

namespace tvl::bench {

struct ThreadTimes {
    double cpu_ms = 0;
    double ready_wait_ms = 0;  // runnable, no processor free for it
    long preempted = 0;        // involuntary context switches
    long slept = 0;            // voluntary ones: it waited for something
};

inline ThreadTimes thread_times() {
    ThreadTimes times;
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    times.cpu_ms = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    // On-processor and run-queue nanoseconds, then time slices (absent without schedstats).
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double on_cpu_ns = 0, waiting_ns = 0;
    if (schedstat >> on_cpu_ns >> waiting_ns) times.ready_wait_ms = waiting_ns / 1e6;
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) == 0) {
        times.preempted = usage.ru_nivcsw;
        times.slept = usage.ru_nvcsw;
    }
    return times;
}

}  // namespace tvl::bench
