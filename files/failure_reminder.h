// When to tell the user that a save which runs by itself keeps failing: at the first failure,
// again at most once per interval while the failures go on, and no more once a save succeeds.
#pragma once

#include <chrono>
#include <optional>

namespace tvl {

class FailureReminder {
public:
    using Clock = std::chrono::steady_clock;

    explicit FailureReminder(Clock::duration interval = std::chrono::minutes(1)) : interval_(interval) {}

    // A save failed.
    void failed() { failing_ = true; }
    // Whether the user is to be told of the failures now: they go on, and they were not told
    // within the interval before `now`.
    bool due(Clock::time_point now) const { return failing_ && (!last_told_ || now - *last_told_ >= interval_); }
    // The user was told at `now`.
    void told(Clock::time_point now) { last_told_ = now; }
    // A save succeeded: whether a failure had been told, so that what shows it is to be cleared.
    bool succeeded() {
        const bool told = failing_ && last_told_.has_value();
        failing_ = false;
        last_told_.reset();
        return told;
    }
    bool failing() const { return failing_; }

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_told_;
    bool failing_ = false;
};

}  // namespace tvl
