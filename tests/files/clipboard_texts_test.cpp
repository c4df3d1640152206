/*
 * Checks the text that copying results puts together in each format, and the size worked out for
 * it beforehand. Results come from the fixture's builders or are laid out by hand, and the built
 * text is compared byte for byte. Table headers depend on the current language, so tests that
 * compare a table hold a LanguageGuard while they build it.
 */
#include "files/clipboard_texts.h"

#include <gtest/gtest.h>

#include "export_fixture.h"

namespace tvl {
namespace {

using test::LanguageGuard;
using test::make_result;
using test::make_rows;

// One call and its exact text; what is printed only when the comparison fails.
struct ClipboardCase {
    const char* what;
    CopyFormat format;
    bool crlf;
    const char* expected;
};

TEST(ClipboardTexts, ThreeFormatsInEnglish) {
    LanguageGuard english(Language::english);
    // The number beside each keyword is its pattern counted from 0, while the table counts from 1:
    // 0 and 1 are shown as 1 and 2.
    const CombineResult abc = make_rows({{"a", 0}, {"b", 0}, {"c", 1}});
    const ClipboardCase cases[] = {
        {"lines, CR LF", CopyFormat::lines, true, "a\r\nb\r\nc"},
        {"lines, LF", CopyFormat::lines, false, "a\nb\nc"},
        {"comma-joined ignores the line ending", CopyFormat::comma_joined, true, "a, b, c"},
        {"table, CR LF", CopyFormat::table, true, "Keyword\tLength\tPattern\r\na\t1\t1\r\nb\t1\t1\r\nc\t1\t2"},
        {"table, LF", CopyFormat::table, false, "Keyword\tLength\tPattern\na\t1\t1\nb\t1\t1\nc\t1\t2"},
        {"unknown code is the table", static_cast<CopyFormat>(9), false,
         "Keyword\tLength\tPattern\na\t1\t1\nb\t1\t1\nc\t1\t2"},
    };
    // Line breaks stand between rows and never after the last one, so a copied list has no empty
    // line at its end.
    for (const auto& c : cases) EXPECT_EQ(results_clipboard_text(abc, c.format, c.crlf), c.expected) << c.what;
}

TEST(ClipboardTexts, EmptyResult) {
    LanguageGuard english(Language::english);
    const CombineResult none;
    EXPECT_EQ(results_clipboard_text(none, CopyFormat::lines, true), "");
    EXPECT_EQ(results_clipboard_text(none, CopyFormat::comma_joined, true), "");
    // The table keeps its header without rows, again with no line break after it.
    EXPECT_EQ(results_clipboard_text(none, CopyFormat::table, true), "Keyword\tLength\tPattern");
}

TEST(ClipboardTexts, KeywordsAreCopiedUnchangedAndCountedInCharacters) {
    LanguageGuard korean(Language::korean);
    // Commas, TABs, quotes and line breaks inside a keyword are not quoted or escaped.
    const CombineResult odd = make_rows({{"서울 인테리어", 2}, {"a,\"b\"\tc\nd", 0}});
    EXPECT_EQ(results_clipboard_text(odd, CopyFormat::lines, false), "서울 인테리어\na,\"b\"\tc\nd");
    EXPECT_EQ(results_clipboard_text(odd, CopyFormat::comma_joined, false), "서울 인테리어, a,\"b\"\tc\nd");
    // Length counts characters, not bytes: the Korean keyword is 2 + 1 + 4 = 7 characters in 19
    // bytes of UTF-8. In the other one the comma, both quotes, the TAB and the line break count as
    // well, which makes 9.
    EXPECT_EQ(results_clipboard_text(odd, CopyFormat::table, false),
              "키워드\t글자수\t패턴\n서울 인테리어\t7\t3\na,\"b\"\tc\nd\t9\t1");
}

TEST(ClipboardTexts, TableShowsTheTrueLengthAboveTheStoredCap) {
    LanguageGuard english(Language::english);
    // One keyword lies above 65535 and one exactly on it. A stored length of 65535 can therefore
    // mean that or more, and the table has to tell the two apart.
    const CombineResult long_one = make_rows({{std::string(70000, 'x'), 0}, {std::string(65535, 'y'), 0}});
    EXPECT_EQ(results_clipboard_text(long_one, CopyFormat::table, false), "Keyword\tLength\tPattern\n" +
                                                                              std::string(70000, 'x') + "\t70000\t1\n" +
                                                                              std::string(65535, 'y') + "\t65535\t1");
}

TEST(ClipboardTexts, TableHeaderFollowsTheLanguage) {
    // The same result serves both languages, so only the header may differ.
    const CombineResult one = make_result({"x"});
    {
        LanguageGuard japanese(Language::japanese);
        EXPECT_EQ(results_clipboard_text(one, CopyFormat::table, false), "キーワード\t文字数\tパターン\nx\t1\t1");
    }
    {
        LanguageGuard chinese(Language::chinese);
        EXPECT_EQ(results_clipboard_text(one, CopyFormat::table, false), "关键词\t字数\t模式\nx\t1\t1");
    }
}

// A copy is refused or allowed from the sizes alone, so they must match the built text to the byte:
// every form, both line ends, each language's header, numbers of every width, and a result whose
// text holds bytes no kept row points at (de-duplication leaves them behind).
TEST(ClipboardTexts, SizesKnownBeforehandMatchTheBuiltText) {
    CombineResult sparse;
    sparse.text = "droppedkeptalso kept서울";
    // A row holds offset, byte length, character count and pattern. The first seven bytes,
    // "dropped", belong to no row, and "kept" is used twice: the rows add up to 4 + 9 + 6 + 4 = 23
    // bytes while the text has 26, so its size cannot stand in for theirs. Patterns 9 and 99 are
    // shown as 10 and 100, one digit wider than stored.
    sparse.rows = {ResultRow{7, 4, 4, 0}, ResultRow{11, 9, 65'535, 65'535}, ResultRow{20, 6, 2, 9},
                   ResultRow{7, 4, 10, 99}};
    // The empty result matters because separators number one fewer than the rows, which must not
    // wrap below zero.
    const CombineResult results[] = {CombineResult{}, make_result({"x"}),
                                     make_rows({{"서울 인테리어", 2}, {"a,\tb\nc", 0}}), sparse};
    for (const Language language : {Language::korean, Language::english, Language::japanese, Language::chinese}) {
        LanguageGuard guard(language);
        for (const CombineResult& result : results) {
            // Measured once per result; the same sizes then answer for all six pairs of format and
            // line ending.
            const ClipboardTextSizes sizes = clipboard_text_sizes(result);
            EXPECT_EQ(sizes.rows, result.rows.size());
            for (const CopyFormat format : {CopyFormat::lines, CopyFormat::comma_joined, CopyFormat::table})
                for (const bool crlf : {false, true})
                    EXPECT_EQ(clipboard_text_size(sizes, format, crlf),
                              results_clipboard_text(result, format, crlf).size())
                        << static_cast<int>(format) << " crlf " << crlf << " rows " << result.rows.size();
        }
    }
}

TEST(ClipboardTexts, ACancelledBuildStopsEarly) {
    const CombineResult big = test::numbered_result(200'000);
    // Set before the build starts, so the outcome does not hang on timing. Asking for less than
    // half, not for nothing, leaves the build free to look at the flag only now and then.
    const std::atomic<bool> cancelled{true};
    EXPECT_LT(results_clipboard_text(big, CopyFormat::lines, false, cancelled).size(),
              results_clipboard_text(big, CopyFormat::lines, false).size() / 2);
}

}  // namespace
}  // namespace tvl
