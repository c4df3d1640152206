// The operating-system services behind settings, the automatic save and the theme: where per-user
// configuration lives, whether the desktop prefers a dark theme, the temporary folder and the
// local wall-clock time. One interface; a Windows and a Linux implementation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvl {

// An environment variable's value; nothing when it is not set.
std::optional<std::string> environment_value(const char* name);

// The folder that holds per-user application data, never the current directory:
// APPDATA when it names an absolute folder; otherwise on Windows the roaming application-data
// folder, elsewhere $XDG_CONFIG_HOME when absolute, else ~/.config; the temporary folder
// when none of these is known.
std::filesystem::path user_config_folder();

// True when the desktop asks applications for a dark theme. Windows: the registry value
// AppsUseLightTheme is 0. Linux: GTK_THEME or the GTK settings file name a dark theme. Cheap
// enough to be asked every two seconds; any failure reads as light.
bool system_prefers_dark_theme();

std::filesystem::path temporary_folder();

struct ClockTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
ClockTime local_clock_time();

// The rules of the Linux theme lookup, on their inputs: a GTK_THEME value ("Adwaita:dark") and
// the text of a GTK settings.ini file.
bool gtk_theme_name_is_dark(std::string_view theme);
bool gtk_settings_prefer_dark(std::string_view ini_text);

}  // namespace tvl
