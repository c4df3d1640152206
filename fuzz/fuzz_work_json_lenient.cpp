// The reader of foreign JSON lists of groups on any bytes: never crashes; what it builds is a
// work whose automatic pattern lists every group.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/work_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto work = tvl::parse_work_json_lenient(bytes, "fuzz list.json");
    if (!work) return 0;
    if (work->groups.empty() || work->patterns.size() != 1 || work->patterns[0].tokens.size() != work->groups.size())
        std::abort();
    return 0;
}
