// The requests to the combine worker and the result the window shows. Every change of the work or
// the search makes a newer request (a generation); the worker gets a copy of the work only when
// its own copy cannot be brought up to date by the edit typed since, and only the newest
// request's counts and result are shown. A result that is late makes the window show it is busy.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/combine_worker.h"
#include "core/engine.h"
#include "core/work.h"
#include "files/clipboard_texts.h"

namespace tvl {

class TaskLane;

class CombineRequests : public QObject {
public:
    struct Hooks {
        // Runs an action once the program's state is free: the worker's deliveries come through here.
        std::function<void(std::function<void()>)> later;
        // The order about to go to the worker.
        std::function<void(const CombineOrder& order)> sending;
        // The newest request's keyword counts arrived.
        std::function<void(const OrderWordCounts& counts, std::uint64_t generation)> counted;
        // The newest request's result is the shown one now; `replaced`: the one it replaced.
        std::function<void(std::shared_ptr<const CombineResult> replaced, std::uint64_t generation)> shown;
        // The newest result is late.
        std::function<void()> busy;
    };

    // `engine`: stands in for the engine on the worker thread (tests); empty: the real one.
    explicit CombineRequests(Hooks hooks, CombineWorker::Engine engine = {}, QObject* parent = nullptr);
    // Ends the worker; nothing is delivered afterwards.
    ~CombineRequests() override;

    // Starts the worker, with an empty result shown.
    void start();
    // Ends the worker; nothing is delivered afterwards.
    void stop();

    // A newer request for `work` as it is now, searched for `search`. `snapshot`: a copy of the
    // work as it is, when one is at hand; `typed`: the one edit typed since the last request
    // (into the group at its place in the work's groups), which the worker applies to its own
    // copy, and whose inserted text is moved into the order (a pasted list can be tens of
    // megabytes); `same_work`: the work is as the worker last got it (only the search changed).
    // Otherwise the work is copied here.
    void request(Work& work, const std::string& search, std::shared_ptr<const Work> snapshot = nullptr,
                 TypedEdit* typed = nullptr, bool same_work = false);

    std::uint64_t generation() const { return generation_; }
    std::uint64_t applied_generation() const { return applied_generation_; }
    bool settled() const { return applied_generation_ == generation_; }
    double latency_ms() const { return latency_ms_; }
    const std::shared_ptr<const CombineResult>& result() const { return result_; }
    // The sizes of the clipboard texts of result().
    const ClipboardTextSizes& copy_sizes() const { return copy_sizes_; }

    // Lets go of what `held` holds on another thread: the last hold on a big value (a replaced
    // result, a text of tens of megabytes) is given back there.
    void let_go(std::function<void()> held);

private:
    void on_counts(std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation);
    void on_result(std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes,
                   std::uint64_t generation);

    Hooks hooks_;
    CombineWorker::Engine engine_;
    std::shared_ptr<std::atomic<std::uint64_t>> latest_generation_;
    std::uint64_t generation_ = 0;
    std::uint64_t applied_generation_ = 0;
    std::chrono::steady_clock::time_point request_started_;
    double latency_ms_ = 0;
    std::shared_ptr<const CombineResult> result_;
    ClipboardTextSizes copy_sizes_;  // of result_
    // Whether the worker was given a whole work since it started, so that a typed edit can go to
    // it alone.
    bool worker_has_work_ = false;
    QTimer busy_timer_;
    std::unique_ptr<TaskLane> releaser_;  // lets go of replaced results
    std::unique_ptr<CombineWorker> worker_;
};

}  // namespace tvl
