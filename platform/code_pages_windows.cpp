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
        case LegacyCodePage::western:
        default: return 1252;
    }
}

}  // namespace

std::optional<std::string> decode_code_page(std::string_view bytes, LegacyCodePage code_page) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const UINT cp = windows_code_page(code_page);
    const int in_size = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes an invalid or unassigned byte fail the whole call instead of
    // turning into a default character.
    const int wide_size = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), in_size, nullptr, 0);
    if (wide_size <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), in_size, wide.data(), wide_size) != wide_size)
        return std::nullopt;
    const int out_size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    if (out_size <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(out_size), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, out.data(), out_size, nullptr, nullptr) != out_size)
        return std::nullopt;
    return out;
}

}  // namespace tvl
