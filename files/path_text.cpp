/*
 * Goes through char8_t strings on Windows, which makes the filesystem library treat the text as
 * UTF-8.
 */
#include "files/path_text.h"

namespace tvl {

std::string path_to_utf8(const std::filesystem::path& path) {
#ifdef _WIN32
    try {
        const std::u8string s = path.u8string();
        return std::string(s.begin(), s.end());
    } catch (const std::exception&) {
        // A path that cannot be converted becomes a single U+FFFD as a whole.
        return std::string("\xEF\xBF\xBD");
    }
#else
    return path.native();
#endif
}

std::filesystem::path path_from_utf8(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

}  // namespace tvl
