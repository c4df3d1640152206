// One thread that runs the jobs handed to it, one after another in the order they came: reading a
// big work file, or letting go of a big result, away from the window thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tvl {

class TaskLane {
public:
    explicit TaskLane(const char* thread_name);
    // Waits for the running job; the jobs still waiting are dropped (destroyed on this thread).
    ~TaskLane();

    TaskLane(const TaskLane&) = delete;
    TaskLane& operator=(const TaskLane&) = delete;

    // The job and everything it holds are destroyed on the lane's thread once it has run.
    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tvl
