// The result rows as an XLSX workbook.
#pragma once

#include <filesystem>

#include "core/engine.h"
#include "files/file_result.h"

namespace tvl {

// Data rows per sheet: the format's 1,048,576 rows less the header row.
inline constexpr std::size_t xlsx_rows_per_sheet = 1'048'575;

// Excel's limit on the characters of one cell, counted as Excel counts them: in UTF-16 units, so
// that an emoji takes two.
inline constexpr std::size_t xlsx_max_cell_chars = 32'767;

// Writes the rows into sheets of at most xlsx_rows_per_sheet rows, named "키워드", "키워드2", ...
// through tr, each with a bold header row (keyword, length, pattern) and column A 36 units wide;
// keyword cells are inline text, length and pattern number are numbers. The sheets are turned
// into XML and compressed in pieces on the TBB threads (at low priority), and the archive is
// written front to back: memory holds the compressed data of one sheet at most. The workbook is
// written beside path and moved over it only when complete: a refused cell or a failed write
// leaves an existing file untouched. A keyword above xlsx_max_cell_chars UTF-16 units fails with the
// text "String exceeds Excel's limit of 32,767 characters." before anything is written.
FileResult save_results_xlsx(const CombineResult& results, const std::filesystem::path& path);

// The same with sheets of another size, so that the spreading over sheets can be tried on a few
// rows.
FileResult save_results_xlsx(const CombineResult& results, const std::filesystem::path& path,
                             std::size_t rows_per_sheet);

}  // namespace tvl
