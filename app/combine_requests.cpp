#include "app/combine_requests.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "app/task_lane.h"

namespace tvl {

namespace {

constexpr int busy_delay_ms = 150;

}  // namespace

CombineRequests::CombineRequests(Hooks hooks, CombineWorker::Engine engine, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), engine_(std::move(engine)),
      latest_generation_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      releaser_(std::make_unique<TaskLane>("release")) {
    // Named, so that a test can see whether it runs.
    busy_timer_.setParent(this);
    busy_timer_.setObjectName(QStringLiteral("busy_timer"));
    busy_timer_.setSingleShot(true);
    connect(&busy_timer_, &QTimer::timeout, this, [this] {
        hooks_.later([this] {
            if (applied_generation_ != generation_) hooks_.busy();
        });
    });
}

CombineRequests::~CombineRequests() {
    stop();
    worker_.reset();
    releaser_.reset();
}

void CombineRequests::start() {
    result_ = std::make_shared<const CombineResult>();
    copy_sizes_ = ClipboardTextSizes{};
    worker_has_work_ = false;
    worker_ = std::make_unique<CombineWorker>(
        latest_generation_,
        [this](std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes, std::uint64_t generation) {
            // On the worker thread: hand the result to the UI thread's event loop.
            QMetaObject::invokeMethod(
                this,
                [this, result = std::move(result), copy_sizes, generation]() mutable {
                    hooks_.later([this, result, copy_sizes, generation] { on_result(result, copy_sizes, generation); });
                },
                Qt::QueuedConnection);
        },
        [this](std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation) {
            QMetaObject::invokeMethod(
                this,
                [this, counts = std::move(counts), generation]() mutable {
                    hooks_.later([this, counts, generation] { on_counts(counts, generation); });
                },
                Qt::QueuedConnection);
        },
        engine_);
    request_started_ = std::chrono::steady_clock::now();
}

void CombineRequests::stop() {
    if (worker_) worker_->stop();
}

void CombineRequests::request(Work& work, const std::string& search, std::shared_ptr<const Work> snapshot,
                              TypedEdit* typed, bool same_work) {
    ++generation_;
    latest_generation_->store(generation_, std::memory_order_relaxed);
    request_started_ = std::chrono::steady_clock::now();
    // The word lists, the counts and the combinations are made on the worker from its own copy.
    CombineOrder order{std::move(snapshot), search, generation_, {}};
    if (!order.work && typed && worker_has_work_) {
        // Nothing else changed since the last request: the worker applies the edit to its copy.
        order.edits.push_back(std::move(*typed));
    } else if (!order.work && same_work && worker_has_work_) {
        // The worker's own copy is the work as it is: the order goes without one.
    } else if (!order.work) {
        // Copied whole here anyway: a big text that just came in gets its room for typing now,
        // not on the key that would find it full.
        give_typing_room(work);
        order.work = std::make_shared<const Work>(work);
    }
    hooks_.sending(order);
    if (worker_->send(std::move(order))) worker_has_work_ = true;
    busy_timer_.start(busy_delay_ms);
}

void CombineRequests::let_go(std::function<void()> held) { releaser_->post(std::move(held)); }

void CombineRequests::on_counts(std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation) {
    // Counted for an older text: the newer request's counts are on their way. The newest order's
    // texts are the work's texts: every edit makes a newer order.
    if (!counts || generation != latest_generation_->load(std::memory_order_relaxed)) return;
    hooks_.counted(*counts, generation);
}

void CombineRequests::on_result(std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes,
                                std::uint64_t generation) {
    if (!result || generation != latest_generation_->load(std::memory_order_relaxed)) return;
    busy_timer_.stop();
    applied_generation_ = generation;
    const auto elapsed = std::chrono::steady_clock::now() - request_started_;
    latency_ms_ = std::max(0.0, std::chrono::duration<double, std::milli>(elapsed).count());
    std::shared_ptr<const CombineResult> replaced = std::exchange(result_, std::move(result));
    copy_sizes_ = copy_sizes;
    hooks_.shown(std::move(replaced), generation);
}

}  // namespace tvl
