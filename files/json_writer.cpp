#include "files/json_writer.h"

#include "files/utf8_repair.h"

namespace tvl {

void append_json_string(std::string& out, std::string_view raw) {
    std::string repaired;
    std::string_view s = raw;
    if (!is_valid_utf8(raw)) {
        repaired = to_valid_utf8(raw);
        s = repaired;
    }
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void JsonPrettyWriter::member(std::string_view key) {
    if (depth_ > 0) {
        if (!first_) out_ += ',';
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    first_ = false;
    if (!key.empty()) {
        append_json_string(out_, key);
        out_ += ": ";
    }
}

void JsonPrettyWriter::begin(std::string_view key, char bracket) {
    member(key);
    out_ += bracket;
    ++depth_;
    first_ = true;
}

void JsonPrettyWriter::end(char bracket) {
    --depth_;
    if (!first_) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    out_ += bracket;
    first_ = false;
}

void JsonPrettyWriter::empty_array(std::string_view key) {
    member(key);
    out_ += "[]";
}

void JsonPrettyWriter::string(std::string_view key, std::string_view value) {
    member(key);
    append_json_string(out_, value);
}

void JsonPrettyWriter::number(std::string_view key, std::uint64_t value) {
    member(key);
    out_ += std::to_string(value);
}

void JsonPrettyWriter::boolean(std::string_view key, bool value) {
    member(key);
    out_ += value ? "true" : "false";
}

}  // namespace tvl
