#include "files/export_writers.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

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
bool write_rows(Writer& writer, const CombineResult& results, std::size_t first, std::size_t last, std::string_view eol,
                bool csv, bool eol_before_first) {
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

// What goes into one exported text file: rows [first, last) as TXT or CSV lines after `head`
// (a CSV's byte order mark and header, the rows then starting with a line end).
struct TextFileRows {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string_view eol;
    bool csv = false;
    std::string head;
    bool remove_stale = true;  // the folder's stale temporaries go first (once for a series)
    bool flush_each = true;    // a series flushes its folder once at its end
};

// Every exported text file, single or one of a series, is written beside its target and moved
// over it only when whole: a failure or a crash leaves the old file or the new one, never a torn
// one.
FileResult write_text_file(const CombineResult& results, const std::filesystem::path& path, const TextFileRows& part,
                           std::size_t buffer_bytes) {
    AtomicFile file;
    AtomicOptions options;
    options.remove_stale = part.remove_stale;
    options.flush_each = part.flush_each;
    if (FileResult opened = file.open(path, options); !opened.ok()) return opened;

    FileResult write_error;
    auto flush = [&](std::string_view bytes) {
        write_error = file.write(bytes);
        return write_error.ok();
    };
    ChunkWriter writer(buffer_bytes, flush);
    writer.buffer() += part.head;
    if (!write_rows(writer, results, part.first, part.last, part.eol, part.csv, !part.head.empty()) ||
        !writer.flush()) {
        file.discard();
        return write_error;
    }
    return file.commit();
}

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

FileResult save_results_file(const CombineResult& results, const std::filesystem::path& path, bool crlf, bool csv_bom) {
    const std::string extension = lower_extension(path);
    if (extension == "xlsx") return save_results_xlsx(results, path);
    TextFileRows all{0, results.rows.size(), crlf ? "\r\n" : "\n", extension == "csv", {}};
    if (all.csv) {
        if (csv_bom) all.head = "\xEF\xBB\xBF";
        all.head += tr("키워드,글자수,패턴");
    }
    return write_text_file(results, path, all, single_file_buffer);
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
        const std::size_t last = next + static_cast<std::size_t>(std::min<std::uint64_t>(per_file, rows - next));
        const std::filesystem::path file_path = folder / path_from_utf8(split_file_name(stem, k, count));
        if (FileResult written = write_text_file(
                results, file_path, TextFileRows{next, last, eol, false, {}, k == 1, false}, split_file_buffer);
            !written.ok())
            return {written, 0};
        next = last;
    }
    if (FileResult flushed = flush_folder_to_disk(folder); !flushed.ok()) return {flushed, 0};
    return {FileResult::success(), count};
}

}  // namespace tvl
