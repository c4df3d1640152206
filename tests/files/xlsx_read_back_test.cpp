// The workbook read back by independent readers (Python's ZIP reader and its strict XML parser,
// through xlsx_read_back.py): every part well-formed, every CRC right, and every cell of every
// sheet holding the value, type and style it should.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/unicode_text.h"
#include "export_fixture.h"
#include "files/xlsx_export.h"
#include "temp_folder.h"

namespace tvl {
namespace {

using test::LanguageGuard;
using test::make_rows;
using test::TempFolder;

struct ReadBack {
    std::vector<std::string> members;
    std::vector<std::string> sheet_names;
    std::vector<std::string> column_a_widths;
    std::string failure;  // the reader's complaint, or a mismatch found while reading
    std::size_t cells = 0;
};

// Runs the reader over the workbook and hands every cell line to on_cell, in order; on_cell
// returns an error text for a cell that is not what it should be.
ReadBack read_back(const std::filesystem::path& workbook,
                   const std::function<std::string(const nlohmann::json& cell)>& on_cell) {
    ReadBack out;
    const std::string command = std::string("python3 '") + TVL_XLSX_READ_BACK + "' '" + workbook.string() + "' 2>&1";
    std::FILE* pipe = test::open_command(command);
    if (!pipe) {
        out.failure = "the reader did not start";
        return out;
    }
    std::string line;
    char buffer[1 << 16];
    const auto take = [&](const std::string& text) {
        if (!out.failure.empty()) return;
        const nlohmann::json item = nlohmann::json::parse(text, nullptr, false);
        if (item.is_discarded() || !item.is_array() || item.empty()) {
            out.failure = text;
            return;
        }
        const std::string kind = item[0];
        if (kind == "member") {
            out.members.push_back(item[1]);
        } else if (kind == "sheet") {
            out.sheet_names.push_back(item[2]);
            out.column_a_widths.push_back(item[3]);
        } else {
            ++out.cells;
            out.failure = on_cell(item);
        }
    };
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        take(line);
        line.clear();
    }
    if (!line.empty()) take(line);
    const int status = test::close_command(pipe);
    if (out.failure.empty() && status != 0) out.failure = "the reader failed";
    return out;
}

struct ExpectedCell {
    std::size_t sheet = 0;  // from 1
    std::string ref;
    bool bold = false;
    std::string type;
    std::string value;
};

// The cells the workbook must hold for results, in sheet order, one row at a time.
class ExpectedCells {
public:
    ExpectedCells(const CombineResult& results, std::vector<std::string> header, std::size_t rows_per_sheet)
        : results_(results), header_(std::move(header)), per_sheet_(rows_per_sheet) {}

    // The next expected cell; false when none is left.
    bool next(ExpectedCell& cell) {
        while (pending_.empty())
            if (!fill()) return false;
        cell = pending_.front();
        pending_.pop_front();
        return true;
    }

private:
    bool fill() {
        if (row_ >= results_.rows.size()) return false;
        const std::size_t sheet = row_ / per_sheet_ + 1;
        if (header_next_) {
            for (int c = 0; c < 3; ++c)
                pending_.push_back({sheet, std::string(1, char('A' + c)) + "1", true, "inlineStr", header_[c]});
            header_next_ = false;
            return true;
        }
        const std::string line = std::to_string(row_ % per_sheet_ + 2);
        const ResultRow& row = results_.rows[row_];
        const std::string keyword(keyword_at(results_, row_));
        if (!keyword.empty()) pending_.push_back({sheet, "A" + line, false, "inlineStr", keyword});  // else no cell
        pending_.push_back({sheet, "B" + line, false, "n", std::to_string(row.chars)});
        pending_.push_back({sheet, "C" + line, false, "n", std::to_string(std::uint32_t{row.pattern} + 1)});
        ++row_;
        header_next_ = row_ % per_sheet_ == 0;
        return true;
    }

    const CombineResult& results_;
    std::vector<std::string> header_;
    std::size_t per_sheet_;
    std::deque<ExpectedCell> pending_;
    std::size_t row_ = 0;
    bool header_next_ = true;
};

std::string escaped_for_message(const std::string& text) { return nlohmann::json(text).dump(); }

// Reads the workbook back and compares every cell with the results; returns what was read.
ReadBack expect_workbook_holds(const std::filesystem::path& workbook, const CombineResult& results,
                               const std::vector<std::string>& header,
                               std::size_t rows_per_sheet = xlsx_rows_per_sheet) {
    ExpectedCells expected(results, header, rows_per_sheet);
    ReadBack back = read_back(workbook, [&](const nlohmann::json& item) -> std::string {
        ExpectedCell want;
        if (!expected.next(want)) return "an extra cell " + item.dump();
        const ExpectedCell got{item[1].get<std::size_t>(), item[2], item[3].get<bool>(), item[4], item[5]};
        if (got.sheet != want.sheet || got.ref != want.ref || got.bold != want.bold || got.type != want.type ||
            got.value != want.value)
            return "cell " + item.dump() + " should be sheet " + std::to_string(want.sheet) + " " + want.ref +
                   (want.bold ? " bold " : " plain ") + want.type + " " + escaped_for_message(want.value);
        return {};
    });
    ExpectedCell left;
    if (back.failure.empty() && expected.next(left)) back.failure = "cell " + left.ref + " is missing";
    return back;
}

const std::vector<std::string> english_header = {"Keywords", "Length", "Pattern"};

// Every character a keyword can hold that XML or the format treats specially, at the start, in
// the middle and at the end of a keyword.
CombineResult awkward_keywords() {
    std::vector<std::pair<std::string, std::uint16_t>> rows;
    for (int c = 0; c < 0x20; ++c) {
        const std::string ch(1, static_cast<char>(c));
        rows.emplace_back(ch, static_cast<std::uint16_t>(c));
        rows.emplace_back("a" + ch + "b", 0);
        rows.emplace_back(ch + "x" + ch, 1);
    }
    for (const std::string text : {"<&>\"'",
                                   "]]>",
                                   "a_x0041_b",
                                   "_x00e9__x1F600_",
                                   "_x005F_",
                                   "_x12_",
                                   "_X0041_",
                                   "_x004G_",
                                   "_x0041",
                                   "\xEF\xBF\xBE",
                                   "a\xEF\xBF\xBF"
                                   "b",
                                   "\xEF\xBF\xBD\xEF\xBF\xBC",
                                   " sp ",
                                   "\xC2\xA0nbsp\xE3\x80\x80",
                                   "서울 인테리어",
                                   "キーワード",
                                   "关键词",
                                   "\xF0\x9F\x98\x80 emoji",
                                   "\x7F\xC2\x85",
                                   ""})
        rows.emplace_back(text, 7);
    rows.emplace_back("last", 65535);  // the largest pattern index gives 65,536
    return make_rows(rows);
}

TEST(XlsxReadBack, EveryCellOfASmallWorkbook) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const CombineResult results = awkward_keywords();
    ASSERT_TRUE(save_results_xlsx(results, folder / "small.xlsx").ok());

    const ReadBack back = expect_workbook_holds(folder / "small.xlsx", results, english_header);
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.members,
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                        "xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/theme/theme1.xml",
                                        "xl/styles.xml", "docProps/core.xml", "docProps/app.xml"}));
    EXPECT_EQ(back.sheet_names, (std::vector<std::string>{"Keywords"}));
    EXPECT_EQ(back.column_a_widths, (std::vector<std::string>{"36.7109375"}));
    EXPECT_EQ(back.cells, 3 + 3 * results.rows.size() - 1);  // the empty keyword has no cell
}

TEST(XlsxReadBack, SheetNamesAndHeaderInKorean) {
    LanguageGuard korean(Language::korean);
    TempFolder folder;
    const CombineResult results = make_rows({{"키워드 하나", 2}});
    ASSERT_TRUE(save_results_xlsx(results, folder / "ko.xlsx").ok());
    const ReadBack back = expect_workbook_holds(folder / "ko.xlsx", results, {"키워드", "글자수", "패턴"});
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.sheet_names, (std::vector<std::string>{"키워드"}));
}

TEST(XlsxReadBack, EmptyResultIsOneEmptySheet) {
    TempFolder folder;
    ASSERT_TRUE(save_results_xlsx(CombineResult{}, folder / "empty.xlsx").ok());
    const ReadBack back = expect_workbook_holds(folder / "empty.xlsx", CombineResult{}, english_header);
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.sheet_names, (std::vector<std::string>{"Sheet1"}));
    EXPECT_EQ(back.cells, 0u);
}

// Keywords numbered by row, with an awkward one now and then and a very long one every 997 rows
// (so that pieces of a sheet also end by their size), so that a row written into the wrong
// sheet, twice or not at all shows.
CombineResult numbered_with_awkward(std::size_t n) {
    const CombineResult awkward = awkward_keywords();
    const std::string long_tail(30'000, 'L');
    CombineResult result;
    result.rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string keyword = "k" + std::to_string(i);
        if (i % 97 == 0) keyword += std::string(keyword_at(awkward, (i / 97) % awkward.rows.size()));
        if (i % 997 == 0) keyword += long_tail;
        ResultRow row{};
        row.offset = static_cast<std::uint32_t>(result.text.size());
        row.len = static_cast<std::uint32_t>(keyword.size());
        row.chars = static_cast<std::uint16_t>(count_chars(keyword));
        row.pattern = static_cast<std::uint16_t>(i % 5);
        result.text += keyword;
        result.rows.push_back(row);
    }
    return result;
}

// Smaller sheets than the real ones, so that several sheets of several pieces each are read
// back quickly: two full sheets and a short one.
TEST(XlsxReadBack, EveryCellOfEverySheet) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    constexpr std::size_t per_sheet = 20'000;
    const CombineResult results = numbered_with_awkward(2 * per_sheet + 3);
    ASSERT_TRUE(save_results_xlsx(results, folder / "three.xlsx", per_sheet).ok());
    const ReadBack back = expect_workbook_holds(folder / "three.xlsx", results, english_header, per_sheet);
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.sheet_names, (std::vector<std::string>{"Keywords", "Keywords2", "Keywords3"}));
    EXPECT_EQ(back.column_a_widths, (std::vector<std::string>(3, "36.7109375")));
    EXPECT_EQ(back.cells, 3 * 3 + 3 * results.rows.size());
}

// The real sheet size: one row more than a sheet holds gives a second sheet; every cell of both
// is read back.
TEST(XlsxReadBackSlow, EveryCellOfTwoFullSizeSheets) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const CombineResult results = numbered_with_awkward(xlsx_rows_per_sheet + 1);
    ASSERT_TRUE(save_results_xlsx(results, folder / "big.xlsx").ok());
    const ReadBack back = expect_workbook_holds(folder / "big.xlsx", results, english_header);
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.sheet_names, (std::vector<std::string>{"Keywords", "Keywords2"}));
    EXPECT_EQ(back.cells, 2 * 3 + 3 * results.rows.size());
}

}  // namespace
}  // namespace tvl
