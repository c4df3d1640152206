/*
 * Decides whether an undo can still run after later edits, and takes one command's change back out
 * of the current work. The kind in an undo's scope picks both the test in undo_still_applies and
 * the steps in undo_own_change, so the two have to agree for each kind. after_edit has to be
 * called after an edit, because it drops the undos whose test fails; run_undo does not test again.
 * The edit count joins the parts: offer stamps it on an undo, and run_undo compares it to choose
 * between putting the whole old work back and the narrower path.
 */
#include "app/undo_ledger.h"

#include <algorithm>
#include <cstddef>

#include "app/text_hash.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

// Tokens of groups the work no longer has are dropped: a pattern brought back must not name them.
void drop_missing_group_tokens(const Work& work, Pattern& pattern) {
    // Text tokens stay, so a pattern whose groups are all gone may end up with no tokens and is
    // still kept.
    std::erase_if(pattern.tokens,
                  [&](const Token& token) { return token.is_group() && find_group(work, token.group_id) == nullptr; });
}

}  // namespace

std::vector<TextStamp> text_stamps(const Work& work, const std::vector<std::uint32_t>& ids) {
    std::vector<TextStamp> stamps;
    stamps.reserve(ids.size());
    for (const std::uint32_t id : ids) {
        const Group* group = find_group(work, id);
        // A missing group still gets a stamp, so the result has one entry per id in the order of
        // `ids`. Such a stamp fails the test in undo_still_applies for as long as the group is
        // missing.
        stamps.push_back(group ? TextStamp{id, group->text.size(), keyword_text_hash(group->text)} : TextStamp{id});
    }
    return stamps;
}

bool undo_still_applies(const Work& work, const UndoScope& scope, const TypedEdit* typed) {
    switch (scope.kind) {
        case UndoScope::Kind::whole_work: return false;
        case UndoScope::Kind::group_text:
        case UndoScope::Kind::table_split: {
            const auto stamped = [&](std::uint32_t id) {
                return std::any_of(scope.texts_after.begin(), scope.texts_after.end(),
                                   [id](const TextStamp& stamp) { return stamp.group_id == id; });
            };
            // For a typed edit only the group it went into matters, so no text is hashed. With
            // stamps for ids 4 and 9, typing into group 7 keeps the undo and typing into group 9
            // ends it. An index past the last group counts as not stamped.
            if (typed) return typed->group >= work.groups.size() || !stamped(work.groups[typed->group].id);
            // A split's undo also takes its groups out of the patterns: kept only while nobody
            // changed the patterns since.
            if (scope.kind == UndoScope::Kind::table_split && work.patterns != scope.patterns_after) return false;
            // The sizes are compared first, so a text of another length is turned down without
            // hashing it. One group that is gone or changed is enough to refuse the undo.
            return std::all_of(scope.texts_after.begin(), scope.texts_after.end(), [&work](const TextStamp& stamp) {
                const Group* group = find_group(work, stamp.group_id);
                return group != nullptr && group->text.size() == stamp.size &&
                       keyword_text_hash(group->text) == stamp.hash;
            });
        }
        // The id has to be free: putting the group back beside another with the same id would make
        // lookups by id ambiguous.
        case UndoScope::Kind::deleted_group: return find_group(work, scope.group_id) == nullptr;
        case UndoScope::Kind::patterns: return typed || work.patterns == scope.patterns_after;
        // The steps for these kinds limit their index or search for their keyword, so they can run
        // on whatever the work has become.
        case UndoScope::Kind::deleted_pattern:
        case UndoScope::Kind::excluded:
        case UndoScope::Kind::restored: return true;
    }
    // Each case above returns, so only a kind without a case gets here, and its undo is refused.
    return false;
}

void undo_own_change(Work& work, const UndoAction& undo) {
    const Work& before = undo.work;
    const UndoScope& scope = undo.scope;
    switch (scope.kind) {
        case UndoScope::Kind::whole_work: return;  // withdrawn by the edit; never reached
        case UndoScope::Kind::group_text: {
            Group* group = find_group(work, scope.group_id);
            const Group* old = find_group(before, scope.group_id);
            // Only the text goes back; a name or colour changed since stays. If either work lacks
            // the group, nothing happens.
            if (group && old) group->text = old->text;
            return;
        }
        case UndoScope::Kind::table_split: {
            // The groups that took a column get their texts back; those the split added go.
            for (const TextStamp& stamp : scope.texts_after) {
                if (const Group* old = find_group(before, stamp.group_id)) {
                    if (Group* group = find_group(work, stamp.group_id)) group->text = old->text;
                } else {
                    std::erase_if(work.groups, [&](const Group& group) { return group.id == stamp.group_id; });
                }
            }
            // Replacing all patterns relies on undo_still_applies having compared them with
            // patterns_after. The groups have to be settled before this, since the token check and
            // the automatic patterns go by the groups in `work`.
            work.patterns = before.patterns;
            for (Pattern& pattern : work.patterns) drop_missing_group_tokens(work, pattern);
            sync_auto_patterns(work);
            return;
        }
        case UndoScope::Kind::deleted_group: {
            const auto old = std::find_if(before.groups.begin(), before.groups.end(),
                                          [&](const Group& g) { return g.id == scope.group_id; });
            if (old == before.groups.end()) return;
            const auto place = static_cast<std::size_t>(old - before.groups.begin());
            // The old position is limited to the present size: a group once at index 5 goes to the
            // end, index 3, when only three groups are left.
            work.groups.insert(work.groups.begin() + static_cast<std::ptrdiff_t>(std::min(place, work.groups.size())),
                               *old);
            if (work.patterns == scope.patterns_after) {
                work.patterns = before.patterns;
            } else {
                // The patterns changed since: the group's tokens go back where they were in the
                // hand-made patterns that are still there; the automatic ones follow the groups.
                for (std::size_t p = 0; p < before.patterns.size() && p < work.patterns.size(); ++p) {
                    // Patterns are paired by their position in the two lists; those past the end
                    // of the shorter list are left alone.
                    if (work.patterns[p].auto_) continue;
                    std::vector<Token>& tokens = work.patterns[p].tokens;
                    const std::vector<Token>& old_tokens = before.patterns[p].tokens;
                    // Going up through the old positions lets each insertion make room for the
                    // next. If A G B G had become A B, inserting at 1 gives A G B and inserting at
                    // 3 gives A G B G again.
                    for (std::size_t t = 0; t < old_tokens.size(); ++t)
                        if (old_tokens[t].is_group() && old_tokens[t].group_id == scope.group_id)
                            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(t, tokens.size())),
                                          old_tokens[t]);
                }
            }
            // The deleted group is back in `work` by now, so its tokens pass this check; only
            // those of groups removed in the meantime go.
            for (Pattern& pattern : work.patterns) drop_missing_group_tokens(work, pattern);
            sync_auto_patterns(work);
            return;
        }
        case UndoScope::Kind::deleted_pattern: {
            if (scope.index >= before.patterns.size()) return;
            // A copy, so that dropping tokens leaves the undo's own work as it was.
            Pattern pattern = before.patterns[scope.index];
            drop_missing_group_tokens(work, pattern);
            work.patterns.insert(
                work.patterns.begin() + static_cast<std::ptrdiff_t>(std::min(scope.index, work.patterns.size())),
                std::move(pattern));
            return;
        }
        case UndoScope::Kind::excluded: {
            const auto found = std::find(work.excluded.begin(), work.excluded.end(), scope.keyword);
            if (found != work.excluded.end()) work.excluded.erase(found);
            return;
        }
        case UndoScope::Kind::restored: {
            // The restored ones come back first, in their order; those excluded since stay after them.
            std::vector<std::string> excluded = before.excluded;
            // If a, b, c were excluded, b was restored and d was excluded later, the list is now
            // a, c, d and becomes a, b, c, d. Moving strings out of the old list is fine because
            // it is replaced right after the loop.
            for (std::string& keyword : work.excluded)
                if (std::find(before.excluded.begin(), before.excluded.end(), keyword) == before.excluded.end())
                    excluded.push_back(std::move(keyword));
            work.excluded = std::move(excluded);
            return;
        }
        case UndoScope::Kind::patterns: {
            // Groups may have been deleted since, so the old patterns are first cleared of their
            // tokens and then the automatic ones are matched to the present groups.
            work.patterns = before.patterns;
            for (Pattern& pattern : work.patterns) drop_missing_group_tokens(work, pattern);
            sync_auto_patterns(work);
            return;
        }
    }
}

void UndoLedger::offer(std::optional<PendingAction> action, std::uint64_t edits) {
    // The stamp has to be set before the move below. Actions of other kinds carry no edit count.
    if (action && action->kind == PendingAction::Kind::undo) action->undo.edits = edits;
    pending_ = std::move(action);
}

bool UndoLedger::after_edit(const Work& work, const TypedEdit* typed) {
    // The split's undo is tested on its own: losing it does not affect the result, which speaks
    // only of the notice's action.
    if (split_undo_ && !undo_still_applies(work, split_undo_->scope, typed)) split_undo_.reset();
    if (!pending_ || pending_->kind != PendingAction::Kind::undo) return false;
    if (undo_still_applies(work, pending_->undo.scope, typed)) return false;
    pending_.reset();
    return true;
}

std::optional<UndoAction> UndoLedger::take_split_undo(const Work& work, std::uint32_t group_id) {
    // Without a typed edit to go by, the texts and patterns themselves are compared. An undo that
    // fails here stays stored.
    if (!split_undo_ || split_undo_->scope.group_id != group_id ||
        !undo_still_applies(work, split_undo_->scope, nullptr))
        return std::nullopt;
    std::optional<UndoAction> undo = std::move(split_undo_);
    // Moving from an optional leaves it holding a moved-from value, so without the reset
    // has_split_undo would still say true.
    split_undo_.reset();
    return undo;
}

UndoRun UndoLedger::run_undo(UndoAction& undo, Work& work, std::uint64_t edits) const {
    if (undo.edits != edits) {
        undo_own_change(work, undo);
        return UndoRun::own_change;
    }
    // The old work is moved out, so `undo` cannot be run a second time after this path; the other
    // path only reads it.
    work = std::move(undo.work);
    return UndoRun::whole_work;
}

}  // namespace tvl
