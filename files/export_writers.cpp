#include "files/export_writers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "core/translations.h"
#include "files/atomic_file.h"
#include "files/export_names.h"
#include "files/xlsx_export.h"

namespace tvl {
namespace {

constexpr std::size_t single_file_buffer = 1 << 20;
constexpr std::size_t split_file_buffer = 8 << 10;

void append_number(std::string& out, std::uint64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

// One pass over the bytes: find_first_of would search its set of four once per byte.
bool needs_csv_quotes(std::string_view keyword) {
    for (const char c : keyword)
        if (c == '\n' || c == '\r' || c == '"' || c == ',') return true;
    return false;
}

void append_csv_keyword(std::string& out, std::string_view keyword) {
    if (!needs_csv_quotes(keyword)) {
        out += keyword;
        return;
    }
    out += '"';
    for (char c : keyword) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Fills a buffer of about `capacity` bytes and hands it to `flush` whenever it is full.
template <typename Flush>
class ChunkWriter {
public:
    ChunkWriter(std::size_t capacity, Flush flush) : capacity_(capacity), flush_(std::move(flush)) {
        buffer_.reserve(capacity + 256);
    }
    std::string& buffer() { return buffer_; }
    // False once a flush has failed; nothing more is written after that.
    bool maybe_flush() {
        if (buffer_.size() >= capacity_) return flush();
        return ok_;
    }
    bool flush() {
        if (ok_ && !buffer_.empty()) ok_ = flush_(std::string_view(buffer_));
        buffer_.clear();
        return ok_;
    }

private:
    std::size_t capacity_;
    Flush flush_;
    std::string buffer_;
    bool ok_ = true;
};

// Writes rows [first, last) as TXT or CSV lines into the writer.
template <typename Writer>
bool write_rows(Writer& writer, const CombineResult& results, std::size_t first, std::size_t last,
                std::string_view eol, bool csv, bool eol_before_first) {
    for (std::size_t i = first; i < last; ++i) {
        std::string& out = writer.buffer();
        if (i != first || eol_before_first) out += eol;
        const std::string_view keyword = keyword_at(results, i);
        if (csv) {
            const ResultRow& row = results.rows[i];
            append_csv_keyword(out, keyword);
            out += ',';
            append_number(out, chars_at(results, i));
            out += ',';
            append_number(out, std::uint64_t{row.pattern} + 1);
        } else {
            out += keyword;
        }
        if (!writer.maybe_flush()) return false;
    }
    return true;
}

std::string lowercase_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The extension of the path's file name in lowercase ASCII, or "" when it has none usable.
std::string lower_extension(const std::filesystem::path& path) {
    const std::string name = file_name_bytes(path);
    const auto extension = file_name_extension(name);
    if (!extension || !is_utf8_name(*extension)) return {};
    return lowercase_ascii(*extension);
}

FileResult save_text_file(const CombineResult& results, const std::filesystem::path& path, bool crlf,
                          bool csv, bool csv_bom) {
    AtomicFile file;
    if (FileResult opened = file.open(path); !opened.ok()) return opened;

    FileResult write_error;
    auto flush = [&](std::string_view bytes) {
        write_error = file.write(bytes);
        return write_error.ok();
    };
    ChunkWriter writer(single_file_buffer, flush);
    const std::string_view eol = crlf ? "\r\n" : "\n";
    bool eol_before_first = false;
    if (csv) {
        if (csv_bom) writer.buffer() += "\xEF\xBB\xBF";
        writer.buffer() += tr("키워드,글자수,패턴");
        eol_before_first = true;
    }
    if (!write_rows(writer, results, 0, results.rows.size(), eol, csv, eol_before_first) || !writer.flush()) {
        file.discard();
        return write_error;
    }
    return file.commit();
}

// A plain file written in place, for the files of a split series.
class PlainFile {
public:
    explicit PlainFile(const std::filesystem::path& path) : path_(path) {
        errno = 0;
#ifdef _WIN32
        file_ = _wfopen(path.c_str(), L"wb");
#else
        file_ = std::fopen(path.c_str(), "wb");
#endif
        if (!file_) error_ = error_from_errno();
        else std::setvbuf(file_, nullptr, _IONBF, 0);
    }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;
    ~PlainFile() {
        if (file_) std::fclose(file_);
    }

    const FileResult& error() const { return error_; }

    bool write(std::string_view bytes) {
        if (!file_ || !error_.ok()) return false;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            error_ = error_from_errno();
            return false;
        }
        return true;
    }

    bool close() {
        if (!file_) return false;
        errno = 0;
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0 && error_.ok()) error_ = error_from_errno();
        return error_.ok();
    }

    // Removes a file left half written, so no damaged file stays under a series name.
    void remove_partial() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

private:
    static FileResult error_from_errno() {
        const int code = errno != 0 ? errno : EIO;
        return FileResult::from_errno(code);
    }

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    FileResult error_;
};

}  // namespace

std::string split_file_name(std::string_view stem, std::uint64_t k, std::uint64_t n) {
    std::string digits_of_n;
    append_number(digits_of_n, n);
    std::string number;
    append_number(number, k);
    const std::size_t width = std::max<std::size_t>(3, digits_of_n.size());
    std::string name(stem);
    name += '_';
    if (number.size() < width) name.append(width - number.size(), '0');
    name += number;
    name += ".txt";
    return name;
}

FileResult save_results_file(const CombineResult& results, const std::filesystem::path& path, bool crlf,
                             bool csv_bom) {
    const std::string extension = lower_extension(path);
    if (extension == "xlsx") return save_results_xlsx(results, path);
    return save_text_file(results, path, crlf, extension == "csv", csv_bom);
}

SplitSaveResult save_split_files(const CombineResult& results, const std::filesystem::path& path,
                                 std::uint64_t per_file, bool crlf) {
    const std::size_t rows = results.rows.size();

    const std::string name = file_name_bytes(path);
    std::string stem = name;
    if (const auto extension = file_name_extension(name)) stem = name.substr(0, name.size() - extension->size() - 1);
    if (name.empty() || !is_utf8_name(stem)) stem = std::string(tr("키워드"));

    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    if (rows == 0) return {};
    if (per_file == 0) per_file = rows;

    const std::uint64_t count = rows / per_file + (rows % per_file != 0);  // no overflow for any per_file
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::size_t next = 0;
    for (std::uint64_t k = 1; k <= count; ++k) {
        const std::filesystem::path file_path = folder / path_from_utf8(split_file_name(stem, k, count));
        PlainFile file(file_path);
        if (!file.error().ok()) return {file.error(), 0};

        auto flush = [&](std::string_view bytes) { return file.write(bytes); };
        ChunkWriter writer(split_file_buffer, flush);
        const std::size_t last = next + static_cast<std::size_t>(std::min<std::uint64_t>(per_file, rows - next));
        if (!write_rows(writer, results, next, last, eol, false, false) || !writer.flush() || !file.close()) {
            FileResult error = file.error();
            file.remove_partial();
            return {error, 0};
        }
        next = last;
    }
    return {FileResult::success(), count};
}

}  // namespace tvl
