/*
 * Decodes legacy bytes through Windows' own converter in two steps, first to UTF-16 and then to
 * UTF-8. Both public functions turn their selector into a code page number and hand it to
 * decode_in, which returns the whole text or nothing. A charset with no number is reported as
 * unknown, which stays distinct from bytes that fail to decode.
 */
#include "platform/code_pages.h"

#include "platform/windows_api.h"

#include <climits>

namespace tvl {

namespace {

UINT windows_code_page(LegacyCodePage code_page) {
    switch (code_page) {
        case LegacyCodePage::korean: return 949;
        case LegacyCodePage::japanese: return 932;
        case LegacyCodePage::chinese: return 936;
        case LegacyCodePage::chinese_gb18030: return 54936;
        case LegacyCodePage::western:
        default: return 1252;
    }
}

// The Windows code page of a charset the detector names, or 0 for one Windows has no decoder for
// under that name.
UINT windows_code_page(const std::string& charset) {
    struct Name {
        const char* name;
        UINT code_page;
    };
    static constexpr Name names[] = {
        {"ISO-8859-1", 28591},  {"ISO-8859-2", 28592},  {"ISO-8859-5", 28595},  {"ISO-8859-6", 28596},
        {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},  {"ISO-8859-9", 28599},  {"windows-1250", 1250},
        {"windows-1251", 1251}, {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254},
        {"windows-1255", 1255}, {"windows-1256", 1256}, {"KOI8-R", 20866},      {"Shift_JIS", 932},
        {"EUC-JP", 20932},      {"EUC-KR", 949},        {"GB18030", 54936},     {"Big5", 950},
    };
    // The match is exact, case included: "EUC-KR" gives 949, while "euc-kr" falls through to 0.
    for (const Name& n : names)
        if (charset == n.name) return n.code_page;
    return 0;
}

std::optional<std::string> decode_in(std::string_view bytes, UINT cp) {
    // MultiByteToWideChar fails on a zero length, so empty input is answered here as valid empty
    // text.
    if (bytes.empty()) return std::string();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int in_size = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes an invalid or unassigned byte fail the whole call instead of
    // turning into a default character.
    const int wide_size = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), in_size, nullptr, 0);
    if (wide_size <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    // The first call only measured; this one fills the buffer. In 949 the bytes B0 A1 give
    // wide_size 1 (U+AC00), and then out_size 3 (EA B0 80).
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), in_size, wide.data(), wide_size) != wide_size)
        return std::nullopt;
    // The last two arguments must be null for CP_UTF8. The length is passed explicitly, so no
    // terminator is counted.
    const int out_size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    if (out_size <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(out_size), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, out.data(), out_size, nullptr, nullptr) != out_size)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> decode_code_page(std::string_view bytes, LegacyCodePage code_page) {
    return decode_in(bytes, windows_code_page(code_page));
}

CharsetReading read_as_charset(std::string_view bytes, const std::string& charset) {
    const UINT cp = windows_code_page(charset);
    if (cp == 0) return {};
    return {true, decode_in(bytes, cp)};
}

}  // namespace tvl
