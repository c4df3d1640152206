#include "app/work_opening.h"

#include <fstream>
#include <iterator>
#include <string>

#include "files/work_io.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace tvl {

std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path) {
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
