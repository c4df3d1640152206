// Closing the gaps of a large buffer in place, keeping the order, on several threads. The buffer
// is cut into pieces; each piece moves what it keeps to the left, to where the kept parts of the
// earlier pieces end. One thread would move hundreds of megabytes alone; here a piece moves as
// soon as no piece that has not moved yet still has to read where it writes.
#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

#include <tbb/parallel_for.h>

namespace tvl {

// One piece: it reads only [from, from + span) and writes only [to, to + kept), where `to`, the
// kept size of all earlier pieces, is never past `from`. Within its range a piece must move its
// data in order, front first, so that its writes never overtake its own reads.
struct CompactPiece {
    std::size_t from = 0;
    std::size_t span = 0;
    std::size_t to = 0;
    std::size_t kept = 0;
};

// Gives every piece its `to`, right after the kept parts of the pieces before it; returns the
// kept size of them all.
inline std::size_t place_pieces(std::span<CompactPiece> pieces) {
    std::size_t kept = 0;
    for (CompactPiece& p : pieces) {
        p.to = kept;
        kept += p.kept;
    }
    return kept;
}

// Runs `move(p)` once for every piece p, in rounds: a piece runs in the first round in which no
// earlier piece still to run reads where it writes (later pieces read only past its writes).
// Returns false, some pieces not run, as soon as `stale()` says so: it is asked before every
// piece, since one round may move most of the buffer (hundreds of megabytes).
template <class Move, class Stale>
bool compact_in_place(std::span<const CompactPiece> pieces, Move move, Stale stale) {
    std::atomic<bool> stopped{false};
    std::vector<std::size_t> pending(pieces.size()), ready, waiting;
    for (std::size_t p = 0; p < pieces.size(); ++p) pending[p] = p;
    while (!pending.empty()) {
        if (stale()) return false;
        ready.clear();
        waiting.clear();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const CompactPiece& p = pieces[pending[i]];
            bool blocked = false;
            for (std::size_t j = 0; j < i && !blocked; ++j) {
                const CompactPiece& q = pieces[pending[j]];
                blocked = q.from < p.to + p.kept && p.to < q.from + q.span;
            }
            (blocked ? waiting : ready).push_back(pending[i]);
        }
        tbb::parallel_for(std::size_t{0}, ready.size(), [&](std::size_t k) {
            if (stopped.load(std::memory_order_relaxed)) return;
            if (stale()) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            move(ready[k]);
        });
        if (stopped.load()) return false;
        pending.swap(waiting);
    }
    return true;
}

}  // namespace tvl
