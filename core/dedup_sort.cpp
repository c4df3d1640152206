#include "core/dedup_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

namespace tvl {
namespace {

// Thrown inside a parallel phase to unwind it as soon as the request went stale; TBB cancels
// the remaining tasks and rethrows it on the calling thread.
struct Stale {};

constexpr std::uint64_t hash_multiplier = 0x517CC1B727220A95ull;
constexpr unsigned shard_count = 64;

inline std::uint64_t hash_step(std::uint64_t h, std::uint64_t w) { return (std::rotl(h, 5) ^ w) * hash_multiplier; }

// Spreads the bits of a keyword hash over a table index; the hash alone is weak in its low bits
// and shares its top six bits with the whole shard.
inline std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return x;
}

// An open-addressing set of keywords held as row indices into the shared text; no keyword is
// copied. Each slot packs 32 bits of the mixed hash (a cheap first test) and the row index + 1.
class KeywordSet {
public:
    KeywordSet(std::string_view text, std::span<const ResultRow> rows, std::size_t expected)
        : text_(text), rows_(rows) {
        std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected + expected / 2 + 1));
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
    }

    // Adds `row`'s keyword, to be found again as rows[stored_as]; false when an equal keyword is
    // in the set already.
    bool insert(const ResultRow& row, std::uint32_t stored_as) {
        const std::string_view key = row_text(text_, row);
        const std::uint64_t mixed = mix(keyword_hash(key));
        const std::uint64_t tag = mixed >> 32;
        for (std::size_t slot = mixed & mask_;; slot = (slot + 1) & mask_) {
            const std::uint64_t entry = slots_[slot];
            if (entry == 0) {
                slots_[slot] = (tag << 32) | (std::uint64_t{stored_as} + 1);
                return true;
            }
            if ((entry >> 32) == tag) {
                const ResultRow& other = rows_[static_cast<std::uint32_t>(entry) - 1];
                if (other.len == row.len && std::memcmp(text_.data() + other.offset, key.data(), key.size()) == 0)
                    return false;
            }
        }
    }

private:
    std::string_view text_;
    std::span<const ResultRow> rows_;
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};

void check(const StopCheck& stop, std::size_t i) {
    if ((i & 4095) == 0 && stop.stale()) throw Stale{};
}

std::vector<std::uint32_t> shard_duplicates(std::string_view text, std::span<const ResultRow> rows,
                                            std::span<const std::uint32_t> shard, const StopCheck& stop) {
    std::vector<std::uint32_t> duplicates;
    KeywordSet set(text, rows, shard.size());
    for (std::size_t i = 0; i < shard.size(); ++i) {
        check(stop, i);
        if (!set.insert(rows[shard[i]], shard[i])) duplicates.push_back(shard[i]);
    }
    return duplicates;
}

void dedup_small(std::string_view text, std::vector<ResultRow>& rows) {
    // The set finds a kept keyword at its new place, rows[kept], which no later move overwrites.
    KeywordSet set(text, rows, rows.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (set.insert(rows[i], static_cast<std::uint32_t>(kept))) rows[kept++] = rows[i];
    }
    rows.resize(kept);
}

}  // namespace

std::uint64_t keyword_hash(std::string_view keyword) {
    std::uint64_t h = 0;
    const char* p = keyword.data();
    std::size_t n = keyword.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        h = hash_step(h, w);
    }
    for (; n > 0; ++p, --n) h = hash_step(h, static_cast<unsigned char>(*p));
    return h;
}

std::vector<std::uint8_t> assign_dedup_shards(std::string_view text, std::span<const ResultRow> rows) {
    std::vector<std::uint8_t> shards(rows.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows.size(), 4096), [&](const auto& range) {
        for (std::size_t i = range.begin(); i != range.end(); ++i)
            shards[i] = static_cast<std::uint8_t>(keyword_hash(row_text(text, rows[i])) >> 58);
    });
    return shards;
}

std::vector<std::uint32_t> find_shard_duplicates(std::string_view text, std::span<const ResultRow> rows,
                                                 std::span<const std::uint32_t> shard) {
    return shard_duplicates(text, rows, shard, StopCheck{});
}

bool dedup_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop) {
    const std::size_t n = rows.size();
    if (n < parallel_dedup_threshold) {
        dedup_small(text, rows);
        return true;
    }
    try {
        const std::vector<std::uint8_t> shard_of = assign_dedup_shards(text, rows);
        if (stop.stale()) return false;

        // The 64 shard lists, each in row order, laid out one after another in one array.
        std::vector<std::uint32_t> lists(n);
        std::size_t start[shard_count + 1] = {};
        for (std::uint8_t s : shard_of) ++start[s + 1];
        for (unsigned s = 0; s < shard_count; ++s) start[s + 1] += start[s];
        std::size_t fill[shard_count];
        std::copy(start, start + shard_count, fill);
        for (std::size_t i = 0; i < n; ++i) lists[fill[shard_of[i]]++] = static_cast<std::uint32_t>(i);
        if (stop.stale()) return false;

        std::vector<std::vector<std::uint32_t>> duplicates(shard_count);
        tbb::parallel_for(tbb::blocked_range<unsigned>(0, shard_count, 1), [&](const auto& range) {
            for (unsigned s = range.begin(); s != range.end(); ++s) {
                std::span<const std::uint32_t> list(lists.data() + start[s], start[s + 1] - start[s]);
                duplicates[s] = shard_duplicates(text, rows, list, stop);
            }
        });

        std::vector<std::uint8_t> keep(n, 1);
        for (const auto& list : duplicates)
            for (std::uint32_t i : list) keep[i] = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (keep[i]) rows[kept++] = rows[i];
        rows.resize(kept);
        return true;
    } catch (const Stale&) {
        return false;
    }
}

bool compare_rows(std::string_view text, const ResultRow& a, const ResultRow& b) {
    const std::size_t common = std::min(a.len, b.len);
    const int c = std::memcmp(text.data() + a.offset, text.data() + b.offset, common);
    if (c != 0) return c < 0;
    return a.len < b.len;
}

namespace {

// What the parallel sort moves: the first eight bytes of the keyword as a big-endian number
// (zero-padded), which decides most comparisons without touching the text, and the row.
struct SortKey {
    std::uint64_t head;
    std::uint32_t index;
    std::uint32_t len;
};

inline std::uint64_t head_of(const char* p, std::size_t len) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, std::min<std::size_t>(len, 8));
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

constexpr std::size_t parallel_sort_threshold = 1 << 14;

}  // namespace

bool sort_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop) {
    const std::size_t n = rows.size();
    if (n < parallel_sort_threshold) {
        std::stable_sort(rows.begin(), rows.end(),
                         [text](const ResultRow& a, const ResultRow& b) { return compare_rows(text, a, b); });
        return true;
    }
    try {
        std::vector<SortKey> keys(n);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i)
                keys[i] = SortKey{head_of(text.data() + rows[i].offset, rows[i].len), static_cast<std::uint32_t>(i),
                                  rows[i].len};
        });
        if (stop.stale()) return false;

        const char* base = text.data();
        const ResultRow* row = rows.data();
        // Ties on the row index make any correct sort give the stable order.
        tbb::parallel_sort(keys.begin(), keys.end(), [base, row, &stop](const SortKey& a, const SortKey& b) {
            if (a.head != b.head) return a.head < b.head;
            thread_local std::uint32_t calls = 0;
            if ((++calls & 16383) == 0 && stop.stale()) throw Stale{};
            if (a.len > 8 && b.len > 8) {
                const int c = std::memcmp(base + row[a.index].offset + 8, base + row[b.index].offset + 8,
                                          std::min(a.len, b.len) - 8);
                if (c != 0) return c < 0;
            }
            if (a.len != b.len) return a.len < b.len;
            return a.index < b.index;
        });

        std::vector<ResultRow> sorted(n);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) sorted[i] = rows[keys[i].index];
        });
        rows.swap(sorted);
        return true;
    } catch (const Stale&) {
        return false;
    }
}

}  // namespace tvl
