// The automatic save. Its writer keeps a copy of the work of its own (as of its last save); the
// follower notes what the combine worker was handed since (a whole work, or the keys typed), so
// that a save after keys typed into a big group sends just those keys and nothing big is copied
// on the window thread. It saves a while after the last edit, and at the latest a while after the
// first edit it does not hold yet, however steadily the typing goes on; for a big work that wait
// is shortened by as long as the last save took to reach the disk. A failing save is reported at
// once, then at most once a minute until a save succeeds.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/work.h"
#include "core/work_edits.h"
#include "files/autosave_writer.h"
#include "files/failure_reminder.h"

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
        // A save failed for `reason`; `remind`: the user is due to be told (first failure, or a
        // minute since last told). Returns whether the user was told.
        std::function<bool(const std::string& reason, bool remind)> failed;
        // A save succeeded after failures: `reason` is the last failure's, to clear what shows it;
        // `told`: the user had been told of it.
        std::function<void(const std::string& reason, bool told)> recovered;
    };

    // `write`: stands in for the write itself (tests); empty: the real one.
    AutosaveFollower(Hooks hooks, AutosaveWriter::Write write = {}, QObject* parent = nullptr);
    // A save still waiting is written first: it is the newest state of the work.
    ~AutosaveFollower() override;

    // Where this copy's automatic save goes (apart from another running copy's).
    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // Where replaced works are kept: the settings folder every copy shares, so that any start
    // offers them. Unset: the automatic save's folder.
    void set_keep_folder(std::filesystem::path folder) { keep_folder_ = std::move(folder); }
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
    // `failure`: why the save failed; empty when it was written.
    void on_written(std::uint64_t ticket, const std::string& failure);

    Hooks hooks_;
    std::filesystem::path folder_;
    std::filesystem::path keep_folder_;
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
    // From asking for the newest save to its being on disk, last time: a big work's next save is
    // asked for that much sooner.
    std::chrono::steady_clock::time_point asked_at_;
    std::chrono::milliseconds last_took_{0};
    FailureReminder failures_;
    std::string failure_;  // the last failure's reason while saves fail
    QTimer delay_timer_;   // a while after the last edit
    QTimer limit_timer_;   // a while after the first edit not yet saved
    std::unique_ptr<AutosaveWriter> writer_;
};

}  // namespace tvl
