/*
 * Builds the text of a result in one of three formats, and works out that text's byte size without
 * building it. clipboard_text_sizes goes over the rows once, and clipboard_text_size then needs
 * only those sums. Its formulas mirror the building loops, so a change to a separator, the header
 * or a number must be made in both.
 */
#include "files/clipboard_texts.h"

#include <charconv>
#include <string_view>

#include "core/translations.h"

namespace tvl {
namespace {

void append_number(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so to_chars has room for any value.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

std::uint64_t decimal_digits(std::uint64_t value) {
    // Starts at 1 because zero is written as one digit; 1234 is divided three times and gives 4.
    std::uint64_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Rows between two looks at the cancel flag.
constexpr std::size_t cancel_test_rows = 65'536;

}  // namespace

std::string results_clipboard_text(const CombineResult& results, CopyFormat format, bool crlf) {
    const std::atomic<bool> never{false};
    return results_clipboard_text(results, format, crlf, never);
}

ClipboardTextSizes clipboard_text_sizes(const CombineResult& results) {
    ClipboardTextSizes sizes;
    sizes.rows = results.rows.size();
    for (std::size_t i = 0; i < results.rows.size(); ++i) {
        const ResultRow& row = results.rows[i];
        sizes.keyword_bytes += row.len;
        sizes.number_bytes += decimal_digits(chars_at(results, i)) + decimal_digits(std::uint64_t{row.pattern} + 1);
    }
    return sizes;
}

std::uint64_t clipboard_text_size(const ClipboardTextSizes& sizes, CopyFormat format, bool crlf) {
    const std::uint64_t eol = crlf ? 2 : 1;
    // The count is unsigned, so without the test zero rows would wrap round to a huge number.
    const std::uint64_t breaks = sizes.rows > 0 ? sizes.rows - 1 : 0;
    switch (format) {
        case CopyFormat::lines: return sizes.keyword_bytes + breaks * eol;
        case CopyFormat::comma_joined: return sizes.keyword_bytes + breaks * 2;
        default:
            // Each row has a line break before it and two TABs inside. With LF, one row abc with
            // count 3 and pattern number 1 adds 3 + 3 + 2 = 8 bytes to the header.
            return tr("키워드\t글자수\t패턴").size() + sizes.rows * (eol + 2) + sizes.keyword_bytes +
                   sizes.number_bytes;
    }
}

std::string results_clipboard_text(const CombineResult& results, CopyFormat format, bool crlf,
                                   const std::atomic<bool>& cancelled) {
    const std::string_view eol = crlf ? "\r\n" : "\n";
    const std::size_t rows = results.rows.size();

    std::string out;
    out.reserve(results.text.size() + 8 * rows);

    if (format == CopyFormat::lines || format == CopyFormat::comma_joined) {
        const std::string_view between = format == CopyFormat::lines ? eol : std::string_view(", ");
        for (std::size_t i = 0; i < rows; ++i) {
            // The flag is first read at index 65,535, so a result with fewer rows than that plus
            // one is finished regardless. Nothing in the returned text tells that it was cut
            // short.
            if (i % cancel_test_rows == cancel_test_rows - 1 && cancelled.load(std::memory_order_relaxed)) break;
            if (i != 0) out += between;
            out += keyword_at(results, i);
        }
        return out;
    }

    out += tr("키워드\t글자수\t패턴");
    for (std::size_t i = 0; i < rows; ++i) {
        if (i % cancel_test_rows == cancel_test_rows - 1 && cancelled.load(std::memory_order_relaxed)) break;
        const ResultRow& row = results.rows[i];
        out += eol;
        out += keyword_at(results, i);
        out += '\t';
        append_number(out, chars_at(results, i));
        out += '\t';
        // Stored patterns count from 0 and shown ones from 1; widening before the addition keeps
        // the largest stored value from wrapping.
        append_number(out, std::uint64_t{row.pattern} + 1);
    }
    return out;
}

}  // namespace tvl
