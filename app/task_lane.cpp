/*
 * Runs posted jobs in order on one owned thread. The mutex guards the queue and the stop flag,
 * which the posting threads, the lane and the destructor share.
 */
#include "app/task_lane.h"

#include "platform/thread_name.h"

namespace tvl {

TaskLane::TaskLane(const char* thread_name) {
    thread_ = std::thread([this] { run(); });
    name_thread(thread_, thread_name);
}

TaskLane::~TaskLane() {
    // Destroyed at the end of the destructor, after the join and outside the lock.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TaskLane::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // Once stopping, a job is discarded without running.
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void TaskLane::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so posting never waits for a job.
        job();
        job = nullptr;  // what it captured goes here, not on the poster's thread
    }
}

}  // namespace tvl
