// Reading a work file for the open command, telling apart a foreign list of groups, which is read
// but never becomes the current file (saving over it would drop everything else it holds).
#pragma once

#include <filesystem>
#include <optional>

#include "core/work.h"

namespace tvl {

struct OpenedWork {
    Work work;
    bool foreign = false;  // read from a foreign JSON list of groups
};

// The work in the file (work text, then JSON work, then a foreign list of groups), or nothing.
std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path);

}  // namespace tvl
