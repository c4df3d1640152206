// The engine on realistic keyword works of 1,000,000 and 10,000,000 combinations: plain, with
// de-duplication, and with de-duplication and A-Z order; A-Z order on keywords that share a long
// leading text; A-Z order with its peak memory on the keyword shapes that once made it slow or
// large; and how fast a superseded request gives up once a newer generation is published.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/engine_workload.h"
#include "bench/process_memory.h"
#include "core/dedup_sort.h"
#include "core/engine.h"
#include "core/work_rules.h"

namespace {

using namespace tvl;

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Mode 0 plain, 1 de-duplicated, 2 de-duplicated and sorted, 3 sorted only.
void BM_Engine(benchmark::State& state) {
    const auto combinations = static_cast<std::size_t>(state.range(0));
    const auto mode = state.range(1);
    const CombineRequest request = bench::keyword_request(combinations, mode == 1 || mode == 2, mode >= 2);
    std::atomic<std::uint64_t> latest{request.generation};
    // One untimed run first: a process's first touch of fresh memory is much slower than later
    // ones on some machines, and the program recomputes many times. bench/compare.sh shows the
    // cold first run of a fresh process.
    std::size_t rows = generate_combinations(request, latest)->rows.size();
    for (auto _ : state) {
        auto result = generate_combinations(request, latest);
        rows = result->rows.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["keywords_per_s"] =
        benchmark::Counter(static_cast<double>(combinations), benchmark::Counter::kIsIterationInvariantRate);
    // The process's peak so far: run a size alone (--benchmark_filter) for its own figure.
    state.counters["process_peak_rss_mb"] = peak_rss_mb();
    const char* labels[] = {"plain", "dedup", "dedup+sort", "sort"};
    state.SetLabel(labels[mode]);
}
BENCHMARK(BM_Engine)
    ->ArgsProduct({{1'000'000, 10'000'000}, {0, 1, 2, 3}})
    ->ArgNames({"combinations", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Times, once per iteration, from publishing a newer generation `state.range(0)` ms into a run to
// the run's return. `make_run()` is called before the run starts and gives the run: a callable
// that takes the shared latest generation and says whether it gave up.
template <class MakeRun>
void time_giving_up(benchmark::State& state, std::uint64_t generation, MakeRun make_run) {
    const auto delay = std::chrono::milliseconds(state.range(0));
    double worst_ms = 0;
    std::int64_t finished_first = 0;
    for (auto _ : state) {
        auto run = make_run();
        std::atomic<std::uint64_t> latest{generation};
        std::chrono::steady_clock::time_point ended;
        bool gave_up = false;
        std::thread runner([&] {
            gave_up = run(latest);
            ended = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(delay);
        const auto published = std::chrono::steady_clock::now();
        latest.store(generation + 1, std::memory_order_relaxed);
        runner.join();
        if (!gave_up) ++finished_first;
        const double seconds = std::chrono::duration<double>(ended - published).count();
        worst_ms = std::max(worst_ms, seconds * 1000.0);
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    state.counters["worst_ms"] = worst_ms;
    state.counters["finished_before_publish"] = static_cast<double>(finished_first);
}

// Time from publishing a newer generation to the engine returning without a result, with the
// newer generation published `delay` ms into a 10,000,000 de-duplicated, sorted computation, so
// that it lands in generation, de-duplication or sorting.
void BM_GiveUpAfterNewerGeneration(benchmark::State& state) {
    const CombineRequest request = bench::keyword_request(10'000'000, true, true);
    time_giving_up(state, request.generation, [&] {
        // The result goes before the run returns: releasing its buffers is part of giving up.
        return [&](const std::atomic<std::uint64_t>& latest) {
            return !generate_combinations(request, latest).has_value();
        };
    });
}
BENCHMARK(BM_GiveUpAfterNewerGeneration)
    ->ArgName("delay_ms")
    ->Arg(5)
    ->Arg(60)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What A-Z order adds to a 10,000,000 combination work (no de-duplication): the engine's time
// with the sort less its time without, for keywords that share a leading fixed text of `lead`
// bytes and for ones that do not. Keywords that share a long lead must sort in about the time
// of ones that do not.
void BM_SortCostWithSharedLead(benchmark::State& state) {
    const std::string lead = bench::shared_lead(static_cast<std::size_t>(state.range(0)));
    const CombineRequest plain = bench::keyword_request(10'000'000, false, false, lead);
    const CombineRequest sorted = bench::keyword_request(10'000'000, false, true, lead);
    std::atomic<std::uint64_t> latest{plain.generation};
    auto timed = [&](const CombineRequest& request) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(generate_combinations(request, latest)->rows.size());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    timed(plain);  // untimed: first touch of fresh memory
    double plain_ms = 0, sorted_ms = 0;
    for (auto _ : state) {
        const double p = timed(plain), s = timed(sorted);
        plain_ms += p;
        sorted_ms += s;
        state.SetIterationTime(std::max(s - p, 0.0) / 1000.0);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain_ms / runs;
    state.counters["sorted_ms"] = sorted_ms / runs;
    state.counters["sort_ms"] = (sorted_ms - plain_ms) / runs;
    state.counters["process_peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_SortCostWithSharedLead)
    ->ArgName("lead_bytes")
    ->Arg(0)
    ->Arg(300)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Time from publishing a newer generation to the A-Z sort returning without a result, `delay` ms
// into sorting the 10,000,000 keywords of a work whose keywords share a 300-byte leading text.
void BM_SortGivesUpWithSharedLead(benchmark::State& state) {
    const CombineRequest request = bench::keyword_request(10'000'000, false, false, bench::shared_lead(300));
    std::atomic<std::uint64_t> latest{request.generation};
    const CombineResult made = *generate_combinations(request, latest);
    time_giving_up(state, request.generation, [&] {
        return [&, rows = made.rows](const std::atomic<std::uint64_t>& newest) mutable {
            return !sort_rows(made.text, rows, StopCheck{&newest, request.generation});
        };
    });
}
BENCHMARK(BM_SortGivesUpWithSharedLead)
    ->ArgName("delay_ms")
    ->Arg(10)
    ->Arg(50)
    ->Arg(150)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A-Z order on each keyword shape: the engine's time with the sort and without it in the same
// run, what the sort adds, and the process's peak memory during each (its peak is reset before
// each run). sort_ms of middle_text is held to twice that of no_middle_text, and of
// mostly_shared_start to no_shared_start; every peak of a 10,000,000 work to 600 MB.
void BM_SortShape(benchmark::State& state) {
    const auto shape = static_cast<bench::Shape>(state.range(0));
    const auto combinations = static_cast<std::size_t>(state.range(1));
    const CombineRequest plain = bench::shape_request(shape, combinations, false, false);
    const CombineRequest sorted = bench::shape_request(shape, combinations, false, true);
    std::atomic<std::uint64_t> latest{plain.generation};
    std::size_t rows = 0;
    auto timed = [&](const CombineRequest& request, double& peak_mb) {
        bench::reset_peak();
        const auto start = std::chrono::steady_clock::now();
        {
            const auto result = generate_combinations(request, latest);
            rows = result->rows.size();
            peak_mb = std::max(peak_mb, bench::peak_resident_mb());
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double ignored = 0;
    timed(plain, ignored);  // untimed: first touch of fresh memory
    double plain_ms = 0, sorted_ms = 0, plain_peak = 0, sorted_peak = 0;
    for (auto _ : state) {
        const double p = timed(plain, plain_peak), s = timed(sorted, sorted_peak);
        plain_ms += p;
        sorted_ms += s;
        state.SetIterationTime(std::max(s - p, 0.0) / 1000.0);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["plain_ms"] = plain_ms / runs;
    state.counters["sorted_ms"] = sorted_ms / runs;
    state.counters["sort_ms"] = (sorted_ms - plain_ms) / runs;
    state.counters["plain_peak_mb"] = plain_peak;
    state.counters["sorted_peak_mb"] = sorted_peak;
    state.SetLabel(bench::shape_name(shape));
}
BENCHMARK(BM_SortShape)
    ->ArgsProduct({{static_cast<int>(bench::Shape::korean), static_cast<int>(bench::Shape::middle_text),
                    static_cast<int>(bench::Shape::no_middle_text), static_cast<int>(bench::Shape::mostly_shared_start),
                    static_cast<int>(bench::Shape::no_shared_start), static_cast<int>(bench::Shape::a_runs),
                    static_cast<int>(bench::Shape::prefix_chains)},
                   {1'000'000, 10'000'000}})
    ->ArgNames({"shape", "combinations"})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A-Z order alone (sort_rows on the rows of a finished work) of G1 + a 300-byte fixed text + G2
// against the same work without the fixed text, the two sorts timed one after the other in
// each iteration, so that the ratio holds under a varying load. Held to a ratio of 2.
void BM_SortMiddleTextRatio(benchmark::State& state) {
    const auto combinations = static_cast<std::size_t>(state.range(0));
    std::atomic<std::uint64_t> latest{1};
    const CombineResult middle =
        *generate_combinations(bench::shape_request(bench::Shape::middle_text, combinations, false, false), latest);
    const CombineResult plain =
        *generate_combinations(bench::shape_request(bench::Shape::no_middle_text, combinations, false, false), latest);
    auto sort_ms = [&](const CombineResult& made) {
        std::vector<ResultRow> rows = made.rows;
        const auto start = std::chrono::steady_clock::now();
        sort_rows(made.text, rows);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double middle_ms = 0, plain_ms = 0;
    for (auto _ : state) {
        const double m = sort_ms(middle), p = sort_ms(plain);
        middle_ms += m;
        plain_ms += p;
        state.SetIterationTime(m / 1000.0);
    }
    state.counters["middle_ms"] = middle_ms / static_cast<double>(state.iterations());
    state.counters["no_middle_ms"] = plain_ms / static_cast<double>(state.iterations());
    state.counters["ratio"] = middle_ms / plain_ms;
}
BENCHMARK(BM_SortMiddleTextRatio)
    ->ArgName("combinations")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every wait measured by BM_GiveUpAnywhere in this process, of every shape, for the summary.
std::vector<double>& give_up_waits() {
    static std::vector<double> waits;
    return waits;
}

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The waits, over publishes spread across a whole run, from publishing a newer generation to the
// engine returning without a result: ten publishes at 0%, 10%, ... 90% of the run's own time
// (measured first), each a few milliseconds apart from the last run's. Held to 50 ms at worst.
// Only runs that gave up count: one that finished before the publish waited for nothing, and is
// counted apart (finished_first) rather than as a wait of 0.
void BM_GiveUpAnywhere(benchmark::State& state) {
    const auto shape = static_cast<bench::Shape>(state.range(0));
    const auto combinations = static_cast<std::size_t>(state.range(1));
    const CombineRequest request = bench::shape_request(shape, combinations, true, true);
    std::atomic<std::uint64_t> latest{request.generation};
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(generate_combinations(request, latest)->rows.size());
    const double whole_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double worst_at_ms = 0;
    std::vector<double> waits;
    int k = 0, finished_first = 0;
    for (auto _ : state) {
        const double at_ms = whole_ms * (k % 10) / 10.0 + 3.0 * (k / 10);
        ++k;
        std::atomic<std::uint64_t> newest{request.generation};
        std::chrono::steady_clock::time_point ended;
        bool gave_up = false;
        std::thread runner([&] {
            gave_up = !generate_combinations(request, newest).has_value();
            ended = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(at_ms));
        const auto published = std::chrono::steady_clock::now();
        newest.store(request.generation + 1, std::memory_order_relaxed);
        runner.join();
        const double waited = std::max(0.0, std::chrono::duration<double, std::milli>(ended - published).count());
        state.SetIterationTime(waited / 1000.0);
        if (!gave_up) {
            ++finished_first;
            continue;
        }
        if (waits.empty() || waited > *std::max_element(waits.begin(), waits.end())) worst_at_ms = at_ms;
        waits.push_back(waited);
    }
    give_up_waits().insert(give_up_waits().end(), waits.begin(), waits.end());
    state.counters["whole_ms"] = whole_ms;
    state.counters["worst_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
    state.counters["median_ms"] = median_of(waits);
    state.counters["worst_at_ms"] = worst_at_ms;
    state.counters["gave_up"] = static_cast<double>(waits.size());
    state.counters["finished_first"] = finished_first;
    state.SetLabel(bench::shape_name(shape));
}
BENCHMARK(BM_GiveUpAnywhere)
    ->Args({static_cast<int>(bench::Shape::few_distinct), 10'000'000})
    ->Args({static_cast<int>(bench::Shape::korean), 10'000'000})
    ->Args({static_cast<int>(bench::Shape::prefix_chains), 1'000'000})
    ->Args({static_cast<int>(bench::Shape::mostly_shared_start), 10'000'000})
    ->Args({static_cast<int>(bench::Shape::a_runs), 10'000'000})
    ->ArgNames({"shape", "combinations"})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The worst and median wait over every shape and publish of the BM_GiveUpAnywhere runs before
// it in the same process (run both: --benchmark_filter=GiveUpAnywhere), and how many waits
// passed 50 ms: the one figure the goal is held to.
void BM_GiveUpAnywhereAllShapes(benchmark::State& state) {
    const std::vector<double>& waits = give_up_waits();
    for (auto _ : state) benchmark::DoNotOptimize(waits.size());
    state.counters["worst_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
    state.counters["median_ms"] = median_of(waits);
    state.counters["over_50ms"] =
        static_cast<double>(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 50; }));
    state.counters["waits"] = static_cast<double>(waits.size());
}
BENCHMARK(BM_GiveUpAnywhereAllShapes)->Iterations(1);

// A large group in every pattern of an all-orders work, beside an empty group: nothing is made,
// so the time is what the engine spends reading the request. It should grow with the words, not
// with the words times the patterns.
void BM_ManyPatternsOverOneLargeGroup(benchmark::State& state) {
    WordList words;
    for (int i = 0; i < 1'000'000; ++i) words.push_back("keyword " + std::to_string(i));
    const auto large = std::make_shared<const WordList>(std::move(words));
    const auto empty = std::make_shared<const WordList>();
    CombineRequest request;
    for (std::int64_t i = 0; i < state.range(0); ++i) request.patterns.push_back({large, empty});
    request.generation = 1;
    std::atomic<std::uint64_t> latest{request.generation};
    for (auto _ : state) benchmark::DoNotOptimize(generate_combinations(request, latest));
}
BENCHMARK(BM_ManyPatternsOverOneLargeGroup)->ArgName("patterns")->Arg(1)->Arg(120)->Unit(benchmark::kMillisecond);

// The status line's walk for empty groups over all 120 orders of five groups, four of them with
// 200,000 keywords and one empty: it answers every pattern without reading the large groups.
void BM_EmptyGroupWalkOverAllOrders(benchmark::State& state) {
    Work work;
    std::string keywords;
    for (int i = 0; i < 200'000; ++i) keywords += "keyword " + std::to_string(i) + "\n";
    for (int g = 0; g < 4; ++g) add_group(work, std::nullopt, keywords);
    add_group(work, std::nullopt, "");
    std::vector<std::uint32_t> ids;
    for (const Group& g : work.groups) ids.push_back(g.id);
    work.patterns.clear();
    for (const auto& order : group_permutations(ids)) {
        Pattern pattern{false, {}};
        for (std::uint32_t id : order) pattern.tokens.push_back(Token::group(id));
        work.patterns.push_back(std::move(pattern));
    }
    std::size_t names = 0;
    for (auto _ : state) {
        EmptyGroupWalk walk;
        names = 0;
        while (first_empty_group(work, walk)) ++names;
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_EmptyGroupWalkOverAllOrders)->Unit(benchmark::kMicrosecond);

// The keyword counts of the group cards and pattern rows, redone on every edit: four groups of
// 200,000 keywords.
void BM_GroupWordCounts(benchmark::State& state) {
    Work work;
    std::string keywords;
    for (int i = 0; i < 200'000; ++i) keywords += "keyword " + std::to_string(i) + "\n";
    for (int g = 0; g < 4; ++g) add_group(work, std::nullopt, keywords);
    for (auto _ : state) benchmark::DoNotOptimize(group_word_counts(work.groups));
}
BENCHMARK(BM_GroupWordCounts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
