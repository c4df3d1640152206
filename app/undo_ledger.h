// Scoped undo. A command's undo brings back the whole work while nothing was edited after it; once
// something was, it takes back the command's own change alone, and it is withdrawn as soon as it
// could no longer do that without throwing a later edit away. The ledger holds the one action the
// visible notice offers and the undo a pasted table's split leaves for Ctrl+Z in its editor; the
// work itself stays with its owner and is handed in.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/pending_action.h"
#include "core/work.h"
#include "core/work_edits.h"

namespace tvl {

// The sizes and hashes of the texts of the groups `ids` as they are in `work` (a group it does not
// have gets an empty stamp).
std::vector<TextStamp> text_stamps(const Work& work, const std::vector<std::uint32_t>& ids);

// Whether an undo of `scope` can still take back its own change alone from `work`. `typed`: the
// edit just typed (into the group at its index in the work's groups).
bool undo_still_applies(const Work& work, const UndoScope& scope, const TypedEdit* typed);

// Takes back the command's own change from `work`, keeping what was edited since.
void undo_own_change(Work& work, const UndoAction& undo);

enum class UndoRun : std::uint8_t {
    own_change,  // the work was edited since: the command's change alone was taken back
    whole_work,  // the work is again the one before the command (its file and counts are the caller's)
};

class UndoLedger {
public:
    // The action the visible notice offers, if any.
    const std::optional<PendingAction>& pending() const { return pending_; }
    // The notice offers `action` from now on (nothing: no action). An undo is stamped with
    // `edits`, the edit count right after its command.
    void offer(std::optional<PendingAction> action, std::uint64_t edits);
    void withdraw() { pending_.reset(); }
    std::optional<PendingAction> take_pending() { return std::exchange(pending_, std::nullopt); }

    // After an edit: the undos stay only while they can still take back their own change alone.
    // Returns whether the notice's action was withdrawn (its label goes; the notice stays).
    bool after_edit(const Work& work, const TypedEdit* typed);

    // The undo of the table last pasted into a group's keywords, which Ctrl+Z in that group's
    // editor runs: its card was made anew with the split, so its editor has no step of its own
    // for the paste.
    void keep_split_undo(UndoAction undo) { split_undo_ = std::move(undo); }
    bool has_split_undo() const { return split_undo_.has_value(); }
    // The split's undo when it belongs to group `group_id` and still applies to `work`; taken.
    std::optional<UndoAction> take_split_undo(const Work& work, std::uint32_t group_id);

    // Runs `undo` on `work`; `edits`: the edit count now.
    UndoRun run_undo(UndoAction& undo, Work& work, std::uint64_t edits) const;

private:
    std::optional<PendingAction> pending_;
    std::optional<UndoAction> split_undo_;
};

}  // namespace tvl
