#include "app/table_import.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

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
    return fill_table_columns(work, target, table_columns(text));
}

std::vector<std::string> table_columns(std::string_view text) {

    // Each cell goes straight into its column's text: a table of millions of lines costs the
    // size of its text, not an allocation per line or cell. The lines and cells are those of
    // next_table_row: lines at LF (a CR before it dropped, no line after a final LF), cells at
    // TAB; a column is as wide as the widest row.
    std::vector<std::string> columns;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t lf = text.find('\n', position);
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (lf != std::string_view::npos && end > position && text[end - 1] == '\r') --end;
        const std::string_view line = text.substr(position, end - position);
        position = lf == std::string_view::npos ? text.size() : lf + 1;

        std::size_t start = 0;
        for (std::size_t c = 0;; ++c) {
            const std::size_t tab = line.find('\t', start);
            const std::string_view cell =
                trim_white_space(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (c >= columns.size()) columns.resize(c + 1);
            if (!cell.empty()) {
                std::string& column = columns[c];
                if (!column.empty()) column.push_back('\n');
                column.append(cell);
            }
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
    }
    return columns;
}

TableSplit fill_table_columns(Work& work, TableTarget target, std::vector<std::string> columns) {
    TableSplit split;

    std::size_t start = work.groups.size();
    if (target.group_id) {
        for (std::size_t i = 0; i < work.groups.size(); ++i)
            if (work.groups[i].id == *target.group_id) {
                start = i;
                break;
            }
    }

    // The target group takes the first column; the groups after it take further columns only
    // while they hold no keywords, so a table never writes over another group's work. From the
    // first group that holds any, the remaining columns go into new groups at the end.
    const std::size_t count = columns.size();
    std::size_t reusable = start < work.groups.size() ? 1 : 0;
    while (reusable < count && start + reusable < work.groups.size() &&
           trim_white_space(work.groups[start + reusable].text).empty())
        ++reusable;
    std::size_t at = start;
    for (std::size_t c = 0; c < count; ++c, ++at) {
        if (c == reusable) at = work.groups.size();
        if (at < work.groups.size()) {
            work.groups[at].text = std::move(columns[c]);
            split.filled.push_back(work.groups[at].id);
        } else {
            split.filled.push_back(add_group(work, std::nullopt, std::move(columns[c])));
        }
    }
    sync_auto_patterns(work);
    split.columns = count;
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

namespace {

// Whether text in the legacy code page reads as a text file would: these code pages encode every
// byte below 0x20 as that ASCII control, and a keyword file holds none but TAB, LF and CR.
bool only_text_controls(std::string_view bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
    }
    return true;
}

// Text worth trying in a legacy code page: not valid UTF-8, and not UTF-8 with a few damaged
// bytes either. Legacy text forms a valid multi-byte UTF-8 sequence only now and then, by
// accident, so it holds fewer of them than faults; UTF-8 with damage holds more.
bool mostly_not_utf8(std::string_view bytes) {
    std::size_t multibyte = 0, invalid = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = next_sequence(bytes, i);
        if (!sequence.valid) ++invalid;
        else if (sequence.length > 1) ++multibyte;
        i += sequence.length;
    }
    return invalid > 0 && multibyte < invalid;
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

LegacyCodePage legacy_code_page(Language language) {
    switch (language) {
        case Language::english: return LegacyCodePage::western;
        case Language::japanese: return LegacyCodePage::japanese;
        case Language::chinese: return LegacyCodePage::chinese;
        case Language::korean:
        default: return LegacyCodePage::korean;
    }
}

std::string decode_import_bytes(std::string_view bytes, std::optional<LegacyCodePage> legacy) {
    const bool marked = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (marked) bytes.remove_prefix(3);
    // A byte order mark says UTF-8, and so does text that is valid UTF-8 or nearly so; only
    // other text is tried in the code page, and taken only when it decodes without a single fault.
    if (legacy && !marked && only_text_controls(bytes) && mostly_not_utf8(bytes))
        if (std::optional<std::string> decoded = decode_code_page(bytes, *legacy))
            return without_carriage_returns(std::move(*decoded));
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
