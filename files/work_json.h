// The JSON work format: one Work as a pretty-printed object (keys in field order, two-space
// indent, LF line ends, no final line break), and its strict reader.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/work.h"
#include "files/atomic_file.h"

namespace tvl {

// The document as written.
std::string format_work_json(const Work& work);

// Writes the work to path through an atomic replace; the folder is created first. `temp_name`
// as in AtomicOptions (empty: a hidden name no user file can have).
FileResult write_work_json(const std::filesystem::path& path, const Work& work, std::string temp_name = {});

// The work in a JSON work document, exactly as read (nothing repaired), or nothing when any
// reading rule is broken: one leading byte order mark is skipped; records are objects (unknown
// keys skipped, a repeated key or a null rejects) or arrays of their field values; integers
// are whole numbers 0..4,294,967,295; only white space may follow.
std::optional<Work> parse_work_json(std::string_view bytes);

// parse_work_json on the file's content; nothing when it cannot be read.
std::optional<Work> read_work_json(const std::filesystem::path& path);

}  // namespace tvl
