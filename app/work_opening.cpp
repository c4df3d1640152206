#include "app/work_opening.h"

#include <string>

#include "files/atomic_file.h"
#include "files/work_io.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace tvl {

namespace {

// The reader's own cap; a file known to be larger is refused before a byte is read.
constexpr std::uintmax_t read_limit_bytes = std::uintmax_t{2} << 30;

}  // namespace

std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path) {
    // The files layer's reader: one reading path for every work file, with its size cap, and a
    // folder or a read error is an unreadable file rather than an exception.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > read_limit_bytes) return std::nullopt;
    std::string bytes;
    if (!read_whole_file(path, bytes)) return std::nullopt;

    if (std::optional<Work> work = parse_work_text(bytes)) return OpenedWork{std::move(*work), false};
    if (std::optional<Work> work = parse_work_json(bytes)) {
        repair_opened_work(*work);
        return OpenedWork{std::move(*work), false};
    }
    if (std::optional<Work> work = parse_work_json_lenient(bytes, path)) return OpenedWork{std::move(*work), true};
    return std::nullopt;
}

}  // namespace tvl
