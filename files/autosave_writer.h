// Writes the automatic save on a thread of its own, so that a big work never holds the window
// thread while it is turned into JSON and flushed to disk. One save at a time, in the order they
// were asked for; a save still waiting when a newer one comes is dropped, since the newer one
// holds everything it held. So the file on disk only ever moves forward: an older work never
// replaces a newer one. The writer keeps its own copy of the work, so a save after keys typed
// into a big group can bring just the edits (see WorkReplica) and nothing big is copied on the
// thread that asks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/work.h"
#include "core/work_edits.h"
#include "files/file_result.h"

namespace tvl {

class AutosaveWriter {
public:
    // Told on the writer's thread how each save that was written (not dropped) went.
    using Done = std::function<void(std::uint64_t ticket, const FileResult& result)>;
    // The write itself (tests stand in a slow or failing one); empty: write_autosave.
    using Write = std::function<FileResult(const std::filesystem::path& folder, const Work& work)>;

    explicit AutosaveWriter(Done done = {}, Write write = {});
    // Writes what is still waiting, then ends: a quit right after a save loses nothing.
    ~AutosaveWriter();

    AutosaveWriter(const AutosaveWriter&) = delete;
    AutosaveWriter& operator=(const AutosaveWriter&) = delete;

    // Asks for the work to be saved as autosave.json in `folder`; returns the save's ticket, which
    // grows with every call. A save that waits for its turn is replaced.
    std::uint64_t save(std::filesystem::path folder, std::shared_ptr<const Work> work);
    std::uint64_t save(std::filesystem::path folder, Work work);
    // The same for the writer's own copy of the work, replaced by `work` when given and then
    // brought up to date by `edits` (those typed since the work or the save before). A save
    // whose copy cannot be made (no work was ever given, out of memory) fails, and the next one
    // needs a whole work.
    std::uint64_t save(std::filesystem::path folder, std::shared_ptr<const Work> work, std::vector<TypedEdit> edits);
    // Keeps a replaced work beside the automatic save (keep_replaced_work). Never dropped for a
    // newer one: each is a work of its own.
    void keep(std::filesystem::path folder, std::shared_ptr<const Work> work, std::uint64_t stamp);
    // Returns once every save asked for so far is on disk (or failed, or was replaced by a newer
    // one that is): what the window's closing waits for.
    void flush();

private:
    struct Job {
        std::filesystem::path folder;
        std::shared_ptr<const Work> work;  // may be shared with others: freed by its last holder
        std::vector<TypedEdit> edits;      // typed since `work`, or since the save before
        std::uint64_t ticket = 0;
    };
    void run();

    Done done_;
    Write write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    WorkReplica replica_;  // the work as the newest save took it; the writer's thread only
    struct Keep {
        std::filesystem::path folder;
        std::shared_ptr<const Work> work;
        std::uint64_t stamp = 0;
    };
    std::deque<Keep> keeps_;
    std::uint64_t keeps_asked_ = 0;
    std::uint64_t keeps_done_ = 0;
    std::uint64_t asked_ = 0;     // ticket of the newest save asked for
    std::uint64_t finished_ = 0;  // every ticket up to this one is written or replaced
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tvl
