// The process's resident memory as Linux reports it, for the benchmarks that watch it.
#pragma once

#include <fstream>
#include <string>

namespace tvl::bench {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 where there is none.
inline long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}

inline double resident_mb() { return static_cast<double>(status_kb("VmRSS")) / 1024.0; }
inline double peak_resident_mb() { return static_cast<double>(status_kb("VmHWM")) / 1024.0; }

// Linux lets a process reset its peak resident memory to the current value.
inline void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace tvl::bench
