/*
 * Writes a JSON string in runs: the loop remembers where the current run of plain bytes began and
 * copies it in one append when a byte needs escaping or the text ends. Text that is not valid
 * UTF-8 goes through the general writer instead.
 */
#include "files/json_string_writer.h"

#include <nlohmann/json.hpp>

#include "files/json_writer.h"
#include "files/utf8_repair.h"

namespace tvl {

namespace {

// Bytes of multi-byte UTF-8 characters are 0x80 or above, so they are copied unescaped.
bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    if (!is_valid_utf8(text)) {
        // Rare: the general writer's own replacement, so both agree on every byte.
        out += pretty_json(nlohmann::ordered_json(std::string(text)));
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + text.size() / 16 + 2);
    out += '"';
    std::size_t run = 0;  // start of the bytes copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needs_escape(c)) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

}  // namespace tvl
