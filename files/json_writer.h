// Our JSON files as nlohmann-json writes them: members in the order they were added, two spaces
// of indentation, empty containers on their key's line, characters other than the quotation
// mark, the backslash and controls as UTF-8. Invalid UTF-8 is written as U+FFFD (one per
// maximal invalid part), so that every file we write reads back.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tvl {

std::string pretty_json(const nlohmann::ordered_json& value);

}  // namespace tvl
