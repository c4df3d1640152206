// The controller's start-up notices: a big automatic save read back while the window is already
// live, a damaged one set aside, the works kept by an earlier run, and what it tells when the
// automatic save fails.
#include <utility>

#include "app/autosave_follower.h"
#include "app/controller.h"
#include "app/file_commands.h"
#include "app/instance_slot.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/work_opening.h"
#include "core/examples.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/replaced_works.h"

namespace tvl {

namespace {

std::string restoring_text() { return std::string(tvl::tr("자동 저장된 작업을 불러오는 중…")); }

}  // namespace

// ---- the restore at start

std::uint64_t Controller::changes_meanwhile() const { return edit_count_ + files_->open_count(); }

void Controller::restore_big_autosave() {
    const std::uint64_t changes = changes_meanwhile();
    // The window says the work is on its way until it lands.
    show_progress(restoring_text());
    files_->read_autosave(instance_slot_->autosave_folder(),
                          [this, changes](const std::shared_ptr<OpenedWork>& opened,
                                          const std::optional<std::filesystem::path>& set_aside) {
                              on_autosave_restored(opened, changes, set_aside);
                          });
}

void Controller::on_autosave_restored(const std::shared_ptr<OpenedWork>& opened, std::uint64_t changes_at_start,
                                      const std::optional<std::filesystem::path>& set_aside) {
    autosave_->set_restoring(false);
    if (set_aside) note_set_aside(*set_aside);
    // The progress note goes, unless another notice took its place meanwhile.
    const bool progress_shown =
        !toast_timer_.isActive() && window_.toast_visible() && window_.toast_text() == to_qt(restoring_text());
    if (progress_shown) hide_toast();
    const bool changed = changes_meanwhile() != changes_at_start;
    if (!opened || (options_.keep_user_files && changed)) {
        if (opened && users_work_) users_work_ = opened->work;  // the self-test's run has the window
        if (progress_shown) show_next_start_notice();
        return;
    }
    if (users_work_) users_work_ = opened->work;
    if (!changed) {
        // Nothing done meanwhile: the window shows the work as if it had been read at start.
        work_ = std::move(opened->work);
        push_work_to_window(opened.get());
        window_.set_modified(false);
        if (progress_shown) show_next_start_notice();
        return;
    }
    // Edited meanwhile: the restored work comes in as an opened file would, with an undo that
    // brings back what was typed meanwhile; and that work is kept among the replaced ones, so
    // it outlives the notice.
    PendingAction undo = undo_of(std::move(work_));
    keep_if_unfiled(undo.undo.work);
    files_->supersede_open();
    work_ = std::move(opened->work);
    current_file_.reset();
    push_work_to_window(opened.get());
    ++edit_count_;
    autosave_->save_now(opened->snapshot);
    show_toast(std::string(tvl::tr("자동 저장된 작업을 불러왔어요")), std::move(undo));
}

// ---- start notices

void Controller::add_start_notice(std::string text, std::optional<PendingAction> action) {
    start_notices_.emplace_back(std::move(text), std::move(action));
}

void Controller::show_next_start_notice() {
    // While the automatic save is still being read, the window goes back to saying so.
    if (autosave_->restoring()) {
        show_progress(restoring_text());
        return;
    }
    if (start_notices_.empty()) return;
    auto [text, action] = std::move(start_notices_.front());
    start_notices_.pop_front();
    show_toast(text, std::move(action));
}

void Controller::note_set_aside(const std::filesystem::path& path) {
    PendingAction action;
    action.kind = PendingAction::Kind::open_folder;
    action.open_folder.folder = path.parent_path();
    add_start_notice(
        fill_placeholders(tvl::tr("손상된 자동 저장 파일을 옮겨 두었어요: {}"), {to_utf8(path_to_qt(path))}),
        std::move(action));
}

// ---- replaced works

void Controller::keep_if_unfiled(const Work& work) {
    // Kept whether automatic save is on or off: the window promises it either way.
    if (options_.keep_user_files) return;
    if (current_file_ && !unfiled_changes_) return;  // all of it is in its file
    // Nothing typed: a fresh work or an untouched example comes back by itself.
    if (work == new_work()) return;
    for (const Example& example : examples_of(current_language()))
        if (work == work_from_example(example)) return;
    autosave_->keep(std::make_shared<const Work>(work));
}

void Controller::offer_kept_works() {
    if (options_.keep_user_files) return;
    const std::vector<std::filesystem::path> kept = list_replaced_works(settings_folder_);
    if (kept.empty()) return;
    // Offered once: the newest kept work's name is noted, and a later start offers again only
    // when a newer one was kept.
    const std::filesystem::path note = replaced_works_folder(settings_folder_) / ".offered";
    const std::string newest = kept.back().filename().string();
    std::string offered;
    if (!read_regular_file(note, offered, 4096).ok() || offered != newest) {
        (void)write_file_atomically(note, newest);
        PendingAction action;
        action.kind = PendingAction::Kind::open_kept;
        add_start_notice(fill_placeholders(tvl::tr("저장하지 않고 바꾼 이전 작업을 보관해 두었어요 ({}개)"),
                                           {std::to_string(kept.size())}),
                         std::move(action));
    }
}

// ---- a failing automatic save

namespace {

std::string failure_text(const std::string& reason) {
    return fill_placeholders(tvl::tr("자동 저장하지 못했어요: {}"), {reason});
}

}  // namespace

bool Controller::on_autosave_failed(const std::string& reason, bool remind) {
    const std::string text = failure_text(reason);
    // The status line tells what the last save did; the notice tells it once, then at most once a
    // minute, never over a notice whose action the user may still want.
    window_.set_autosave_text(to_qt(text));
    if (!remind || ledger_.pending()) return false;
    show_toast(text);
    return true;
}

void Controller::on_autosave_recovered(const std::string& reason) {
    const QString text = to_qt(failure_text(reason));
    if (window_.toast_visible() && window_.toast_text() == text) hide_toast();
    if (window_.autosave_text() == text) window_.set_autosave_text(QString());
}

}  // namespace tvl
