// Reading and writing work files: a work with one large group (the automatic save of a big
// keyword list) and a work with very many groups (where a per-group cost that grows with the
// group count would show).
#include <benchmark/benchmark.h>

#include <string>

#include "files/work_io.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace {

tvl::Work big_group_work(int keywords) {
    tvl::Work w;
    w.name = "big";
    std::string text;
    for (int i = 0; i < keywords; ++i) text += "keyword number " + std::to_string(i) + "\n";
    w.groups.push_back(tvl::Group{1, "g", text, false, 0});
    w.patterns.push_back(tvl::Pattern{true, {tvl::Token::group(1)}});
    w.next_id = 2;
    return w;
}

tvl::Work many_groups_work(int groups) {
    tvl::Work w;
    w.name = "many";
    for (int i = 0; i < groups; ++i)
        w.groups.push_back(tvl::Group{static_cast<std::uint32_t>(i + 1), "g" + std::to_string(i), "x\ny", false,
                                      static_cast<std::uint32_t>(i % 10)});
    w.patterns.push_back(tvl::Pattern{true, {}});
    for (const auto& g : w.groups) w.patterns[0].tokens.push_back(tvl::Token::group(g.id));
    w.next_id = static_cast<std::uint32_t>(groups + 1);
    return w;
}

void BM_JsonWrite(benchmark::State& state) {
    const tvl::Work w = big_group_work(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tvl::format_work_json(w));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_JsonRead(benchmark::State& state) {
    const std::string json = tvl::format_work_json(big_group_work(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(tvl::parse_work_json(json));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}

void BM_TextRead(benchmark::State& state) {
    const std::string text = tvl::format_work_text(big_group_work(static_cast<int>(state.range(0))),
                                                   tvl::work_text_vocabulary(tvl::Language::english));
    for (auto _ : state) benchmark::DoNotOptimize(tvl::parse_work_text(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_TextReadManyGroups(benchmark::State& state) {
    const std::string text = tvl::format_work_text(many_groups_work(static_cast<int>(state.range(0))),
                                                   tvl::work_text_vocabulary(tvl::Language::english));
    for (auto _ : state) benchmark::DoNotOptimize(tvl::parse_work_text(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ForeignListManyGroups(benchmark::State& state) {
    std::string json = "{\"groups\":[";
    for (int i = 0; i < state.range(0); ++i) json += std::string(i ? "," : "") + "{\"text\":\"x\"}";
    json += "]}";
    for (auto _ : state) benchmark::DoNotOptimize(tvl::parse_work_json_lenient(json, "list.json"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_JsonWrite)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonRead)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReadManyGroups)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeignListManyGroups)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
