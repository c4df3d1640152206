// Saving the settings when another copy of the program may have saved its own since: only what
// this copy changed goes over what is on disk, so neither copy silently takes back the other's
// choices.
#pragma once

#include <optional>

#include "files/settings.h"

namespace tvl {

// `on_disk` with every field in which `mine` differs from `base` (the settings as this copy last
// read or wrote them) taken from `mine`. No readable file on disk (deleted, damaged) holds no
// other copy's choices: `mine` whole, never the defaults with just this copy's latest changes.
Settings merge_settings_changes(const Settings& base, const Settings& mine, std::optional<Settings> on_disk);

}  // namespace tvl
