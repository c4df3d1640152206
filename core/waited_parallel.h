// Work that a thread splits over the processors and waits for, such as the window thread's share
// of a big paste.
#pragma once

#include <cstddef>
#include <functional>

namespace tvl {

// Calls `body(begin, end)` over [0, count) in ranges of at least `grain`; the calls may run at the
// same time on different ranges. Below two grains it all runs on the calling thread, in one call.
void for_ranges_waited(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace tvl
