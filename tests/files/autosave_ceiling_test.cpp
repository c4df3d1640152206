#include "files/autosave_ceiling.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

using std::chrono::milliseconds;

// A save asked for at the limit is on disk within the ceiling when it takes as long as the last
// one did: the usual four seconds for a quick save, sooner for a slow one, at once for one that
// takes most of the ceiling.
TEST(AutosaveCeiling, TheLimitLeavesRoomForTheSaveItself) {
    const std::pair<milliseconds, milliseconds> cases[] = {
        {milliseconds(0), milliseconds(4000)},    {milliseconds(300), milliseconds(4000)},
        {milliseconds(1000), milliseconds(3500)}, {milliseconds(2000), milliseconds(2250)},
        {milliseconds(3800), milliseconds(0)},    {milliseconds(60'000), milliseconds(0)},
    };
    for (const auto& [last_save, limit] : cases) {
        EXPECT_EQ(autosave_limit_after(last_save), limit) << last_save.count();
        if (limit > milliseconds(0)) {
            EXPECT_LE(limit + last_save, autosave_ceiling);
        }
    }
}

}  // namespace
}  // namespace tvl
