/*
 * The worker thread sits in run() on a one-place slot that start() fills and cancel() empties,
 * both under mutex_. For each job run() makes its own cancel flag and shares it through
 * running_cancelled_, so stopping an old job cannot touch the next one. The job's text is built as
 * UTF-8, converted to UTF-16 and delivered with the mutex released.
 */
#include "app/copy_builder.h"

#include "platform/thread_name.h"

namespace tvl {

std::optional<QString> utf16_unless_cancelled(std::string_view utf8, const std::atomic<bool>& cancelled) {
    constexpr std::size_t piece = std::size_t{8} << 20;
    QString text;
    // One UTF-16 unit per UTF-8 byte is an upper bound (a four-byte character becomes two units),
    // so appending the pieces does not reallocate.
    text.reserve(static_cast<qsizetype>(utf8.size()));
    std::size_t at = 0;
    while (at < utf8.size()) {
        if (cancelled.load(std::memory_order_relaxed)) return std::nullopt;
        std::size_t end = std::min(utf8.size(), at + piece);
        // Cut before a continuation byte, so that no character is split between two pieces.
        while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        text += QString::fromUtf8(utf8.data() + at, static_cast<qsizetype>(end - at));
        at = end;
    }
    if (cancelled.load(std::memory_order_relaxed)) return std::nullopt;
    return text;
}

CopyBuilder::CopyBuilder(Deliver deliver) : deliver_(std::move(deliver)) {
    thread_ = std::thread([this] { run(); });
    name_thread(thread_, "copy");
}

CopyBuilder::~CopyBuilder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
        if (running_cancelled_) running_cancelled_->store(true);
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CopyBuilder::start(Job job) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
        if (running_cancelled_) running_cancelled_->store(true);
    }
    ready_.notify_one();
}

void CopyBuilder::cancel() {
    std::optional<Job> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    dropped = std::move(waiting_);
    // A moved-from optional still holds a value; without the reset, run() would wake for an
    // emptied job.
    waiting_.reset();
    if (running_cancelled_) running_cancelled_->store(true);
}

void CopyBuilder::run() {
    for (;;) {
        Job job;
        std::shared_ptr<std::atomic<bool>> cancelled;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
            if (stopping_) return;
            job = std::move(*waiting_);
            waiting_.reset();
            cancelled = std::make_shared<std::atomic<bool>>(false);
            running_cancelled_ = cancelled;
        }
        std::optional<QString> text;
        try {
            const std::string utf8 = results_clipboard_text(*job.result, job.format, job.crlf, *cancelled);
            // Gives up this job's share of the result before the conversion needs memory for a
            // second form of the text.
            job.result.reset();
            if (!cancelled->load()) text = utf16_unless_cancelled(utf8, *cancelled);
        } catch (const std::bad_alloc&) {
            text.reset();  // no memory for the text: nothing is copied, as if superseded
        }
        {
            std::lock_guard lock(mutex_);
            running_cancelled_.reset();
            // A cancelled job ends here even if its text was finished.
            if (stopping_ || cancelled->load()) continue;
        }
        if (text) deliver_(job.ticket, std::move(*text));
    }
}

}  // namespace tvl
