/*
 * Checks the rules that turn a chosen name into the name of an export file, and the settings that
 * belong to each export kind. Most tests walk a table of inputs and expected outputs and write no
 * files. Names enter as UTF-8 text, become paths through path_from_utf8 and return through
 * path_to_utf8 for comparison. The current language matters for the fallback name and for tr, so
 * those checks hold a LanguageGuard.
 */
#include "files/export_names.h"

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "files/export_kind.h"

namespace tvl {
namespace {

using test::LanguageGuard;

// A name with nothing left after removal and trimming becomes a fallback word in the current
// language, which is why the language is fixed here.
TEST(SafeFileName, RemovesReservedCharactersAndTrims) {
    LanguageGuard korean(Language::korean);
    const std::pair<const char*, const char*> cases[] = {
        {"  a/b:c  ", "abc"},
        {"\"x\\y/z:*?<>|w\"", "xyzw"},
        {"\xE3\x80\x80 서울\xC2\xA0", "서울"},  // ideographic and no-break spaces trimmed
        {"in  side", "in  side"},               // inner spaces stay
        {"tab\x01mark", "tab\x01mark"},         // control characters stay
        {"///", "키워드"},
        {"", "키워드"},
        {" \t\r\n", "키워드"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(safe_file_name(name), expected) << name;
}

TEST(SafeFileName, FallbackFollowsTheLanguage) {
    LanguageGuard english(Language::english);
    EXPECT_EQ(safe_file_name("///"), "Keywords");
    EXPECT_EQ(safe_file_name("  "), "Keywords");
}

// A missing extension and an empty one differ: "name" gives no value, "name." gives an empty
// string. A dot at the very start begins no extension, so ".hidden" has none while ".hidden.csv"
// has "csv".
TEST(FileNameExtension, Rule) {
    EXPECT_EQ(file_name_extension("list.txt"), "txt");
    EXPECT_EQ(file_name_extension("a.b.c"), "c");
    EXPECT_EQ(file_name_extension("name."), "");
    EXPECT_EQ(file_name_extension(".hidden.csv"), "csv");
    EXPECT_FALSE(file_name_extension("name").has_value());
    EXPECT_FALSE(file_name_extension(".hidden").has_value());
    EXPECT_FALSE(file_name_extension("..").has_value());
    EXPECT_FALSE(file_name_extension("").has_value());
}

// An extension that matches without regard to case stays as typed, so List.TXT is not renamed.
// Otherwise only the part after the last dot is replaced: "a.b.c" becomes "a.b.xlsx". A name
// without an extension gets one appended.
TEST(ExtensionRule, KeepsReplacesOrAppends) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/List.TXT", "txt", "/d/List.TXT"},   {"/d/report.CSV", "csv", "/d/report.CSV"},
        {"/d/list.csv", "txt", "/d/list.txt"},   {"/d/report.txt", "csv", "/d/report.csv"},
        {"/d/a.b.c", "xlsx", "/d/a.b.xlsx"},     {"/d/name.", "csv", "/d/name.csv"},
        {"/d/.hidden", "txt", "/d/.hidden.txt"}, {"/d/plain", "xlsx", "/d/plain.xlsx"},
        {"/d.x/plain", "txt", "/d.x/plain.txt"},  // a dot in a folder name is not an extension
        {"relative", "txt", "relative.txt"},     {"/d/서울.엑셀", "xlsx", "/d/서울.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_to_utf8(apply_extension_rule(path_from_utf8(c.chosen), c.extension)), c.expected) << c.chosen;
}

TEST(Utf8Names, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_TRUE(is_utf8_name("서울 abc"));
    EXPECT_FALSE(is_utf8_name("a\xFF"));
    EXPECT_FALSE(is_utf8_name("\xC0\xAF"));      // overlong
    EXPECT_FALSE(is_utf8_name("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(is_utf8_name("\xE3\x80"));      // cut short
    // The bad byte turns into U+FFFD, so this text no longer leads back to the same path; only
    // valid names survive the round trip, as the next line shows.
    EXPECT_EQ(path_to_utf8(std::filesystem::path("/tmp/x\xFE.txt")), "/tmp/x\xEF\xBF\xBD.txt");
    EXPECT_EQ(path_to_utf8(path_from_utf8("/d/서울.txt")), "/d/서울.txt");
}

// Numbers outside the known kinds, here 5 and -1, get the same settings as kind 0. per_file is 0
// for the kinds that do not split.
TEST(ExportKinds, DialogTextsExtensionsAndSplitSizes) {
    struct Case {
        int kind;
        const char* title;
        const char* filter;
        const char* extension;
        std::uint64_t per_file;
    };
    const Case cases[] = {
        {0, "결과 내보내기", "텍스트 (*.txt)", "txt", 0},
        {1, "결과 내보내기", "CSV 파일 (*.csv)", "csv", 0},
        {2, "결과 내보내기", "엑셀 통합 문서 (*.xlsx)", "xlsx", 0},
        {3, "나눠서 저장 - 첫 파일 이름", "텍스트 (*.txt)", "txt", 1000},
        {4, "나눠서 저장 - 첫 파일 이름", "텍스트 (*.txt)", "txt", 10000},
        {5, "결과 내보내기", "텍스트 (*.txt)", "txt", 0},
        {-1, "결과 내보내기", "텍스트 (*.txt)", "txt", 0},
    };
    for (const auto& c : cases) {
        const ExportKindInfo info = export_kind_info(c.kind);
        EXPECT_EQ(info.title, c.title) << c.kind;
        EXPECT_EQ(info.filter_label, c.filter) << c.kind;
        EXPECT_EQ(info.extension, c.extension) << c.kind;
        EXPECT_EQ(info.per_file, c.per_file) << c.kind;
    }
    // The info carries the Korean texts, and tr looks up the English ones, so the caller has to
    // translate before showing them.
    LanguageGuard english(Language::english);
    EXPECT_EQ(tr(export_kind_info(3).title), "Split save - name of the first file");
    EXPECT_EQ(tr(export_kind_info(2).filter_label), "Excel workbook (*.xlsx)");
}

}  // namespace
}  // namespace tvl
