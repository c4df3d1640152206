/*
 * Finds the per-user folders, the dark-theme setting and the local time on Linux. The
 * configuration lookup goes from environment variables to the user database and ends at the
 * temporary folder, so it yields a path even when nothing is set. The theme check shares the XDG
 * part of that lookup and takes the first source it finds.
 */
#include "platform/file_services.h"

#include <pwd.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <vector>

namespace tvl {

namespace {

std::optional<std::filesystem::path> absolute_from_env(const char* name) {
    const auto value = environment_value(name);
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path p(*value);
    // A relative value would depend on the current directory, so it counts as unset.
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<std::filesystem::path> home_folder() {
    if (auto home = absolute_from_env("HOME")) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found null when the user has no entry, so both are tested. pw_dir
    // points into buffer, so it is copied into a path before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir);
    return std::nullopt;
}

std::filesystem::path xdg_config_home() {
    if (auto xdg = absolute_from_env("XDG_CONFIG_HOME")) return *xdg;
    if (auto home = home_folder()) return *home / ".config";
    return temporary_folder();
}

// Small files only: a settings.ini is a few hundred bytes.
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

std::filesystem::path user_config_folder() {
    if (auto appdata = absolute_from_env("APPDATA")) return *appdata;
    return xdg_config_home();
}

bool system_prefers_dark_theme() {
    if (const auto theme = environment_value("GTK_THEME"); theme && !theme->empty())
        return gtk_theme_name_is_dark(*theme);
    // Not user_config_folder: APPDATA must not redirect where the desktop's own settings are read.
    const std::filesystem::path config = xdg_config_home();
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        if (const auto ini = read_small_file(config / folder / "settings.ini")) return gtk_settings_prefer_dark(*ini);
    }
    return false;
}

std::filesystem::path temporary_folder() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    if (ec || p.empty()) return "/tmp";
    return p;
}

ClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // A failed conversion reads as 00:00.
    if (!localtime_r(&now, &parts)) return {};
    return {parts.tm_hour, parts.tm_min};
}

}  // namespace tvl
