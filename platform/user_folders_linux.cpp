/*
 * Resolves the Linux per-user folders by trying sources in turn, ending at the temporary folder.
 * The application's own folder puts APPDATA ahead of the XDG lookup, while xdg_config_folder
 * ignores it.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/environment.h"

namespace tvl {

namespace {

// Unset, empty and relative values are treated alike, so the caller moves on to its next source.
std::optional<std::filesystem::path> absolute_from_env(const char* name) {
    const auto value = environment_value(name);
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path p(*value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<std::filesystem::path> home_folder() {
    if (auto home = absolute_from_env("HOME")) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings of entry live in buffer, which has to outlast this use of pw_dir; found stays
    // null when the user has no entry.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir);
    return std::nullopt;
}

}  // namespace

std::filesystem::path xdg_config_folder() {
    if (auto xdg = absolute_from_env("XDG_CONFIG_HOME")) return *xdg;
    if (auto home = home_folder()) return *home / ".config";
    return temporary_folder();
}

std::filesystem::path user_config_folder() {
    if (auto appdata = absolute_from_env("APPDATA")) return *appdata;
    return xdg_config_folder();
}

std::filesystem::path temporary_folder() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    if (ec || p.empty()) return "/tmp";
    return p;
}

}  // namespace tvl
