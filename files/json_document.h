// A JSON text read into one flat table of values: one text buffer for every string and key,
// compact nodes linked by index. Nothing in it is recursive, so any depth of nesting is read and
// freed without deep calls. Duplicate keys and nulls are kept as they are; the readers of our
// records decide what they accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class JsonDocument {
public:
    enum class Kind : std::uint8_t { null, boolean, whole, negative, fraction, string, array, object };

    // Index of a node; the root is 0.
    using Index = std::uint32_t;
    static constexpr Index none = 0xFFFFFFFFu;

    struct Node {
        Kind kind = Kind::null;
        bool flag = false;              // boolean value
        std::uint64_t number = 0;       // whole: the value; negative: its magnitude
        std::uint32_t text_offset = 0;  // string value
        std::uint32_t text_length = 0;
        std::uint32_t key_offset = 0;  // member of an object: its key
        std::uint32_t key_length = 0;
        Index first_child = none;
        Index next_sibling = none;
        std::uint32_t child_count = 0;
    };

    // Reads one JSON value, white space (space, TAB, LF, CR) around it allowed and nothing else.
    // A leading byte order mark is not skipped here. Strings must be valid UTF-8. Nothing when the
    // text is not such a value (or is too large for the table's 32-bit offsets).
    static std::optional<JsonDocument> parse(std::string_view text);

    const Node& node(Index i) const { return nodes_[i]; }
    std::string_view string(Index i) const {
        const Node& n = nodes_[i];
        return std::string_view(text_).substr(n.text_offset, n.text_length);
    }
    std::string_view key(Index i) const {
        const Node& n = nodes_[i];
        return std::string_view(text_).substr(n.key_offset, n.key_length);
    }
    // The whole number 0..4,294,967,295 of a node, or nothing for any other value (a fraction,
    // an exponent, a negative or larger number, any other kind).
    std::optional<std::uint32_t> u32(Index i) const;

    // The last member of an object with this key, as a map that keeps the later value would.
    Index find_last(Index object, std::string_view key) const;
    // True when some key occurs twice among the object's members.
    bool has_repeated_key(Index object) const;

private:
    friend class JsonDocumentBuilder;
    std::vector<Node> nodes_;
    std::string text_;
};

}  // namespace tvl
