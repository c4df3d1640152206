// The settings reader on any bytes: never crashes, and accepted settings are written back in a
// form that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto settings = tvl::parse_settings(bytes);
    if (!settings) return 0;
    const auto again = tvl::parse_settings(tvl::format_settings(*settings));
    if (!again || !(*again == *settings)) std::abort();
    return 0;
}
