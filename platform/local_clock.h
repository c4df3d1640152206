// The local wall-clock time, for the automatic save's status text.
#pragma once

namespace tvl {

struct ClockTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
ClockTime local_clock_time();

}  // namespace tvl
