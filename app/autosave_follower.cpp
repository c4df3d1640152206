#include "app/autosave_follower.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <utility>

namespace tvl {

namespace {

constexpr int delay_ms = 1500;
// However steadily the typing goes on, an edit reaches the automatic save this long after it was
// made; the writing itself has the rest of five seconds.
constexpr int limit_ms = 4000;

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
                [this, ticket, ok = result.ok()] { hooks_.later([this, ticket, ok] { on_written(ticket, ok); }); },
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
    if (!limit_timer_.isActive()) limit_timer_.start(limit_ms);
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
    writer_->keep(folder_, std::move(work), last_keep_stamp_);
}

void AutosaveFollower::flush() { writer_->flush(); }

void AutosaveFollower::on_written(std::uint64_t ticket, bool ok) {
    // The writer's copy of the work may be gone with the failure: the next save takes it whole.
    if (!ok) follows_ = false;
    // An older save, or the work changed since: "saved" would claim more than is on disk.
    if (!ok || ticket != ticket_ || edited_) return;
    hooks_.saved();
}

}  // namespace tvl
