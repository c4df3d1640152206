// What one typed key costs the "combine" thread on a big work: the work of the window benchmark (100
// place names, a group of range(0) services, an empty optional group, one automatic pattern), given
// whole once, then keys typed at the end of the big group and taken back in turn, each sent as a
// typed edit the way the window sends it. Each iteration's time is the combine thread's processor
// time for that key (read on that thread when it delivers), so other programs' load changes it less
// than the wall time; `wall_ms` is the time from the order to its result. At 1,000,000 lines the
// work is over the combination limit and is refused; `refused` says so.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "app/combine_worker.h"
#include "core/work_rules.h"

namespace {

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string numbered_lines(const std::string& stem, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '\n';
        text += stem + std::to_string(i);
    }
    return text;
}

tvl::Work big_work(int lines) {
    tvl::Work work = tvl::new_work();
    work.groups[0].text = numbered_lines("서울 강남 ", 100);
    work.groups[1].text = numbered_lines("plumber near me ", lines);
    work.groups[2].optional = true;
    return work;
}

// The newest result's generation, the combine thread's processor time when it came and whether it
// was refused.
struct Delivered {
    std::mutex mutex;
    std::condition_variable arrived;
    std::uint64_t generation = 0;
    double cpu_ms = 0;
    bool refused = false;

    void take(const tvl::CombineResult& result, std::uint64_t made_for) {
        const double cpu = thread_cpu_ms();
        {
            std::lock_guard lock(mutex);
            generation = made_for;
            cpu_ms = cpu;
            refused = result.too_many;
        }
        arrived.notify_all();
    }
    double wait_for(std::uint64_t wanted) {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return generation == wanted; });
        return cpu_ms;
    }
};

void BM_KeyOnCombineThread(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    tvl::Work work = big_work(lines);
    const std::size_t end = work.groups[1].text.size();
    auto latest = std::make_shared<std::atomic<std::uint64_t>>(1);
    Delivered delivered;
    tvl::CombineWorker worker(latest,
                              [&](std::shared_ptr<const tvl::CombineResult> result, tvl::ClipboardTextSizes,
                                  std::uint64_t generation) { delivered.take(*result, generation); },
                              {});
    tvl::CombineOrder first;
    first.work = std::make_shared<const tvl::Work>(std::move(work));
    first.generation = 1;
    worker.send(std::move(first));
    double before = delivered.wait_for(1);
    std::uint64_t generation = 1;
    double wall_total = 0;
    bool add = true;
    for (auto _ : state) {
        tvl::CombineOrder order;
        order.generation = ++generation;
        order.edits.push_back(add ? tvl::TypedEdit{1, end, 0, "x"} : tvl::TypedEdit{1, end, 1, ""});
        add = !add;
        latest->store(generation);
        const auto start = std::chrono::steady_clock::now();
        worker.send(std::move(order));
        const double after = delivered.wait_for(generation);
        wall_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime((after - before) / 1e3);
        before = after;
    }
    state.counters["wall_ms"] = wall_total / static_cast<double>(state.iterations());
    state.counters["refused"] = delivered.refused ? 1 : 0;
}
BENCHMARK(BM_KeyOnCombineThread)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
