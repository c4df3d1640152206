#include "core/engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "core/big_buffer.h"
#include "core/compact_in_place.h"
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
    // Measured once per list too: one large group in many patterns must not be walked per slot.
    std::unordered_map<const WordList*, std::size_t> longest_word;
    std::size_t word_count = 0, word_bytes = 0;
    for (const PatternSlots& slots : request.patterns)
        for (const SharedWordList& list : slots)
            if (list && first_word.emplace(list.get(), word_count).second) {
                word_count += list->size();
                for (const std::string& w : *list) word_bytes += w.size();
            }
    p.words.reserve(word_count);
    p.pool.reserve(word_bytes);
    first_word.clear();
    for (const PatternSlots& slots : request.patterns)
        for (const SharedWordList& list : slots) {
            if (!list || !first_word.emplace(list.get(), p.words.size()).second) continue;
            std::size_t longest = 0;
            for (const std::string& w : *list) {
                p.words.push_back(Word{p.pool.size(), w.size(), count_chars(w)});
                p.pool += w;
                longest = std::max(longest, w.size());
            }
            longest_word.emplace(list.get(), longest);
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
            pattern.max_bytes += (list ? longest_word.at(list.get()) : 0) + request.separator.size();
        }
        p.patterns.push_back(std::move(pattern));
    }
    return p;
}

// What the first pass learns about one task: how much it keeps, which combinations, and what it
// dropped. The second pass writes the kept keywords straight into the result at known places.
struct TaskPlan {
    std::vector<std::uint64_t> keep;  // one bit per combination of the task
    std::uint64_t rows = 0;
    std::uint64_t bytes = 0;
    std::uint64_t filtered = 0;
    std::uint64_t excluded = 0;
    std::uint64_t search_hidden = 0;
    bool stale = false;
};

struct Shared {
    const CombineRequest& request;
    const Prepared& prepared;
    StopCheck stop;
    std::uint64_t fixed_chars;  // prefix and suffix
    std::uint64_t separator_chars;
    bool text_tests;  // include, exclude, excluded or search: the keyword must be built
};

bool occurs(std::string_view keyword, const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (keyword.find(w) != std::string_view::npos) return true;
    return false;
}

// Walks the combinations [task.first, task.last) of one pattern in odometer order.
class Odometer {
public:
    Odometer(const PreparedPattern& pattern, std::uint64_t first) : pattern_(pattern), digit_(pattern.slots.size()) {
        for (std::size_t i = digit_.size(); i-- > 0;) {
            digit_[i] = first % pattern.slots[i].size;
            first /= pattern.slots[i].size;
        }
    }
    const Word& word(std::size_t slot) const { return pattern_.slots[slot].words[digit_[slot]]; }
    std::size_t slots() const { return digit_.size(); }
    // Moves on to the next combination; returns the first slot whose word changed.
    std::size_t advance() {
        for (std::size_t i = digit_.size(); i-- > 0;) {
            if (++digit_[i] < pattern_.slots[i].size) return i;
            digit_[i] = 0;
        }
        return 0;
    }

private:
    const PreparedPattern& pattern_;
    std::vector<std::uint64_t> digit_;
};

struct Measure {
    std::uint64_t bytes;
    std::uint64_t chars;
    bool any;  // at least one non-empty word
};

// The keywords of a task one after another. Only the last slot's word changes from one keyword
// to the next but once per round of that slot, so everything before it (the prefix and the other
// slots' words with their separators) is kept joined and measured, and only the slots that
// changed are joined again.
class KeywordCursor {
public:
    KeywordCursor(const Shared& shared, const PreparedPattern& pattern, std::uint64_t first)
        : shared_(shared), odo_(pattern, first), last_(pattern.slots.size() - 1), head_(pattern.max_bytes, '\0'),
          head_at_(last_ + 1), head_measure_(last_ + 1) {
        const CombineRequest& r = shared_.request;
        std::memcpy(head_.data(), r.prefix.data(), r.prefix.size());
        head_at_[0] = r.prefix.size();
        head_measure_[0] = Measure{r.prefix.size() + r.suffix.size(), shared_.fixed_chars, false};
        join_head(0);
    }
    void advance() {
        const std::size_t changed = odo_.advance();
        if (changed < last_) join_head(changed);
    }
    Measure measure() const {
        Measure m = head_measure_[last_];
        const Word& w = odo_.word(last_);
        if (w.len != 0) {
            if (m.any) {
                m.bytes += shared_.request.separator.size();
                m.chars += shared_.separator_chars;
            }
            m.bytes += w.len;
            m.chars += w.chars;
            m.any = true;
        }
        return m;
    }
    // Writes the keyword at `out` (room for the pattern's longest keyword); returns its end.
    char* write(char* out) const {
        const CombineRequest& r = shared_.request;
        std::memcpy(out, head_.data(), head_at_[last_]);
        out += head_at_[last_];
        const Word& w = odo_.word(last_);
        if (w.len != 0) {
            if (head_measure_[last_].any) {
                std::memcpy(out, r.separator.data(), r.separator.size());
                out += r.separator.size();
            }
            std::memcpy(out, shared_.prepared.pool.data() + w.offset, w.len);
            out += w.len;
        }
        std::memcpy(out, r.suffix.data(), r.suffix.size());
        return out + r.suffix.size();
    }

private:
    // Joins the words of slots [from, last) after what the slots before `from` joined.
    void join_head(std::size_t from) {
        const CombineRequest& r = shared_.request;
        std::size_t at = head_at_[from];
        Measure m = head_measure_[from];
        for (std::size_t i = from; i < last_; ++i) {
            const Word& w = odo_.word(i);
            if (w.len != 0) {
                if (m.any) {
                    std::memcpy(head_.data() + at, r.separator.data(), r.separator.size());
                    at += r.separator.size();
                    m.bytes += r.separator.size();
                    m.chars += shared_.separator_chars;
                }
                std::memcpy(head_.data() + at, shared_.prepared.pool.data() + w.offset, w.len);
                at += w.len;
                m.bytes += w.len;
                m.chars += w.chars;
                m.any = true;
            }
            head_at_[i + 1] = at;
            head_measure_[i + 1] = m;
        }
    }

    const Shared& shared_;
    Odometer odo_;
    std::size_t last_;
    std::string head_;                   // the joined words before the last slot's, with the prefix
    std::vector<std::size_t> head_at_;   // [i]: bytes of head_ the slots before i fill
    std::vector<Measure> head_measure_;  // [i]: the measure of the slots before i, prefix and suffix included
};

bool length_fails(const CombineRequest& r, const Measure& m) {
    return !m.any || m.chars < r.min_len || (r.max_len != 0 && m.chars > r.max_len);
}

// First pass: test every combination of the task, counting what is dropped and why.
void plan_chunk(const Shared& shared, const ChunkTask& task, TaskPlan& plan) {
    const CombineRequest& r = shared.request;
    const PreparedPattern& pattern = shared.prepared.patterns[task.pattern];
    const std::uint64_t count = task.last - task.first;
    plan.keep.assign((count + 63) / 64, 0);
    KeywordCursor cursor(shared, pattern, task.first);
    std::string scratch(shared.text_tests ? pattern.max_bytes : 0, '\0');

    for (std::uint64_t k = 0; k < count; ++k, cursor.advance()) {
        if (k % stale_test_interval == 0 && shared.stop.stale()) {
            plan = TaskPlan{};
            plan.stale = true;
            return;
        }
        const Measure m = cursor.measure();
        if (length_fails(r, m)) {
            ++plan.filtered;
            continue;
        }
        if (shared.text_tests) {
            const std::string_view keyword(scratch.data(),
                                           static_cast<std::size_t>(cursor.write(scratch.data()) - scratch.data()));
            if ((!r.include.empty() && !occurs(keyword, r.include)) ||
                (!r.exclude.empty() && occurs(keyword, r.exclude))) {
                ++plan.filtered;
                continue;
            }
            if (!r.excluded.empty() && r.excluded.find(keyword) != r.excluded.end()) {
                ++plan.excluded;
                continue;
            }
            if (!r.search.empty() && keyword.find(r.search) == std::string_view::npos) {
                ++plan.search_hidden;
                continue;
            }
        }
        plan.keep[k / 64] |= std::uint64_t{1} << (k % 64);
        ++plan.rows;
        plan.bytes += m.bytes;
    }
}

// Second pass: write the kept keywords of the task at their final place. False when stale.
bool generate_chunk(const Shared& shared, const ChunkTask& task, const TaskPlan& plan, char* text,
                    std::uint64_t text_at, ResultRow* rows) {
    const PreparedPattern& pattern = shared.prepared.patterns[task.pattern];
    const std::uint64_t count = task.last - task.first;
    const auto pattern_number = static_cast<std::uint16_t>(task.pattern);
    KeywordCursor cursor(shared, pattern, task.first);
    char* out = text + text_at;
    for (std::uint64_t k = 0; k < count; ++k, cursor.advance()) {
        if (k % stale_test_interval == 0 && shared.stop.stale()) return false;
        if ((plan.keep[k / 64] >> (k % 64) & 1) == 0) continue;
        const Measure m = cursor.measure();
        char* end = cursor.write(out);
        *rows++ = ResultRow{static_cast<std::uint32_t>(out - text), static_cast<std::uint32_t>(end - out),
                            static_cast<std::uint16_t>(std::min<std::uint64_t>(m.chars, 65'535)), pattern_number};
        out = end;
    }
    return true;
}

// Sizing the result buffers writes every byte once (hundreds of megabytes at the limit), and a
// string or vector can only do that on one thread. So the calling thread sizes both buffers in
// steps while the pool writes the keywords behind it: tasks are taken in text order, each as soon
// as the sizing has passed its place. False, the buffers' contents unspecified, when stale.
bool size_and_write(const Shared& shared, const std::vector<ChunkTask>& tasks, const std::vector<TaskPlan>& plans,
                    const std::vector<std::uint64_t>& text_at, const std::vector<std::uint64_t>& row_at,
                    CombineResult& result) {
    char* const text = result.text.data();  // the capacities are reserved: neither moves
    ResultRow* const rows = result.rows.data();
    std::atomic<std::uint64_t> text_front{0}, rows_front{0};  // sized so far, released after the zeros
    std::atomic<std::size_t> next_task{0};
    std::atomic<bool> stop{false};
    auto write_tasks = [&] {
        for (std::size_t t; !stop.load(std::memory_order_relaxed) && (t = next_task.fetch_add(1)) < tasks.size();) {
            while (text_front.load(std::memory_order_acquire) < text_at[t + 1] ||
                   rows_front.load(std::memory_order_acquire) < row_at[t + 1]) {
                if (stop.load(std::memory_order_relaxed)) return;
                std::this_thread::yield();
            }
            if (!generate_chunk(shared, tasks[t], plans[t], text, text_at[t], rows + row_at[t]))
                stop.store(true, std::memory_order_relaxed);
        }
    };
    tbb::task_group writers;
    const std::size_t helpers =
        std::min<std::size_t>(tasks.size(), static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()));
    for (std::size_t w = 1; w < helpers; ++w) writers.run(write_tasks);

    // Small steps: while the writers wait for it, only the sizing thread tests for a newer
    // request, and on a busy machine a step of several megabytes took tens of milliseconds.
    constexpr std::size_t step_bytes = std::size_t{1} << 20;
    const std::size_t text_size = text_at.back(), rows_size = row_at.back();
    // Both buffers advance together, in proportion, so that the writers need not wait on either.
    const std::size_t steps = std::max<std::size_t>(1, (text_size + rows_size * sizeof(ResultRow)) / step_bytes);
    for (std::size_t k = 1; k <= steps && !stop.load(std::memory_order_relaxed); ++k) {
        if (shared.stop.stale()) {
            stop.store(true, std::memory_order_relaxed);
            break;
        }
        result.text.resize(text_size / steps * k + (k == steps ? text_size % steps : 0));
        result.rows.resize(rows_size / steps * k + (k == steps ? rows_size % steps : 0));
        text_front.store(result.text.size(), std::memory_order_release);
        rows_front.store(result.rows.size(), std::memory_order_release);
    }
    write_tasks();
    writers.wait();
    return !stop.load() && !shared.stop.stale();
}

// Closes the gaps that de-duplication left in the text, moving each run of adjacent kept keywords
// once, and gives the freed tail back to the system: the result then holds only what it shows,
// and the sort that may follow starts from the smaller buffer. The rows must be in text order, as
// the join writes them and de-duplication keeps them. Pieces of rows move their text in
// parallel where they do not overlap. False, the text spoiled, when stale.
bool compact_text(std::string& text, std::vector<ResultRow>& rows, const StopCheck& stop) {
    char* base = text.data();
    const std::size_t n = rows.size();
    constexpr std::size_t piece_rows = std::size_t{1} << 16;
    const std::size_t pieces = (n + piece_rows - 1) / piece_rows;
    std::vector<CompactPiece> piece(pieces);
    tbb::parallel_for(std::size_t{0}, pieces, [&](std::size_t p) {
        const std::size_t first = p * piece_rows, end = std::min(n, first + piece_rows);
        std::size_t kept = 0;
        for (std::size_t i = first; i < end; ++i) kept += rows[i].len;
        const std::size_t from = rows[first].offset;
        piece[p] = CompactPiece{from, std::size_t{rows[end - 1].offset} + rows[end - 1].len - from, 0, kept};
    });
    const std::size_t write = place_pieces(piece);
    const bool moved = compact_in_place(
        std::span<const CompactPiece>(piece),
        [&](std::size_t p) {
            auto to = static_cast<std::uint32_t>(piece[p].to);
            for (std::size_t i = p * piece_rows, end = std::min(n, i + piece_rows); i < end;) {
                const std::uint32_t from = rows[i].offset, shift = from - to;
                std::uint32_t run_end = from;
                for (; i < end && rows[i].offset == run_end; ++i) {
                    run_end += rows[i].len;
                    rows[i].offset -= shift;
                }
                if (shift != 0) std::memmove(base + to, base + from, run_end - from);
                to += run_end - from;
            }
        },
        [&] { return stop.stale(); });
    if (!moved) return false;
    release_pages(base + write, text.size() - write);
    text.resize(write);
    release_pages(rows.data() + n, (rows.capacity() - n) * sizeof(ResultRow));
    return true;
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

    // Reading the word lists alone takes a while for large groups: not for a request already superseded.
    if (latest_generation.load(std::memory_order_relaxed) != request.generation) return std::nullopt;
    const Prepared prepared = prepare(request);
    std::vector<ChunkTask> tasks;
    for (std::size_t j = 0; j < prepared.patterns.size(); ++j)
        for (std::uint64_t first = 0; first < prepared.patterns[j].count; first += chunk_combinations)
            tasks.push_back(ChunkTask{j, first, std::min(first + chunk_combinations, prepared.patterns[j].count)});

    const Shared shared{
        request,
        prepared,
        StopCheck{&latest_generation, request.generation},
        count_chars(request.prefix) + count_chars(request.suffix),
        count_chars(request.separator),
        !request.include.empty() || !request.exclude.empty() || !request.excluded.empty() || !request.search.empty()};

    std::vector<TaskPlan> plans(tasks.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tasks.size(), 1), [&](const auto& range) {
        for (std::size_t t = range.begin(); t != range.end(); ++t) plan_chunk(shared, tasks[t], plans[t]);
    });
    for (const TaskPlan& plan : plans)
        if (plan.stale) return std::nullopt;

    CombineResult result;
    result.total = total;
    std::vector<std::uint64_t> text_at(tasks.size() + 1, 0), row_at(tasks.size() + 1, 0);
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        text_at[t + 1] = text_at[t] + plans[t].bytes;
        row_at[t + 1] = row_at[t] + plans[t].rows;
        result.filtered += plans[t].filtered;
        result.excluded += plans[t].excluded;
        result.search_hidden += plans[t].search_hidden;
    }
    // Every offset and length must fit the rows' 32 bits: refuse rather than wrap.
    if (text_at.back() > text_byte_limit) return refused(total, false);
    if (shared.stop.stale()) return std::nullopt;

    reserve_big(result.text, text_at.back());
    reserve_big(result.rows, row_at.back());
    const auto is_stale = [&] { return shared.stop.stale(); };
    if (!populate_in_parallel(result.text.data(), result.text.capacity(), is_stale) ||
        !populate_in_parallel(result.rows.data(), result.rows.capacity() * sizeof(ResultRow), is_stale))
        return std::nullopt;
    if (!size_and_write(shared, tasks, plans, text_at, row_at, result)) return std::nullopt;
    plans.clear();

    if (request.dedup) {
        const std::size_t before = result.rows.size();
        if (!dedup_rows(result.text, result.rows, shared.stop, true)) return std::nullopt;
        result.duplicates = before - result.rows.size();
        if (result.duplicates > 0 && !compact_text(result.text, result.rows, shared.stop)) return std::nullopt;
        if (shared.stop.stale()) return std::nullopt;
    }
    if (request.sort && !sort_rows(result.text, result.rows, shared.stop)) return std::nullopt;

    result.elapsed_ms = elapsed_since(start);
    return result;
}

}  // namespace tvl
