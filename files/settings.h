// The user's settings and settings.json in the settings folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_result.h"

namespace tvl {

struct Settings {
    std::uint32_t theme = 0;   // 0 follow the system, 1 light, 2 dark; other values kept, act like 0
                               // (app/system_theme.h)
    std::uint32_t accent = 0;  // 0..5; larger values kept, capped when shown
    bool autosave = true;
    bool crlf = true;
    bool csv_bom = true;
    std::vector<std::string> recent;  // kept and written back unchanged
    std::string language = "auto";    // "auto", "ko", "en", "ja", "zh"; others kept, act like "auto"

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings folder: "Tavolin/v4" in the user's configuration folder (APPDATA when set).
// Not created here.
std::filesystem::path settings_dir();

// The file as written: two-space indent, keys in field order, no line break at the end.
std::string format_settings(const Settings& settings);

// The settings in a settings.json text, or nothing when any reading rule is broken (a leading
// byte order mark is skipped; an object with known keys in any order, unknown keys skipped, a
// repeated key rejected; or an array of up to seven values in field order).
std::optional<Settings> parse_settings(std::string_view bytes);

// settings.json in `folder`; nothing when it is missing, unreadable or damaged.
std::optional<Settings> read_settings_from(const std::filesystem::path& folder);
// The same, with the defaults in place of nothing.
Settings load_settings_from(const std::filesystem::path& folder);

// Writes settings.json in `folder` (created first) through a temporary file of its own. The program ignores
// the result: settings are saved silently.
FileResult save_settings_to(const std::filesystem::path& folder, const Settings& settings);

}  // namespace tvl
