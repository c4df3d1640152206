// Reading and writing work files: a work with one large group (the automatic save of a big
// keyword list) and a work with very many groups (where a per-group cost that grows with the
// group count would show).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "files/autosave.h"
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

// A work of about 100 MB as a big automatic save holds it: a few big groups of Korean and Latin
// keywords, one per line.
const tvl::Work& hundred_megabyte_work() {
    static const tvl::Work work = [] {
        tvl::Work w;
        w.name = "big";
        const char* words[] = {"서울", "부산", "인테리어", "plumber", "near me", "가격", "후기", "cheap", "24h"};
        constexpr std::size_t group_bytes[] = {60'000'000, 30'000'000, 10'000'000};
        std::uint32_t id = 1;
        std::minstd_rand random(7);
        for (const std::size_t bytes : group_bytes) {
            std::string text;
            text.reserve(bytes + 64);
            while (text.size() < bytes) {
                if (!text.empty()) text += '\n';
                text += words[random() % 9];
                text += ' ';
                text += words[random() % 9];
                text += ' ';
                text += std::to_string(random() % 1'000'000);
            }
            w.groups.push_back(tvl::Group{id, "g" + std::to_string(id), std::move(text), false, id % 10});
            ++id;
        }
        w.patterns.push_back(tvl::Pattern{true, {tvl::Token::group(1), tvl::Token::group(2), tvl::Token::group(3)}});
        w.next_id = id;
        return w;
    }();
    return work;
}

// The same work as a JSON work file and as the automatic save, in a folder of their own.
struct BigFiles {
    std::filesystem::path folder;
    std::filesystem::path work_file;
    std::string bytes;
    BigFiles() {
        folder = std::filesystem::temp_directory_path() / ("tavolin-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        bytes = tvl::format_work_json(hundred_megabyte_work());
        work_file = folder / "big.json";
        std::ofstream(work_file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        (void)tvl::write_autosave(folder, hundred_megabyte_work());
    }
    ~BigFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

BigFiles& big_files() {
    static BigFiles files;
    return files;
}

// What the JSON library alone takes to parse the bytes of the 100 MB work: the yardstick of the
// two below, which must stay within twice its time.
void BM_Open100MB_LibraryParseAlone(benchmark::State& state) {
    const std::string& bytes = big_files().bytes;
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// Opening the 100 MB work file: read from disk, its format found, parsed, checked.
void BM_Open100MB_WorkFile(benchmark::State& state) {
    const BigFiles& files = big_files();
    for (auto _ : state) {
        auto opened = tvl::open_work(files.work_file);
        if (!opened) state.SkipWithError("not opened");
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.bytes.size()));
}

// Restoring the 100 MB automatic save at start.
void BM_Open100MB_Autosave(benchmark::State& state) {
    const BigFiles& files = big_files();
    for (auto _ : state) {
        tvl::RestoredAutosave restored = tvl::restore_autosave(files.folder);
        if (restored.work.groups.size() != 3) state.SkipWithError("not restored");
        benchmark::DoNotOptimize(restored);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.bytes.size()));
}

// Writing the automatic save of the 100 MB work, flushed to disk: what the five seconds between
// a key and its save must leave room for.
void BM_Write100MB_Autosave(benchmark::State& state) {
    const BigFiles& files = big_files();
    for (auto _ : state)
        if (!tvl::write_autosave(files.folder, hundred_megabyte_work()).ok()) state.SkipWithError("not written");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.bytes.size()));
}

}  // namespace

BENCHMARK(BM_Write100MB_Autosave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open100MB_LibraryParseAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open100MB_WorkFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open100MB_Autosave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonWrite)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonRead)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReadManyGroups)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeignListManyGroups)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
