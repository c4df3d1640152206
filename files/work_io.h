// Opening and saving work files. The content decides how a file is read (work text, then JSON
// work, then a foreign JSON list of groups); the target's extension decides how it is written.
// Dialogs and notices are the caller's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/translations.h"
#include "core/work.h"
#include "files/file_result.h"
#include "files/work_text.h"

namespace tvl {

// The work in a work file, or nothing when the file cannot be read or has no known form
// (the one failure the user is told about).
std::optional<Work> open_work(const std::filesystem::path& path);

// The same on bytes already read; `path` names the work of a foreign list of groups.
std::optional<Work> open_work_bytes(std::string_view bytes, const std::filesystem::path& path);

// Whether the bytes can only be JSON: after a UTF-8 byte order mark and white space they begin
// with "{" or "[". No work text does (its title starts with a letter), so such bytes are never
// decoded and split as a text first, which would double the time a big JSON work takes to open.
bool begins_as_json(std::string_view bytes);

// The repairs after reading a JSON work: repeated group ids made unique, next_id above every group id (1 for a work without
// groups whose next_id is 0), an automatic pattern when there is none, automatic patterns
// brought up to date.
void repair_opened_work(Work& work);

// A foreign JSON object whose "groups" array lists groups as objects with a "name" and one of
// "keywords", "items", "text", "content" (an array of strings or a string). Nothing when the
// shape does not fit.
std::optional<Work> parse_work_json_lenient(std::string_view bytes, const std::filesystem::path& path);

// The file name without its last extension, or the translated "Imported work" without one.
std::string work_name_from_stem(const std::filesystem::path& path);

// True when the extension is "json" in any ASCII case.
bool is_json_work_path(const std::filesystem::path& path);

// The chosen save path with ".txt" appended when its file name has no extension.
std::filesystem::path with_work_extension(const std::filesystem::path& path);

// Writes the work: JSON for a ".json" target (folder created), otherwise the work text format
// in the words of `language`. Either way the target is replaced only by a complete file. What the
// text format could not hold is counted in `loss` when given (nothing for JSON).
FileResult save_work(const std::filesystem::path& path, const Work& work, Language language,
                     WorkTextLoss* loss = nullptr);

}  // namespace tvl
