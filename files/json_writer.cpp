/*
 * Formats a JSON value through nlohmann's dump, replacing invalid UTF-8 instead of throwing.
 */
#include "files/json_writer.h"

namespace tvl {

std::string pretty_json(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tvl
