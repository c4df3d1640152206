#include "app/table_import.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

Group* find_group(Work& work, std::uint32_t id) {
    for (Group& group : work.groups)
        if (group.id == id) return &group;
    return nullptr;
}

// The UTF-8 sequence starting at `i`: its length and whether it is valid. An invalid one covers
// its maximal prefix that could still have begun a character, so each such prefix (or a single
// stray byte) becomes one U+FFFD.
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence next_sequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return {1, true};
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; lo = 0xA0; }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) n = 3;
    else if (c == 0xED) { n = 3; hi = 0x9F; }
    else if (c == 0xF0) { n = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; hi = 0x8F; }
    else return {1, false};
    std::size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        const unsigned char b = byte(i + k);
        const bool fits = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!fits) return {k, false};
    }
    return {k, k == n};
}

}  // namespace

TableSplit split_table_text(Work& work, TableTarget target, std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t position = 0;
    while (std::optional<std::vector<std::string>> row = next_table_row(text, position))
        rows.push_back(std::move(*row));
    TableSplit split;
    if (rows.empty()) return split;

    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());

    std::size_t start = work.groups.size();
    if (target.group_id) {
        for (std::size_t i = 0; i < work.groups.size(); ++i)
            if (work.groups[i].id == *target.group_id) {
                start = i;
                break;
            }
    }

    for (std::size_t c = 0; c < columns; ++c) {
        std::string column;
        for (const auto& row : rows) {
            if (c >= row.size()) continue;
            const std::string_view cell = trim_white_space(row[c]);
            if (cell.empty()) continue;
            if (!column.empty()) column.push_back('\n');
            column.append(cell);
        }
        const std::size_t at = start + c;
        if (at < work.groups.size()) {
            work.groups[at].text = std::move(column);
            split.filled.push_back(work.groups[at].id);
        } else {
            split.filled.push_back(add_group(work, std::nullopt, std::move(column)));
        }
    }
    sync_auto_patterns(work);
    split.columns = columns;
    return split;
}

TableTarget paste_target(const Work& work) {
    if (!work.groups.empty() && std::all_of(work.groups.begin(), work.groups.end(), [](const Group& g) {
            return trim_white_space(g.text).empty();
        }))
        return TableTarget{work.groups.front().id};
    return TableTarget{};
}

std::string csv_to_tsv(std::string_view csv) {
    std::string out;
    out.reserve(csv.size());
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"') {
                    out.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '\n') {
                out.push_back(' ');
            } else {
                out.push_back(c);
            }
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == ',') out.push_back('\t');
        else out.push_back(c);
    }
    return out;
}

std::string decode_import_bytes(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence sequence = next_sequence(bytes, i);
        if (!sequence.valid) out += "\xEF\xBF\xBD";
        else if (bytes[i] != '\r') out.append(bytes.substr(i, sequence.length));
        i += sequence.length;
    }
    return out;
}

void first_line_to_names(Work& work, const std::vector<std::uint32_t>& ids) {
    for (const std::uint32_t id : ids) {
        Group* group = find_group(work, id);
        if (group == nullptr || group->text.empty()) continue;
        const std::string_view text = group->text;
        const std::size_t lf = text.find('\n');
        std::string_view first = lf == std::string_view::npos ? text : text.substr(0, lf);
        if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
        std::string rest;
        if (lf != std::string_view::npos) {
            // The remaining lines, each without its line end, joined by LF.
            for_each_line(text.substr(lf + 1), [&](std::string_view line) {
                rest.append(line);
                rest.push_back('\n');
            });
            if (!rest.empty()) rest.pop_back();
        }
        const std::string_view name = trim_white_space(first);
        if (!name.empty()) group->name = std::string(name);
        group->text = std::move(rest);
    }
}

std::optional<std::string_view> import_extension(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return file_name.substr(dot + 1);
}

std::string_view import_stem(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return file_name;
    return file_name.substr(0, dot);
}

}  // namespace tvl
