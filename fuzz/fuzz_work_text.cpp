// The work text reader on any bytes: never crashes, and a work it reads, once written in any
// language, reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/work_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto work = tvl::parse_work_text(bytes);
    if (!work) return 0;
    const auto language = static_cast<tvl::Language>(size % 4);
    const auto& words = tvl::work_text_vocabulary(language);
    const std::string text = tvl::format_work_text(*work, words);
    const auto again = tvl::parse_work_text(text);
    if (!again || tvl::format_work_text(*again, words) != text) std::abort();
    return 0;
}
