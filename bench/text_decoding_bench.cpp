// Reading a big imported keyword file: a 100 MB list in a legacy code page (the detector sees a
// bounded sample, the whole file is then decoded once) against the same list in UTF-8.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "files/code_page_choice.h"
#include "files/text_decoding.h"

namespace {

// Times decoding of keyword lists built in memory. Each list is generated in UTF-8 and, for the
// legacy cases, converted with iconv; the bytes then go through the whole decoder or through the
// code page choice alone. All of that preparation happens before the timed loop starts. The size
// here is that of the UTF-8 list, so the converted inputs are smaller: a Hangul syllable takes
// three bytes in UTF-8 and two in CP949.
constexpr std::size_t file_bytes = std::size_t{100} << 20;

std::string keyword_lines(const char* places[], std::size_t place_count, const char* products[],
                          std::size_t product_count, std::size_t bytes) {
    std::string out;
    // Only whole lines are added, so the result may pass `bytes` by less than one line. The `i /
    // place_count` term shifts the pairing each round: with 9 places and 9 products, i = 0 picks
    // product 0 and i = 9 picks 64 % 9 = 1, where i * 7 alone would give product 0 again.
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out.append(places[i % place_count])
            .append(" ")
            .append(products[(i * 7 + i / place_count) % product_count])
            .append(" ")
            .append(std::to_string(i % 1000))
            .append("\r\n");
    return out;
}

std::string encoded(const std::string& text, const char* code_page) {
    const iconv_t cd = iconv_open(code_page, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // The UTF-8 length is room enough, since neither code page used here needs more bytes per
    // character than UTF-8.
    std::string out(text.size() + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size(), to_left = out.size();
    char* to = out.data();
    iconv(cd, &in, &in_left, &to, &to_left);
    iconv_close(cd);
    // iconv lowers `to_left` by what it writes, so the difference is the encoded length.
    out.resize(out.size() - to_left);
    return out;
}

std::string korean_list() {
    const char* places[] = {"서울", "강남", "부산", "대구", "인천", "광주", "대전", "수원", "제주"};
    const char* products[] = {"인테리어", "피부과", "치과", "맛집", "카페", "웨딩홀", "헬스장", "필라테스", "부동산"};
    return keyword_lines(places, std::size(places), products, std::size(products), file_bytes);
}

std::string german_list() {
    const char* places[] = {"München", "Zürich", "Köln", "Düsseldorf", "Nürnberg", "Wien", "Lübeck"};
    const char* products[] = {"Zahnärzte", "Küchenstudio", "Bäckerei", "Möbelhaus", "Hörgeräte", "Fußpflege"};
    return keyword_lines(places, std::size(places), products, std::size(products), file_bytes);
}

void decode(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        const tvl::DecodedText decoded = tvl::decode_text_file(bytes, tvl::Language::english);
        if (decoded.verdict != tvl::TextVerdict::text) state.SkipWithError("not read");
        benchmark::DoNotOptimize(decoded.text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DecodeUtf8(benchmark::State& state) { decode(state, korean_list()); }
void BM_DecodeCp949(benchmark::State& state) { decode(state, encoded(korean_list(), "CP949")); }
void BM_DecodeWindows1252(benchmark::State& state) { decode(state, encoded(german_list(), "CP1252")); }

// The detector's part alone: the sample and the choice.
void BM_ChooseCodePageCp949(benchmark::State& state) {
    const std::string bytes = encoded(korean_list(), "CP949");
    for (auto _ : state) benchmark::DoNotOptimize(tvl::choose_code_page(bytes, tvl::Language::english));
}

}  // namespace

// Three fixed passes, as each decodes a whole list; the choice alone leaves its count to the
// library.
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeCp949)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeWindows1252)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChooseCodePageCp949)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
