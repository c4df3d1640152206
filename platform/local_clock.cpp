/*
 * Reads the system clock and converts it to local hour and minute; a failed conversion gives
 * 00:00.
 */
#include "platform/local_clock.h"

#include <ctime>

namespace tvl {

ClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    if (localtime_s(&parts, &now) != 0) return {};
#else
    if (!localtime_r(&now, &parts)) return {};
#endif
    return {parts.tm_hour, parts.tm_min};
}

}  // namespace tvl
