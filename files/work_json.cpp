/*
 * Converts a Work to JSON text and back. Writing builds an ordered JSON value without the groups'
 * texts, prints it, and then splices the texts in. Reading is driven by tables: each record type
 * lists its fields with a key, a required flag and a reader, and read_record applies the table to
 * an object or an array. Nested records come back to read_record through read_list or directly,
 * and a failure at any depth travels up as false, so the caller gets a whole Work or nothing.
 */
#include "files/work_json.h"

#include <array>
#include <vector>

#include "files/json_document.h"
#include "files/json_string_writer.h"
#include "files/json_writer.h"

namespace tvl {

namespace {

using Index = JsonDocument::Index;
using Kind = JsonDocument::Kind;

// ---- writing ---------------------------------------------------------------------------------

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps insertion order, so the order here is the order of keys in the file.
Json group_json(const Group& g) {
    return Json{{"id", g.id}, {"name", g.name}, {"text", g.text}, {"optional", g.optional}, {"color", g.color}};
}

Json pattern_json(const Pattern& p) {
    // Starting from an explicit array makes a pattern without tokens come out as [] and not as
    // null, which read_list would refuse.
    Json tokens = Json::array();
    for (const Token& t : p.tokens) {
        if (t.is_group()) tokens.push_back(Json{{"kind", "group"}, {"value", t.group_id}});
        else tokens.push_back(Json{{"kind", "text"}, {"value", t.text}});
    }
    return Json{{"auto", p.auto_}, {"tokens", std::move(tokens)}};
}

Json options_json(const Options& o) {
    return Json{{"separator", o.separator}, {"custom_separator", o.custom_separator},
                {"prefix", o.prefix},       {"suffix", o.suffix},
                {"dedup", o.dedup},         {"sort", o.sort},
                {"min_len", o.min_len},     {"max_len", o.max_len},
                {"include", o.include},     {"exclude", o.exclude}};
}

// ---- reading ---------------------------------------------------------------------------------

template <class R>
struct Field {
    std::string_view key;
    bool required;
    // Returning false rejects the whole record. Lambdas without captures convert to this plain
    // pointer, so the tables need no other storage.
    bool (*read)(const JsonDocument&, Index, R&);
};

// Reads a record given as an object or as an array of its field values in field order.
template <class R, std::size_t N>
bool read_record(const JsonDocument& d, Index i, R& r, const std::array<Field<R>, N>& fields) {
    const auto& node = d.node(i);
    if (node.kind == Kind::object) {
        // Checked before any field is read; otherwise a later duplicate would silently overwrite
        // the earlier value.
        if (d.has_repeated_key(i)) return false;
        std::array<bool, N> seen{};
        for (Index c = node.first_child; c != JsonDocument::none; c = d.node(c).next_sibling) {
            const std::string_view key = d.key(c);
            for (std::size_t f = 0; f < N; ++f) {
                // A key that matches no entry runs through the loop without effect, so its value
                // is never looked at.
                if (fields[f].key != key) continue;
                if (!fields[f].read(d, c, r)) return false;
                seen[f] = true;
                break;
            }
        }
        // Absence shows only after the walk, as keys may come in any order: a group of just "id"
        // and "name" fails here for want of "text".
        for (std::size_t f = 0; f < N; ++f)
            if (fields[f].required && !seen[f]) return false;
        return true;
    }
    if (node.kind == Kind::array) {
        // This also keeps fields[f] below within the table.
        if (node.child_count > N) return false;
        std::size_t f = 0;
        for (Index c = node.first_child; c != JsonDocument::none; c = d.node(c).next_sibling, ++f)
            if (!fields[f].read(d, c, r)) return false;
        // A short array may leave off only optional fields at its end: [1, "a", "b"] is a group
        // with default optional and color, while [1, "a"] is refused because text is required. A
        // field in the middle cannot be skipped.
        for (; f < N; ++f)
            if (fields[f].required) return false;
        return true;
    }
    return false;
}

bool read_u32(const JsonDocument& d, Index i, std::uint32_t& out) {
    const auto v = d.u32(i);
    if (!v) return false;
    out = *v;
    return true;
}

bool read_string(const JsonDocument& d, Index i, std::string& out) {
    if (d.node(i).kind != Kind::string) return false;
    out = d.string(i);
    return true;
}

bool read_bool(const JsonDocument& d, Index i, bool& out) {
    if (d.node(i).kind != Kind::boolean) return false;
    out = d.node(i).flag;
    return true;
}

// Replaces out with the elements in document order. The first element that cannot be read fails
// the list, leaving those before it in out, so callers must drop the result on false.
template <class T, class F>
bool read_list(const JsonDocument& d, Index i, std::vector<T>& out, F&& read_one) {
    if (d.node(i).kind != Kind::array) return false;
    out.clear();
    out.reserve(d.node(i).child_count);
    for (Index c = d.node(i).first_child; c != JsonDocument::none; c = d.node(c).next_sibling) {
        // A fresh item each time, so a field absent from one element cannot carry over from the
        // one before.
        T item{};
        if (!read_one(d, c, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

// A token's two fields are read raw first, since the value's type depends on the kind.
struct RawToken {
    Index kind = JsonDocument::none;
    Index value = JsonDocument::none;
};

// These readers take a value of any kind and only note its node, so the checks wait until both are
// known and a "value" placed before its "kind" reads just as well.
const std::array<Field<RawToken>, 2> token_fields{{
    {"kind", true,
     [](const JsonDocument&, Index i, RawToken& t) {
         t.kind = i;
         return true;
     }},
    {"value", true,
     [](const JsonDocument&, Index i, RawToken& t) {
         t.value = i;
         return true;
     }},
}};

bool read_token(const JsonDocument& d, Index i, Token& out) {
    RawToken raw;
    if (!read_record(d, i, raw, token_fields)) return false;
    // Both fields are required, so a successful read_record means neither index is still none.
    if (d.node(raw.kind).kind != Kind::string) return false;
    const std::string_view kind = d.string(raw.kind);
    if (kind == "group") {
        std::uint32_t id = 0;
        if (!read_u32(d, raw.value, id)) return false;
        out = Token::group(id);
        return true;
    }
    if (kind == "text") {
        std::string text;
        if (!read_string(d, raw.value, text)) return false;
        out = Token::fixed(std::move(text));
        return true;
    }
    // A token of unknown kind refuses the document; skipping it would change the keywords the
    // pattern makes.
    return false;
}

// The order matters beyond looks: records given as arrays are matched by position, so inserting or
// moving an entry changes what existing arrays mean.
const std::array<Field<Group>, 5> group_fields{{
    {"id", true, [](const JsonDocument& d, Index i, Group& g) { return read_u32(d, i, g.id); }},
    {"name", true, [](const JsonDocument& d, Index i, Group& g) { return read_string(d, i, g.name); }},
    {"text", true, [](const JsonDocument& d, Index i, Group& g) { return read_string(d, i, g.text); }},
    {"optional", false, [](const JsonDocument& d, Index i, Group& g) { return read_bool(d, i, g.optional); }},
    {"color", false, [](const JsonDocument& d, Index i, Group& g) { return read_u32(d, i, g.color); }},
}};

bool read_group(const JsonDocument& d, Index i, Group& g) {
    // Optional fields that are absent keep the defaults set here.
    g = Group{};
    return read_record(d, i, g, group_fields);
}

const std::array<Field<Pattern>, 2> pattern_fields{{
    {"auto", false, [](const JsonDocument& d, Index i, Pattern& p) { return read_bool(d, i, p.auto_); }},
    {"tokens", true, [](const JsonDocument& d, Index i, Pattern& p) { return read_list(d, i, p.tokens, read_token); }},
}};

bool read_pattern(const JsonDocument& d, Index i, Pattern& p) {
    p = Pattern{};
    // A pattern that does not say "auto" counts as one with its own tokens, whatever default
    // Pattern has.
    p.auto_ = false;
    return read_record(d, i, p, pattern_fields);
}

// No entry is required, so both {} and [] give the default options.
const std::array<Field<Options>, 10> option_fields{{
    {"separator", false, [](const JsonDocument& d, Index i, Options& o) { return read_u32(d, i, o.separator); }},
    {"custom_separator", false,
     [](const JsonDocument& d, Index i, Options& o) { return read_string(d, i, o.custom_separator); }},
    {"prefix", false, [](const JsonDocument& d, Index i, Options& o) { return read_string(d, i, o.prefix); }},
    {"suffix", false, [](const JsonDocument& d, Index i, Options& o) { return read_string(d, i, o.suffix); }},
    {"dedup", false, [](const JsonDocument& d, Index i, Options& o) { return read_bool(d, i, o.dedup); }},
    {"sort", false, [](const JsonDocument& d, Index i, Options& o) { return read_bool(d, i, o.sort); }},
    {"min_len", false, [](const JsonDocument& d, Index i, Options& o) { return read_u32(d, i, o.min_len); }},
    {"max_len", false, [](const JsonDocument& d, Index i, Options& o) { return read_u32(d, i, o.max_len); }},
    {"include", false, [](const JsonDocument& d, Index i, Options& o) { return read_string(d, i, o.include); }},
    {"exclude", false, [](const JsonDocument& d, Index i, Options& o) { return read_string(d, i, o.exclude); }},
}};

// "groups" and "patterns" must be present but may be empty lists; repair_opened_work supplies a
// pattern later. In array form the optional version still has to come first, as the name is
// matched to the second place.
const std::array<Field<Work>, 7> work_fields{{
    {"version", false, [](const JsonDocument& d, Index i, Work& w) { return read_u32(d, i, w.version); }},
    {"name", true, [](const JsonDocument& d, Index i, Work& w) { return read_string(d, i, w.name); }},
    {"groups", true, [](const JsonDocument& d, Index i, Work& w) { return read_list(d, i, w.groups, read_group); }},
    {"patterns", true,
     [](const JsonDocument& d, Index i, Work& w) { return read_list(d, i, w.patterns, read_pattern); }},
    {"options", false,
     [](const JsonDocument& d, Index i, Work& w) {
         // Clears the options before reading, so absent settings take the defaults of Options.
         w.options = Options{};
         return read_record(d, i, w.options, option_fields);
     }},
    {"excluded", false,
     [](const JsonDocument& d, Index i, Work& w) {
         return read_list(d, i, w.excluded,
                          [](const JsonDocument& dd, Index c, std::string& s) { return read_string(dd, c, s); });
     }},
    {"next_id", false, [](const JsonDocument& d, Index i, Work& w) { return read_u32(d, i, w.next_id); }},
}};

}  // namespace

namespace {

// The work as the general writer makes it; `with_texts`: the groups' texts in it, otherwise empty.
std::string general_work_json(const Work& work, bool with_texts) {
    Json groups = Json::array();
    for (const Group& g : work.groups)
        groups.push_back(with_texts ? group_json(g) : group_json(Group{g.id, g.name, {}, g.optional, g.color}));
    Json patterns = Json::array();
    for (const Pattern& p : work.patterns) patterns.push_back(pattern_json(p));
    Json root = Json::object();
    root["version"] = work.version;
    root["name"] = work.name;
    root["groups"] = std::move(groups);
    root["patterns"] = std::move(patterns);
    root["options"] = options_json(work.options);
    root["excluded"] = work.excluded;
    root["next_id"] = work.next_id;
    return pretty_json(root);
}

// The general writer goes through every text one character at a time; the groups' texts, most
// of a big work, are left empty there and written into their places at the speed of a copy.
constexpr std::string_view empty_text_member = "\"text\": \"\"";

}  // namespace

std::string format_work_json(const Work& work) {
    // The frame is the complete document with "" as each group's text; the steps below find those
    // values and fill them in.
    const std::string frame = general_work_json(work, false);
    // Every quotation mark inside a string is escaped, so the member can only be a group's own
    // (no other record has a "text" key), and they come in group order.
    std::vector<std::size_t> places;
    places.reserve(work.groups.size());
    for (std::size_t at = frame.find(empty_text_member); at != std::string::npos;
         at = frame.find(empty_text_member, at + empty_text_member.size()))
        places.push_back(at + empty_text_member.size() - 2);
    // Filling by index needs exactly one place for each group; on a mismatch the slower general
    // writer makes the whole document, texts included.
    if (places.size() != work.groups.size()) return general_work_json(work, true);  // never expected
    std::size_t total = frame.size();
    // The extra sixteenth leaves room for escapes, such as line breaks: a text of 1,600 bytes
    // reserves 1,700. More escapes than that only make the string grow again.
    for (const Group& g : work.groups) total += g.text.size() + g.text.size() / 16;
    std::string out;
    out.reserve(total);
    std::size_t from = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        out.append(frame, from, places[i] - from);
        append_json_string(out, work.groups[i].text);
        from = places[i] + 2;  // past the empty value's two quotation marks
    }
    // Copies what follows the last text, or the entire frame when the work has no groups.
    out.append(frame, from, std::string::npos);
    return out;
}

FileResult write_work_json(const std::filesystem::path& path, const Work& work, std::string temp_name) {
    AtomicOptions options;
    options.create_folder = true;
    options.temp_name = std::move(temp_name);
    // The whole document is built in memory before the file writer is called.
    return write_file_atomically(path, format_work_json(work), options);
}

std::optional<Work> parse_work_json(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\n\r");
    // Turns away other content before the cost of a full parse. An opening "[" is accepted because
    // a work may itself be an array of field values.
    if (first == std::string_view::npos || (bytes[first] != '{' && bytes[first] != '[')) return std::nullopt;
    const auto doc = JsonDocument::parse(bytes);
    if (!doc) return std::nullopt;
    Work work;
    // Marks next_id as not given: without the key it stays 0, and repair_opened_work then sets it
    // to 1 or to the largest group id plus 1.
    work.next_id = 0;
    // Node 0 is the root. On failure the work may be half filled, and it is discarded here.
    if (!read_record(*doc, 0, work, work_fields)) return std::nullopt;
    return work;
}

std::optional<Work> read_work_json(const std::filesystem::path& path) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) return std::nullopt;
    return parse_work_json(bytes);
}

}  // namespace tvl
