#include "app/table_import.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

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
            const std::string_view cell = trim_white_space(
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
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
    if (!work.groups.empty() && std::all_of(work.groups.begin(), work.groups.end(),
                                            [](const Group& g) { return trim_white_space(g.text).empty(); }))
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
