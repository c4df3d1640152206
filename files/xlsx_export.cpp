#include "files/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/translations.h"
#include "files/atomic_file.h"
#include "files/export_names.h"

namespace tvl {
namespace {

constexpr const char* over_long_cell_text = "String exceeds Excel's limit of 32,767 characters.";
constexpr double keyword_column_width = 36;

// Owns a workbook until it is closed; a workbook that is given up is freed without being
// written, so nothing reaches the disk.
class Workbook {
public:
    Workbook(const std::string& file, const std::string& temp_folder) : temp_folder_(temp_folder) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = temp_folder_.empty() ? nullptr : temp_folder_.data();
        workbook_ = workbook_new_opt(file.c_str(), &options);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook() {
        if (workbook_) lxw_workbook_free(workbook_);
    }

    lxw_workbook* get() const { return workbook_; }

    // Writes the file; the workbook is gone afterwards, whatever the outcome.
    lxw_error close() {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        return workbook_close(workbook);
    }

private:
    std::string temp_folder_;
    lxw_workbook* workbook_ = nullptr;
};

// The path as the writer opens it: the system's own bytes on POSIX, where a name need not be
// UTF-8; UTF-8 on Windows, where the writer converts it to the wide form.
std::string writer_path(const std::filesystem::path& path) {
#ifdef _WIN32
    return path_to_utf8(path);
#else
    return path.native();
#endif
}

FileResult writer_error(lxw_error error) { return FileResult::failure(lxw_strerror(error)); }

// The error of a failed save: the system's text when the file itself could not be written.
FileResult save_error(lxw_error error, int saved_errno) {
    switch (error) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            if (saved_errno != 0) return FileResult::from_errno(saved_errno);
            break;
        default:
            break;
    }
    return writer_error(error);
}

// The writer streams each sheet's rows into a temporary file without checking the writes, and it
// builds the other parts of the package the same way: a full disk would give a damaged workbook
// reported as saved. The sheet streams are checked here; the package step is judged by the error
// codes that only a failed write leaves behind.
FileResult sheet_stream_error(lxw_worksheet* sheet) {
    std::FILE* stream = sheet->optimize_tmpfile;
    if (!stream) return FileResult::success();
    if (!std::ferror(stream)) return FileResult::success();
    return FileResult::from_errno(errno != 0 ? errno : EIO);
}

bool is_write_failure(int code) {
    return code == ENOSPC || code == EFBIG || code == EIO
#ifdef EDQUOT
           || code == EDQUOT
#endif
        ;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Spreadsheet programs read "_xHHHH_" inside cell text as the escaped character U+HHHH, so a
// keyword that holds such a run would come back changed ("a_x0041_" read as "aA"). Its leading
// underscore is written in that escaped form itself ("_x005F_"), which reads back as "_". A NUL
// character, which would end the writer's C string early, is written escaped as well, and so are
// U+FFFE and U+FFFF, which are no XML characters and would leave the sheet unreadable.
void set_cell_text(std::string& cell, std::string_view keyword) {
    static constexpr std::string_view special("_\0\xEF", 3);
    cell.clear();
    std::size_t from = 0;
    for (std::size_t at = keyword.find_first_of(special); at != std::string_view::npos;
         at = keyword.find_first_of(special, at + 1)) {
        if (keyword[at] == '\0') {
            cell.append(keyword.substr(from, at - from));
            cell += "_x0000_";
            from = at + 1;
            continue;
        }
        if (keyword[at] == '\xEF') {
            const std::string_view rest = keyword.substr(at);
            if (rest.size() < 3 || rest[1] != '\xBF' || (rest[2] != '\xBE' && rest[2] != '\xBF')) continue;
            cell.append(keyword.substr(from, at - from));
            cell += rest[2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
            from = at + 3;
            at += 2;
            continue;
        }
        if (keyword.size() - at < 7 || keyword[at + 1] != 'x' || keyword[at + 6] != '_') continue;
        if (!is_hex_digit(keyword[at + 2]) || !is_hex_digit(keyword[at + 3]) || !is_hex_digit(keyword[at + 4]) ||
            !is_hex_digit(keyword[at + 5]))
            continue;
        cell.append(keyword.substr(from, at - from));
        cell += "_x005F_";
        from = at + 1;
    }
    cell.append(keyword.substr(from));
}

std::string sheet_name(std::size_t number) {
    if (number == 1) return std::string(tr("키워드"));
    return fill_placeholders(tr("키워드{}"), {std::to_string(number)});
}

}  // namespace

FileResult save_results_xlsx(const CombineResult& results, const std::filesystem::path& path) {
    AtomicFile file;
    if (FileResult opened = file.open(path); !opened.ok()) return opened;

    // The worksheets' streamed data goes beside the target rather than into a memory-backed /tmp.
    std::string temp_folder = writer_path(file.temp_path().parent_path());
    Workbook workbook(writer_path(file.temp_path()), temp_folder);
    if (!workbook.get()) return writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED);

    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);

    const std::string header_keyword(tr("키워드"));
    const std::string header_length(tr("글자수"));
    const std::string header_pattern(tr("패턴"));

    const std::size_t rows = results.rows.size();
    std::vector<lxw_worksheet*> sheets;
    errno = 0;
    std::string cell;  // the keyword with the terminating NUL the writer needs
    std::size_t next = 0;
    for (std::size_t sheet_number = 1; next < rows; ++sheet_number) {
        const std::string name = sheet_name(sheet_number);
        if (lxw_error refused = workbook_validate_sheet_name(workbook.get(), name.c_str()); refused != LXW_NO_ERROR)
            return writer_error(refused);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), name.c_str());
        if (!sheet) return writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED);
        sheets.push_back(sheet);

        const std::size_t count = std::min(rows - next, xlsx_rows_per_sheet);
        lxw_error error = worksheet_write_string(sheet, 0, 0, header_keyword.c_str(), bold);
        if (!error) error = worksheet_write_string(sheet, 0, 1, header_length.c_str(), bold);
        if (!error) error = worksheet_write_string(sheet, 0, 2, header_pattern.c_str(), bold);
        if (!error) error = worksheet_set_column(sheet, 0, 0, keyword_column_width, nullptr);
        if (error) return writer_error(error);

        for (std::size_t i = 0; i < count; ++i) {
            const ResultRow& row = results.rows[next + i];
            // The row's count is capped at 65,535, well above the limit, so it decides alone.
            if (row.chars > xlsx_max_cell_chars) return FileResult::failure(over_long_cell_text);
            const auto line = static_cast<lxw_row_t>(i + 1);
            set_cell_text(cell, keyword_at(results, next + i));
            error = worksheet_write_string(sheet, line, 0, cell.c_str(), nullptr);
            if (!error) error = worksheet_write_number(sheet, line, 1, row.chars, nullptr);
            if (!error) error = worksheet_write_number(sheet, line, 2, double(row.pattern) + 1, nullptr);
            if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) return FileResult::failure(over_long_cell_text);
            if (error) return writer_error(error);
            if (FileResult stream = sheet_stream_error(sheet); !stream.ok()) return stream;
        }
        next += count;
    }
    for (lxw_worksheet* sheet : sheets) {
        errno = 0;
        if (sheet->optimize_tmpfile) std::fflush(sheet->optimize_tmpfile);
        if (FileResult stream = sheet_stream_error(sheet); !stream.ok()) return stream;
    }

    errno = 0;
    const lxw_error saved = workbook.close();
    const int saved_errno = errno;
    if (saved != LXW_NO_ERROR) return save_error(saved, saved_errno);
    if (is_write_failure(saved_errno)) return FileResult::from_errno(saved_errno);
    return file.commit();
}

}  // namespace tvl
