/*
 * Turns the groups and patterns of a work into rows and hands them to the list models, without
 * changing the work. Most operations come in two forms that share their helpers: one counts the
 * keywords from the texts, the other takes counts from the caller. Rows are matched to groups and
 * patterns by position, so a model has to be in the work's order before single rows are updated.
 * Pattern counts are products taken from one map of group ids to numbers, which is built once and
 * shared by the patterns of a call.
 */
#include "app/window_rows.h"

#include <algorithm>
#include <limits>

#include "app/qt_text.h"
#include "core/display_format.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

// A plain cast of 3000000000 would not fit an int; here it becomes 2147483647, so a large count
// never shows as negative.
int clamp_to_int(std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
}

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Dividing first finds the overflow before it happens, and the test for zero keeps the
    // division valid. For a = 2^33 and b = 2^32, most / a is 2^31 - 1, which is less than b, so
    // the result is the maximum. A later factor of 0 still brings a saturated product down to 0.
    if (a != 0 && b > most / a) return most;
    return a * b;
}

// Multiplies the numbers of the groups a pattern names: groups with 3 and 4 alternatives give 12,
// and a group named twice counts twice. Text tokens and unknown ids are passed over. `matched`
// keeps a pattern with no known group at 0 instead of the starting 1.
std::uint64_t count_with(const std::unordered_map<std::uint32_t, std::uint64_t>& counts, const Pattern& pattern) {
    std::uint64_t product = 1;
    bool matched = false;
    for (const Token& token : pattern.tokens) {
        if (!token.is_group()) continue;
        const auto found = counts.find(token.group_id);
        if (found == counts.end()) continue;
        product = saturating_multiply(product, found->second);
        matched = true;
    }
    return matched ? product : 0;
}

// Alternatives per group id as pattern counts multiply them: keywords, plus the empty word of an
// optional group. When two groups share an id, the later one stands.
std::unordered_map<std::uint32_t, std::uint64_t> alternatives(const Work& work, const GroupWordCounts& word_counts) {
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    for (const Group& g : work.groups) {
        const auto found = word_counts.find(g.id);
        // An optional group with 5 keywords counts 6. One whose count is missing counts 0, or 1
        // when optional, and a 0 makes the count of each pattern naming it 0.
        counts[g.id] = (found == word_counts.end() ? 0 : found->second) + (g.optional ? 1 : 0);
    }
    return counts;
}

}  // namespace

// Reads the whole text to count its keywords, which the overload with a given count avoids.
GroupRow group_row_from_group(const Group& group) { return group_row_from_group(group, unique_word_count(group.text)); }

GroupRow group_row_from_group(const Group& group, std::size_t word_count, const QString* text) {
    // The values go in by position, so their order has to follow the fields of GroupRow. `text` is
    // needed only during this call.
    return GroupRow{to_qt(group.name),        text ? *text : to_qt(group.text), clamp_to_int(group.color),
                    clamp_to_int(word_count), window_group_id(group.id),        group.optional};
}

std::uint64_t pattern_count(const Work& work, const Pattern& pattern) {
    return count_with(group_word_counts(work.groups), pattern);
}

PatternListModel::Row pattern_row(const Work& work, const Pattern& pattern,
                                  const std::unordered_map<std::uint32_t, std::uint64_t>& group_counts) {
    PatternListModel::Row row;
    row.count_text = to_qt(format_count(count_with(group_counts, pattern)));
    row.auto_ = pattern.auto_;
    for (const Token& token : pattern.tokens) {
        if (token.is_text()) {
            row.chips.push_back(ChipItem{to_qt(token.text), 0, false});
        } else if (const Group* group = find_group(work, token.group_id)) {
            // A token whose group is gone gets no chip. count_with likewise skips an id missing
            // from the counts, so the chips and the number describe the same groups.
            row.chips.push_back(ChipItem{to_qt(group->name), clamp_to_int(group->color), true});
        }
    }
    return row;
}

void rebuild_group_rows(GroupListModel& model, const Work& work) {
    std::vector<GroupRow> rows;
    rows.reserve(work.groups.size());
    for (const Group& group : work.groups) rows.push_back(group_row_from_group(group));
    model.reset_rows(std::move(rows));
}

namespace {

void rebuild_pattern_rows_with(PatternListModel& model, const Work& work,
                               const std::unordered_map<std::uint32_t, std::uint64_t>& counts) {
    std::vector<PatternListModel::Row> rows;
    rows.reserve(work.patterns.size());
    for (const Pattern& pattern : work.patterns) rows.push_back(pattern_row(work, pattern, counts));
    model.reset_rows(std::move(rows));
}

void update_pattern_rows_with(PatternListModel& model, const Work& work,
                              const std::unordered_map<std::uint32_t, std::uint64_t>& counts) {
    // With equal numbers of rows only the count texts are refreshed. A change to a pattern's
    // tokens, or to a group's name or colour, therefore needs a rebuild to show in the chips.
    if (static_cast<std::size_t>(model.count()) != work.patterns.size()) {
        rebuild_pattern_rows_with(model, work, counts);
        return;
    }
    for (std::size_t i = 0; i < work.patterns.size(); ++i)
        model.update_count_text(static_cast<int>(i), to_qt(format_count(count_with(counts, work.patterns[i]))));
}

}  // namespace

void rebuild_pattern_rows(PatternListModel& model, const Work& work) {
    rebuild_pattern_rows_with(model, work, group_word_counts(work.groups));
}

void rebuild_pattern_rows(PatternListModel& model, const Work& work, const GroupWordCounts& word_counts) {
    rebuild_pattern_rows_with(model, work, alternatives(work, word_counts));
}

namespace {

std::vector<GroupRow> group_rows(const Work& work, const std::vector<std::size_t>& word_counts,
                                 const std::vector<QString>* texts = nullptr) {
    std::vector<GroupRow> rows;
    rows.reserve(work.groups.size());
    for (std::size_t i = 0; i < work.groups.size(); ++i) {
        // Lists shorter than the groups are accepted: a missing text is converted from the group,
        // and a missing count becomes 0. The pointer refers into `texts`, which outlives the loop.
        const QString* text = texts && i < texts->size() ? &(*texts)[i] : nullptr;
        rows.push_back(group_row_from_group(work.groups[i], i < word_counts.size() ? word_counts[i] : 0, text));
    }
    return rows;
}

}  // namespace

void rebuild_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts) {
    model.reset_rows(group_rows(work, word_counts));
}

void rebuild_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts,
                        const std::vector<QString>& texts) {
    model.reset_rows(group_rows(work, word_counts, &texts));
}

void sync_group_rows(GroupListModel& model, const Work& work, const std::vector<std::size_t>& word_counts) {
    model.sync_rows(group_rows(work, word_counts));
}

void update_group_row(GroupListModel& model, const Work& work, std::uint32_t id, std::size_t word_count) {
    for (std::size_t i = 0; i < work.groups.size(); ++i) {
        if (work.groups[i].id != id) continue;
        // The model may have fewer rows than the work has groups; then there is no row to refresh.
        // The search ends at the first group with the id either way.
        if (i < static_cast<std::size_t>(model.count()))
            model.update_row(static_cast<int>(i), group_row_from_group(work.groups[i], word_count));
        return;
    }
}

// A change in one group can alter several patterns, so the counts of all of them are worked out
// again.
void update_pattern_rows(PatternListModel& model, const Work& work, const GroupWordCounts& word_counts) {
    update_pattern_rows_with(model, work, alternatives(work, word_counts));
}

void update_group_row(GroupListModel& model, const Work& work, std::uint32_t id) {
    for (std::size_t i = 0; i < work.groups.size(); ++i) {
        if (work.groups[i].id != id) continue;
        if (i < static_cast<std::size_t>(model.count()))
            model.update_row(static_cast<int>(i), group_row_from_group(work.groups[i]));
        return;
    }
}

void update_pattern_rows(PatternListModel& model, const Work& work) {
    // Counts the keywords of all groups from their texts, even if only one changed; with large
    // groups the overload taking counts spares this.
    update_pattern_rows_with(model, work, group_word_counts(work.groups));
}

}  // namespace tvl
