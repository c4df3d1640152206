// Reading a keyword file for the import command: the bytes, their text, and the table's columns
// with what the window will show of them. A big file is read on the opening thread, so the window
// thread only puts the columns into the work.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/translations.h"
#include "files/text_decoding.h"

namespace tvl {

// Beyond this a file is no keyword list: refused before it is read.
inline constexpr std::uintmax_t import_limit_bytes = std::uintmax_t{256} << 20;
// No keyword is a megabyte long: a file with such a line is no keyword list either.
inline constexpr std::size_t import_line_limit_bytes = std::size_t{1} << 20;
// Files up to this size are read on the window thread.
inline constexpr std::uintmax_t imported_here_bytes = 64 * 1024;

struct ImportedTable {
    // Why nothing is imported: the message to show, in the user's language; empty: read.
    std::string refusal;
    std::vector<std::string> columns;
    // Per column, once prepare_columns ran: the keywords in Qt's form, their distinct count and the
    // hash of the counted text (keyword_text_hash).
    std::vector<QString> texts;
    std::vector<std::size_t> word_counts;
    std::vector<std::size_t> text_hashes;
};

// Reads, decodes and splits the keyword file; `language` breaks a near tie between legacy code
// pages (see decode_text_file). Every refusal names the file.
ImportedTable read_keyword_file(const std::filesystem::path& path, Language language);

// The refusal of a file too large for a keyword list.
std::string too_large_import_message(const std::string& file_name);
// The refusal of a file whose text could not be read for sure (a verdict other than text).
std::string unreadable_text_message(TextVerdict verdict, const std::string& file_name);

void prepare_columns(ImportedTable& table);

}  // namespace tvl
