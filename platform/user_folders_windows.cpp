/*
 * Finds per-user folders from the environment, taking the first candidate that is set and
 * absolute, and falls back to the temporary folder when neither variable gives one.
 */
#include "platform/user_folders.h"

#include <cstdlib>
#include <optional>

namespace tvl {

namespace {

std::optional<std::filesystem::path> absolute_from_env(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace

std::filesystem::path user_config_folder() {
    if (auto appdata = absolute_from_env(L"APPDATA")) return *appdata;
    if (auto profile = absolute_from_env(L"USERPROFILE")) return *profile / "AppData" / "Roaming";
    return temporary_folder();
}

std::filesystem::path temporary_folder() {
    // With an error code passed in, a failed lookup is reported here instead of thrown.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    if (ec || p.empty()) return std::filesystem::path(L"C:\\Windows\\Temp");
    return p;
}

}  // namespace tvl
