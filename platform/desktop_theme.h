// The desktop's own light/dark setting as the operating system stores it. One interface; a Windows
// and a Linux implementation. The program's rule for following it is app/system_theme.h.
#pragma once

#include <string_view>

namespace tvl {

// True when the desktop asks applications for a dark theme. Windows: the registry value
// AppsUseLightTheme is 0. Linux: GTK_THEME or the GTK settings file name a dark theme. Cheap
// enough to be asked every two seconds; any failure reads as light.
bool system_prefers_dark_theme();

// The rules of the Linux lookup, on their inputs: a GTK_THEME value ("Adwaita:dark") and the text
// of a GTK settings.ini file.
bool gtk_theme_name_is_dark(std::string_view theme);
bool gtk_settings_prefer_dark(std::string_view ini_text);

}  // namespace tvl
