/*
 * Turns a file on disk into keyword columns, or into one message that says why not.
 * read_keyword_file checks the size, reads, decodes, checks the line lengths and only then splits;
 * the first step that fails fills refusal and returns with columns still empty. prepare_columns is
 * a separate second pass over the finished table.
 */
#include "app/keyword_import.h"

#include <algorithm>

#include "app/qt_text.h"
#include "app/table_import.h"
#include "app/text_hash.h"
#include "core/display_format.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/file_result.h"
#include "files/text_decoding.h"

namespace tvl {

namespace {

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, whatever the locale, and leaves the bytes of non-ASCII characters as
        // they are.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Lengths are in bytes, without the '\n', and a line of exactly the limit passes. With limit 3,
// "abc\nabcd" gives 3 - 0 = 3 for the first line, then 8 - 4 = 4 for the unterminated last one, so
// the answer is true.
bool has_line_longer_than(std::string_view text, std::size_t limit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end - start > limit) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string too_large_import_message(const std::string& file_name) {
    return fill_placeholders(tr("'{}' 파일은 키워드 목록으로 보기에 너무 커요 (파일은 256MB, 한 줄은 1MB까지)"),
                             {truncate_chars(file_name, 24)});
}

// Every verdict but unknown_encoding ends in the second message, so callers must rule out
// TextVerdict::text first.
std::string unreadable_text_message(TextVerdict verdict, const std::string& file_name) {
    if (verdict == TextVerdict::unknown_encoding)
        return fill_placeholders(
            tr("'{}' 파일의 문자 인코딩을 알아볼 수 없어 읽지 않았어요. UTF-8로 저장한 뒤 다시 시도해 주세요"),
            {truncate_chars(file_name, 24)});
    return fill_placeholders(tr("'{}'에 텍스트가 아닌 문자가 있어 가져오지 않았어요"), {truncate_chars(file_name, 24)});
}

ImportedTable read_keyword_file(const std::filesystem::path& path, Language language) {
    ImportedTable table;
    const std::string file_name = to_utf8(path_to_qt(path.filename()));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // When the size can't be had, nothing is refused here: the read below gets the same limit and
    // reports its own failure.
    if (!error && size > import_limit_bytes) {
        table.refusal = too_large_import_message(file_name);
        return table;
    }
    std::string bytes;
    if (const FileResult read = read_regular_file(path, bytes, static_cast<std::size_t>(import_limit_bytes));
        !read.ok()) {
        // The system's words for the failure end the notice; the error number after them tells
        // the reader of a notice nothing.
        std::string why = read.message;
        const std::string number = " (os error " + std::to_string(read.os_code) + ")";
        // "Access denied (os error 5)" becomes "Access denied". The size test keeps a message that
        // is nothing but the number from being cut to nothing.
        if (read.os_code != 0 && why.size() > number.size() && why.ends_with(number))
            why.resize(why.size() - number.size());
        table.refusal = fill_placeholders(tr("파일을 열 수 없어요: {}"), {why});
        return table;
    }
    // The text of the bytes: every encoding rule of an import lives in this one call.
    DecodedText decoded = decode_text_file(bytes, language);
    // The raw bytes can be as large as the import limit and are done with; clear() would usually
    // keep their buffer allocated.
    bytes = std::string();
    if (decoded.verdict != TextVerdict::text) {
        table.refusal = unreadable_text_message(decoded.verdict, file_name);
        return table;
    }
    std::string text = std::move(decoded.text);
    if (has_line_longer_than(text, import_line_limit_bytes)) {
        table.refusal = too_large_import_message(file_name);
        return table;
    }
    const std::optional<std::string_view> extension = import_extension(file_name);
    // The file name alone decides this, not the content. The line limit was applied before, to the
    // text as decoded.
    if (extension && ascii_equal_ignoring_case(*extension, "csv")) text = csv_to_tsv(text);
    table.columns = table_columns(text);
    return table;
}

// Appends, so it must run once per table: a second run would leave these vectors longer than
// columns. A refused table has no columns and stays as it is.
void prepare_columns(ImportedTable& table) {
    for (const std::string& column : table.columns) {
        table.texts.push_back(to_qt(column));
        table.word_counts.push_back(unique_word_count(column));
        table.text_hashes.push_back(keyword_text_hash(column));
    }
}

}  // namespace tvl
