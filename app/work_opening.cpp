#include "app/work_opening.h"

#include <fstream>
#include <iterator>
#include <string>

#include "files/work_io.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace tvl {

namespace {

// No work file is this large; reading one would only fill the memory.
constexpr std::uintmax_t open_limit_bytes = std::uintmax_t{1} << 31;

}  // namespace

std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > open_limit_bytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;

    if (std::optional<Work> work = parse_work_text(bytes)) return OpenedWork{std::move(*work), false};
    if (std::optional<Work> work = parse_work_json(bytes)) {
        repair_opened_work(*work);
        return OpenedWork{std::move(*work), false};
    }
    if (std::optional<Work> work = parse_work_json_lenient(bytes, path)) return OpenedWork{std::move(*work), true};
    return std::nullopt;
}

}  // namespace tvl
