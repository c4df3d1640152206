/*
 * Turns the bytes of a file into a Work by trying readers in turn, and writes a Work back in the
 * format its target's extension asks for. Bytes that do not begin as JSON go to the text reader
 * first; whatever is left goes to the strict JSON reader, whose result is repaired, and last to
 * the lenient one. The lenient reader builds its Work through add_group, so it needs no repair of
 * ids afterwards.
 */
#include "files/work_io.h"

#include <algorithm>

#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/export_names.h"
#include "files/json_document.h"
#include "files/utf8_repair.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace tvl {

namespace {

using Index = JsonDocument::Index;
using Kind = JsonDocument::Kind;

// The extension of a file name: after its last ".", unless that dot starts the name.
std::string_view extension_of(std::string_view name) {
    const auto dot = name.rfind('.');
    // The last dot of ".." is at position 1, so the test for a leading dot alone would let that
    // name through.
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot + 1);
}

// The keywords of one foreign group: the first of the four keys that holds an array or a string.
std::optional<std::string> foreign_keywords(const JsonDocument& d, Index element) {
    if (d.node(element).kind != Kind::object) return std::nullopt;
    for (const std::string_view key : {"keywords", "items", "text", "content"}) {
        const Index v = d.find_last(element, key);
        // A key that is missing, or holds neither a string nor an array, passes the search on to
        // the next key. An array ends it even when empty, giving an empty text.
        if (v == JsonDocument::none) continue;
        if (d.node(v).kind == Kind::string) return std::string(d.string(v));
        if (d.node(v).kind != Kind::array) continue;
        std::string text;
        // A flag rather than a test for empty text, so that an empty first string keeps its line:
        // ["", "a"] gives a line break and then "a".
        bool first = true;
        for (Index c = d.node(v).first_child; c != JsonDocument::none; c = d.node(c).next_sibling) {
            if (d.node(c).kind != Kind::string) continue;
            if (!first) text += '\n';
            text += d.string(c);
            first = false;
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace

std::string work_name_from_stem(const std::filesystem::path& path) {
    const std::string name = file_name_bytes(path);
    if (name.empty() || name == "." || name == "..") return std::string(tr("불러온 작업"));
    const auto dot = name.rfind('.');
    // Only the last extension goes: "a.b.txt" becomes "a.b", while ".txt" stays whole.
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return to_valid_utf8(stem);
}

bool is_json_work_path(const std::filesystem::path& path) {
    const std::string name = file_name_bytes(path);
    const std::string_view ext = extension_of(name);
    if (ext.size() != 4) return false;
    std::string lower(ext);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower == "json";
}

std::filesystem::path with_work_extension(const std::filesystem::path& path) {
    const std::string name = file_name_bytes(path);
    // The search starts at 1 so that a leading dot does not count as an extension: ".work" becomes
    // ".work.txt", but "notes." is left as it is.
    if (name.empty() || name.find('.', 1) != std::string::npos) return path;
    std::filesystem::path out = path;
    out += ".txt";
    return out;
}

void repair_opened_work(Work& work) {
    // This must come first, since it can change ids and next_id is worked out from the final ones.
    make_group_ids_unique(work);
    if (!work.groups.empty()) {
        std::uint32_t largest = 0;
        for (const Group& g : work.groups) largest = std::max(largest, g.id);
        // With ids 3 and 7, a next_id of 5 becomes 8, while one of 20 is kept.
        if (work.next_id <= largest) work.next_id = largest + 1;  // wraps to 0, as add_group expects
    } else if (work.next_id == 0) {
        work.next_id = 1;
    }
    // An automatic pattern is added without tokens, so the sync has to follow it.
    if (work.patterns.empty()) work.patterns.push_back(Pattern{true, {}});
    sync_auto_patterns(work);
}

std::optional<Work> parse_work_json_lenient(std::string_view bytes, const std::filesystem::path& path) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const auto doc = JsonDocument::parse(bytes);
    if (!doc || doc->node(0).kind != Kind::object) return std::nullopt;
    const Index groups = doc->find_last(0, "groups");
    if (groups == JsonDocument::none || doc->node(groups).kind != Kind::array) return std::nullopt;
    if (doc->node(groups).child_count == 0) return std::nullopt;

    Work work = new_work();
    // Whatever groups new_work starts with must not mix with those of the file.
    work.groups.clear();
    // Patterns are set aside while the groups are added, so adding many groups stays linear;
    // the automatic pattern is brought up to date once at the end.
    std::vector<Pattern> patterns = std::move(work.patterns);
    work.patterns.clear();
    std::size_t k = 0;
    for (Index e = doc->node(groups).first_child; e != JsonDocument::none; e = doc->node(e).next_sibling) {
        ++k;
        auto keywords = foreign_keywords(*doc, e);
        // One element that does not fit refuses the whole file, so no group is dropped unnoticed.
        if (!keywords) return std::nullopt;
        std::string name;
        const Index n = doc->node(e).kind == Kind::object ? doc->find_last(e, "name") : JsonDocument::none;
        if (n != JsonDocument::none && doc->node(n).kind == Kind::string) name = doc->string(n);
        else name = fill_placeholders(tr("그룹 {}"), {std::to_string(k)});
        add_group(work, std::move(name), std::move(*keywords));
    }
    work.patterns = std::move(patterns);
    sync_auto_patterns(work);
    work.name = work_name_from_stem(path);
    return work;
}

bool begins_as_json(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\n\r");
    return first != std::string_view::npos && (bytes[first] == '{' || bytes[first] == '[');
}

std::optional<Work> open_work_bytes(std::string_view bytes, const std::filesystem::path& path) {
    if (!begins_as_json(bytes))
        if (auto work = parse_work_text(bytes)) return work;
    if (auto work = parse_work_json(bytes)) {
        repair_opened_work(*work);
        return work;
    }
    return parse_work_json_lenient(bytes, path);
}

std::optional<Work> open_work(const std::filesystem::path& path) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) return std::nullopt;
    return open_work_bytes(bytes, path);
}

FileResult save_work(const std::filesystem::path& path, const Work& work, Language language, WorkTextLoss* loss) {
    if (is_json_work_path(path)) return write_work_json(path, work);
    return write_file_atomically(path, format_work_text(work, work_text_vocabulary(language), loss));
}

}  // namespace tvl
