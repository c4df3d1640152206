/*
 * Turns the counters and flags of one engine result into the sentences the window shows. A refused
 * result, one with too many combinations or too much text, is handled first in both the summary
 * and the error text, because its counters do not describe a finished list. The functions keep no
 * state; the error text also reads the work, to find out which empty groups left the list empty.
 */
#include "app/result_texts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/display_format.h"
#include "core/translations.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

std::string elapsed_text(double elapsed_ms) {
    // Written as a negated comparison so that NaN takes this branch too.
    if (!(elapsed_ms >= 0.1)) return std::string(tr("0.1ms 미만"));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1fms", elapsed_ms);
    return buffer;
}

bool refused(const CombineResult& result) { return result.too_many || result.too_large; }

}  // namespace

std::string summary_text(const CombineResult& result, std::size_t pattern_count, std::string_view search) {
    // Nothing was made, so "nothing removed" would be untrue above an empty list; the error
    // banner tells why.
    if (refused(result))
        return fill_placeholders(tr_counted("패턴 {}개로 만든 조합 · 한도를 넘어 만들지 않음", {pattern_count}),
                                 {std::to_string(pattern_count)});
    // The total is always the first piece and each kind of removal adds one more. A total of 100
    // with 3 duplicates gives two pieces, so a size of 2 or more means something was removed.
    std::vector<std::string> pieces;
    pieces.push_back(fill_placeholders(tr_counted("조합 {}개 중", {result.total}), {format_count(result.total)}));
    if (result.duplicates > 0) pieces.push_back(fill_placeholders(tr("중복 {}"), {format_count(result.duplicates)}));
    if (result.filtered > 0) pieces.push_back(fill_placeholders(tr("필터 {}"), {format_count(result.filtered)}));
    if (result.excluded > 0) pieces.push_back(fill_placeholders(tr("제외 {}"), {format_count(result.excluded)}));
    if (result.search_hidden > 0)
        pieces.push_back(fill_placeholders(tr("'{}' 검색"), {truncate_chars(trim_white_space(search), 10)}));

    if (pieces.size() >= 2) {
        std::string joined = pieces[0];
        for (std::size_t i = 1; i < pieces.size(); ++i) joined += " \u00B7 " + pieces[i];
        return fill_placeholders(tr("{} 빠짐"), {joined});
    }
    // A total of 0 skips this and ends at the hint to enter keywords.
    if (result.total > 0)
        return fill_placeholders(tr_counted("패턴 {}개로 만든 조합 · 빠진 것 없음", {pattern_count}),
                                 {std::to_string(pattern_count)});
    return std::string(tr("그룹에 키워드를 넣으면 바로 조합돼요"));
}

std::string stats_text(const CombineResult& result, std::size_t pattern_count) {
    return fill_placeholders(
        tr("생성 {} · 패턴 {}개 · 조합 {} · 중복 제거 {} · 필터 {} · 제외 {}"),
        {elapsed_text(result.elapsed_ms), std::to_string(pattern_count), format_count(result.total),
         format_count(result.duplicates), format_count(result.filtered), format_count(result.excluded)});
}

bool has_no_keywords(const Work& work) {
    return std::all_of(work.groups.begin(), work.groups.end(),
                       [](const Group& group) { return trim_white_space(group.text).empty(); });
}

std::string error_text(const Work& work, const CombineResult& result) {
    // Text past 4 GiB has its own cause. Running out of memory, and more patterns than a row can
    // number, are told like too many: fewer groups or patterns is what helps there.
    if (result.too_large && !result.out_of_memory && work.patterns.size() <= max_pattern_index + 1)
        return fill_placeholders(tvl::tr("결과가 너무 커요 (조합 약 {}개)\n결과 글자가 4GB를 넘어요.\n키워드나 앞에 "
                                         "붙이기·뒤에 붙이기를 줄여 주세요."),
                                 {format_count(result.total)});
    if (refused(result)) {
        return fill_placeholders(
            tr("조합이 너무 많아요 (약 {}개)\n한 번에 최대 {}개까지 만들 수 있어요.\n그룹이나 패턴을 줄여 주세요."),
            {format_count(result.total), format_count(max_combinations)});
    }
    // A work without any keywords is no error; summary_text shows its hint instead.
    if (has_no_keywords(work)) return {};
    // With a total of 5 and no rows, the combinations existed and were then removed, so no group
    // is to blame.
    if (result.total > 0 || !result.rows.empty()) return {};

    std::vector<std::string> names;
    // The same walk goes into every call, and the loop ends at the first call that returns no
    // name.
    EmptyGroupWalk walk;
    while (std::optional<std::string> name = first_empty_group(work, walk)) names.push_back(std::move(*name));
    if (names.empty()) return std::string(tr("패턴에 그룹이 없어요. 패턴 줄의 + 로 그룹을 넣어 주세요."));
    std::sort(names.begin(), names.end());  // byte order; a prefix sorts first
    // unique drops only neighbouring equals, so it needs the sort above: B, A, B becomes A, B, B
    // and then A, B.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? ", " : "") + names[i];
    return fill_placeholders(tr("비어 있는 그룹이 패턴에 들어 있어요: {}\n키워드를 넣거나, 카드 아래 '옵션 그룹'을 "
                                "켜면\n그 그룹 없이도 조합돼요."),
                             {joined});
}

}  // namespace tvl
