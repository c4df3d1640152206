/*
 * Runs one background thread fed from two places: a single slot for the newest save and a queue of
 * works to keep. Callers fill them under mutex_, and the thread takes a job out under the lock but
 * does the slow writing without it. changed_ carries both the news of a job and the progress
 * flush() waits for, so it is signalled with notify_all.
 */
#include "files/autosave_writer.h"

#include <exception>

#include "files/autosave.h"
#include "files/replaced_works.h"
#include "platform/thread_name.h"

namespace tvl {

AutosaveWriter::AutosaveWriter(Done done, Write write) : done_(std::move(done)), write_(std::move(write)) {
    if (!write_)
        write_ = [](const std::filesystem::path& folder, const Work& work) { return write_autosave(folder, work); };
    // Started last, because run() reads write_ and done_ without the lock: both must be final by
    // then.
    thread_ = std::thread([this] { run(); });
    name_thread(thread_, "autosave");
}

AutosaveWriter::~AutosaveWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or the thread could find it false and fall asleep just after the
        // notification, leaving join() waiting.
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t AutosaveWriter::save(std::filesystem::path folder, Work work) {
    return save(std::move(folder), std::make_shared<const Work>(std::move(work)));
}

std::uint64_t AutosaveWriter::save(std::filesystem::path folder, std::shared_ptr<const Work> work) {
    return save(std::move(folder), std::move(work), {});
}

std::uint64_t AutosaveWriter::save(std::filesystem::path folder, std::shared_ptr<const Work> work,
                                   std::vector<TypedEdit> edits) {
    std::optional<Job> replaced;  // freed outside the lock
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++asked_;
        replaced = std::move(waiting_);
        // If W with edit a waits and edit b comes alone, the slot becomes W with a, b under the
        // new ticket. If neither brings a work, the joined edits apply to the copy in replica_.
        if (replaced && !work) {
            // Edits alone build on the save they replace: its work and its edits come first.
            work = std::move(replaced->work);
            replaced->edits.insert(replaced->edits.end(), std::make_move_iterator(edits.begin()),
                                   std::make_move_iterator(edits.end()));
            edits = std::move(replaced->edits);
        }
        waiting_ = Job{std::move(folder), std::move(work), std::move(edits), ticket};
    }
    changed_.notify_all();
    return ticket;
}

void AutosaveWriter::keep(std::filesystem::path folder, std::shared_ptr<const Work> work, std::uint64_t stamp) {
    {
        std::lock_guard lock(mutex_);
        ++keeps_asked_;
        keeps_.push_back(Keep{std::move(folder), std::move(work), stamp});
    }
    changed_.notify_all();
}

void AutosaveWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = asked_;
    const std::uint64_t keeps_target = keeps_asked_;
    // Both targets are fixed above, so later calls do not lengthen the wait. Tickets can be
    // skipped, hence >=: when 5 replaces 4, finished_ goes from 3 to 5.
    changed_.wait(lock, [&] { return finished_ >= target && keeps_done_ >= keeps_target; });
}

void AutosaveWriter::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Stopping still writes what waits: it is the newest state of the work.
            changed_.wait(lock, [this] { return stopping_ || waiting_.has_value() || !keeps_.empty(); });
            if (!keeps_.empty()) {
                Keep keep = std::move(keeps_.front());
                keeps_.pop_front();
                lock.unlock();
                try {
                    if (keep.work) (void)keep_replaced_work(keep.folder, *keep.work, keep.stamp);
                } catch (const std::exception&) {  // out of memory and the like: not kept
                }
                // This may free a big work, so it is done without the lock.
                keep.work.reset();
                lock.lock();
                ++keeps_done_;
                lock.unlock();
                changed_.notify_all();
                continue;
            }
            // No keeps are left here, so an empty slot means that stopping_ ended the wait and
            // nothing remains to write.
            if (!waiting_) return;
            job = std::move(*waiting_);
            waiting_.reset();
        }
        FileResult result;
        try {
            const Work* work = replica_.update(std::move(job.work), job.edits);
            result = work ? write_(job.folder, *work) : FileResult::failure("no work");
        } catch (const std::exception& error) {  // out of memory and the like: a failed save
            result = FileResult::failure(error.what());
        }
        job.edits = {};
        // Called without the lock, so it may ask for another save. It must not call flush(), which
        // would wait for a finished_ that moves only after this returns.
        if (done_) done_(job.ticket, result);
        {
            std::lock_guard lock(mutex_);
            finished_ = job.ticket;
        }
        changed_.notify_all();
    }
}

}  // namespace tvl
