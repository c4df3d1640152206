#include "core/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tvl {
namespace {

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEnds) {
    // Every member of the set, as UTF-8.
    const char* spaces[] = {
        "\t",           "\n",           "\v",           "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x85", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const char* s : spaces) {
        std::string text = std::string(s) + "a" + s + "b" + s + s;
        EXPECT_EQ(trim_white_space(text), std::string("a") + s + "b") << "space bytes " << text;
    }
}

TEST(TrimWhiteSpace, KeepsLookAlikesThatAreNotWhiteSpace) {
    struct Case {
        std::string text;
    } cases[] = {
        {"\xE2\x80\x8B"},   // zero-width space U+200B is not White_Space
        {"\xEF\xBB\xBF"},   // byte-order mark
        {"\xE2\x80\x8Bx"},  // neither at the front
        {"\xC2"},           // a lone lead byte
        {"\x85"},           // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.text);
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space(" \xE3\x80\x80 "), "");
}

TEST(CountChars, CountsScalarValues) {
    EXPECT_EQ(count_chars(""), 0u);
    EXPECT_EQ(count_chars("abc"), 3u);
    EXPECT_EQ(count_chars("#서울 인테리어"), 8u);
    EXPECT_EQ(count_chars("\xF0\x9F\x98\x80"), 1u);  // one emoji, four bytes
}

}  // namespace
}  // namespace tvl
