// Reading a work file for the open command, telling apart a foreign list of groups, which is read
// but never becomes the current file (saving over it would drop everything else it holds). A big
// file is read on a thread of its own, which also makes what the window will show of its groups,
// so that only swapping the work in is left for the window thread.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/text_hash.h"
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
    // A copy of the work for the computation and the automatic save, made off the window thread.
    std::shared_ptr<const Work> snapshot;
};

// The work in the file (work text, then JSON work, then a foreign list of groups), or nothing.
// When nothing, and the file is text whose encoding could not be told for sure, `refusal` (when
// given) gets the message that says so; it stays empty for a file of no known format.
std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path, std::string* refusal = nullptr);

// Fills the per-group texts, counts and hashes of `opened`, and its snapshot.
void prepare_for_window(OpenedWork& opened);

// Files up to this size are read on the window thread (well under a millisecond's parsing);
// bigger ones on the opening thread.
inline constexpr std::uintmax_t opened_here_bytes = 64 * 1024;

}  // namespace tvl
