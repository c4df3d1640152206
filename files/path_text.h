// File names as UTF-8 text and back. On Linux a path is bytes and passes unchanged; on Windows it
// is UTF-16 and is converted, never through the narrow code page (which cannot hold every name).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tvl {

std::string path_to_utf8(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace tvl
