#include "files/text_decoding.h"

#include <algorithm>
#include <cstdint>

#include "files/code_page_choice.h"
#include "files/utf8_repair.h"
#include "platform/code_pages.h"

namespace tvl {

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 without its mark; an unpaired surrogate or a last odd byte becomes U+FFFD.
std::string from_utf16(std::string_view bytes, bool big_endian) {
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    constexpr std::uint32_t replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? replacement : u);
    }
    if (i < bytes.size()) append_utf8(out, replacement);
    return out;
}

// Control characters (Unicode's Cc: U+0000..U+001F, U+007F, U+0080..U+009F) other than TAB, LF
// and CR, in valid UTF-8.
bool has_control_characters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

// A control character in bytes that are not UTF-16: in UTF-8 and in every legacy code page read
// here, a byte below 0x20 or 0x7F is one on its own, never part of a longer character.
bool has_control_bytes(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char b) {
        const auto c = static_cast<unsigned char>(b);
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
    });
}

DecodedText decoded(std::string_view bytes, Language language) {
    if (bytes.starts_with(utf8_mark)) return {TextVerdict::text, to_valid_utf8(bytes.substr(utf8_mark.size()))};
    if (bytes.starts_with(utf16le_mark))
        return {TextVerdict::text, from_utf16(bytes.substr(utf16le_mark.size()), false)};
    if (bytes.starts_with(utf16be_mark))
        return {TextVerdict::text, from_utf16(bytes.substr(utf16be_mark.size()), true)};
    if (has_control_bytes(bytes)) return {TextVerdict::not_text, {}};
    // UTF-8 with a few damaged bytes stays UTF-8: legacy text forms a well-formed multi-byte
    // sequence only now and then, by accident, so it holds fewer of them than faults.
    const Utf8Census census = utf8_census(bytes);
    if (census.invalid == 0 || census.multibyte >= census.invalid) return {TextVerdict::text, to_valid_utf8(bytes)};
    const std::optional<LegacyCodePage> code_page = choose_code_page(bytes, language);
    if (!code_page) return {TextVerdict::unknown_encoding, {}};
    std::optional<std::string> text = decode_code_page(bytes, *code_page);
    if (!text && *code_page == LegacyCodePage::chinese) text = decode_code_page(bytes, LegacyCodePage::chinese_gb18030);
    // The sample read cleanly but the rest does not: the guess was wrong somewhere.
    if (!text) return {TextVerdict::unknown_encoding, {}};
    return {TextVerdict::text, std::move(*text)};
}

}  // namespace

DecodedText decode_text_file(std::string_view bytes, Language language) {
    DecodedText result = decoded(bytes, language);
    if (result.verdict == TextVerdict::text && has_control_characters(result.text)) return {TextVerdict::not_text, {}};
    std::erase(result.text, '\r');
    return result;
}

}  // namespace tvl
