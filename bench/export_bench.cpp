// Time and memory of writing large results as TXT, CSV, XLSX and split TXT series. Each single-file
// case reports the memory the result itself takes (result_MB), the process's peak resident memory
// during the export (peak_MB) and how far it rose above what was resident before the export began
// (extra_MB). Run one case per process (--benchmark_filter) for the cleanest memory figures.
// The XLSX writer's work per core is measured apart (BM_XlsxPieceOneThread): one thread turning
// rows into sheet XML and compressing it, which the export spreads over every core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/process_memory.h"
#include "core/engine.h"
#include "core/unicode_text.h"
#include "files/deflate_pieces.h"
#include "files/export_writers.h"
#include "files/xlsx_sheet_xml.h"

namespace {

using tvl::bench::reset_peak;
using tvl::bench::status_kb;

using tvl::CombineResult;

// Realistic keywords: prefix, Korean place, Korean service, Latin brand, a number.
CombineResult make_keywords(std::size_t n) {
    static const char* places[] = {"서울", "부산", "대구", "인천", "광주", "대전", "울산", "수원", "성남", "고양"};
    static const char* services[] = {"인테리어",    "도배",      "욕실 리모델링", "입주 청소", "이사",
                                     "방충망 교체", "주방 리폼", "타일 시공",     "바닥재",    "조명 설치"};
    static const char* brands[] = {"best", "premium", "cheap", "24h", "pro", "eco", "smart", "home"};
    CombineResult result;
    result.rows.reserve(n);
    result.text.reserve(n * 36);
    std::string keyword;
    for (std::size_t i = 0; i < n; ++i) {
        keyword = "#";
        keyword += places[i % 10];
        keyword += ' ';
        keyword += services[(i / 10) % 10];
        keyword += ' ';
        keyword += brands[(i / 100) % 8];
        keyword += ' ';
        keyword += std::to_string(i / 800);
        if (i % 17 == 0) keyword += ",\"특가\"";  // some keywords need CSV quoting
        tvl::ResultRow row{};
        row.offset = static_cast<std::uint32_t>(result.text.size());
        row.len = static_cast<std::uint32_t>(keyword.size());
        row.chars = static_cast<std::uint16_t>(tvl::count_chars(keyword));
        row.pattern = static_cast<std::uint16_t>(i % 3);
        result.text += keyword;
        result.rows.push_back(row);
    }
    return result;
}

const CombineResult& keywords(std::size_t n) {
    static std::size_t held_n = 0;
    static CombineResult held;
    if (held_n != n) {
        held = CombineResult{};
        held = make_keywords(n);
        held_n = n;
    }
    return held;
}

std::filesystem::path bench_folder() {
    std::random_device rd;
    auto folder = std::filesystem::temp_directory_path() / ("tavolin-export-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    return folder;
}

void export_case(benchmark::State& state, const char* extension) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CombineResult& results = keywords(n);
    const auto folder = bench_folder();
    const auto path = folder / (std::string("export.") + extension);
    double peak_mb = 0;
    double extra_mb = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        reset_peak();
        const double before = status_kb("VmRSS") / 1024.0;
        const tvl::FileResult saved = tvl::save_results_file(results, path, true, true);
        if (!saved.ok()) {
            state.SkipWithError(saved.message.c_str());
            break;
        }
        peak_mb = status_kb("VmHWM") / 1024.0;
        extra_mb = peak_mb - before;
        bytes = std::filesystem::file_size(path);
    }
    state.counters["result_MB"] =
        static_cast<double>(results.text.capacity() + results.rows.capacity() * sizeof(tvl::ResultRow)) /
        (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak_mb;
    state.counters["extra_MB"] = extra_mb;
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(folder);
}

void BM_ExportTxt(benchmark::State& state) { export_case(state, "txt"); }
void BM_ExportCsv(benchmark::State& state) { export_case(state, "csv"); }
void BM_ExportXlsx(benchmark::State& state) { export_case(state, "xlsx"); }

// One thread's share of the XLSX work: 8,192 rows (one piece) turned into sheet XML, then
// compressed at the level the export uses.
void BM_XlsxPieceOneThread(benchmark::State& state) {
    const CombineResult& results = keywords(1'000'000);
    constexpr std::size_t rows = 8'192;
    const bool compress = state.range(0) != 0;
    tvl::PieceDeflater deflater(1);
    tvl::DeflatedPiece piece;
    std::string xml;
    std::size_t first = 0;
    std::size_t xml_bytes = 0;
    for (auto _ : state) {
        xml.clear();
        tvl::append_sheet_rows(xml, results, first, first + rows, first + 2);
        if (compress) deflater.deflate(xml, false, piece);
        xml_bytes += xml.size();
        first = (first + rows) % (results.rows.size() - rows);
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["xml_MB_per_s"] =
        benchmark::Counter(static_cast<double>(xml_bytes) / (1024.0 * 1024.0), benchmark::Counter::kIsRate);
}

void BM_ExportSplit1000(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CombineResult& results = keywords(n);
    const auto folder = bench_folder();
    for (auto _ : state) {
        const auto saved = tvl::save_split_files(results, folder / "split.txt", 1000, true);
        if (!saved.status.ok()) state.SkipWithError(saved.status.message.c_str());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_ExportTxt)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportCsv)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportXlsx)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_XlsxPieceOneThread)->ArgName("deflate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSplit1000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
