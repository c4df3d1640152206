#include "app/combine_worker.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <new>
#if defined(__linux__)
#include <pthread.h>
#endif

namespace tvl {

bool RequestChannel::send(CombineRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        queue_.push_back(std::move(request));
    }
    ready_.notify_one();
    return true;
}

std::optional<CombineRequest> RequestChannel::receive_newest() {
    std::deque<CombineRequest> overtaken;  // released outside the lock
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (closed_) return std::nullopt;
    CombineRequest newest = std::move(queue_.back());
    queue_.pop_back();
    overtaken.swap(queue_);
    lock.unlock();
    return newest;
}

void RequestChannel::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
    }
    ready_.notify_all();
}

CombineWorker::CombineWorker(std::shared_ptr<std::atomic<std::uint64_t>> latest_generation, Deliver deliver,
                             Engine engine)
    : latest_(std::move(latest_generation)), deliver_(std::move(deliver)), engine_(std::move(engine)) {
    if (!engine_) engine_ = [](const CombineRequest& request, const std::atomic<std::uint64_t>& latest) {
        return generate_combinations(request, latest);
    };
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without the worker no result would ever arrive; the program cannot work at all.
        std::fputs("worker 스레드 생성\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
#if defined(__linux__)
    pthread_setname_np(thread_.native_handle(), "combine");
#endif
}

CombineWorker::~CombineWorker() { stop(); }

void CombineWorker::stop() {
    if (stopping_.exchange(true)) {
        if (thread_.joinable()) thread_.join();
        return;
    }
    // A generation no request carries: the running computation stops at its next test point.
    latest_->store(std::numeric_limits<std::uint64_t>::max(), std::memory_order_relaxed);
    channel_.close();
    if (thread_.joinable()) thread_.join();
}

namespace {

// A computation that ran out of memory is shown like a refused one: the work is too large.
CombineResult refused_for_memory(const CombineRequest& request) {
    CombineResult result;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    for (const PatternSlots& slots : request.patterns) {
        const std::uint64_t count = pattern_combinations(slots);
        result.total = count > most - result.total ? most : result.total + count;
    }
    result.too_large = true;
    result.out_of_memory = true;
    return result;
}

}  // namespace

void CombineWorker::run() {
    while (std::optional<CombineRequest> request = channel_.receive_newest()) {
        std::optional<CombineResult> result;
        try {
            result = engine_(*request, *latest_);
        } catch (const std::bad_alloc&) {
            result = refused_for_memory(*request);
        }
        if (!result || stopping_.load()) continue;
        deliver_(std::make_shared<const CombineResult>(std::move(*result)), request->generation);
    }
}

}  // namespace tvl
