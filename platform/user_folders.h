// Where per-user files live: the configuration folder that holds settings and the automatic save,
// and the temporary folder. One interface; a Windows and a Linux implementation.
#pragma once

#include <filesystem>

namespace tvl {

// The folder that holds per-user application data, never the current directory:
// APPDATA when it names an absolute folder; otherwise on Windows the roaming application-data
// folder, elsewhere $XDG_CONFIG_HOME when absolute, else ~/.config; the temporary folder
// when none of these is known.
std::filesystem::path user_config_folder();

std::filesystem::path temporary_folder();

#if !defined(_WIN32)
// $XDG_CONFIG_HOME when absolute, else ~/.config; the temporary folder when neither is known.
// The desktop's own settings files live here.
std::filesystem::path xdg_config_folder();
#endif

}  // namespace tvl
