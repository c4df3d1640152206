// Text in the legacy Windows code pages that spreadsheet programs still save in by default: the
// system's ANSI code page of a Korean, Japanese, Chinese or Western Windows. One interface; the
// Linux side uses the C library's iconv, the Windows side the system's own conversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvl {

enum class LegacyCodePage {
    korean,    // 949: Unified Hangul Code, a superset of EUC-KR
    japanese,  // 932: Shift-JIS with the Windows extensions
    western,   // 1252: Windows Latin 1
    chinese,   // 936: GBK
};

// The bytes as UTF-8 when every one of them decodes in the code page, with no invalid or
// unassigned byte and no sequence cut off at the end; otherwise nothing. Nothing is guessed
// and nothing is replaced.
std::optional<std::string> decode_code_page(std::string_view bytes, LegacyCodePage code_page);

}  // namespace tvl
