// "Follow the system" for the light/dark theme: the one place that turns the theme setting and
// the desktop's preference into dark or light colours. The desktop is asked first through the
// freedesktop settings portal (GNOME, KDE and others on Linux), then through the operating
// system's own setting (platform/desktop_theme.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tvl {

// Whether the window is dark for a theme setting: 1 light, 2 dark, anything else follows the
// desktop, which is asked only then (the question may wait on another process).
bool theme_is_dark(std::uint32_t theme_setting, const std::function<bool()>& ask_desktop);

// The desktop's preference: the portal's answer when it states one, else the system setting.
bool desktop_prefers_dark();

// True for "prefer dark", false for "prefer light", nothing when no portal answers or the
// desktop states no preference.
std::optional<bool> portal_prefers_dark();

}  // namespace tvl
