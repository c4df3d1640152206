// The XML of one worksheet of the results workbook, built in pieces so that the rows of one
// sheet can be written on several threads: the opening with the header row, any run of data
// rows, and the closing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/engine.h"

namespace tvl {

struct SheetHeader {
    std::string_view keyword;
    std::string_view length;
    std::string_view pattern;
};

// The XML declaration, the sheet's properties (the first sheet is the selected one; column A is
// 36 characters wide), the start of the cell data and the header row in the bold style.
// data_rows (at least 1) sets the sheet's dimension.
void append_sheet_opening(std::string& out, bool first_sheet, std::size_t data_rows, const SheetHeader& header);

// Data rows for result rows [first, last): the keyword as an inline text cell, the character
// count and the pattern number (index + 1) as number cells. `line` is the sheet row of `first`.
// An empty keyword leaves its cell out, as an empty text cell is no cell at all.
void append_sheet_rows(std::string& out, const CombineResult& results, std::size_t first, std::size_t last,
                       std::size_t line);

void append_sheet_closing(std::string& out);

// The whole sheet a workbook holds when it has no rows at all.
std::string empty_sheet_xml();

// Appends an inline text cell's <t> element. XML's own characters become entities; control
// characters, which XML 1.0 cannot carry, and U+FFFE and U+FFFF, which are no XML characters,
// become the format's "_xHHHH_" escapes; a text that itself holds such a run has its underscore
// escaped ("_x005F_"), so every keyword reads back unchanged. Outer white space is preserved.
void append_cell_text(std::string& out, std::string_view text);

}  // namespace tvl
