// The worker thread "combine": takes the newest waiting order (a copy of the work or the edits
// typed since, the search text and the generation) from an unbounded multi-producer channel, turns
// it into the engine's request, hands the groups' keyword counts to one delivery function as soon
// as they are known, runs the engine and hands the finished result to another (both post to the UI
// thread). Everything that reads the whole work (word lists, counts, combinations) happens here, off
// the window thread. Older waiting orders are skipped; a running one gives up by itself as soon as
// the shared latest generation moves on.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/combine_request.h"
#include "core/engine.h"
#include "core/word_tally.h"
#include "core/work.h"
#include "core/work_edits.h"
#include "files/clipboard_texts.h"

namespace tvl {

struct CombineOrder {
    // A copy: the window thread goes on editing its own. Shared with the automatic save when both
    // take the same state of the work.
    std::shared_ptr<const Work> work;
    std::string search;
    std::uint64_t generation = 0;
    // Edits typed into groups' texts since the order before, in bytes of the UTF-8 texts. An
    // order may come without a work (with edits, or with a new search alone): the worker applies
    // its edits to its own copy of the last work it was given, so a key typed into a big group
    // costs the window thread no copy.
    using TypedEdit = tvl::TypedEdit;
    std::vector<TypedEdit> edits;
};

// Unbounded, never blocks the sender; the receiver blocks until a request is waiting or the
// channel was closed.
class RequestChannel {
public:
    // False once the channel was closed: the request is dropped.
    bool send(CombineOrder order);
    // The newest waiting order, older waiting ones dropped (the edits of those it follows without
    // a work of its own are kept, in order, ahead of its own); nothing once closed.
    std::optional<CombineOrder> receive_newest();
    void close();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<CombineOrder> queue_;
    bool closed_ = false;
};

// The keyword count of every group of an order's work, and the hash of each text counted
// (keyword_text_hash), so that the window thread never reads a big text to know which text a
// count belongs to.
struct OrderWordCounts {
    GroupWordCounts words;
    std::unordered_map<std::uint32_t, std::size_t> text_hashes;
};

class CombineWorker {
public:
    // A finished result with the sizes of its clipboard texts.
    using Deliver = std::function<void(std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes,
                                       std::uint64_t generation)>;
    // The keyword count of every group of the order's work, before the engine starts.
    using DeliverCounts = std::function<void(std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation)>;
    using Engine =
        std::function<std::optional<CombineResult>(const CombineRequest&, const std::atomic<std::uint64_t>&)>;

    // Starts the thread. `engine` defaults to generate_combinations (tests may slow it down).
    CombineWorker(std::shared_ptr<std::atomic<std::uint64_t>> latest_generation, Deliver deliver,
                  DeliverCounts deliver_counts, Engine engine = {});
    // Stops and joins the thread.
    ~CombineWorker();

    CombineWorker(const CombineWorker&) = delete;
    CombineWorker& operator=(const CombineWorker&) = delete;

    bool send(CombineOrder order) { return channel_.send(std::move(order)); }
    // Makes a running computation give up, closes the channel and waits for the thread to end.
    // Nothing is delivered afterwards.
    void stop();

private:
    void run();

    std::shared_ptr<std::atomic<std::uint64_t>> latest_;
    Deliver deliver_;
    DeliverCounts deliver_counts_;
    Engine engine_;
    RequestChannel channel_;
    // The last work given, with the edits since applied. Touched by the worker's thread only.
    WorkReplica work_;
    // What is known of each group of `work_` (by index) while its text is untouched: a key typed
    // into one group leaves every other group's count and hash as they were, so a big group is not
    // read again for a key typed elsewhere. Cleared by every whole work given, and a group's entry
    // by every edit to it. Touched by the worker's thread only.
    // A big group's keywords once counted are tallied from then on, edit by edit, so that a key
    // typed into it is not followed by a count of every line.
    struct GroupMemo {
        std::uint32_t id = 0;
        std::size_t text_size = 0;
        std::optional<std::size_t> words;  // as unique_word_count counts them
        std::optional<std::size_t> hash;   // keyword_text_hash
        std::unique_ptr<WordTally> tally;
    };
    class MemoEditWatch;
    // The keyword count of `group`, noted in `memo`.
    static std::size_t words_of(GroupMemo& memo, const Group& group);
    std::vector<GroupMemo> memo_;
    // The memo of `group` at `index`, emptied when it was noted for another group or text.
    GroupMemo& memo_of(std::size_t index, const Group& group);
    // The last whole result made without a search, while the work is as it was made from: a
    // search cleared shows it again at once instead of making every combination anew, so that
    // clearing a search never costs more than setting it. Touched by the worker's thread only.
    std::shared_ptr<const CombineResult> unsearched_;
    ClipboardTextSizes unsearched_sizes_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tvl
