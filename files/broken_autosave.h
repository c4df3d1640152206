// Damaged automatic saves set aside: each under a name of its own beside the automatic save, so a
// later damaged save never replaces an earlier one. The first takes autosave.broken.json, the
// name earlier versions always used; later ones autosave.broken.2.json, autosave.broken.3.json...
#pragma once

#include <filesystem>
#include <optional>

namespace tvl {

// The n-th name (1, 2, ...) for a damaged save in `folder`.
std::filesystem::path broken_autosave_name(const std::filesystem::path& folder, unsigned n);

// Moves `file` to the first of those names not yet taken in its folder, never over another file.
// The new path, or nothing when it could not be moved (it then stays where it is).
std::optional<std::filesystem::path> set_aside_broken_autosave(const std::filesystem::path& file);

}  // namespace tvl
