/*
 * Turns work names and chosen paths into file names, moving between path objects, raw name bytes
 * and UTF-8 text. One strict decoder serves both the validity check and the lossy conversion, so
 * they agree on which bytes are bad. The extension rule edits the name's own bytes rather than
 * repaired text, so a POSIX name that is not UTF-8 keeps its stem.
 */
#include "files/export_names.h"

#include <cstdint>

#include "core/translations.h"
#include "core/unicode_text.h"

namespace tvl {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is not valid
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, value = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, value = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop would read past
    // it.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // Lead and continuation bytes can look right and still be invalid: E0 80 80 decodes to 0,
    // below the three-byte minimum of 0x800, and ED A0 80 gives the surrogate U+D800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::filesystem::path path_from_bytes(const std::string& bytes) {
#ifdef _WIN32
    return path_from_utf8(bytes);
#else
    return std::filesystem::path(bytes);
#endif
}

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = decode_utf8(text, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = decode_utf8(bytes, i, c);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character right after a broken sequence
            // survives: E3 41 becomes U+FFFD followed by "A".
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

bool is_utf8_name(std::string_view bytes) { return valid_utf8(bytes); }

std::string file_name_bytes(const std::filesystem::path& path) {
#ifdef _WIN32
    return path_to_utf8(path.filename());
#else
    return path.filename().native();
#endif
}

std::filesystem::path path_from_utf8(std::string_view text) {
    std::u8string u8(text.size(), u8'\0');
    for (std::size_t i = 0; i < text.size(); ++i) u8[i] = static_cast<char8_t>(text[i]);
    return std::filesystem::path(u8);
}

std::string path_to_utf8(const std::filesystem::path& path) {
#ifdef _WIN32
    // The conversion can throw for a name with no UTF-8 form; the whole path then becomes a single
    // U+FFFD and no exception reaches the caller.
    try {
        const std::u8string u8 = path.u8string();
        return std::string(u8.begin(), u8.end());
    } catch (...) {
        return "\xEF\xBF\xBD";
    }
#else
    return utf8_lossy(path.native());
#endif
}

std::string safe_file_name(std::string_view work_name) {
    std::string kept;
    kept.reserve(work_name.size());
    for (char c : work_name) {
        switch (c) {
            case '"':
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '<':
            case '>':
            case '|': break;
            default: kept += c;
        }
    }
    // Repair comes before trimming, so the trim works on valid UTF-8. A bad byte has become a
    // visible mark by then and keeps the name from counting as empty.
    std::string trimmed(trim_white_space(utf8_lossy(kept)));
    if (trimmed.empty()) return std::string(tr("키워드"));
    return trimmed;
}

std::optional<std::string_view> file_name_extension(std::string_view file_name) {
    // The last dot here is at index 1, so without this test the name would pass as one with an
    // empty extension.
    if (file_name == "..") return std::nullopt;
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return file_name.substr(dot + 1);
}

std::filesystem::path apply_extension_rule(const std::filesystem::path& chosen, std::string_view extension) {
    const std::string name = file_name_bytes(chosen);
    const auto current = file_name_extension(name);
    if (current && ascii_iequal(*current, extension)) return chosen;

    std::string renamed;
    if (current) {
        // Only the extension is cut and its dot stays: "list.csv" becomes "list." and then
        // "list.txt". A name ending in a dot loses nothing and gets no second dot.
        renamed = name.substr(0, name.size() - current->size());
    } else {
        renamed = name + ".";
    }
    renamed += extension;

    std::filesystem::path result = chosen;
    // A path ending in a separator has no file name, so the result is a file inside that folder
    // named only "." and the extension, such as ".txt".
    if (name.empty()) return result / path_from_bytes(renamed);
    result.replace_filename(path_from_bytes(renamed));
    return result;
}

}  // namespace tvl
