// Reading the process environment.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tvl {

// An environment variable's value; nothing when it is not set. std::getenv is enough here: values
// are only read, and on Windows the wide variant is used where paths matter.
inline std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace tvl
