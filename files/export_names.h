// File names around exports: the default name offered for a work, the extension rule applied to
// the name the user chose, and paths as UTF-8 text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvl {

// The default file name (without extension) for a work name: the characters " \ / : * ? < > |
// removed, Unicode white space trimmed from both ends; "키워드" through tr when nothing is left.
std::string safe_file_name(std::string_view work_name);

// The text after the last dot of a file name; none for a name without a dot, a name whose only
// dot is its first character (".hidden") and "..". A name ending in a dot has an empty one.
std::optional<std::string_view> file_name_extension(std::string_view file_name);

// The chosen path made to carry `extension`: kept when its extension already matches (ASCII
// letters without regard to case), the extension replaced when it has another one, otherwise
// "." and the extension appended.
std::filesystem::path apply_extension_rule(const std::filesystem::path& chosen, std::string_view extension);

// Paths from and to UTF-8 text. Bytes of a name that are not valid UTF-8 come back as U+FFFD.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

// The last component of a path as the bytes that name it: the system's own bytes on POSIX (which
// need not be UTF-8), UTF-8 on Windows.
std::string file_name_bytes(const std::filesystem::path& path);

// Whether a file name's stem or extension can be used as text.
bool is_utf8_name(std::string_view bytes);

}  // namespace tvl
