/*
 * Finds the per-user folders, the app theme and the local time on Windows. The configuration
 * folder comes from APPDATA, or is built under USERPROFILE, and falls back to the temporary
 * folder.
 */
#include "platform/file_services.h"

#include "platform/windows_api.h"

#include <cstdlib>
#include <ctime>

namespace tvl {

namespace {

std::optional<std::filesystem::path> absolute_from_env(const wchar_t* name) {
    // The wide variant keeps characters that the ANSI code page cannot hold.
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

bool system_prefers_dark_theme() {
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // The status is tested first, so a missing or non-DWORD entry counts as light.
    return status == ERROR_SUCCESS && value == 0;
}

std::filesystem::path temporary_folder() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    if (ec || p.empty()) return std::filesystem::path(L"C:\\Windows\\Temp");
    return p;
}

ClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_s takes the result first and returns 0 on success, unlike localtime_r.
    if (localtime_s(&parts, &now) != 0) return {};
    return {parts.tm_hour, parts.tm_min};
}

}  // namespace tvl
