/*
 * Answers from the first source that exists: a non-empty GTK_THEME, then the GTK 4 settings file,
 * then the GTK 3 one; with none of them the answer is light.
 */
#include "platform/desktop_theme.h"

#include <fstream>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/user_folders.h"

namespace tvl {

namespace {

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

bool system_prefers_dark_theme() {
    if (const auto theme = environment_value("GTK_THEME"); theme && !theme->empty())
        return gtk_theme_name_is_dark(*theme);
    const std::filesystem::path config = xdg_config_folder();
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        // The first file that opens decides, even if it names no theme, so gtk-3.0 is not
        // consulted after a readable gtk-4.0 file.
        if (const auto ini = read_small_file(config / folder / "settings.ini")) return gtk_settings_prefer_dark(*ini);
    }
    return false;
}

}  // namespace tvl
