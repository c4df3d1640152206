// The worker thread "combine": takes the newest waiting request from an unbounded multi-producer
// channel, runs the engine and hands each finished result to a delivery function (which posts it
// to the UI thread). Older waiting requests are skipped; a running one gives up by itself as soon
// as the shared latest generation moves on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/combine_request.h"
#include "core/engine.h"

namespace tvl {

// Unbounded, never blocks the sender; the receiver blocks until a request is waiting or the
// channel was closed.
class RequestChannel {
public:
    // False once the channel was closed: the request is dropped.
    bool send(CombineRequest request);
    // The newest waiting request, older waiting ones dropped; nothing once closed.
    std::optional<CombineRequest> receive_newest();
    void close();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<CombineRequest> queue_;
    bool closed_ = false;
};

class CombineWorker {
public:
    using Deliver = std::function<void(std::shared_ptr<const CombineResult> result, std::uint64_t generation)>;
    using Engine = std::function<std::optional<CombineResult>(const CombineRequest&,
                                                              const std::atomic<std::uint64_t>&)>;

    // Starts the thread. `engine` defaults to generate_combinations (tests may slow it down).
    CombineWorker(std::shared_ptr<std::atomic<std::uint64_t>> latest_generation, Deliver deliver,
                  Engine engine = {});
    // Stops and joins the thread.
    ~CombineWorker();

    CombineWorker(const CombineWorker&) = delete;
    CombineWorker& operator=(const CombineWorker&) = delete;

    bool send(CombineRequest request) { return channel_.send(std::move(request)); }
    // Makes a running computation give up, closes the channel and waits for the thread to end.
    // Nothing is delivered afterwards.
    void stop();

private:
    void run();

    std::shared_ptr<std::atomic<std::uint64_t>> latest_;
    Deliver deliver_;
    Engine engine_;
    RequestChannel channel_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tvl
