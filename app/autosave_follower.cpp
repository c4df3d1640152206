#include "app/autosave_follower.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <utility>

#include "files/autosave_ceiling.h"

namespace tvl {

namespace {

constexpr int delay_ms = 1500;

}  // namespace

AutosaveFollower::AutosaveFollower(Hooks hooks, AutosaveWriter::Write write, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
    // Named, so that a test can see which timers run and for how long.
    for (auto [timer, name] :
         {std::pair{&delay_timer_, "autosave_timer"}, std::pair{&limit_timer_, "autosave_limit_timer"}}) {
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            hooks_.later([this, timer] {
                // Restarted meanwhile, or the other timer saved already.
                if (!timer->isActive() && edited_) save_now();
            });
        });
    }
    writer_ = std::make_unique<AutosaveWriter>(
        [this](std::uint64_t ticket, const FileResult& result) {
            QMetaObject::invokeMethod(
                this,
                [this, ticket, failure = result.ok() ? std::string() : result.message] {
                    hooks_.later([this, ticket, failure] { on_written(ticket, failure); });
                },
                Qt::QueuedConnection);
        },
        std::move(write));
}

AutosaveFollower::~AutosaveFollower() {
    // The writer's thread posts back to this object: it ends before anything else goes.
    writer_.reset();
}

void AutosaveFollower::edited() {
    edited_ = true;
    if (!on_) return;
    delay_timer_.start(delay_ms);
    // Started by the first edit the automatic save does not hold yet, never restarted by later ones.
    // A big work's save is asked for sooner, so the edit is on disk within the ceiling.
    if (!limit_timer_.isActive()) limit_timer_.start(static_cast<int>(autosave_limit_after(last_took_).count()));
}

void AutosaveFollower::follow(const std::shared_ptr<const Work>& whole, const std::vector<TypedEdit>& edits) {
    if (!used()) {
        follows_ = false;
        base_.reset();
        edits_.clear();
    } else if (whole) {
        follows_ = true;
        base_ = whole;
        edits_.clear();
    } else if (follows_) {
        edits_.insert(edits_.end(), edits.begin(), edits.end());
    }
}

void AutosaveFollower::save_now(std::shared_ptr<const Work> snapshot) {
    // The self-test's work is never the user's: it does not replace the user's automatic save;
    // nor does a work typed while the automatic save is still being read back.
    if (!used() || restoring_) return;
    // The writer brings its own copy of the work up to date: with the whole work last handed to
    // the worker and the keys typed since, when that makes the work as it is; only otherwise is
    // the work copied here. The JSON text and the disk are the writer's.
    std::vector<TypedEdit> edits;
    if (!snapshot && follows_) {
        snapshot = std::move(base_);
        edits = std::move(edits_);
    } else if (!snapshot) {
        snapshot = hooks_.copy_work();
    }
    base_.reset();
    edits_.clear();
    follows_ = true;
    ticket_ = writer_->save(folder_, std::move(snapshot), std::move(edits));
    asked_at_ = std::chrono::steady_clock::now();
    edited_ = false;
    delay_timer_.stop();
    limit_timer_.stop();
}

void AutosaveFollower::keep(std::shared_ptr<const Work> work) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    last_keep_stamp_ =
        std::max<std::uint64_t>(last_keep_stamp_ + 1, static_cast<std::uint64_t>(std::max<long long>(now, 0)));
    writer_->keep(keep_folder_.empty() ? folder_ : keep_folder_, std::move(work), last_keep_stamp_);
}

void AutosaveFollower::flush() { writer_->flush(); }

void AutosaveFollower::on_written(std::uint64_t ticket, const std::string& failure) {
    if (!failure.empty()) {
        // The writer's copy of the work may be gone with the failure: the next save takes it whole.
        follows_ = false;
        failures_.failed();
        failure_ = failure;
        const auto now = FailureReminder::Clock::now();
        if (hooks_.failed && hooks_.failed(failure, failures_.due(now))) failures_.told(now);
        return;
    }
    if (failures_.failing()) {
        const bool told = failures_.succeeded();
        if (hooks_.recovered) hooks_.recovered(std::exchange(failure_, std::string()), told);
    }
    if (ticket == ticket_)
        last_took_ =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked_at_);
    // An older save, or the work changed since: "saved" would claim more than is on disk.
    if (ticket != ticket_ || edited_) return;
    hooks_.saved();
}

}  // namespace tvl
