// The automatic save. Its writer keeps a copy of the work of its own (as of its last save); the
// follower notes what the combine worker was handed since (a whole work, or the keys typed), so
// that a save after keys typed into a big group sends just those keys and nothing big is copied
// on the window thread. It saves a while after the last edit, and at the latest a while after the
// first edit it does not hold yet, however steadily the typing goes on.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/work.h"
#include "core/work_edits.h"
#include "files/autosave_writer.h"

namespace tvl {

class AutosaveFollower : public QObject {
public:
    struct Hooks {
        // Runs an action once the program's state is free: the timers' ticks and the writer's
        // reports come through here.
        std::function<void(std::function<void()>)> later;
        // A copy of the work as it is now, for when the writer's copy cannot be brought up to it.
        std::function<std::shared_ptr<const Work>()> copy_work;
        // The save asked for last is on disk, and nothing was edited since.
        std::function<void()> saved;
    };

    // `write`: stands in for the write itself (tests); empty: the real one.
    AutosaveFollower(Hooks hooks, AutosaveWriter::Write write = {}, QObject* parent = nullptr);
    // A save still waiting is written first: it is the newest state of the work.
    ~AutosaveFollower() override;

    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // The user's setting.
    void set_on(bool on) { on_ = on; }
    // The user's files are only read (the self-test's runs): nothing is saved or kept.
    void set_read_only(bool read_only) { read_only_ = read_only; }
    // A big automatic save is being read back: nothing is saved over it meanwhile.
    void set_restoring(bool restoring) { restoring_ = restoring; }
    bool restoring() const { return restoring_; }
    bool used() const { return on_ && !read_only_; }
    bool edited_since_save() const { return edited_; }

    // The work was edited: the timers run (while the setting is on).
    void edited();
    // What the combine worker was handed (a whole work, or edits typed since).
    void follow(const std::shared_ptr<const Work>& whole, const std::vector<TypedEdit>& edits);
    // Hands the work to the writer now: `snapshot` when given (the work as it is), else its own
    // copy brought up to date, else a copy made here.
    void save_now(std::shared_ptr<const Work> snapshot = nullptr);
    // Keeps a replaced work beside the automatic save.
    void keep(std::shared_ptr<const Work> work);
    // Returns once every save asked for is on disk.
    void flush();

private:
    void on_written(std::uint64_t ticket, bool ok);

    Hooks hooks_;
    std::filesystem::path folder_;
    bool on_ = false;
    bool read_only_ = false;
    bool restoring_ = false;
    // The newest save asked for, and whether the work was edited since.
    std::uint64_t ticket_ = 0;
    bool edited_ = false;
    // While `follows_`, the writer's copy with `base_` (the whole work last handed to the worker
    // since, if any) and `edits_` (typed since) is the work as it is now.
    bool follows_ = false;
    std::shared_ptr<const Work> base_;
    std::vector<TypedEdit> edits_;
    std::uint64_t last_keep_stamp_ = 0;
    QTimer delay_timer_;  // a while after the last edit
    QTimer limit_timer_;  // a while after the first edit not yet saved
    std::unique_ptr<AutosaveWriter> writer_;
};

}  // namespace tvl
