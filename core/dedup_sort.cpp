#include "core/dedup_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include "core/big_buffer.h"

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

// The 32 bits of a keyword's hash that place it in a shard's table and tell most different
// keywords apart without reading their text. Taken from the mixed hash, independent of the
// top six bits that chose the shard.
inline std::uint32_t probe_bits(std::uint64_t hash) { return static_cast<std::uint32_t>(mix(hash)); }

// An open-addressing set of keywords held as row indices into the shared text; no keyword is
// copied. Each slot packs the keyword's probe bits and its row index + 1 (0 marks a free slot),
// so only keywords with equal probe bits, nearly always true repeats, are compared byte by byte.
class KeywordSet {
public:
    KeywordSet(std::string_view text, std::span<const ResultRow> rows, std::size_t expected,
               std::vector<std::uint64_t>& storage)
        : text_(text), rows_(rows), slots_(storage) {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected + expected / 2 + 1));
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
    }

    // Adds `row`'s keyword, to be found again as rows[stored_as]; false when an equal keyword is
    // in the set already.
    bool insert(const ResultRow& row, std::uint32_t bits, std::uint32_t stored_as) {
        for (std::size_t slot = bits & mask_;; slot = (slot + 1) & mask_) {
            const std::uint64_t entry = slots_[slot];
            if (entry == 0) {
                slots_[slot] = (std::uint64_t{bits} << 32) | (std::uint64_t{stored_as} + 1);
                return true;
            }
            if ((entry >> 32) == bits) {
                const ResultRow& other = rows_[static_cast<std::uint32_t>(entry) - 1];
                if (other.len == row.len &&
                    std::memcmp(text_.data() + other.offset, text_.data() + row.offset, row.len) == 0)
                    return false;
            }
        }
    }

private:
    std::string_view text_;
    std::span<const ResultRow> rows_;
    std::vector<std::uint64_t>& slots_;
    std::size_t mask_ = 0;
};

void check(const StopCheck& stop, std::size_t i) {
    if ((i & 4095) == 0 && stop.stale()) throw Stale{};
}

// One entry of a shard list: a row and its probe bits.
struct ShardEntry {
    std::uint32_t row;
    std::uint32_t bits;
};

void shard_duplicates(std::string_view text, std::span<const ResultRow> rows, std::span<const ShardEntry> shard,
                      const StopCheck& stop, std::vector<std::uint64_t>& storage, std::vector<std::uint32_t>& out) {
    KeywordSet set(text, rows, shard.size(), storage);
    for (std::size_t i = 0; i < shard.size(); ++i) {
        check(stop, i);
        if (!set.insert(rows[shard[i].row], shard[i].bits, shard[i].row)) out.push_back(shard[i].row);
    }
}

void dedup_small(std::string_view text, std::vector<ResultRow>& rows) {
    // The set finds a kept keyword at its new place, rows[kept], which no later move overwrites.
    std::vector<std::uint64_t> storage;
    KeywordSet set(text, rows, rows.size(), storage);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t bits = probe_bits(keyword_hash(row_text(text, rows[i])));
        if (set.insert(rows[i], bits, static_cast<std::uint32_t>(kept))) rows[kept++] = rows[i];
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
    std::vector<ShardEntry> entries;
    for (std::uint32_t row : shard) entries.push_back({row, probe_bits(keyword_hash(row_text(text, rows[row])))});
    std::vector<std::uint64_t> storage;
    std::vector<std::uint32_t> duplicates;
    shard_duplicates(text, rows, entries, StopCheck{}, storage, duplicates);
    return duplicates;
}

bool dedup_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop) {
    const std::size_t n = rows.size();
    if (n < parallel_dedup_threshold) {
        dedup_small(text, rows);
        return true;
    }
    try {
        // Hash every keyword once, reading the text in order: its shard and its probe bits.
        std::vector<std::uint8_t> shard_of(n);
        std::vector<std::uint32_t> bits_of(n);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const std::uint64_t h = keyword_hash(row_text(text, rows[i]));
                shard_of[i] = static_cast<std::uint8_t>(h >> 58);
                bits_of[i] = probe_bits(h);
            }
        });
        if (stop.stale()) return false;

        // The 64 shard lists, each in row order, one after another in one array: count per block
        // of rows, then every block writes its part of each list in parallel.
        constexpr std::size_t block = 1 << 16;
        const std::size_t blocks = (n + block - 1) / block;
        std::vector<std::size_t> at(blocks * shard_count, 0);  // [shard][block]
        tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
            for (std::size_t i = b * block, end = std::min(n, i + block); i < end; ++i) ++at[shard_of[i] * blocks + b];
        });
        std::size_t start[shard_count + 1] = {};
        for (std::size_t s = 0, sum = 0; s < shard_count; ++s) {
            start[s] = sum;
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::size_t c = at[s * blocks + b];
                at[s * blocks + b] = sum;
                sum += c;
            }
            start[s + 1] = sum;
        }
        std::vector<ShardEntry> lists(n);
        tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
            std::size_t fill[shard_count];
            for (std::size_t s = 0; s < shard_count; ++s) fill[s] = at[s * blocks + b];
            for (std::size_t i = b * block, end = std::min(n, i + block); i < end; ++i)
                lists[fill[shard_of[i]]++] = ShardEntry{static_cast<std::uint32_t>(i), bits_of[i]};
        });
        std::vector<std::uint32_t>().swap(bits_of);
        if (stop.stale()) return false;

        // Each thread reuses one table for the shards it takes.
        tbb::enumerable_thread_specific<std::vector<std::uint64_t>> tables;
        std::vector<std::vector<std::uint32_t>> duplicates(shard_count);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, shard_count, 1), [&](const auto& range) {
            for (std::size_t s = range.begin(); s != range.end(); ++s) {
                std::span<const ShardEntry> list(lists.data() + start[s], start[s + 1] - start[s]);
                shard_duplicates(text, rows, list, stop, tables.local(), duplicates[s]);
            }
        });
        tables.clear();
        std::vector<ShardEntry>().swap(lists);

        // Reuse the shard numbers as keep flags.
        std::vector<std::uint8_t>& keep = shard_of;
        std::fill(keep.begin(), keep.end(), 1);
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

// The sort orders keys by eight bytes of the keyword at a time (most significant first), taking
// rows that tie on those bytes to the next eight, so the text is read once per level instead of
// once per comparison. Ties on the whole keyword fall back to the row index, which makes the
// result exactly the stable order.
struct SortKey {
    std::uint64_t chunk;  // bytes [depth, depth + 8) big-endian, zero-padded
    ResultRow row;        // carried along, so a level reads the text without a lookup
    std::uint32_t index;  // the row's position before sorting
};
static_assert(sizeof(SortKey) == 24);

inline std::uint64_t chunk_at(const char* p, std::size_t available) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, std::min<std::size_t>(available, 8));
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

inline std::uint32_t bytes_in_chunk(const SortKey& k, std::size_t depth) {
    return k.row.len <= depth ? 0 : static_cast<std::uint32_t>(std::min<std::size_t>(k.row.len - depth, 8));
}

struct SortLevel {
    // Past this many equal leading bytes the remaining tie-breaks compare whole tails.
    static constexpr std::size_t max_depth = 256;

    std::string_view text;
    const StopCheck& stop;

    void sort(std::span<SortKey> keys, std::size_t depth) const {
        if (stop.stale()) throw Stale{};
        if (depth >= max_depth) {
            // Long shared beginnings: finish with whole comparisons instead of going deeper.
            std::sort(keys.begin(), keys.end(), [this, depth](const SortKey& a, const SortKey& b) {
                const std::size_t la = a.row.len - std::min<std::size_t>(a.row.len, depth);
                const std::size_t lb = b.row.len - std::min<std::size_t>(b.row.len, depth);
                const int c = std::memcmp(text.data() + a.row.offset + depth, text.data() + b.row.offset + depth,
                                          std::min(la, lb));
                if (c != 0) return c < 0;
                if (la != lb) return la < lb;
                return a.index < b.index;
            });
            return;
        }
        if (depth > 0) {
            auto load = [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i != end; ++i) {
                    SortKey& k = keys[i];
                    k.chunk = k.row.len > depth ? chunk_at(text.data() + k.row.offset + depth, k.row.len - depth) : 0;
                }
            };
            if (keys.size() >= 65536)
                tbb::parallel_for(tbb::blocked_range<std::size_t>(0, keys.size(), 8192),
                                  [&](const auto& range) { load(range.begin(), range.end()); });
            else
                load(0, keys.size());
        }
        auto less = [depth](const SortKey& a, const SortKey& b) {
            if (a.chunk != b.chunk) return a.chunk < b.chunk;
            const std::uint32_t ba = bytes_in_chunk(a, depth), bb = bytes_in_chunk(b, depth);
            if (ba != bb) return ba < bb;  // equal so far and one ends sooner: the shorter first
            return a.index < b.index;
        };
        if (keys.size() >= 4096)
            tbb::parallel_sort(keys.begin(), keys.end(), less);
        else
            std::sort(keys.begin(), keys.end(), less);

        // Runs that tie on all eight bytes and go on past them are ordered by the next eight.
        std::vector<std::span<SortKey>> runs;
        for (std::size_t i = 0; i < keys.size();) {
            std::size_t j = i + 1;
            while (j < keys.size() && keys[j].chunk == keys[i].chunk &&
                   bytes_in_chunk(keys[j], depth) == bytes_in_chunk(keys[i], depth))
                ++j;
            if (j - i > 1 && bytes_in_chunk(keys[i], depth) == 8) {
                // Rows that end exactly here tie with the longer ones on this chunk; at the next
                // depth they have no bytes left and so come first, as shorter keywords should.
                runs.push_back(keys.subspan(i, j - i));
            }
            i = j;
        }
        if (runs.size() == 1 && runs[0].size() == keys.size()) {
            sort(keys, depth + 8);
            return;
        }
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, runs.size(), 1), [&](const auto& range) {
            for (std::size_t r = range.begin(); r != range.end(); ++r) sort(runs[r], depth + 8);
        });
    }
};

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
        std::vector<SortKey> keys;
        reserve_big(keys, n);
        keys.resize(n);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i)
                keys[i] = SortKey{chunk_at(text.data() + rows[i].offset, rows[i].len), rows[i],
                                  static_cast<std::uint32_t>(i)};
        });
        // Depth 0 keys are loaded above, in parallel; deeper levels load their own.
        SortLevel level{text, stop};
        level.sort(keys, 0);

        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) rows[i] = keys[i].row;
        });
        return true;
    } catch (const Stale&) {
        return false;
    }
}

}  // namespace tvl
