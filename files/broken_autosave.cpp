#include "files/broken_autosave.h"

#include <string>
#include <system_error>

namespace tvl {

namespace {

// Far more than any folder holds; a bound so a folder that refuses every name ends the search.
constexpr unsigned most_names = 10'000;

// Moves `from` to `to` only when `to` does not exist. A hard link fails on an existing name, so
// no check-then-move race can replace a file another copy of the program just set aside.
bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& error) {
    std::filesystem::create_hard_link(from, to, error);
    if (!error) {
        std::error_code ignored;
        std::filesystem::remove(from, ignored);  // both names hold it if this fails: nothing is lost
        return true;
    }
    if (error == std::errc::file_exists) return false;
    // A file system without hard links: a plain move onto a name that is free.
    std::error_code exists_error;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, exists_error))) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    error.clear();
    std::filesystem::rename(from, to, error);
    return !error;
}

}  // namespace

std::filesystem::path broken_autosave_name(const std::filesystem::path& folder, unsigned n) {
    if (n <= 1) return folder / "autosave.broken.json";
    return folder / ("autosave.broken." + std::to_string(n) + ".json");
}

std::optional<std::filesystem::path> set_aside_broken_autosave(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    for (unsigned n = 1; n <= most_names; ++n) {
        const std::filesystem::path target = broken_autosave_name(folder, n);
        std::error_code error;
        if (move_without_replacing(file, target, error)) return target;
        if (error != std::errc::file_exists) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tvl
