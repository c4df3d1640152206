// The rows of the window's group cards and pattern rows, derived from the work.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "app/list_models.h"
#include "core/combine_request.h"
#include "core/work.h"

namespace tvl {

// Group ids travel through the window as its 32-bit signed integers: the bits are kept, so every
// id, also one above 2^31 read from a file, comes back unchanged.
inline int window_group_id(std::uint32_t id) { return static_cast<int>(id); }
inline std::uint32_t work_group_id(int id) { return static_cast<std::uint32_t>(id); }

GroupRow group_row_from_group(const Group& group);
// The same with the group's keyword count already known and, when given, its text already in Qt's
// form.
GroupRow group_row_from_group(const Group& group, std::size_t word_count, const QString* text = nullptr);

// The number of combinations of one pattern, saturating; 0 when no token names an existing group.
std::uint64_t pattern_count(const Work& work, const Pattern& pattern);

// The row of one pattern. The group counts are those of group_word_counts(work.groups), computed
// once by the caller: reading every group's keywords again per pattern made a rebuild after
// "all orders" over large groups take seconds.
PatternListModel::Row pattern_row(const Work& work, const Pattern& pattern,
                                  const std::unordered_map<std::uint32_t, std::uint64_t>& group_counts);

// Replace every row (one reset each).
void rebuild_group_rows(GroupListModel& model, const Work& work);
void rebuild_pattern_rows(PatternListModel& model, const Work& work);
// Refresh the row of one group when it differs; nothing for an unknown id.
void update_group_row(GroupListModel& model, const Work& work, std::uint32_t id);
// Refresh the count texts; a rebuild when the number of rows differs.
void update_pattern_rows(PatternListModel& model, const Work& work);

// The same operations with every group's keyword count given (an id missing from `word_counts`
// counts 0), so that nothing here reads the keyword texts: the counts of big groups come from the
// worker thread. The groups are brought up to date with the fewest row changes
// (GroupListModel::sync_rows).
// `word_counts` holds one count per group of the work, in group order. The rebuild replaces every
// row (every card is made anew); the sync keeps the rows of groups whose text is unchanged.
void rebuild_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts);
// The same with every group's text already in Qt's form (`texts`, one per group in group order):
// made off the window thread for a work that was just read.
void rebuild_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts,
                        const std::vector<QString>& texts);
void sync_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts);
void rebuild_pattern_rows(PatternListModel& model, const Work& work, const GroupWordCounts& word_counts);
void update_group_row(GroupListModel& model, const Work& work, std::uint32_t id, std::size_t word_count);
void update_pattern_rows(PatternListModel& model, const Work& work, const GroupWordCounts& word_counts);

}  // namespace tvl
