// Keyword lists saved by spreadsheets in their Windows code page, read under every UI language:
// each is read right or refused, never turned into another script.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <iostream>
#include <string>

#include "files/text_decoding.h"
#include "keyword_corpus.h"

namespace tvl {
namespace {

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

TEST(TextEncodingCorpus, EveryListIsReadRightOrRefusedUnderEveryLanguage) {
    constexpr std::array languages = {Language::korean, Language::english, Language::japanese, Language::chinese};
    constexpr std::array<std::size_t, 3> sizes = {5, 20, 200};
    std::size_t read_right = 0, refused = 0;
    for (const test::KeywordVocabulary& vocabulary : test::keyword_vocabularies()) {
        const bool western = std::string_view(vocabulary.code_page) == "CP1252";
        for (const std::size_t lines : sizes) {
            const std::string text = test::keyword_list(vocabulary, lines);
            const std::string bytes = test::encoded(text, vocabulary.code_page);
            ASSERT_NE(bytes, text) << "the list must hold characters beyond ASCII";
            for (const Language language : languages) {
                SCOPED_TRACE(std::string(vocabulary.language) + ", " + std::to_string(lines) + " lines, UI language " +
                             std::to_string(static_cast<int>(language)));
                const DecodedText decoded = decode_text_file(bytes, language);
                if (decoded.verdict == TextVerdict::unknown_encoding) {
                    ++refused;
                    // Short lists may be too little to go on; longer ones must be read.
                    EXPECT_LT(lines, 20u) << "refused a list long enough to read";
                    continue;
                }
                ASSERT_EQ(decoded.verdict, TextVerdict::text);
                EXPECT_EQ(decoded.text, without_carriage_returns(text)) << (western ? "Windows-1252" : "East Asian");
                if (decoded.text == without_carriage_returns(text)) ++read_right;
            }
        }
    }
    std::cout << "keyword lists read right: " << read_right << ", refused: " << refused << '\n';
    RecordProperty("read_right", static_cast<int>(read_right));
    RecordProperty("refused", static_cast<int>(refused));
}

}  // namespace
}  // namespace tvl
