// The JSON work reader on any bytes: never crashes, and whatever it accepts is written back in a
// form that reads as the same work.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/work_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto work = tvl::parse_work_json(bytes);
    if (!work) return 0;
    const auto again = tvl::parse_work_json(tvl::format_work_json(*work));
    if (!again || !(*again == *work)) std::abort();
    return 0;
}
