#include "core/engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "core/dedup_sort.h"
#include "core/unicode_text.h"

namespace tvl {
namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? saturated : r;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_add_overflow(a, b, &r) ? saturated : r;
}

// The request's words laid out for the hot loop: every distinct word list once, its words back
// to back in one pool, each with its byte range and character count.
struct Word {
    std::size_t offset;
    std::size_t len;
    std::uint64_t chars;
};

struct Slot {
    const Word* words;
    std::uint64_t size;
};

struct PreparedPattern {
    std::vector<Slot> slots;
    std::uint64_t count = 0;
    std::size_t max_bytes = 0;  // longest keyword it can form, prefix and suffix included
};

struct Prepared {
    std::string pool;
    std::vector<Word> words;
    std::vector<PreparedPattern> patterns;
};

Prepared prepare(const CombineRequest& request) {
    Prepared p;
    std::unordered_map<const WordList*, std::size_t> first_word;  // shared lists are laid out once
    std::size_t word_count = 0;
    for (const PatternSlots& slots : request.patterns)
        for (const SharedWordList& list : slots)
            if (list && first_word.emplace(list.get(), word_count).second) word_count += list->size();
    p.words.reserve(word_count);
    first_word.clear();
    for (const PatternSlots& slots : request.patterns)
        for (const SharedWordList& list : slots) {
            if (!list || !first_word.emplace(list.get(), p.words.size()).second) continue;
            for (const std::string& w : *list) {
                p.words.push_back(Word{p.pool.size(), w.size(), count_chars(w)});
                p.pool += w;
            }
        }

    static const WordList no_words;
    const std::size_t fixed = request.prefix.size() + request.suffix.size();
    p.patterns.reserve(request.patterns.size());
    for (const PatternSlots& slots : request.patterns) {
        PreparedPattern pattern;
        pattern.count = slots.empty() ? 0 : 1;
        pattern.max_bytes = fixed;
        for (const SharedWordList& list : slots) {
            const WordList& words = list ? *list : no_words;
            const Word* first = p.words.data() + (list ? first_word.at(list.get()) : 0);
            pattern.slots.push_back(Slot{first, words.size()});
            pattern.count = saturating_mul(pattern.count, words.size());
            std::size_t longest = 0;
            for (const std::string& w : words) longest = std::max(longest, w.size());
            pattern.max_bytes += longest + request.separator.size();
        }
        p.patterns.push_back(std::move(pattern));
    }
    return p;
}

// A growable byte buffer that, unlike std::string, does not zero what it is about to overwrite.
class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t capacity) : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

    // Room for `more` bytes after `size`; returns where they go.
    char* room(std::size_t size, std::size_t more) {
        if (capacity_ - size < more) {
            std::size_t grown = std::max(capacity_ * 2, size + more);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), data_.get(), size);
            data_ = std::move(bigger);
            capacity_ = grown;
        }
        return data_.get() + size;
    }
    const char* data() const { return data_.get(); }
    void release() {
        data_.reset();
        capacity_ = 0;
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_;
};

enum class ChunkEnd : std::uint8_t { done, stale, too_large };

struct ChunkResult {
    ByteBuffer text{0};
    std::size_t text_size = 0;
    std::vector<ResultRow> rows;
    std::uint64_t filtered = 0;
    std::uint64_t excluded = 0;
    std::uint64_t search_hidden = 0;
    ChunkEnd end = ChunkEnd::done;
};

struct Shared {
    const CombineRequest& request;
    const Prepared& prepared;
    StopCheck stop;
    std::atomic<std::uint64_t> kept_bytes{0};  // text kept by all tasks so far, for the 4 GiB bound
    std::uint64_t text_byte_limit;
    std::atomic<bool> too_large{false};
};

bool occurs(std::string_view keyword, const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (keyword.find(w) != std::string_view::npos) return true;
    return false;
}

void generate_chunk(Shared& shared, const ChunkTask& task, ChunkResult& out) {
    const CombineRequest& request = shared.request;
    const PreparedPattern& pattern = shared.prepared.patterns[task.pattern];
    const char* pool = shared.prepared.pool.data();
    const std::size_t n = pattern.slots.size();
    const std::uint64_t count = task.last - task.first;

    std::vector<std::uint64_t> digit(n);
    for (std::uint64_t index = task.first, i = n; i-- > 0;) {
        digit[i] = index % pattern.slots[i].size;
        index /= pattern.slots[i].size;
    }

    out.text = ByteBuffer(std::max<std::size_t>(24 * count, pattern.max_bytes));
    out.rows.reserve(count);

    const std::string_view separator = request.separator, prefix = request.prefix, suffix = request.suffix;
    const std::uint64_t fixed_chars = count_chars(prefix) + count_chars(suffix);
    const std::uint64_t separator_chars = count_chars(separator);
    const auto pattern_number = static_cast<std::uint16_t>(task.pattern);
    const bool check_include = !request.include.empty(), check_exclude = !request.exclude.empty();
    const bool check_excluded = !request.excluded.empty(), check_search = !request.search.empty();
    std::size_t size = 0, reported = 0;

    for (std::uint64_t k = 0; k < count; ++k) {
        if (k % stale_test_interval == 0) {
            if (shared.stop.stale()) {
                out = ChunkResult{};
                out.end = ChunkEnd::stale;
                return;
            }
            const std::uint64_t all = shared.kept_bytes.fetch_add(size - reported, std::memory_order_relaxed) + (size - reported);
            reported = size;
            if (all > shared.text_byte_limit || shared.too_large.load(std::memory_order_relaxed)) {
                shared.too_large.store(true, std::memory_order_relaxed);
                out = ChunkResult{};
                out.end = ChunkEnd::too_large;
                return;
            }
        }

        char* const start = out.text.room(size, pattern.max_bytes);
        char* p = start;
        std::memcpy(p, prefix.data(), prefix.size());
        p += prefix.size();
        std::uint64_t chars = fixed_chars;
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Word& w = pattern.slots[i].words[digit[i]];
            if (w.len == 0) continue;
            if (any) {
                std::memcpy(p, separator.data(), separator.size());
                p += separator.size();
                chars += separator_chars;
            }
            std::memcpy(p, pool + w.offset, w.len);
            p += w.len;
            chars += w.chars;
            any = true;
        }
        std::memcpy(p, suffix.data(), suffix.size());
        p += suffix.size();
        const std::string_view keyword(start, static_cast<std::size_t>(p - start));

        if (!any || chars < request.min_len || (request.max_len != 0 && chars > request.max_len) ||
            (check_include && !occurs(keyword, request.include)) || (check_exclude && occurs(keyword, request.exclude))) {
            ++out.filtered;
        } else if (check_excluded && request.excluded.find(keyword) != request.excluded.end()) {
            ++out.excluded;
        } else if (check_search && keyword.find(request.search) == std::string_view::npos) {
            ++out.search_hidden;
        } else {
            // Offsets are chunk-relative here and fit: a chunk's text is far below 4 GiB unless the
            // whole result is refused by the bound above.
            out.rows.push_back(ResultRow{static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(keyword.size()),
                                         static_cast<std::uint16_t>(std::min<std::uint64_t>(chars, 65'535)),
                                         pattern_number});
            size += keyword.size();
        }

        for (std::size_t i = n; i-- > 0;) {
            if (++digit[i] < pattern.slots[i].size) break;
            digit[i] = 0;
        }
    }
    const std::uint64_t all = shared.kept_bytes.fetch_add(size - reported, std::memory_order_relaxed) + (size - reported);
    if (all > shared.text_byte_limit) {
        shared.too_large.store(true, std::memory_order_relaxed);
        out = ChunkResult{};
        out.end = ChunkEnd::too_large;
        return;
    }
    out.text_size = size;
}

double elapsed_since(std::chrono::steady_clock::time_point start) {
    const auto now = std::chrono::steady_clock::now();
    if (now < start) return 0;
    return std::chrono::duration<double, std::milli>(now - start).count();
}

CombineResult refused(std::uint64_t total, bool too_many) {
    CombineResult r;
    r.total = total;
    r.too_many = too_many;
    r.too_large = !too_many;
    return r;
}

}  // namespace

std::uint64_t pattern_combinations(const PatternSlots& slots) {
    if (slots.empty()) return 0;
    std::uint64_t count = 1;
    for (const SharedWordList& list : slots) count = saturating_mul(count, list ? list->size() : 0);
    return count;
}

std::optional<CombineResult> generate_combinations(const CombineRequest& request,
                                                   const std::atomic<std::uint64_t>& latest_generation) {
    return generate_combinations(request, latest_generation, max_result_text_bytes);
}

std::optional<CombineResult> generate_combinations(const CombineRequest& request,
                                                   const std::atomic<std::uint64_t>& latest_generation,
                                                   std::uint64_t text_byte_limit) {
    text_byte_limit = std::min(text_byte_limit, max_result_text_bytes);
    const auto start = std::chrono::steady_clock::now();

    std::uint64_t total = 0;
    bool pattern_out_of_range = false;
    for (std::size_t j = 0; j < request.patterns.size(); ++j) {
        const std::uint64_t count = pattern_combinations(request.patterns[j]);
        total = saturating_add(total, count);
        if (count > 0 && j > max_pattern_index) pattern_out_of_range = true;
    }
    if (total > max_combinations) return refused(total, true);
    if (pattern_out_of_range) return refused(total, false);

    const Prepared prepared = prepare(request);
    std::vector<ChunkTask> tasks;
    for (std::size_t j = 0; j < prepared.patterns.size(); ++j)
        for (std::uint64_t first = 0; first < prepared.patterns[j].count; first += chunk_combinations)
            tasks.push_back(ChunkTask{j, first, std::min(first + chunk_combinations, prepared.patterns[j].count)});

    Shared shared{request, prepared, StopCheck{&latest_generation, request.generation}, {0}, text_byte_limit};
    std::vector<ChunkResult> chunks(tasks.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tasks.size(), 1), [&](const auto& range) {
        for (std::size_t t = range.begin(); t != range.end(); ++t) generate_chunk(shared, tasks[t], chunks[t]);
    });
    for (const ChunkResult& c : chunks)
        if (c.end == ChunkEnd::stale) return std::nullopt;
    if (shared.too_large.load()) return refused(total, false);

    CombineResult result;
    result.total = total;
    std::vector<std::size_t> text_at(chunks.size() + 1, 0), row_at(chunks.size() + 1, 0);
    for (std::size_t t = 0; t < chunks.size(); ++t) {
        text_at[t + 1] = text_at[t] + chunks[t].text_size;
        row_at[t + 1] = row_at[t] + chunks[t].rows.size();
        result.filtered += chunks[t].filtered;
        result.excluded += chunks[t].excluded;
        result.search_hidden += chunks[t].search_hidden;
    }
    result.text.resize(text_at.back());
    result.rows.resize(row_at.back());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks.size(), 1), [&](const auto& range) {
        for (std::size_t t = range.begin(); t != range.end(); ++t) {
            ChunkResult& c = chunks[t];
            if (c.text_size > 0) std::memcpy(result.text.data() + text_at[t], c.text.data(), c.text_size);
            const auto base = static_cast<std::uint32_t>(text_at[t]);
            ResultRow* out = result.rows.data() + row_at[t];
            for (const ResultRow& r : c.rows) *out++ = ResultRow{r.offset + base, r.len, r.chars, r.pattern};
            c.text.release();
            std::vector<ResultRow>().swap(c.rows);
        }
    });
    chunks.clear();
    if (shared.stop.stale()) return std::nullopt;

    if (request.dedup) {
        const std::size_t before = result.rows.size();
        if (!dedup_rows(result.text, result.rows, shared.stop)) return std::nullopt;
        result.duplicates = before - result.rows.size();
        if (shared.stop.stale()) return std::nullopt;
    }
    if (request.sort && !sort_rows(result.text, result.rows, shared.stop)) return std::nullopt;

    result.elapsed_ms = elapsed_since(start);
    return result;
}

}  // namespace tvl
