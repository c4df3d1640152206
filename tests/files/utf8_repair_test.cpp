/*
 * Checks the repair of invalid UTF-8 and, on the same inputs, that the validity test agrees with
 * it.
 */
#include "files/utf8_repair.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Repair, EachMaximalInvalidPartBecomesOneReplacement) {
    // F0 9F 98 begins a valid character, so the cut-off part gives one replacement. E0 cannot be
    // followed by 80, so E0 80 80 gives three.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xC3\xA9"
         "b \xF0\x9F\x98\x80",
         "a\xC3\xA9"
         "b \xF0\x9F\x98\x80"},
        {"\xC3", R},
        {"x\xC3y", "x" + R + "y"},
        {"\xF0\x9F\x98", R},
        {"\xF0\x9F\x98z", R + "z"},
        {"\xE0\x80\x80", R + R + R},
        {"\xED\xA0\x80", R + R + R},
        {"\xF4\x90\x80\x80", R + R + R + R},
        {"\xC0\xAF", R + R},
        {"\x80\xBF", R + R},
        {"\xFF", R},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(to_valid_utf8(in), out) << testing::PrintToString(in);
        EXPECT_EQ(is_valid_utf8(in), in == out) << testing::PrintToString(in);
    }
}

}  // namespace
}  // namespace tvl
