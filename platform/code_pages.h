// Text in the legacy Windows code pages that spreadsheet programs still save in by default: the
// system's ANSI code page of a Korean, Japanese, Chinese or Western Windows. One interface; the
// Linux side uses the C library's iconv, the Windows side the system's own conversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvl {

enum class LegacyCodePage {
    korean,           // 949: Unified Hangul Code, a superset of EUC-KR
    japanese,         // 932: Shift-JIS with the Windows extensions
    western,          // 1252: Windows Latin 1
    chinese,          // 936: GBK
    chinese_gb18030,  // 54936: GB 18030, the superset of GBK that reaches every Unicode character
};

// The bytes as UTF-8 when every one of them decodes in the code page, with no invalid or
// unassigned byte and no sequence cut off at the end; otherwise nothing. Nothing is guessed
// and nothing is replaced.
std::optional<std::string> decode_code_page(std::string_view bytes, LegacyCodePage code_page);

// The bytes read in a charset a detector names ("ISO-8859-2", "KOI8-R", ...), on the same terms;
// `known` is false when this system has no decoder of that name. Used to see whether two guesses
// read the same bytes as the same text.
struct CharsetReading {
    bool known = false;
    std::optional<std::string> text;
};
CharsetReading read_as_charset(std::string_view bytes, const std::string& charset);

}  // namespace tvl
