// Writing result rows to files: one TXT, CSV or XLSX file, or a series of TXT files.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/engine.h"
#include "files/file_result.h"

namespace tvl {

// Writes every row to the one file at path, in the format its extension names (ASCII letters
// without regard to case): "xlsx" a workbook, "csv" comma-separated values, anything else plain
// text with one keyword per line. Lines are separated by CR LF when `crlf` is set, else LF, and
// the last line has no line break. The file is written whole beside the target and then moved
// over it: on failure an existing file keeps its content and nothing is left behind.
FileResult save_results_file(const CombineResult& results, const std::filesystem::path& path, bool crlf, bool csv_bom);

struct SplitSaveResult {
    FileResult status;
    std::uint64_t files = 0;  // files written when status is ok
};

// Writes the rows into TXT files of at most per_file keywords each, named from the path's stem
// with "_" and a running number zero-padded to at least three digits ("list_001.txt"), in the
// path's folder. The chosen file itself is not written. Stops at the first failing file; the
// files before it stay. A per_file of 0 is taken as "all rows in one file".
SplitSaveResult save_split_files(const CombineResult& results, const std::filesystem::path& path,
                                 std::uint64_t per_file, bool crlf);

// The name of file number k (1-based) of a series of n files: stem + "_" + k zero-padded to the
// digits of n, at least three, + ".txt".
std::string split_file_name(std::string_view stem, std::uint64_t k, std::uint64_t n);

}  // namespace tvl
