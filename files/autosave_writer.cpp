#include "files/autosave_writer.h"

#include <exception>

#include "files/autosave.h"
#include "platform/thread_name.h"

namespace tvl {

AutosaveWriter::AutosaveWriter(Done done, Write write) : done_(std::move(done)), write_(std::move(write)) {
    if (!write_) write_ = [](const std::filesystem::path& folder, const Work& work) { return write_autosave(folder, work); };
    thread_ = std::thread([this] { run(); });
    name_thread(thread_, "autosave");
}

AutosaveWriter::~AutosaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t AutosaveWriter::save(std::filesystem::path folder, Work work) {
    return save(std::move(folder), std::make_shared<const Work>(std::move(work)));
}

std::uint64_t AutosaveWriter::save(std::filesystem::path folder, std::shared_ptr<const Work> work) {
    std::optional<Job> replaced;  // freed outside the lock
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++asked_;
        replaced = std::move(waiting_);
        waiting_ = Job{std::move(folder), std::move(work), ticket};
    }
    changed_.notify_all();
    return ticket;
}

void AutosaveWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = asked_;
    changed_.wait(lock, [&] { return finished_ >= target; });
}

void AutosaveWriter::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Stopping still writes what waits: it is the newest state of the work.
            changed_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
            if (!waiting_) return;
            job = std::move(*waiting_);
            waiting_.reset();
        }
        FileResult result;
        try {
            result = job.work ? write_(job.folder, *job.work) : FileResult::failure("no work");
        } catch (const std::exception& error) {  // out of memory and the like: a failed save
            result = FileResult::failure(error.what());
        }
        job.work.reset();
        if (done_) done_(job.ticket, result);
        {
            std::lock_guard lock(mutex_);
            finished_ = job.ticket;
        }
        changed_.notify_all();
    }
}

}  // namespace tvl
