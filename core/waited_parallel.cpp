#include "core/waited_parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace tvl {

void for_ranges_waited(std::size_t count, std::size_t grain,
                       const std::function<void(std::size_t, std::size_t)>& body) {
    if (count == 0) return;
    if (count < 2 * grain) {
        body(0, count);
        return;
    }
    // An arena of its own: a thread waiting in the pool's shared arena may take up any task there,
    // and a task of the combination engine would hold it for a long while. Above the engine's
    // priority, as the thread waiting is the one the user sees.
    static tbb::task_arena arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::high);
    // Tasks of the grain exactly: on a busy machine a worker may lose its processor in the middle
    // of one, and the waiting thread can take over only the tasks not yet begun.
    arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count, grain),
            [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); }, tbb::simple_partitioner());
    });
}

}  // namespace tvl
