// Any work, written in the work text format of any language and read back, is the same work in
// everything the format keeps, unless the writer reported a value it could not hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/utf8_repair.h"
#include "files/work_text.h"
#include "tests/files/work_text_projection.h"

namespace {

// Texts that reach the format's special cases more often than random bytes do.
std::string tricky_text(FuzzedDataProvider& data, const tvl::WorkTextVocabulary& words) {
    // Includes lone and paired line ends, the empty string and multi-byte UTF-8 sequences.
    static const char* const extras[] = {"",         " ",           "\\", "[",    "\"", "{",  "}",
                                         "#1",       "\r",          "\n", "\r\n", ":",  "\t", "\xE3\x80\x80",
                                         "\xC2\xA0", "\xEF\xBB\xBF"};
    std::string out;
    // Up to four pieces are joined, so special cases also meet each other, such as a "\r" followed
    // by a "\n". Zero pieces give an empty text.
    const int pieces = data.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < pieces; ++i) {
        switch (data.ConsumeIntegralInRange(0, 2)) {
            case 0: out += words[data.ConsumeIntegralInRange<std::size_t>(0, words.size() - 1)]; break;
            case 1: out += extras[data.ConsumeIntegralInRange<std::size_t>(0, std::size(extras) - 1)]; break;
            default: out += data.ConsumeRandomLengthString(12); break;
        }
    }
    return tvl::to_valid_utf8(out);  // every text of a work is valid UTF-8
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // The language of the written text and the current language are drawn separately, so they can
    // differ. Once the input is used up, the range draws return their lower bound, so even an
    // empty input gives a usable, empty work.
    const auto language = static_cast<tvl::Language>(data.ConsumeIntegralInRange(0, 3));
    const auto& words = tvl::work_text_vocabulary(language);
    // The reader's fresh names come from the translation table.
    tvl::set_current_language(static_cast<tvl::Language>(data.ConsumeIntegralInRange(0, 3)));

    tvl::Work work;
    work.name = tricky_text(data, words);
    const int groups = data.ConsumeIntegralInRange(0, 4);
    for (int g = 0; g < groups; ++g) {
        tvl::Group group;
        // Seven possible ids for up to four groups make duplicates likely, and 0 occurs as well.
        group.id = data.ConsumeIntegralInRange<std::uint32_t>(0, 6);
        group.name = tricky_text(data, words);
        const int lines = data.ConsumeIntegralInRange(0, 4);
        for (int l = 0; l < lines; ++l) group.text += tricky_text(data, words) + (data.ConsumeBool() ? "\n" : "\r\n");
        // Removes one byte, so a final "\r\n" leaves a lone "\r" at the end. The byte removed is a
        // line feed, so the text stays valid UTF-8.
        if (data.ConsumeBool() && !group.text.empty()) group.text.pop_back();
        group.optional = data.ConsumeBool();
        group.color = data.ConsumeIntegralInRange<std::uint32_t>(0, 9);
        work.groups.push_back(std::move(group));
    }
    const int patterns = data.ConsumeIntegralInRange(0, 3);
    for (int p = 0; p < patterns; ++p) {
        tvl::Pattern pattern;
        // True for one of four values. The tokens are drawn independently of it, so an automatic
        // pattern can hold tokens that do not match the groups.
        pattern.auto_ = data.ConsumeIntegralInRange(0, 3) == 0;
        const int tokens = data.ConsumeIntegralInRange(0, 4);
        for (int t = 0; t < tokens; ++t) {
            // The group reference goes up to 7 while ids end at 6, so a token can name a group
            // that does not exist.
            if (data.ConsumeBool())
                pattern.tokens.push_back(tvl::Token::group(data.ConsumeIntegralInRange<std::uint32_t>(0, 7)));
            else pattern.tokens.push_back(tvl::Token::fixed(tricky_text(data, words)));
        }
        work.patterns.push_back(std::move(pattern));
    }
    tvl::Options& o = work.options;
    o.separator = data.ConsumeIntegralInRange<std::uint32_t>(0, 7);
    o.custom_separator = tricky_text(data, words);
    o.prefix = tricky_text(data, words);
    o.suffix = tricky_text(data, words);
    o.dedup = data.ConsumeBool();
    o.sort = data.ConsumeBool();
    // Both limits span the full 32 bits and are independent, so the minimum can exceed the
    // maximum.
    o.min_len = data.ConsumeIntegral<std::uint32_t>();
    o.max_len = data.ConsumeIntegral<std::uint32_t>();
    o.include = tricky_text(data, words);
    o.exclude = tricky_text(data, words);
    const int excluded = data.ConsumeIntegralInRange(0, 4);
    for (int e = 0; e < excluded; ++e) work.excluded.push_back(tricky_text(data, words));

    tvl::WorkTextLoss loss;
    // The writer reports through loss what it could not hold. The text is parsed before that is
    // looked at, so the reader also runs on lossy texts, whose result is then not compared.
    const std::string text = tvl::format_work_text(work, words, &loss);
    const auto back = tvl::parse_work_text(text);
    if (loss.count > 0) return 0;
    // A text the reader refuses counts as a failure too. Projections are compared instead of whole
    // works because the format does not keep every field.
    if (!back || !(tvl::test::text_projection(*back) == tvl::test::text_projection(work))) {
        // Shows the text that failed next to the crash report. Writing by length keeps it whole
        // even if it contains zero bytes.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::abort();
    }
    return 0;
}
