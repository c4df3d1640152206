// The engine's side of bench/compare.sh, on the work of bench/engine_workload.h.
//   engine_compare_driver emit DIR [COMBINATIONS]  writes DIR/work.json (the word lists, for the
//       Python script) and DIR/keywords.txt (every keyword, one per line, for sort -u)
//   engine_compare_driver run [COMBINATIONS]       runs the engine with de-duplication and A-Z
//       order and prints: engine_ms, rows, peak_rss_kb
//   engine_compare_driver digest [COMBINATIONS] [dedup|sort|both] [LEAD_BYTES]  prints a digest
//       of the result (every row's keyword, character count and pattern, in order), to check
//       that a change to the engine leaves its results byte for byte as they were; with
//       LEAD_BYTES every keyword starts with a fixed text that long
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/engine_workload.h"
#include "core/engine.h"

namespace {

using namespace tvl;

void json_string(std::ostream& out, const std::string& s) {
    out << '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out << '\\';
        out << c;
    }
    out << '"';
}

int emit(const std::string& dir, std::size_t combinations) {
    const CombineRequest request = bench::keyword_request(combinations, false, false);
    std::ofstream work(dir + "/work.json");
    work << "{\"separator\": ";
    json_string(work, request.separator);
    work << ", \"patterns\": [";
    for (std::size_t p = 0; p < request.patterns.size(); ++p) {
        work << (p ? ", [" : "[");
        for (std::size_t s = 0; s < request.patterns[p].size(); ++s) {
            work << (s ? ", [" : "[");
            const WordList& words = *request.patterns[p][s];
            for (std::size_t w = 0; w < words.size(); ++w) {
                if (w) work << ", ";
                json_string(work, words[w]);
            }
            work << "]";
        }
        work << "]";
    }
    work << "]}\n";

    std::atomic<std::uint64_t> latest{request.generation};
    const auto result = generate_combinations(request, latest);
    std::ofstream list(dir + "/keywords.txt", std::ios::binary);
    for (std::size_t i = 0; i < result->rows.size(); ++i) list << keyword_at(*result, i) << '\n';
    return work && list ? 0 : 1;
}

int run(std::size_t combinations) {
    const CombineRequest request = bench::keyword_request(combinations, true, true);
    std::atomic<std::uint64_t> latest{request.generation};
    const auto start = std::chrono::steady_clock::now();
    const auto result = generate_combinations(request, latest);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("engine_ms %.1f\nrows %zu\npeak_rss_kb %ld\n", ms, result->rows.size(), usage.ru_maxrss);
    return 0;
}

int digest(std::size_t combinations, const std::string& mode, std::size_t lead) {
    const CombineRequest request =
        bench::keyword_request(combinations, mode != "sort", mode != "dedup", bench::shared_lead(lead));
    std::atomic<std::uint64_t> latest{request.generation};
    const auto result = generate_combinations(request, latest);
    std::uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&](unsigned char c) { h = (h ^ c) * 0x100000001B3ull; };
    for (std::size_t i = 0; i < result->rows.size(); ++i) {
        for (char c : keyword_at(*result, i)) add(static_cast<unsigned char>(c));
        add(0xFF);
        for (int b = 0; b < 16; b += 8) add(static_cast<unsigned char>(result->rows[i].chars >> b));
        for (int b = 0; b < 16; b += 8) add(static_cast<unsigned char>(result->rows[i].pattern >> b));
    }
    std::printf("digest %016llx rows %zu text %zu duplicates %llu\n", static_cast<unsigned long long>(h),
                result->rows.size(), result->text.size(), static_cast<unsigned long long>(result->duplicates));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "emit") == 0)
        return emit(argv[2], argc >= 4 ? std::stoul(argv[3]) : 10'000'000);
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return run(argc >= 3 ? std::stoul(argv[2]) : 10'000'000);
    if (argc >= 2 && std::strcmp(argv[1], "digest") == 0)
        return digest(argc >= 3 ? std::stoul(argv[2]) : 10'000'000, argc >= 4 ? argv[3] : "both",
                      argc >= 5 ? std::stoul(argv[4]) : 0);
    std::fprintf(stderr,
                 "usage: %s emit DIR [COMBINATIONS] | run [COMBINATIONS] | digest [COMBINATIONS] [dedup|sort|both] "
                 "[LEAD_BYTES]\n",
                 argv[0]);
    return 2;
}
