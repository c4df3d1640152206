// Builds the text of an allowed copy of all results off the window thread. One thread takes the
// newest job; a newer job, or a cancel, makes the running one give up. The finished text is handed
// over already in Qt's UTF-16 form, so that setting the clipboard is all that is left for the
// window thread.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/engine.h"
#include "files/clipboard_texts.h"

namespace tvl {

class CopyBuilder {
public:
    struct Job {
        std::shared_ptr<const CombineResult> result;
        CopyFormat format = CopyFormat::lines;
        bool crlf = true;
        std::uint64_t ticket = 0;  // handed back with the text
    };
    // Called on the builder's thread.
    using Deliver = std::function<void(std::uint64_t ticket, QString text)>;

    explicit CopyBuilder(Deliver deliver);
    // Makes a running job give up and waits for the thread to end. Nothing is delivered afterwards.
    ~CopyBuilder();

    CopyBuilder(const CopyBuilder&) = delete;
    CopyBuilder& operator=(const CopyBuilder&) = delete;

    // Replaces the waiting job, if any, and makes the running one give up.
    void start(Job job);
    // The waiting and the running job give up without delivering.
    void cancel();

private:
    void run();

    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<Job> waiting_;
    bool stopping_ = false;
    // Tells the running job to give up; replaced for each job.
    std::shared_ptr<std::atomic<bool>> running_cancelled_;
    std::thread thread_;
};

// The UTF-16 form of `utf8`, converted piece by piece so that a cancel is seen within a few
// megabytes; nothing once cancelled.
std::optional<QString> utf16_unless_cancelled(std::string_view utf8, const std::atomic<bool>& cancelled);

}  // namespace tvl
