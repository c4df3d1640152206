#include "files/clipboard_texts.h"

#include <charconv>
#include <string_view>

#include "core/translations.h"

namespace tvl {
namespace {

void append_number(std::string& out, std::uint64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

}  // namespace

std::string results_clipboard_text(const CombineResult& results, CopyFormat format, bool crlf) {
    const std::string_view eol = crlf ? "\r\n" : "\n";
    const std::size_t rows = results.rows.size();

    std::string out;
    out.reserve(results.text.size() + 8 * rows);

    if (format == CopyFormat::lines || format == CopyFormat::comma_joined) {
        const std::string_view between = format == CopyFormat::lines ? eol : std::string_view(", ");
        for (std::size_t i = 0; i < rows; ++i) {
            if (i != 0) out += between;
            out += keyword_at(results, i);
        }
        return out;
    }

    out += tr("키워드\t글자수\t패턴");
    for (std::size_t i = 0; i < rows; ++i) {
        const ResultRow& row = results.rows[i];
        out += eol;
        out += keyword_at(results, i);
        out += '\t';
        append_number(out, chars_at(results, i));
        out += '\t';
        append_number(out, std::uint64_t{row.pattern} + 1);
    }
    return out;
}

}  // namespace tvl
