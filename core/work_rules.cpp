#include "core/work_rules.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_set>
#include <vector>

#include "core/translations.h"
#include "core/unicode_text.h"

namespace tvl {

Work new_work() {
    Work work;
    work.name = std::string(tr("새 작업"));
    work.version = 4;
    work.next_id = 1;
    work.patterns.push_back(Pattern{true, {}});
    for (int i = 0; i < 3; ++i) add_group(work, std::nullopt, std::string());
    return work;
}

std::uint32_t add_group(Work& work, std::optional<std::string> name, std::string text) {
    // next_id is only where the search starts: a hand-edited work may hold any ids, and next_id
    // wraps to 0 past the top of the range. The id handed out is the first from there on that is
    // neither 0 nor held by a group, so two groups never share one.
    std::uint32_t id = work.next_id == 0 ? 1 : work.next_id;
    const auto holds = [&](std::uint32_t candidate) {
        return std::any_of(work.groups.begin(), work.groups.end(), [&](const Group& g) { return g.id == candidate; });
    };
    if (holds(id)) {
        std::unordered_set<std::uint32_t> used;
        used.reserve(work.groups.size());
        for (const Group& g : work.groups) used.insert(g.id);
        // Fewer groups than ids exist, so a free one is always found.
        do ++id;
        while (id == 0 || used.contains(id));
    }
    work.next_id = id + 1;  // wraps to 0 after the last id, which the next call starts from as 1

    const std::size_t n = work.groups.size();
    bool used[10] = {};
    std::size_t distinct = 0;
    for (const Group& g : work.groups) {
        if (g.color < 10 && !used[g.color]) {
            used[g.color] = true;
            if (++distinct == 10) break;  // keeps adding many groups linear
        }
    }
    std::uint32_t color = static_cast<std::uint32_t>(n % 10);
    for (std::uint32_t c = 0; c < 10; ++c)
        if (!used[c]) {
            color = c;
            break;
        }

    Group group;
    group.id = id;
    group.name = name ? std::move(*name) : fill_placeholders(tr("그룹 {}"), {std::to_string(n + 1)});
    group.text = std::move(text);
    group.optional = false;
    group.color = color;
    work.groups.push_back(std::move(group));
    sync_auto_patterns(work);
    return id;
}

void make_group_ids_unique(Work& work) {
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(work.groups.size());
    std::uint32_t largest = 0;
    bool repeated = false;
    for (const Group& g : work.groups) {
        if (!seen.insert(g.id).second) repeated = true;
        largest = std::max(largest, g.id);
    }
    if (!repeated) return;

    // Fresh ids count up from above the largest one (and from next_id when that is higher),
    // wrapping past the top of the range and skipping ids in use, as add_group would.
    std::uint32_t candidate = work.next_id != 0 && work.next_id > largest ? work.next_id : largest + 1;
    std::unordered_set<std::uint32_t> kept;
    kept.reserve(work.groups.size());
    for (Group& g : work.groups) {
        if (kept.insert(g.id).second) continue;
        while (candidate == 0 || seen.contains(candidate)) ++candidate;
        g.id = candidate;
        seen.insert(candidate);
        ++candidate;
    }
    work.next_id = candidate;
    // Automatic patterns list every group, the renumbered ones included.
    sync_auto_patterns(work);
}

void sync_auto_patterns(Work& work) {
    if (std::none_of(work.patterns.begin(), work.patterns.end(), [](const Pattern& p) { return p.auto_; })) return;
    std::vector<Token> tokens;
    tokens.reserve(work.groups.size());
    for (const Group& g : work.groups) tokens.push_back(Token::group(g.id));
    for (Pattern& p : work.patterns)
        if (p.auto_) p.tokens = tokens;
}

namespace {

// The words met so far, in one open-addressed table sized for every line at once: a node per
// word would make a million allocations (and as many frees) each time a big group is read, on
// every key typed into it, and that churn stalls the process's other threads.
class SeenWords {
public:
    explicit SeenWords(std::size_t lines) : slots_(std::bit_ceil(lines * 2 + 2)), mask_(slots_.size() - 1) {}

    // Whether `word` (never empty) is new; remembers it.
    bool insert(std::string_view word) {
        for (std::size_t at = std::hash<std::string_view>{}(word)&mask_;; at = (at + 1) & mask_) {
            std::string_view& slot = slots_[at];
            if (slot.data() == nullptr) {
                slot = word;
                return true;
            }
            if (slot == word) return false;
        }
    }

private:
    std::vector<std::string_view> slots_;  // a null data() marks a free slot
    std::size_t mask_;
};

template <class F>
void for_each_unique_word(std::string_view text, F&& f) {
    SeenWords seen(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for_each_line(text, [&](std::string_view line) {
        std::string_view word = trim_white_space(line);
        if (!word.empty() && seen.insert(word)) f(word);
    });
}

}  // namespace

std::vector<std::string> unique_words(std::string_view text) {
    std::vector<std::string> words;
    for_each_unique_word(text, [&](std::string_view w) { words.emplace_back(w); });
    return words;
}

std::size_t unique_word_count(std::string_view text) {
    std::size_t n = 0;
    for_each_unique_word(text, [&](std::string_view) { ++n; });
    return n;
}

bool has_keywords(std::string_view text) {
    // Lines are cut at LF, itself white space, so some line keeps a character after trimming
    // exactly when the whole text does; only the white space at its two ends is read.
    return !trim_white_space(text).empty();
}

std::unordered_map<std::uint32_t, std::uint64_t> group_word_counts(std::span<const Group> groups) {
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    for (const Group& g : groups) counts[g.id] = unique_word_count(g.text) + (g.optional ? 1 : 0);
    return counts;
}

const Group* find_group(const Work& work, std::uint32_t id) {
    for (const Group& group : work.groups)
        if (group.id == id) return &group;
    return nullptr;
}

Group* find_group(Work& work, std::uint32_t id) {
    return const_cast<Group*>(find_group(static_cast<const Work&>(work), id));
}

std::optional<std::string> first_empty_group(const Work& work, EmptyGroupWalk& position) {
    for (; position.pattern < work.patterns.size(); ++position.pattern, position.token = 0) {
        const auto& tokens = work.patterns[position.pattern].tokens;
        while (position.token < tokens.size()) {
            const Token& token = tokens[position.token++];
            if (!token.is_group()) continue;
            const Group* group = find_group(work, token.group_id);
            if (group == nullptr || group->optional) continue;
            if (!has_keywords(group->text)) return group->name;
        }
    }
    return std::nullopt;
}

namespace {

void permute(std::vector<std::uint32_t>& prefix, std::vector<std::uint32_t>& rest,
             std::vector<std::vector<std::uint32_t>>& out) {
    if (rest.empty()) {
        out.push_back(prefix);
        return;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::uint32_t id = rest[i];
        prefix.push_back(id);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        permute(prefix, rest, out);
        rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(i), id);
        prefix.pop_back();
    }
}

}  // namespace

std::vector<std::vector<std::uint32_t>> group_permutations(std::span<const std::uint32_t> ids) {
    std::vector<std::vector<std::uint32_t>> out;
    std::vector<std::uint32_t> prefix;
    std::vector<std::uint32_t> rest(ids.begin(), ids.end());
    permute(prefix, rest, out);
    return out;
}

std::optional<std::vector<std::string>> next_table_row(std::string_view text, std::size_t& position) {
    if (position >= text.size()) return std::nullopt;
    std::size_t lf = text.find('\n', position);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::size_t cut = end;
    if (lf != std::string_view::npos && cut > position && text[cut - 1] == '\r') --cut;
    std::string_view line = text.substr(position, cut - position);
    position = lf == std::string_view::npos ? text.size() : lf + 1;

    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            break;
        }
        cells.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return cells;
}

}  // namespace tvl
