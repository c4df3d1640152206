// Reading a work file for the open command, telling apart a foreign list of groups, which is read
// but never becomes the current file (saving over it would drop everything else it holds). A big
// file is read on a thread of its own, which also makes what the window will show of its groups,
// so that only swapping the work in is left for the window thread.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/work.h"

namespace tvl {

struct OpenedWork {
    Work work;
    bool foreign = false;  // read from a foreign JSON list of groups
    // Per group, in group order, once prepare_for_window ran: the keywords in Qt's form, their
    // distinct count and the hash of the text that was counted (keyword_text_hash).
    std::vector<QString> texts;
    std::vector<std::size_t> word_counts;
    std::vector<std::size_t> text_hashes;
};

// The work in the file (work text, then JSON work, then a foreign list of groups), or nothing.
std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path);

// Fills the per-group texts, counts and hashes of `opened`.
void prepare_for_window(OpenedWork& opened);

// The hash that tells whether a keyword count still belongs to a group's text.
inline std::size_t keyword_text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Files up to this size are read on the window thread (well under a millisecond's parsing);
// bigger ones on the opening thread.
inline constexpr std::uintmax_t opened_here_bytes = 64 * 1024;

}  // namespace tvl
