#include "files/xlsx_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "command_output.h"
#include "export_fixture.h"
#include "files/export_writers.h"
#include "temp_folder.h"

namespace tvl {
namespace {

using test::LanguageGuard;
using test::make_result;
using test::make_rows;
using test::numbered_result;
using test::read_file;
using test::TempFolder;
using test::write_file;
using test::zip_member;

std::vector<std::string> sheet_names(const std::filesystem::path& zip) {
    const std::string workbook = zip_member(zip, "xl/workbook.xml");
    std::vector<std::string> names;
    const std::regex sheet(R"re(<sheet name="([^"]*)")re");
    for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheet); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// The cell elements of one row of a sheet's XML, as written.
std::string row_xml(const std::string& sheet, std::size_t row) {
    const std::string open = "<row r=\"" + std::to_string(row) + "\"";
    const std::size_t start = sheet.find(open);
    if (start == std::string::npos) return {};
    const std::size_t end = sheet.find("</row>", start);
    return sheet.substr(start, end - start);
}

std::size_t count_rows(const std::string& sheet) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = sheet.find("<row ", at)) != std::string::npos; ++at) ++n;
    return n;
}

TEST(XlsxExport, SheetHeaderAndCellTypes) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const auto path = folder / "r.xlsx";
    ASSERT_TRUE(save_results_xlsx(make_rows({{"서울 인테리어", 0}, {"a<b&\"c\"", 4}}), path).ok());
    EXPECT_EQ(folder.names(), (std::set<std::string>{"r.xlsx"}));

    EXPECT_EQ(sheet_names(path), (std::vector<std::string>{"Keywords"}));
    const std::string sheet = zip_member(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());

    // Header: three text cells in the bold format.
    const std::string header = row_xml(sheet, 1);
    const std::regex header_cell(R"re(<c r="([ABC])1" s="(\d+)" t="inlineStr"><is><t>([^<]*)</t></is></c>)re");
    std::vector<std::string> texts;
    std::set<std::string> styles;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), header_cell); it != std::sregex_iterator();
         ++it) {
        texts.push_back((*it)[3]);
        styles.insert((*it)[2]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Keywords", "Length", "Pattern"})) << header;
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_NE(*styles.begin(), "0");
    const std::string styles_xml = zip_member(path, "xl/styles.xml");
    EXPECT_NE(styles_xml.find("<b/>"), std::string::npos);

    // Data: the keyword as text without a format, length and pattern number as numbers.
    EXPECT_EQ(
        row_xml(sheet, 2).substr(row_xml(sheet, 2).find("<c ")),
        R"(<c r="A2" t="inlineStr"><is><t>서울 인테리어</t></is></c><c r="B2"><v>7</v></c><c r="C2"><v>1</v></c>)");
    EXPECT_EQ(
        row_xml(sheet, 3).substr(row_xml(sheet, 3).find("<c ")),
        R"(<c r="A3" t="inlineStr"><is><t>a&lt;b&amp;"c"</t></is></c><c r="B3"><v>7</v></c><c r="C3"><v>5</v></c>)");

    // Column A is 36 units wide (the writer stores it with its padding).
    EXPECT_TRUE(std::regex_search(sheet, std::regex(R"(<col min="1" max="1" width="36\.\d*" customWidth="1"/>)")))
        << sheet.substr(0, 600);
    EXPECT_EQ(sheet.find("<pane"), std::string::npos);
    EXPECT_EQ(sheet.find("autoFilter"), std::string::npos);
}

// Keywords keep their outer spaces, and control characters (valid in a keyword, not in XML)
// are written in the format's escaped form rather than breaking the file.
TEST(XlsxExport, SpacesAndControlCharactersSurvive) {
    TempFolder folder;
    ASSERT_TRUE(save_results_xlsx(make_result({" sp ",
                                               "a\x01"
                                               "b\tc"}),
                                  folder / "c.xlsx")
                    .ok());
    const std::string sheet = zip_member(folder / "c.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(row_xml(sheet, 2).find(R"(<t xml:space="preserve"> sp </t>)"), std::string::npos);
    EXPECT_NE(row_xml(sheet, 3).find("<t>a_x0001_b\tc</t>"), std::string::npos) << row_xml(sheet, 3);
}

// A keyword that itself looks like the format's escape is escaped once more, so it reads back
// unchanged; anything short of the exact form is written as it is.
TEST(XlsxExport, EscapeLookalikesReadBackUnchanged) {
    TempFolder folder;
    const std::vector<std::string> keywords = {"a_x0041_b", "_x00e9__x1F600_",          "_x12_", "_X0041_", "_x004G_",
                                               "_x0041",    std::string("nul\0byte", 8)};
    ASSERT_TRUE(save_results_xlsx(make_result(keywords), folder / "e.xlsx").ok());
    const std::string sheet = zip_member(folder / "e.xlsx", "xl/worksheets/sheet1.xml");
    const std::vector<std::string> written = {"a_x005F_x0041_b", "_x005F_x00e9__x1F600_", "_x12_", "_X0041_", "_x004G_",
                                              "_x0041",          "nul_x0000_byte"};
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_NE(row_xml(sheet, i + 2).find("<t>" + written[i] + "</t>"), std::string::npos) << row_xml(sheet, i + 2);
}

// U+FFFE and U+FFFF are valid UTF-8 but no XML character: written as they are, they would make
// the sheet a damaged file that spreadsheet programs refuse or repair by dropping cells.
TEST(XlsxExport, NonCharactersThatXmlForbidsAreEscaped) {
    TempFolder folder;
    ASSERT_TRUE(save_results_xlsx(make_result({"a\xEF\xBF\xBF"
                                               "b",
                                               "\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBC"}),
                                  folder / "n.xlsx")
                    .ok());
    const std::string sheet = zip_member(folder / "n.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.find("\xEF\xBF\xBF"), std::string::npos);
    EXPECT_EQ(sheet.find("\xEF\xBF\xBE"), std::string::npos);
    EXPECT_NE(row_xml(sheet, 2).find("<t>a_xFFFF_b</t>"), std::string::npos) << row_xml(sheet, 2);
    EXPECT_NE(row_xml(sheet, 3).find("<t>_xFFFE_</t>"), std::string::npos) << row_xml(sheet, 3);
    EXPECT_NE(row_xml(sheet, 4).find("<t>\xEF\xBF\xBD\xEF\xBF\xBC</t>"), std::string::npos) << row_xml(sheet, 4);
}

TEST(XlsxExport, SheetNamesAndHeaderFollowTheLanguage) {
    LanguageGuard japanese(Language::japanese);
    TempFolder folder;
    ASSERT_TRUE(save_results_xlsx(make_result({"x"}), folder / "j.xlsx").ok());
    EXPECT_EQ(sheet_names(folder / "j.xlsx"), (std::vector<std::string>{"キーワード"}));
    const std::string header = row_xml(zip_member(folder / "j.xlsx", "xl/worksheets/sheet1.xml"), 1);
    EXPECT_NE(header.find("<t>文字数</t>"), std::string::npos) << header;
}

TEST(XlsxExport, ChosenThroughTheExtensionWithoutRegardToCase) {
    TempFolder folder;
    ASSERT_TRUE(save_results_file(make_result({"x"}), folder / "R.XLSX", true, true).ok());
    EXPECT_EQ(read_file(folder / "R.XLSX").substr(0, 2), "PK");
    EXPECT_EQ(sheet_names(folder / "R.XLSX").size(), 1u);
}

#ifndef _WIN32
// Linux file names are bytes and need not be UTF-8; the workbook must land under the very name
// chosen, with nothing left beside it.
TEST(XlsxExport, FileNameThatIsNotUtf8) {
    TempFolder folder;
    const std::filesystem::path target = folder / "list\xff\xfe.xlsx";
    ASSERT_TRUE(save_results_file(make_result({"x", "y"}), target, true, true).ok());
    EXPECT_EQ(folder.names(), (std::set<std::string>{"list\xff\xfe.xlsx"}));
    EXPECT_EQ(read_file(target).substr(0, 2), "PK");
}
#endif

TEST(XlsxExport, EmptyResultHoldsTheWritersDefaultSheet) {
    TempFolder folder;
    ASSERT_TRUE(save_results_xlsx(CombineResult{}, folder / "e.xlsx").ok());
    EXPECT_EQ(sheet_names(folder / "e.xlsx"), (std::vector<std::string>{"Sheet1"}));
}

TEST(XlsxExportFaults, OverLongCellFailsAndKeepsTheOldFile) {
    TempFolder folder;
    write_file(folder / "old.xlsx", "old content");
    const std::string at_limit(32767, 'a');
    const std::string over_limit = std::string(32767, 'b') + "\xEC\x84\x9C";  // 32,768 characters

    ASSERT_TRUE(save_results_xlsx(make_result({at_limit}), folder / "fits.xlsx").ok());
    const FileResult r = save_results_xlsx(make_result({"short", over_limit}), folder / "old.xlsx");
    EXPECT_EQ(r.message, "String exceeds Excel's limit of 32,767 characters.");
    EXPECT_EQ(read_file(folder / "old.xlsx"), "old content");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"old.xlsx", "fits.xlsx"}));
}

// Excel counts a cell's characters in UTF-16 units: an emoji is two of them.
TEST(XlsxExportFaults, CellLimitCountsAsTheSpreadsheetDoes) {
    const auto repeat = [](std::string_view piece, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += piece;
        return s;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::string keyword;
        bool fits;
    };
    const Case cases[] = {
        {"32,767 ASCII letters", std::string(32767, 'a'), true},
        {"32,767 Hangul syllables, one unit each", repeat("\xEC\x84\x9C", 32767), true},
        {"16,383 emoji and a letter: 32,767 units", repeat(emoji, 16383) + "a", true},
        {"16,384 emoji: 32,768 units", repeat(emoji, 16384), false},
        {"20,000 emoji: 40,000 units", repeat(emoji, 20000), false},
        {"32,766 letters and an emoji: 32,768 units", std::string(32766, 'a') + emoji, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const FileResult r = save_results_xlsx(make_result({"short", c.keyword}), folder / "k.xlsx");
        EXPECT_EQ(r.ok(), c.fits) << r.message;
        if (!c.fits) {
            EXPECT_EQ(r.message, "String exceeds Excel's limit of 32,767 characters.");
            EXPECT_TRUE(folder.names().empty());
        }
    }
}

// More than a sheet holds: a second sheet with its own header and the rest of the rows. Writes
// over a million rows, so it runs among the slow tests.
TEST(XlsxExportSlow, SecondSheetTakesTheRowsAfterTheFirstMillion) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const auto path = folder / "big.xlsx";
    ASSERT_TRUE(save_results_xlsx(numbered_result(xlsx_rows_per_sheet + 1), path).ok());
    EXPECT_EQ(sheet_names(path), (std::vector<std::string>{"Keywords", "Keywords2"}));

    const std::string second = zip_member(path, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(count_rows(second), 2u);
    EXPECT_NE(row_xml(second, 1).find("<t>Keywords</t>"), std::string::npos);
    EXPECT_NE(row_xml(second, 2).find("<t>k1048575</t>"), std::string::npos);

    const std::string first = zip_member(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(count_rows(first), xlsx_rows_per_sheet + 1);
    EXPECT_NE(row_xml(first, 1048576).find("<t>k1048574</t>"), std::string::npos);
}

}  // namespace
}  // namespace tvl
