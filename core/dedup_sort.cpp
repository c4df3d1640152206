#include "core/dedup_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>

#include "core/big_buffer.h"
#include "core/compact_in_place.h"

namespace tvl {
namespace {

// Thrown inside a parallel phase to unwind it as soon as the request went stale; TBB cancels
// the remaining tasks and rethrows it on the calling thread.
struct Stale {};

constexpr std::uint64_t hash_multiplier = 0x517CC1B727220A95ull;

inline std::uint64_t hash_step(std::uint64_t h, std::uint64_t w) { return (std::rotl(h, 5) ^ w) * hash_multiplier; }

// Turns counts laid out [block][bucket] into each block's first place in bucket order, so that
// blocks fill the buckets side by side without locks and rows keep their order within a bucket.
// start[k] is where bucket k begins; start[buckets] is the total.
// Only buckets [lo, hi] may hold anything when given: start[lo..hi + 1] are then the ones set.
inline void place_blocks(std::size_t* at, std::size_t blocks, std::size_t buckets, std::size_t* start,
                         std::size_t lo = 0, std::size_t hi = SIZE_MAX) {
    hi = std::min(hi, buckets - 1);
    std::size_t sum = 0;
    for (std::size_t k = lo; k <= hi; ++k) {
        start[k] = sum;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t c = at[b * buckets + k];
            at[b * buckets + k] = sum;
            sum += c;
        }
    }
    start[hi + 1] = sum;
}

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

// One slot of a keyword set: the keyword's probe bits, where it lies in the text (0 length and
// offset with `taken` 0 mark a free slot) and nothing copied of its bytes. Holding the place and
// length in the slot lets a repeat be confirmed with one look at each text, without first
// fetching the earlier row.
struct KeywordSlot {
    std::uint32_t bits;
    std::uint32_t taken;
    std::uint32_t offset;
    std::uint32_t len;
};
static_assert(sizeof(KeywordSlot) == 16);
using KeywordSlots = std::vector<KeywordSlot>;

// An open-addressing set of keywords of the shared text. Only keywords with equal probe bits,
// nearly always true repeats, are compared byte by byte.
class KeywordSet {
public:
    KeywordSet(std::string_view text, std::size_t expected, KeywordSlots& storage) : text_(text), slots_(storage) {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected + expected / 2 + 1));
        slots_.assign(capacity, KeywordSlot{0, 0, 0, 0});
        mask_ = capacity - 1;
    }

    // Adds the keyword of `len` bytes at `offset`; false when an equal keyword is in the set
    // already.
    bool insert(std::uint32_t offset, std::uint32_t len, std::uint32_t bits) {
        for (std::size_t slot = bits & mask_;; slot = (slot + 1) & mask_) {
            KeywordSlot& entry = slots_[slot];
            if (entry.taken == 0) {
                entry = KeywordSlot{bits, 1, offset, len};
                return true;
            }
            if (entry.bits == bits && entry.len == len &&
                std::memcmp(text_.data() + entry.offset, text_.data() + offset, len) == 0)
                return false;
        }
    }

    // Starts loading the slot where `bits` will probe, a few keywords ahead of the insert.
    void prefetch(std::uint32_t bits) const { __builtin_prefetch(slots_.data() + (bits & mask_)); }

private:
    std::string_view text_;
    KeywordSlots& slots_;
    std::size_t mask_ = 0;
};

// Loops over rows test for staleness once per this many rows.
constexpr std::size_t stale_test_rows = 4096;

// At the start of each piece of a parallel loop: a superseded request stops within one piece.
void check(const StopCheck& stop) {
    if (stop.stale()) throw Stale{};
}

// Inside a long loop over rows or keys: a superseded request stops within a few thousand of them,
// however large a piece the pool hands out at once.
inline void check_every(std::size_t i, const StopCheck& stop) {
    if (i % stale_test_rows == 0) check(stop);
}

// Searches one shard list (row indices in row order); `bits_at(i)` gives the probe bits of the
// list's i-th row and `len_of(r)` the byte length of rows[r]; `mark(r, kept)` hears whether row
// r is kept (its keyword's first occurrence). The lists hold row indices only,
// so that their scratch is a third of the rows'.
template <class BitsAt, class LenOf, class Mark>
void shard_duplicates(std::string_view text, std::span<const ResultRow> rows, std::span<const std::uint32_t> shard,
                      BitsAt bits_at, LenOf len_of, const StopCheck& stop, KeywordSlots& storage, Mark mark) {
    KeywordSet set(text, shard.size(), storage);
    constexpr std::size_t ahead = 16;
    for (std::size_t piece = 0; piece < shard.size(); piece += stale_test_rows) {
        check(stop);
        for (std::size_t i = piece, end = std::min(shard.size(), piece + stale_test_rows); i < end; ++i) {
            // Two steps ahead: first the row (its probe bits and length), then the table slot
            // those bits pick, so that neither load waits on the other.
            if (i + 2 * ahead < shard.size()) __builtin_prefetch(rows.data() + shard[i + 2 * ahead]);
            if (i + ahead < shard.size()) set.prefetch(bits_at(i + ahead));
            const std::uint32_t r = shard[i];
            mark(r, set.insert(rows[r].offset, len_of(r), bits_at(i)));
        }
    }
}

void dedup_small(std::string_view text, std::vector<ResultRow>& rows) {
    KeywordSlots storage;
    KeywordSet set(text, rows.size(), storage);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t bits = probe_bits(keyword_hash(row_text(text, rows[i])));
        if (set.insert(rows[i].offset, rows[i].len, bits)) rows[kept++] = rows[i];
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

namespace {

// Where the sharded de-duplication keeps each row's probe bits: in an array of their own.
struct BitsInArray {
    std::span<const ResultRow> rows;
    std::unique_ptr<std::uint32_t[]> bits = scratch_array<std::uint32_t>(rows.size());

    void set(std::size_t i, std::uint32_t b) { bits[i] = b; }
    std::uint32_t bits_of(std::size_t i) const { return bits[i]; }
    std::uint32_t len_of(std::size_t i) const { return rows[i].len; }
    void done_searching() { bits.reset(); }
    // Where row i's keyword ends, and row i as it is kept given that end.
    std::uint32_t end_of(std::size_t i) const { return rows[i].offset + rows[i].len; }
    ResultRow kept(std::size_t i, std::uint32_t) const { return rows[i]; }
};

// Rows that lie back to back in the text, as the join writes them: a row's length follows from
// the next row's offset, so the probe bits borrow the length fields, and the lengths are
// restored afterwards. Saves four bytes of scratch per row at the phase's memory peak.
struct BitsInLengths {
    std::span<ResultRow> rows;
    std::uint32_t text_end = rows.empty() ? 0 : rows.back().offset + rows.back().len;

    void set(std::size_t i, std::uint32_t b) { rows[i].len = b; }
    std::uint32_t bits_of(std::size_t i) const { return rows[i].len; }
    std::uint32_t len_of(std::size_t i) const {
        return (i + 1 < rows.size() ? rows[i + 1].offset : text_end) - rows[i].offset;
    }
    void done_searching() {}
    // Where row i's keyword ends (the next row's offset, so it must still be in place), and row i
    // with its length back given that end.
    std::uint32_t end_of(std::size_t i) const { return i + 1 < rows.size() ? rows[i + 1].offset : text_end; }
    ResultRow kept(std::size_t i, std::uint32_t end) const {
        ResultRow r = rows[i];
        r.len = end - r.offset;
        return r;
    }
};

template <class Bits>
void dedup_sharded(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop, Bits bits) {
    const std::size_t n = rows.size();
    // Hash every keyword once, reading the text in order: its shard and its probe bits.
    auto shard_of = scratch_array<std::uint8_t>(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
        check(stop);
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            check_every(i, stop);
            const std::uint64_t h = keyword_hash(std::string_view(text.data() + rows[i].offset, rows[i].len));
            shard_of[i] = static_cast<std::uint8_t>(dedup_shard(h));
            bits.set(i, probe_bits(h));
        }
    });
    check(stop);

    // The shard lists, each in row order, one after another in one array: count per block of
    // rows, then every block writes its piece of each list in parallel. Each of the 64 shards
    // is cut into sixteen parts by four more hash bits, so that a part's table stays in the
    // processor's cache; equal keywords still meet in one part, first occurrence first.
    constexpr std::size_t parts = dedup_shard_count * 16;
    auto part_of = [&](std::size_t i) { return std::size_t{shard_of[i]} << 4 | bits.bits_of(i) >> 28; };
    constexpr std::size_t block = 1 << 16;
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<std::size_t> at(blocks * parts, 0);  // [block][part]
    tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
        check(stop);
        std::size_t* c = at.data() + b * parts;
        for (std::size_t i = b * block, end = std::min(n, i + block); i < end; ++i) ++c[part_of(i)];
    });
    std::size_t start[parts + 1];
    place_blocks(at.data(), blocks, parts, start);
    // The parts are listed and searched in two rounds, so that the lists need room for about
    // half of the rows at a time. The shard numbers become the keep flags as rows are searched:
    // a flag (0 or 1) reads as a part of the first round, which is done by then, so the second
    // round never lists a searched row again.
    constexpr std::size_t rounds = 2, round_parts = parts / rounds;
    std::size_t room = 0;
    for (std::size_t r = 0; r < rounds; ++r)
        room = std::max(room, start[(r + 1) * round_parts] - start[r * round_parts]);
    auto lists = scratch_array<std::uint32_t>(room);
    tbb::enumerable_thread_specific<KeywordSlots> tables;  // one per thread, reused
    std::uint8_t* keep = shard_of.get();
    const std::span<const ResultRow> all(rows);
    for (std::size_t r = 0; r < rounds; ++r) {
        const std::size_t first = r * round_parts, base = start[first];
        tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
            check(stop);
            std::size_t fill[round_parts];
            for (std::size_t s = 0; s < round_parts; ++s) fill[s] = at[b * parts + first + s] - base;
            for (std::size_t i = b * block, end = std::min(n, i + block); i < end; ++i)
                if (const std::size_t s = part_of(i) - first; s < round_parts)
                    lists[fill[s]++] = static_cast<std::uint32_t>(i);
        });
        check(stop);

        // Every row is in exactly one list, so each flag is written once, by the thread that
        // searches that row's part.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(first, first + round_parts, 1), [&](const auto& range) {
            for (std::size_t s = range.begin(); s != range.end(); ++s) {
                std::span<const std::uint32_t> list(lists.get() + (start[s] - base), start[s + 1] - start[s]);
                shard_duplicates(
                    text, all, list, [&](std::size_t i) { return bits.bits_of(list[i]); },
                    [&](std::uint32_t row) { return bits.len_of(row); }, stop, tables.local(),
                    [keep](std::uint32_t row, bool kept) { keep[row] = kept; });
            }
        });
    }
    tables.clear();
    lists.reset();
    bits.done_searching();

    // The kept rows move to the front in pieces, in parallel where the pieces do not overlap.
    // A piece's last row learns where its keyword ends before any piece moves: the row after it
    // belongs to the next piece, which may move first.
    const std::size_t pieces = blocks;
    std::vector<CompactPiece> piece(pieces);
    std::vector<std::uint32_t> last_end(pieces);
    tbb::parallel_for(std::size_t{0}, pieces, [&](std::size_t b) {
        check(stop);
        const std::size_t first = b * block, end = std::min(n, first + block);
        std::size_t kept = 0;
        for (std::size_t i = first; i < end; ++i) kept += keep[i];
        piece[b] = CompactPiece{first, end - first, 0, kept};
        last_end[b] = bits.end_of(end - 1);
    });
    const std::size_t kept = place_pieces(piece);
    const bool moved = compact_in_place(
        std::span<const CompactPiece>(piece),
        [&](std::size_t b) {
            const std::size_t end = piece[b].from + piece[b].span;
            std::size_t to = piece[b].to;
            for (std::size_t i = piece[b].from; i < end; ++i)
                if (keep[i]) rows[to++] = bits.kept(i, i + 1 < end ? bits.end_of(i) : last_end[b]);
        },
        [&] { return stop.stale(); });
    if (!moved) throw Stale{};
    rows.resize(kept);
}

}  // namespace

bool dedup_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop, bool back_to_back) {
    if (rows.size() < parallel_dedup_threshold) {
        dedup_small(text, rows);
        return true;
    }
    try {
        if (back_to_back) dedup_sharded(text, rows, stop, BitsInLengths{rows});
        else dedup_sharded(text, rows, stop, BitsInArray{rows});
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

// The sort is a stable most-significant-byte-first radix sort on the keyword bytes. Each key
// carries the next eight bytes of its keyword, so a byte position is read from the key, and the
// text is read again only once per eight bytes. Rows whose keyword ends sort before rows that go
// on (a shorter keyword first); equal keywords keep their order because every pass is stable.
struct SortKey {
    // Bytes [depth, depth + 8) as one big-endian number, zero-padded, in two halves so that the
    // key packs into 20 bytes; the low half first, so that the two read as one 64-bit load.
    std::uint32_t lo;  // bytes [depth + 4, depth + 8)
    std::uint32_t hi;  // bytes [depth, depth + 4)
    // The row's fields, held plainly so that the scratch arrays need no initialising pass.
    struct Row {
        std::uint32_t offset, len;
        std::uint16_t chars, pattern;
    } row;
};
static_assert(sizeof(SortKey) == 20);
static_assert(std::is_trivially_default_constructible_v<SortKey>);

inline void load_chunk(SortKey& k, std::string_view text, std::size_t depth) {
    std::uint64_t w = 0;
    if (k.row.len > depth) {
        const std::size_t at = k.row.offset + depth, have = k.row.len - depth;
        // One fixed eight-byte load, the bytes past the keyword's end masked off, wherever the
        // text goes on that far: a load of variable size is a library call.
        if (at + 8 <= text.size()) {
            std::memcpy(&w, text.data() + at, 8);
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
            if (have < 8) w &= ~std::uint64_t{0} << (64 - 8 * have);
        } else {
            std::memcpy(&w, text.data() + at, std::min<std::size_t>(have, 8));
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        }
    }
    k.hi = static_cast<std::uint32_t>(w >> 32);
    k.lo = static_cast<std::uint32_t>(w);
}

inline std::uint64_t chunk_of(const SortKey& k) { return std::uint64_t{k.hi} << 32 | k.lo; }

// Bucket of a key at byte `pos` = depth + digit: 0 when the keyword has ended, else byte + 1.
// `shift` is 56 - 8 * digit, worked out once per pass.
inline unsigned bucket_of(const SortKey& k, std::size_t pos, unsigned shift) {
    const unsigned byte = static_cast<unsigned>(chunk_of(k) >> shift) & 0xFF;
    return k.row.len > pos ? byte + 1 : 0;
}

constexpr std::size_t buckets = 257;
using Count = std::size_t;
constexpr std::size_t small_range = 48;
constexpr std::size_t parallel_range = std::size_t{1} << 16;
// Up to this many nested splits, every bucket of a split is sorted side by side. Deeper, the
// largest bucket goes on in its parent's frame once the others are done, so that ranges nest only
// into buckets at most half their parent's size: a split that peels off a few keys at each of
// many bytes neither deepens the stack nor leaves a large range to one thread.
constexpr unsigned side_by_side_nesting = 16;
// Never reached below 2^32 keys (see above); whole comparisons would finish the job.
constexpr unsigned max_nesting = 48;

// How many of the first `cap` bytes at a and b agree.
inline std::size_t agreeing_bytes(const char* a, const char* b, std::size_t cap) {
    std::size_t i = 0;
    for (; i + 8 <= cap; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const std::uint64_t d = x ^ y;
            return i + static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(d)
                                                                                           : std::countl_zero(d)) /
                           8;
        }
    }
    while (i < cap && a[i] == b[i]) ++i;
    return i;
}

// Runs of leading bytes that every keyword of a range shares (a long fixed text or prefix, such
// as a prompt template) are skipped in one pass over the text instead of eight bytes a pass.
// Only when a few keys spread over the range share at least this much is the whole range read.
// Small ranges too: a fixed text in the middle of a pattern is shared by the few keys of each
// word before it, and eight bytes a pass would cost a count and a reload per eight bytes of it.
constexpr std::size_t worth_a_scan = 16;

// How many bytes from `from` on every keyword of `items` has and shares with the first one.
// `row(item)` gives an item's offset and length. A few keys spread over the range are looked at
// first: their answer bounds the whole range's, and below `worth_a_scan` it is taken as 0 without
// reading the rest.
template <class Item, class RowOf>
std::size_t shared_run(std::string_view text, std::span<const Item> items, RowOf row, std::size_t from,
                       const StopCheck& stop) {
    const std::size_t n = items.size();
    if (n == 0) return 0;
    auto rest = [&](std::size_t i) {
        const auto r = row(items[i]);
        return r.len > from ? std::size_t{r.len} - from : 0;
    };
    const char* first = text.data() + row(items[0]).offset + from;
    auto agree = [&](std::size_t i, std::size_t up_to) {
        return agreeing_bytes(first, text.data() + row(items[i]).offset + from, std::min(up_to, rest(i)));
    };
    std::size_t cap = rest(0);
    constexpr std::size_t probes = 16;
    for (std::size_t p = 1; p <= probes && cap >= worth_a_scan; ++p) cap = agree(p * (n - 1) / probes, cap);
    if (cap < worth_a_scan) return 0;
    auto scan = [&](std::size_t begin, std::size_t end, std::size_t run) {
        check(stop);
        for (std::size_t i = begin; i != end && run > 0; ++i) {
            check_every(i, stop);
            run = agree(i, run);
        }
        return run;
    };
    if (n < parallel_range) return scan(1, n, cap);
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(1, n, 8192), cap,
        [&](const tbb::blocked_range<std::size_t>& r, std::size_t run) { return scan(r.begin(), r.end(), run); },
        [](std::size_t a, std::size_t b) { return std::min(a, b); });
}

struct RadixSort {
    std::string_view text;
    const StopCheck& stop;

    // Keys that agree on their first depth + digit bytes, ordered by the rest with whole
    // comparisons; the bytes still in the keys' chunks decide most of them without the text.
    void compare_sort(std::span<SortKey> keys, std::size_t depth, unsigned digit) const {
        const std::size_t pos = depth + digit;
        auto tail_less = [this](const SortKey& a, const SortKey& b, std::size_t from) {
            const std::size_t la = a.row.len - std::min<std::size_t>(a.row.len, from);
            const std::size_t lb = b.row.len - std::min<std::size_t>(b.row.len, from);
            const int c =
                std::memcmp(text.data() + a.row.offset + from, text.data() + b.row.offset + from, std::min(la, lb));
            // Equal so far: the shorter keyword is a prefix of the other (also when the padding
            // of the chunks hid where one of them ended).
            return c != 0 ? c < 0 : a.row.len < b.row.len;
        };
        std::size_t compared = 0;
        auto less = [&](const SortKey& a, const SortKey& b) {
            // A range left to comparisons may be large when its keys agree far: it still gives
            // up soon after a newer request.
            if (++compared % stale_test_rows == 0) check(stop);
            if (digit < 8) {
                // Zero padding after a keyword's end never misorders: a shorter keyword is then a
                // prefix of the other, or the lengths decide below.
                const std::uint64_t ca = chunk_of(a) << (8 * digit);
                const std::uint64_t cb = chunk_of(b) << (8 * digit);
                if (ca != cb) return ca < cb;
                return tail_less(a, b, depth + 8);
            }
            return tail_less(a, b, pos);
        };
        if (digit > 0 && keys.size() > 2) {
            // The keys agree up to pos: eight fresh bytes from there decide nearly every
            // comparison below without reading the text again.
            for (SortKey& k : keys) load_chunk(k, text, pos);
            depth = pos;
            digit = 0;
        }
        if (keys.size() <= small_range) {
            for (std::size_t i = 1; i < keys.size(); ++i) {  // insertion sort: stable
                SortKey k = keys[i];
                std::size_t j = i;
                for (; j > 0 && less(k, keys[j - 1]); --j) keys[j] = keys[j - 1];
                keys[j] = k;
            }
        } else {
            std::stable_sort(keys.begin(), keys.end(), less);
        }
    }

    void reload(std::span<SortKey> keys, std::size_t depth) const {
        auto load = [&](std::size_t begin, std::size_t end) {
            check(stop);
            for (std::size_t i = begin; i != end; ++i) {
                check_every(i, stop);
                load_chunk(keys[i], text, depth);
            }
        };
        if (keys.size() >= parallel_range)
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, keys.size(), 8192),
                              [&](const auto& r) { load(r.begin(), r.end()); });
        else load(0, keys.size());
    }

    // Puts a finished range where the caller expects the result: the keys and the scratch swap
    // roles at every scatter instead of copying back, so a range may finish in the scratch.
    static void settle(std::span<SortKey> keys, std::span<SortKey> other, bool keys_are_result) {
        if (!keys_are_result) std::copy(keys.begin(), keys.end(), other.begin());
    }

    // Sorts `keys`, which agree on their first depth + digit bytes; `other` is the same range of
    // the other buffer. The sorted range ends up in `keys` when `keys_are_result`, else in `other`.
    void sort(std::span<SortKey> keys, std::span<SortKey> other, std::size_t depth, unsigned digit, unsigned nesting,
              bool keys_are_result) const {
        for (;;) {
            if (stop.stale()) throw Stale{};
            const std::size_t n = keys.size();
            if (n <= small_range || nesting >= max_nesting) {
                compare_sort(keys, depth, digit);
                settle(keys, other, keys_are_result);
                return;
            }
            if (digit == 8) {
                depth += 8;
                digit = 0;
                reload(keys, depth);
            }
            const std::size_t pos = depth + digit;
            const unsigned shift = 56 - 8 * digit;

            // Counts per bucket, per block of keys so that large ranges scatter in parallel. The
            // same pass notes how far the keys agree, so that bytes every
            // key has and shares are then skipped at once, without a pass of their own.
            const std::size_t blocks = n >= parallel_range ? std::min<std::size_t>(64, n / (parallel_range / 4)) : 1;
            const std::size_t per_block = (n + blocks - 1) / blocks;
            // A single block's counts live on the stack: no heap block per range.
            Count single[buckets];
            std::vector<Count> block_counts;
            Count* at = single;  // [block][bucket]
            if (blocks == 1) {
                std::fill(single, single + buckets, Count{0});
            } else {
                block_counts.assign(blocks * buckets, 0);
                at = block_counts.data();
            }
            struct Seen {
                std::uint64_t differ = 0;  // bits where some chunk differs from the first key's
                std::uint32_t shortest = UINT32_MAX;
                void add(const Seen& o) {
                    differ |= o.differ;
                    shortest = std::min(shortest, o.shortest);
                }
            };
            Seen seen_single;
            std::vector<Seen> seen_blocks(blocks > 1 ? blocks : 0);
            const std::uint64_t first = chunk_of(keys[0]);
            auto count = [&](std::size_t b) {
                check(stop);
                Count* c = at + b * buckets;
                Seen s;
                for (std::size_t i = b * per_block, end = std::min(n, i + per_block); i < end; ++i) {
                    check_every(i, stop);
                    ++c[bucket_of(keys[i], pos, shift)];
                    s.differ |= chunk_of(keys[i]) ^ first;
                    s.shortest = std::min(s.shortest, keys[i].row.len);
                }
                (blocks > 1 ? seen_blocks[b] : seen_single) = s;
            };
            if (blocks > 1) tbb::parallel_for(std::size_t{0}, blocks, count);
            else count(0);
            Seen seen = seen_single;
            for (const Seen& s : seen_blocks) seen.add(s);
            // The first and last bucket used: the loops over buckets below stay within them.
            auto used = [&](std::size_t k) {
                for (std::size_t b = 0; b < blocks; ++b)
                    if (at[b * buckets + k] != 0) return true;
                return false;
            };
            std::size_t lo = 0, hi = buckets - 1;
            while (!used(lo)) ++lo;
            while (!used(hi)) --hi;

            if (lo == hi) {
                if (lo == 0) {  // every keyword ends here: all equal, order kept
                    settle(keys, other, keys_are_result);
                    return;
                }
                // All have and share this byte, and maybe more: skip all of those at once.
                const std::uint64_t differ = seen.differ << (8 * digit);
                const unsigned same = differ == 0 ? 8 - digit : static_cast<unsigned>(std::countl_zero(differ)) / 8;
                const std::size_t present = seen.shortest > pos ? seen.shortest - pos : 0;
                const auto skip = std::max(1u, static_cast<unsigned>(std::min<std::size_t>(same, present)));
                if (digit + skip == 8 && seen.shortest > pos + skip) {
                    // They agree to the end of their chunks and all go on: the run may be long,
                    // so measure it in the text and load the chunks where it ends.
                    const std::size_t from = pos + skip;
                    depth = from + shared_run(
                                       text, std::span<const SortKey>(keys), [](const SortKey& k) { return k.row; },
                                       from, stop);
                    digit = 0;
                    reload(keys, depth);
                } else {
                    digit += skip;
                }
                continue;
            }
            std::size_t start[buckets + 1];
            place_blocks(at, blocks, buckets, start, lo, hi);

            auto scatter = [&](std::size_t b) {
                check(stop);
                Count* next = at + b * buckets;
                for (std::size_t i = b * per_block, end = std::min(n, i + per_block); i < end; ++i) {
                    check_every(i, stop);
                    other[next[bucket_of(keys[i], pos, shift)]++] = keys[i];
                }
            };
            if (blocks > 1) tbb::parallel_for(std::size_t{0}, blocks, scatter);
            else scatter(0);

            // Now the keys are in `other`. Bucket 0 holds keywords that end here (equal, in order)
            // and one-key buckets are done; the rest go on with the buffers' roles swapped.
            std::size_t largest = buckets;  // none: all side by side
            if (nesting >= side_by_side_nesting) {
                largest = lo;
                for (std::size_t k = lo; k <= hi; ++k)
                    if (start[k + 1] - start[k] > start[largest + 1] - start[largest]) largest = k;
            }
            auto sort_bucket = [&](std::size_t k) {
                const std::size_t size = start[k + 1] - start[k];
                if (size == 0 || k == largest) return;
                auto moved = other.subspan(start[k], size), spare = keys.subspan(start[k], size);
                if (k == 0 || size == 1) settle(moved, spare, !keys_are_result);
                else sort(moved, spare, depth, digit + 1, nesting + 1, !keys_are_result);
            };
            if (n >= parallel_range) tbb::parallel_for(lo, hi + 1, sort_bucket);
            else
                for (std::size_t k = lo; k <= hi; ++k) sort_bucket(k);

            if (largest == buckets) return;
            const std::size_t size = start[largest + 1] - start[largest];
            auto moved = other.subspan(start[largest], size), spare = keys.subspan(start[largest], size);
            keys_are_result = !keys_are_result;
            if (largest == 0 || size == 1) {
                settle(moved, spare, keys_are_result);
                return;
            }
            keys = moved;
            other = spare;
            ++digit;
        }
    }
};

constexpr std::size_t parallel_sort_threshold = 1 << 14;
// Below about a million rows the 66,049 two-byte buckets of a split cost more than they save.
constexpr std::size_t wide_split = 1 << 20;
// Up to this many slots may be split apart one within another, each some three bytes further
// into its keywords than the last; deeper, a slot's keys are made for all its rows at once.
// Keywords that begin with runs of one byte of many lengths nest about one level per three
// bytes of the longest run.
constexpr unsigned max_split_nesting = 16;

// A row as the sort's scratch holds it: a ResultRow's fields without the initialisers that would
// write every byte of a fresh array before its first use.
using PlainRow = SortKey::Row;

inline PlainRow plain(const ResultRow& r) { return {r.offset, r.len, r.chars, r.pattern}; }
inline ResultRow as_result_row(const PlainRow& r) { return {r.offset, r.len, r.chars, r.pattern}; }

// Runs `f(i)` for every i in [0, n) on the pool, giving up soon after a newer request.
template <class F>
void for_each_row(std::size_t n, const StopCheck& stop, F f) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
        check(stop);
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            check_every(i, stop);
            f(i);
        }
    });
}

// Byte `at` of a row's keyword as a bucket: 0 when the keyword ends before it, else byte + 1.
inline std::size_t byte_bucket(std::string_view text, const ResultRow& r, std::size_t at) {
    return r.len > at ? static_cast<unsigned char>(text[r.offset + at]) + 1 : 0;
}

// The first split of the rows, made on the rows themselves, on the bytes after the lead they all
// share: two of them past a million rows (a script's first byte, a UTF-8 lead byte, tells few
// keywords apart), else one. A bucket is (first byte's bucket) * 257 + (second byte's bucket)
// with two. A bucket that would hold more rows than a group of keys may is split on one byte
// more, in the same pass, so that the text is read in its order once. The resulting buckets, in
// order, are the split's slots; empty buckets have none.
struct FirstSplit {
    enum Kind : std::uint8_t { from_end, one_byte_further, equal };

    std::size_t depth = 0;
    bool wide = false;
    std::vector<std::uint32_t> first_slot;  // per bucket and one past the last: its first slot
    std::vector<Kind> kind;                 // per slot: where its keywords still differ
    std::vector<std::size_t> start;         // per slot and one past the last: where it begins

    std::size_t width() const { return wide ? 2 : 1; }
    std::size_t buckets_count() const { return wide ? buckets * buckets : buckets; }
    std::size_t slots() const { return kind.size(); }
    std::size_t size(std::size_t s) const { return start[s + 1] - start[s]; }

    std::size_t bucket(std::string_view text, const ResultRow& r) const {
        const std::size_t b0 = byte_bucket(text, r, depth);
        return wide && b0 != 0 ? b0 * buckets + byte_bucket(text, r, depth + 1) : b0 * (wide ? buckets : 1);
    }
    std::size_t slot(std::string_view text, const ResultRow& r) const {
        const std::size_t b = bucket(text, r);
        const std::uint32_t s = first_slot[b];
        return first_slot[b + 1] - s > 1 ? s + byte_bucket(text, r, depth + width()) : s;
    }
};

// Sorts the rows with scratch beside them of a small part of their size. The keys are 20 bytes a
// row against the rows' 12: made for all rows at once, with their scratch, they were the largest
// buffer of the whole computation. So the rows are first split on themselves: each piece of them
// is ordered by slot into its own place in a spare array, while the rows' pages behind are given
// back. Then the keys are made for one group of slots at a time, gathered from every piece, and
// each group is sorted and written back to the rows before the next is read, the spare's pages
// it was read from given back.
class RowSort {
public:
    // The rows a group of slots may hold: a twentieth of the rows (keys and their scratch then
    // take 2 bytes a row), and no fewer than half a million, below which groups get too small
    // to keep the pool busy.
    static std::size_t room_for(std::size_t rows) { return std::max(rows / 20, std::size_t{1} << 19); }

    // `room`: see room_for; a slot split apart keeps the room of the whole sort. `nesting`: how
    // many slots this one is split apart within.
    RowSort(std::string_view text, std::span<ResultRow> rows, const StopCheck& stop, std::size_t room,
            unsigned nesting = 0)
        : text_(text), rows_(rows), stop_(stop), sorter_{text, stop}, room_(room), nesting_(nesting) {}

    // Sorts rows that all share their first `lead` bytes.
    void run(std::size_t lead) {
        const std::size_t n = rows_.size();
        auto spare = scratch_array<PlainRow>(n);
        spare_ = spare.get();
        FirstSplit split = plan_split(lead);
        split_pieces(split);
        for (std::size_t first = 0; first < split.slots();) {
            if (split.kind[first] == FirstSplit::equal && split.size(first) > room_) {
                // Equal keywords, in order already: no keys needed, however many.
                const std::size_t base = split.start[first];
                gather(split, first, first + 1,
                       [&](std::size_t i, const PlainRow& r) { rows_[base + i] = as_result_row(r); });
                ++first;
                continue;
            }
            if (split.size(first) > room_ && nesting_ < max_split_nesting) {
                sort_apart(split, first);
                ++first;
                continue;
            }
            std::size_t last = first + 1, used = split.size(first);
            for (; last < split.slots() && used + split.size(last) <= room_; ++last) used += split.size(last);
            sort_group(split, first, last);
            first = last;
        }
    }

private:
    // The split's slots: the rows are counted per bucket.
    FirstSplit plan_split(std::size_t lead) const {
        const std::size_t n = rows_.size();
        FirstSplit split;
        split.depth = lead;
        split.wide = n >= wide_split;
        const std::size_t count = split.buckets_count();
        // Rows per bucket, counted on each thread apart.
        tbb::enumerable_thread_specific<std::vector<std::uint32_t>> counted(count, 0);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const auto& range) {
            check(stop_);
            std::vector<std::uint32_t>& c = counted.local();
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                check_every(i, stop_);
                ++c[split.bucket(text_, rows_[i])];
            }
        });
        std::vector<std::size_t> total(count, 0);
        for (const auto& c : counted)
            for (std::size_t k = 0; k < count; ++k) total[k] += c[k];
        split.first_slot.resize(count + 1);
        std::uint32_t slot = 0;
        for (std::size_t k = 0; k < count; ++k) {
            split.first_slot[k] = slot;
            // A bucket of keywords that end within the split's bytes holds equal keywords.
            const bool ended = split.wide ? k % buckets == 0 : k == 0;
            if (total[k] == 0) continue;
            if (total[k] > room_ && !ended) {
                split.kind.push_back(FirstSplit::equal);
                split.kind.insert(split.kind.end(), buckets - 1, FirstSplit::one_byte_further);
                slot += buckets;
            } else {
                split.kind.push_back(ended ? FirstSplit::equal : FirstSplit::from_end);
                ++slot;
            }
        }
        split.first_slot[count] = slot;
        return split;
    }

    // Sorts slot s, which holds more rows than a group of keys may (most keywords begin alike):
    // its rows are put in their final place and sorted there as a sort of their own, split
    // again after the bytes they all share, so that keys are never made for more rows than a
    // group holds.
    void sort_apart(const FirstSplit& split, std::size_t s) {
        const std::size_t base = split.start[s];
        gather(split, s, s + 1, [&](std::size_t i, const PlainRow& r) { rows_[base + i] = as_result_row(r); });
        const std::span<ResultRow> rows = rows_.subspan(base, split.size(s));
        // The keys of earlier groups are not needed again until the slot is done: held at every
        // level of slots split apart, they would add up.
        keys_ = {};
        tmp_ = {};
        capacity_ = 0;
        // Every keyword of the slot has the split's bytes, and one more when the slot is a byte
        // further.
        std::size_t from = split.depth + split.width() + (split.kind[s] == FirstSplit::one_byte_further ? 1 : 0);
        from += shared_run(
            text_, std::span<const ResultRow>(rows), [](const ResultRow& r) { return r; }, from, stop_);
        RowSort(text_, rows, stop_, room_, nesting_ + 1).run(from);
    }

    // Rows of piece p in slot s.
    std::size_t count(std::size_t p, std::size_t s) const { return at_[(p + 1) * slots_ + s] - at_[p * slots_ + s]; }

    // Orders each piece of the rows by slot, in their order within a slot, into the piece's own
    // place in the spare array, and notes where each piece's part of each slot goes in the end.
    // The pieces go one after another, each split by all threads, and the rows' whole huge pages
    // behind each go back to the system, so that the rows and the spare together hold about one
    // copy of the rows, and a piece, at any time. A piece is large (a quarter of the rows, a
    // million at least), so that the spare too can be given back in whole huge pages as the
    // groups are read from it: giving back smaller parts of one costs many times more.
    void split_pieces(FirstSplit& split) {
        const std::size_t n = rows_.size();
        slots_ = split.slots();
        piece_ = std::max(std::size_t{1} << 20, n / 4 + 1);
        const std::size_t pieces = (n + piece_ - 1) / piece_;
        at_.assign((pieces + 1) * slots_, 0);  // [piece][slot]; the last row: where each slot ends
        const auto threads = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
        std::vector<std::size_t> blocks_at;  // [block][slot] within the piece
        std::byte* const rows_bytes = reinterpret_cast<std::byte*>(rows_.data());
        std::size_t released = 0;  // bytes of the rows
        for (std::size_t p = 0; p < pieces; ++p) {
            check(stop_);
            const std::size_t begin = p * piece_, end = std::min(n, begin + piece_), size = end - begin;
            const std::size_t blocks = std::min(threads, std::max<std::size_t>(1, size / (parallel_range / 4)));
            const std::size_t per_block = (size + blocks - 1) / blocks;
            blocks_at.assign(blocks * slots_, 0);
            tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
                check(stop_);
                std::size_t* c = blocks_at.data() + b * slots_;
                for (std::size_t i = begin + b * per_block, e = std::min(end, i + per_block); i < e; ++i) {
                    check_every(i, stop_);
                    ++c[split.slot(text_, rows_[i])];
                }
            });
            for (std::size_t b = 0; b < blocks; ++b)
                for (std::size_t s = 0; s < slots_; ++s) at_[p * slots_ + s] += blocks_at[b * slots_ + s];
            std::vector<std::size_t> local(slots_ + 1);
            place_blocks(blocks_at.data(), blocks, slots_, local.data());
            PlainRow* const to = spare_ + begin;
            tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
                check(stop_);
                std::size_t* next = blocks_at.data() + b * slots_;
                for (std::size_t i = begin + b * per_block, e = std::min(end, i + per_block); i < e; ++i) {
                    check_every(i, stop_);
                    const ResultRow& r = rows_[i];
                    to[next[split.slot(text_, r)]++] = plain(r);
                }
            });
            released += release_huge_pages(rows_bytes + released, end * sizeof(ResultRow) - released);
        }
        release_pages(rows_.data(), n * sizeof(ResultRow));
        split.start.resize(slots_ + 1);
        place_blocks(at_.data(), pieces, slots_, split.start.data());
        std::copy(split.start.begin() + 1, split.start.end(), at_.begin() + pieces * slots_);
        taken_.assign(pieces, 0);
        given_back_.assign(pieces, 0);
    }

    // Hands `put(i, row)` every row of slots [first, last), i counted from the first slot's
    // start, and gives back the spare's whole huge pages they were read from, a piece at a time,
    // so that a large slot's rows are not held twice at once. Every earlier slot must have been
    // gathered.
    template <class Put>
    void gather(const FirstSplit& split, std::size_t first, std::size_t last, Put put) {
        const std::size_t base = split.start[first];
        // The group's runs in one piece, one per slot, cut so that large ones are shared out.
        struct Run {
            std::size_t from, to, count;
        };
        std::vector<Run> runs;
        constexpr std::size_t most = 1 << 14;
        constexpr std::size_t ahead = 16;
        // Up to the last huge page boundary read past: the part before a piece's first boundary
        // is given back too, breaking up one huge page a piece.
        constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
        for (std::size_t p = 0; p < taken_.size(); ++p) {
            runs.clear();
            for (std::size_t s = first; s < last; ++s) {
                const std::size_t c = count(p, s);
                for (std::size_t done = 0; done < c; done += most)
                    runs.push_back(
                        {p * piece_ + taken_[p] + done, at_[p * slots_ + s] - base + done, std::min(most, c - done)});
                taken_[p] += c;
            }
            if (runs.empty()) continue;
            tbb::parallel_for(std::size_t{0}, runs.size(), [&](std::size_t k) {
                check(stop_);
                const Run& run = runs[k];
                const PlainRow* const from = spare_ + run.from;
                for (std::size_t j = 0; j < run.count; ++j) {
                    // The rows are in slot order, no longer in the text's: fetch their keywords'
                    // bytes a few rows ahead.
                    if (j + ahead < run.count) __builtin_prefetch(text_.data() + from[j + ahead].offset + split.depth);
                    put(run.to + j, from[j]);
                }
            });
            const auto region = reinterpret_cast<std::uintptr_t>(spare_ + p * piece_);
            const std::uintptr_t end = (region + taken_[p] * sizeof(PlainRow)) & ~(huge - 1);
            if (end <= region + given_back_[p]) continue;
            release_pages(reinterpret_cast<void*>(region + given_back_[p]), end - region - given_back_[p]);
            given_back_[p] = end - region;
        }
    }

    // Sorts slots [first, last) of `split` with keys and writes them to the rows.
    void sort_group(const FirstSplit& split, std::size_t first, std::size_t last) {
        const std::size_t begin = split.start[first], size = split.start[last] - begin;
        if (size == 0) return;
        make_room(size);
        const std::span<SortKey> keys(keys_.get(), size), tmp(tmp_.get(), size);
        const std::size_t depth = split.depth + split.width();
        gather(split, first, last, [&](std::size_t i, const PlainRow& r) {
            keys[i].row = r;
            load_chunk(keys[i], text_, depth);
        });
        // Each slot is written back as soon as it is sorted, while its keys are still in cache.
        tbb::parallel_for(first, last, [&](std::size_t s) {
            const std::size_t n = split.size(s), at = split.start[s] - begin;
            if (n == 0) return;
            const auto slot_keys = keys.subspan(at, n);
            if (n > 1 && split.kind[s] != FirstSplit::equal)
                sorter_.sort(slot_keys, tmp.subspan(at, n), depth,
                             split.kind[s] == FirstSplit::one_byte_further ? 1 : 0, 1, true);
            ResultRow* const to = rows_.data() + split.start[s];
            if (n >= parallel_range)
                for_each_row(n, stop_, [&](std::size_t i) { to[i] = as_result_row(slot_keys[i].row); });
            else
                for (std::size_t i = 0; i < n; ++i) to[i] = as_result_row(slot_keys[i].row);
        });
    }

    // Keys and their scratch for `size` rows: the room, or one slot that is larger.
    void make_room(std::size_t size) {
        if (size <= capacity_) return;
        keys_ = {};
        tmp_ = {};
        capacity_ = std::max(size, std::min(room_, rows_.size()));
        keys_ = MappedScratch<SortKey>(capacity_);
        tmp_ = MappedScratch<SortKey>(capacity_);
    }

    std::string_view text_;
    std::span<ResultRow> rows_;
    const StopCheck& stop_;
    const RadixSort sorter_;
    const std::size_t room_;  // the rows a group of slots may hold
    const unsigned nesting_;
    PlainRow* spare_ = nullptr;
    std::size_t slots_ = 0, piece_ = 0;
    std::vector<std::size_t> at_;          // [piece][slot]: where the piece's part of the slot goes
    std::vector<std::size_t> taken_;       // per piece: how many of its rows are gathered
    std::vector<std::size_t> given_back_;  // per piece: how many bytes of its place are given back
    MappedScratch<SortKey> keys_, tmp_;
    std::size_t capacity_ = 0;
};

}  // namespace

bool sort_rows(std::string_view text, std::vector<ResultRow>& rows, const StopCheck& stop) {
    const std::size_t n = rows.size();
    if (n < parallel_sort_threshold) {
        std::stable_sort(rows.begin(), rows.end(),
                         [text](const ResultRow& a, const ResultRow& b) { return compare_rows(text, a, b); });
        return true;
    }
    try {
        // Keywords that all begin with one long run of bytes (a fixed text or prefix) are told
        // apart only after it: the run is measured once, and every split starts where it ends.
        const std::size_t lead = shared_run(
            text, std::span<const ResultRow>(rows), [](const ResultRow& r) { return r; }, 0, stop);
        RowSort(text, rows, stop, RowSort::room_for(n)).run(lead);
        return true;
    } catch (const Stale&) {
        return false;
    }
}

}  // namespace tvl
