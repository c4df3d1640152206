// One export as the export thread runs it: the job it is handed and the outcome it hands back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/engine.h"

namespace tvl {

struct ExportJob {
    std::filesystem::path path;                    // the chosen path after the extension rule
    std::shared_ptr<const CombineResult> results;  // shared, never changed while written
    std::uint64_t per_file = 0;                    // 0, 1,000 or 10,000
    std::uint64_t total = 0;                       // result rows when the command ran
    bool crlf = true;
    bool csv_bom = false;
};

struct ExportOutcome {
    bool failed = false;
    std::string text;                             // the success message, or the error text when failed
    std::optional<std::filesystem::path> folder;  // the path without its last component
};

// Writes the job's files and says how it went, in the current language. A split job with more
// rows than one file holds writes a series; anything else writes the one chosen file. Safe to run
// on any thread: it reads only the job and the shared result.
ExportOutcome run_export_job(const ExportJob& job);

// The folder an outcome offers to open: the path without its last component; none when the path
// has no parent (a root, an empty path, a bare file name).
std::optional<std::filesystem::path> export_folder(const std::filesystem::path& path);

}  // namespace tvl
