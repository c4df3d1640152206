#include "files/failure_reminder.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

using namespace std::chrono_literals;
using Clock = FailureReminder::Clock;

// Told at the first failure, then at most once a minute while they go on; a success ends the
// run, and the next failure is told at once.
TEST(FailureReminder, TellsOnceThenAtMostOncePerIntervalUntilASuccess) {
    FailureReminder reminder;
    const Clock::time_point t0{};
    EXPECT_FALSE(reminder.due(t0));
    EXPECT_FALSE(reminder.succeeded());  // nothing was told: nothing to clear

    reminder.failed();
    ASSERT_TRUE(reminder.due(t0));
    reminder.told(t0);
    for (const auto later : {1s, 30s, 59s}) {
        reminder.failed();
        EXPECT_FALSE(reminder.due(t0 + later)) << later.count();
    }
    reminder.failed();
    ASSERT_TRUE(reminder.due(t0 + 60s));
    reminder.told(t0 + 60s);
    EXPECT_FALSE(reminder.due(t0 + 61s));

    EXPECT_TRUE(reminder.succeeded());
    EXPECT_FALSE(reminder.failing());
    EXPECT_FALSE(reminder.due(t0 + 62s));
    EXPECT_FALSE(reminder.succeeded());

    reminder.failed();
    EXPECT_TRUE(reminder.due(t0 + 63s));
}

// A failure that could not be told yet (the notice was taken) is still due later.
TEST(FailureReminder, AnUntoldFailureStaysDue) {
    FailureReminder reminder;
    const Clock::time_point t0{};
    reminder.failed();
    EXPECT_TRUE(reminder.due(t0));
    EXPECT_TRUE(reminder.due(t0 + 5s));
    EXPECT_FALSE(reminder.succeeded());  // never told: nothing shows it
}

}  // namespace
}  // namespace tvl
