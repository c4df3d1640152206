// The desktop's own light/dark preference as the freedesktop settings portal publishes it
// (GNOME, KDE and others on Linux).
#pragma once

#include <optional>

namespace tvl {

// True for "prefer dark", false for "prefer light", nothing when no portal answers or the
// desktop states no preference (then the GTK theme settings decide).
std::optional<bool> portal_prefers_dark();

}  // namespace tvl
