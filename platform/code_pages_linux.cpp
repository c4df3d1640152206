#include "platform/code_pages.h"

#include <iconv.h>
#include <cerrno>

namespace tvl {

namespace {

// The C library's names of the Windows code pages (glibc's CP932 and CP949 are the Windows
// variants, with their extensions, not plain Shift-JIS and EUC-KR).
const char* iconv_name(LegacyCodePage code_page) {
    switch (code_page) {
        case LegacyCodePage::korean: return "CP949";
        case LegacyCodePage::japanese: return "CP932";
        case LegacyCodePage::chinese: return "GBK";
        case LegacyCodePage::chinese_gb18030: return "GB18030";
        case LegacyCodePage::western:
        default: return "CP1252";
    }
}

std::optional<std::string> decode_with(iconv_t cd, std::string_view bytes) {
    std::string out;
    // Every one of these code pages needs at most three UTF-8 bytes per input byte (GB 18030's
    // four-byte sequences make four UTF-8 bytes at most).
    out.resize(bytes.size() * 3 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    bool clean = true;
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) {
            // Not expected with the margin above; grow and go on rather than give up.
            const std::size_t used = out.size() - to_left;
            out.resize(out.size() * 2);
            to = out.data() + used;
            to_left = out.size() - used;
            continue;
        }
        clean = false;  // EILSEQ: an invalid or unassigned byte; EINVAL: a sequence cut off at the end
        break;
    }
    if (!clean) return std::nullopt;
    out.resize(out.size() - to_left);
    return out;
}

// The C library's converter from `charset` to UTF-8, or nothing when it has none.
std::optional<iconv_t> open_decoder(const char* charset) {
    const iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    return cd;
}

}  // namespace

std::optional<std::string> decode_code_page(std::string_view bytes, LegacyCodePage code_page) {
    const std::optional<iconv_t> cd = open_decoder(iconv_name(code_page));
    if (!cd) return std::nullopt;
    std::optional<std::string> text = decode_with(*cd, bytes);
    iconv_close(*cd);
    return text;
}

CharsetReading read_as_charset(std::string_view bytes, const std::string& charset) {
    const std::optional<iconv_t> cd = open_decoder(charset.c_str());
    if (!cd) return {};
    CharsetReading reading{true, decode_with(*cd, bytes)};
    iconv_close(*cd);
    return reading;
}

}  // namespace tvl
