// The pieces of our pretty-printed JSON files: indented lines, escaped strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

// Appends s as a JSON string: quotation mark and backslash escaped, LF, CR, TAB, backspace and
// form feed as \n \r \t \b \f, other characters below U+0020 as \u00xx (lower-case hex), the
// rest as UTF-8. Invalid UTF-8 is written as U+FFFD, so that every file we write reads back.
void append_json_string(std::string& out, std::string_view s);

// Writes one member per call with the separating commas and the indentation of two spaces per
// level; containers open with "{" or "[" at the end of the line and close on their own line.
class JsonPrettyWriter {
public:
    explicit JsonPrettyWriter(std::string& out) : out_(out) {}

    void begin_object(std::string_view key = {}) { begin(key, '{'); }
    void begin_array(std::string_view key = {}) { begin(key, '['); }
    void end_object() { end('}'); }
    void end_array() { end(']'); }
    // An empty array on the key's line: "key": []
    void empty_array(std::string_view key);

    void string(std::string_view key, std::string_view value);
    void number(std::string_view key, std::uint64_t value);
    void boolean(std::string_view key, bool value);

private:
    void member(std::string_view key);
    void begin(std::string_view key, char bracket);
    void end(char bracket);

    std::string& out_;
    int depth_ = 0;
    bool first_ = true;
};

}  // namespace tvl
