// A string's JSON form written straight into the output, byte for byte as pretty_json writes it
// (json_writer.h), at the speed of a copy: a big group's text is most of a work file, and the
// general writer goes through it one character at a time.
#pragma once

#include <string>
#include <string_view>

namespace tvl {

// Appends `text` in quotation marks with the quotation mark, the backslash and the control
// characters escaped. Invalid UTF-8 becomes U+FFFD as pretty_json makes it.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tvl
