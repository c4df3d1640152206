/*
 * Turns JSON text into the flat node table by letting nlohmann's SAX parser drive a builder, which
 * appends nodes in document order and links each to its parent or previous sibling. The builder
 * writes straight into the document being made; an event that returns false stops the parse, and
 * the partly filled table is then dropped. Later lookups by key walk the sibling links from an
 * object's first child, so their cost grows with the number of members.
 */
#include "files/json_document.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace tvl {

// Receives the parser's events and appends nodes; open containers are kept on a small stack
// of (container, last child) pairs.
class JsonDocumentBuilder {
public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit JsonDocumentBuilder(JsonDocument& doc) : doc_(doc) {}

    bool null() { return add(JsonDocument::Kind::null) != JsonDocument::none; }
    bool boolean(bool v) {
        const auto i = add(JsonDocument::Kind::boolean);
        if (i == JsonDocument::none) return false;
        doc_.nodes_[i].flag = v;
        return true;
    }
    bool number_integer(number_integer_t v) {
        // The parser gives integers without a sign as unsigned, so everything here had a minus
        // sign, "-0" included, and is no count.
        const auto i = add(JsonDocument::Kind::negative);
        if (i == JsonDocument::none) return false;
        // Subtracting from zero in unsigned arithmetic gives the magnitude without negating v,
        // which would overflow for the smallest 64-bit value. -5 is stored as 5.
        doc_.nodes_[i].number = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        return true;
    }
    bool number_unsigned(number_unsigned_t v) {
        const auto i = add(JsonDocument::Kind::whole);
        if (i == JsonDocument::none) return false;
        doc_.nodes_[i].number = v;
        return true;
    }
    bool number_float(number_float_t, const string_t&) {
        // The value itself is dropped and just the kind is kept, so 1.0 and 1e3 are fractions here
        // and u32 refuses both.
        return add(JsonDocument::Kind::fraction) != JsonDocument::none;
    }
    bool string(string_t& s) {
        const auto i = add(JsonDocument::Kind::string);
        if (i == JsonDocument::none) return false;
        // The references into the node stay valid because store_text grows the text buffer, not
        // the node table.
        return store_text(s, doc_.nodes_[i].text_offset, doc_.nodes_[i].text_length);
    }
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return open(JsonDocument::Kind::object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonDocument::Kind::array); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        // A key arrives before its value, so its place in the text is held until the next add
        // gives it to the value's node.
        pending_key_ = true;
        return store_text(k, key_offset_, key_length_);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // last_child lets a new value be linked at once, without a walk along its siblings; it is none
    // while the container is empty.
    struct Open {
        JsonDocument::Index container;
        JsonDocument::Index last_child;
    };

    bool store_text(const std::string& s, std::uint32_t& offset, std::uint32_t& length) {
        constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
        if (doc_.text_.size() + s.size() > limit) return false;
        offset = static_cast<std::uint32_t>(doc_.text_.size());
        length = static_cast<std::uint32_t>(s.size());
        doc_.text_ += s;
        return true;
    }

    JsonDocument::Index add(JsonDocument::Kind kind) {
        // Stopping short of the largest index keeps every node's index distinct from none, which
        // marks both a missing link and a failed add.
        if (doc_.nodes_.size() >= JsonDocument::none - 1) return JsonDocument::none;
        const auto index = static_cast<JsonDocument::Index>(doc_.nodes_.size());
        JsonDocument::Node node;
        node.kind = kind;
        if (pending_key_) {
            node.key_offset = key_offset_;
            node.key_length = key_length_;
            // Cleared once used, so that elements of an array under this key do not take the key
            // as well.
            pending_key_ = false;
        }
        doc_.nodes_.push_back(node);
        if (!stack_.empty()) {
            Open& top = stack_.back();
            // In [7, 8] the array is node 0: node 1 becomes its first_child, and node 2 becomes
            // the next_sibling of node 1. A root value finds the stack empty and is linked to
            // nothing.
            if (top.last_child == JsonDocument::none) doc_.nodes_[top.container].first_child = index;
            else doc_.nodes_[top.last_child].next_sibling = index;
            top.last_child = index;
            ++doc_.nodes_[top.container].child_count;
        }
        return index;
    }

    bool open(JsonDocument::Kind kind) {
        const auto i = add(kind);
        if (i == JsonDocument::none) return false;
        // Pushed after add, so that the container is first linked to its own parent and what
        // follows goes inside it.
        stack_.push_back({i, JsonDocument::none});
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    JsonDocument& doc_;
    std::vector<Open> stack_;
    bool pending_key_ = false;
    std::uint32_t key_offset_ = 0;
    std::uint32_t key_length_ = 0;
};

std::optional<JsonDocument> JsonDocument::parse(std::string_view text) {
    // The parser would skip a byte order mark by itself; the callers decide about those.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
    JsonDocument doc;
    JsonDocumentBuilder builder(doc);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (const std::exception&) {
        // An exception, such as one from running out of memory while the table grows, also ends as
        // no document.
        ok = false;
    }
    if (!ok || doc.nodes_.empty()) return std::nullopt;
    return doc;
}

std::optional<std::uint32_t> JsonDocument::u32(Index i) const {
    const Node& n = nodes_[i];
    if (n.kind == Kind::whole && n.number <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(n.number);
    return std::nullopt;
}

JsonDocument::Index JsonDocument::find_last(Index object, std::string_view wanted) const {
    Index found = none;
    // The walk goes on after a match, so that a later member with the same key replaces the
    // earlier one.
    for (Index c = nodes_[object].first_child; c != none; c = nodes_[c].next_sibling)
        if (key(c) == wanted) found = c;
    return found;
}

bool JsonDocument::has_repeated_key(Index object) const {
    std::vector<std::string_view> keys;
    keys.reserve(nodes_[object].child_count);
    for (Index c = nodes_[object].first_child; c != none; c = nodes_[c].next_sibling) keys.push_back(key(c));
    // Sorting brings equal keys next to each other, so comparing neighbours finds a repeat without
    // comparing every pair.
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

}  // namespace tvl
