#include "app/combine_worker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <system_error>

#include "app/qt_text.h"
#include "app/text_hash.h"
#include "core/work_rules.h"
#include "platform/thread_name.h"

namespace tvl {

bool RequestChannel::send(CombineOrder order) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        queue_.push_back(std::move(order));
    }
    ready_.notify_one();
    return true;
}

std::optional<CombineOrder> RequestChannel::receive_newest() {
    std::deque<CombineOrder> overtaken;  // released outside the lock
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (closed_) return std::nullopt;
    CombineOrder newest = std::move(queue_.front());
    queue_.pop_front();
    while (!queue_.empty()) {
        CombineOrder next = std::move(queue_.front());
        queue_.pop_front();
        if (!next.work) {
            // Edits alone build on what the order they overtake held: its work and its edits.
            next.work = std::move(newest.work);
            newest.edits.insert(newest.edits.end(), std::make_move_iterator(next.edits.begin()),
                                std::make_move_iterator(next.edits.end()));
            next.edits = std::move(newest.edits);
        }
        overtaken.push_back(std::move(newest));
        newest = std::move(next);
    }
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
                             DeliverCounts deliver_counts, Engine engine)
    : latest_(std::move(latest_generation)), deliver_(std::move(deliver)), deliver_counts_(std::move(deliver_counts)),
      engine_(std::move(engine)) {
    if (!engine_)
        engine_ = [](const CombineRequest& request, const std::atomic<std::uint64_t>& latest) {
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
    name_thread(thread_, "combine");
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
    for (const PatternSlots& pattern : request.patterns) {
        const std::uint64_t count = pattern_combinations(pattern);
        result.total = count > most - result.total ? most : result.total + count;
    }
    result.too_large = true;
    result.out_of_memory = true;
    return result;
}

// At least as many as the keywords unique_word_count finds: one per line.
std::size_t line_count(std::string_view text) {
    return text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// Keeps the memos of edited groups true: a tallied group's count follows each edit, every other
// note of an edited group is dropped.
class CombineWorker::MemoEditWatch final : public WorkReplica::EditWatch {
public:
    explicit MemoEditWatch(std::vector<GroupMemo>& memo) : memo_(memo) {}
    void before(std::size_t group, std::string_view text, std::size_t position, std::size_t removed) override {
        if (group >= memo_.size()) return;
        GroupMemo& memo = memo_[group];
        memo.words.reset();
        memo.hash.reset();
        if (memo.tally) memo.tally->before(text, position, removed);
    }
    void after(std::size_t group, std::string_view text, std::size_t position, std::size_t inserted) override {
        if (group >= memo_.size()) return;
        GroupMemo& memo = memo_[group];
        memo.text_size = text.size();
        if (!memo.tally) return;
        if (text.size() > WordTally::most_text_bytes) {
            memo.tally.reset();
            return;
        }
        memo.tally->after(text, position, inserted);
        memo.words = memo.tally->distinct();
    }

private:
    std::vector<GroupMemo>& memo_;
};

std::size_t CombineWorker::words_of(GroupMemo& memo, const Group& group) {
    if (memo.words) return *memo.words;
    // Small texts are counted again in well under a millisecond; a tally would only hold memory.
    constexpr std::size_t tallied_from_bytes = 64 * 1024;
    if (group.text.size() > tallied_from_bytes && group.text.size() <= WordTally::most_text_bytes) {
        memo.tally = std::make_unique<WordTally>(group.text);
        memo.words = memo.tally->distinct();
    } else {
        memo.words = unique_word_count(group.text);
    }
    return *memo.words;
}

CombineWorker::GroupMemo& CombineWorker::memo_of(std::size_t index, const Group& group) {
    GroupMemo& memo = memo_[index];
    if (memo.id != group.id || memo.text_size != group.text.size()) {
        memo = GroupMemo{};
        memo.id = group.id;
        memo.text_size = group.text.size();
    }
    return memo;
}

void CombineWorker::run() {
    const auto stale = [this](std::uint64_t generation) {
        return stopping_.load() || latest_->load(std::memory_order_relaxed) != generation;
    };
    while (std::optional<CombineOrder> order = channel_.receive_newest()) {
        const std::uint64_t generation = order->generation;
        std::optional<CombineResult> result;
        const bool unsearched = order->search.empty();
        try {
            // Any work or edit given makes the kept result stale.
            if (order->work || !order->edits.empty()) unsearched_.reset();
            // A whole work may bring any text anew; an edit changes the text of its own group only.
            if (order->work) memo_.clear();
            // The copy is made here, once per work given; later keys edit it in place.
            MemoEditWatch watch(memo_);
            const Work* work = work_.update(std::move(order->work), order->edits, watch);
            if (!work) {
                memo_.clear();
                continue;  // edits without any work given before: nothing to apply them to
            }
            memo_.resize(work->groups.size());
            auto counts = std::make_shared<OrderWordCounts>();
            for (std::size_t i = 0; i < work->groups.size(); ++i) {
                const Group& group = work->groups[i];
                GroupMemo& memo = memo_of(i, group);
                if (!memo.hash) memo.hash = keyword_text_hash(group.text);
                counts->text_hashes[group.id] = *memo.hash;
            }
            // Over the limit the engine refuses the work from its counts alone: it is refused here
            // the same way, without cutting every group into a list of words first. Lines bound a
            // text's keywords from above, so a work whose lines stay within the limit skips the
            // count and is built as before.
            std::optional<CombineRequest> request;
            std::uint64_t total = 0;
            GroupWordCounts bound;
            for (std::size_t i = 0; i < work->groups.size(); ++i) {
                const Group& group = work->groups[i];
                const GroupMemo& memo = memo_[i];
                bound[group.id] = memo.words ? *memo.words : line_count(group.text);
            }
            if (combination_total(*work, bound) > max_combinations) {
                for (std::size_t i = 0; i < work->groups.size(); ++i) {
                    const Group& group = work->groups[i];
                    counts->words[group.id] = words_of(memo_[i], group);
                }
                total = combination_total(*work, counts->words);
            }
            if (total <= max_combinations) {
                counts->words.clear();
                request.emplace(build_combine_request(*work, generation, order->search, counts->words));
            }
            order.reset();
            if (stale(generation)) continue;
            if (deliver_counts_) deliver_counts_(std::move(counts), generation);
            if (unsearched && unsearched_) {
                deliver_(unsearched_, unsearched_sizes_, generation);
                continue;
            }
            if (!request) {
                result = too_many_refusal(total);
            } else {
                try {
                    result = engine_(*request, *latest_);
                } catch (const std::bad_alloc&) {
                    result = refused_for_memory(*request);
                }
            }
        } catch (const std::bad_alloc&) {
            // Not even the word lists fit: the window keeps what it shows. A tally may have been
            // left part of the way through an edit.
            memo_.clear();
            continue;
        }
        if (!result || stale(generation)) continue;
        const ClipboardTextSizes copy_sizes = clipboard_text_sizes(*result);
        auto shared = std::make_shared<const CombineResult>(std::move(*result));
        if (unsearched && !shared->out_of_memory) {
            unsearched_ = shared;
            unsearched_sizes_ = copy_sizes;
        } else if (unsearched) {
            unsearched_.reset();
        }
        deliver_(std::move(shared), copy_sizes, generation);
    }
}

}  // namespace tvl
