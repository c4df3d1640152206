#include "files/work_text.h"

#include <limits>
#include <unordered_map>

#include "core/unicode_text.h"
#include "core/work_rules.h"
#include "files/text_decoding.h"

namespace tvl {

namespace {

namespace word = work_text_word;

constexpr WorkTextVocabulary kKorean{
    "Tavolin 작업", "이름",        "[그룹]",      "[옵션 그룹]",
    "[패턴]",       "자동",        "[설정]",      "[제외한 키워드]",
    "구분자",       "직접 구분자", "앞에 붙이기", "뒤에 붙이기",
    "중복 제거",    "가나다순",    "최소 글자수", "최대 글자수",
    "포함 단어",    "제외 단어",   "켬",          "끔",
    "공백",         "없음",        "쉼표",        "하이픈",
    "밑줄",         "직접",
};
constexpr WorkTextVocabulary kEnglish{
    "Tavolin work",
    "Name",
    "[Group]",
    "[Optional group]",
    "[Patterns]",
    "auto",
    "[Settings]",
    "[Excluded keywords]",
    "Separator",
    "Custom separator",
    "Prefix",
    "Suffix",
    "Remove duplicates",
    "Sort A-Z",
    "Min length",
    "Max length",
    "Include words",
    "Exclude words",
    "on",
    "off",
    "space",
    "none",
    "comma",
    "hyphen",
    "underscore",
    "custom",
};
constexpr WorkTextVocabulary kJapanese{
    "Tavolin 作業ファイル",
    "名前",
    "[グループ]",
    "[オプショングループ]",
    "[パターン]",
    "自動",
    "[設定]",
    "[除外キーワード]",
    "区切り",
    "カスタム区切り",
    "先頭に追加",
    "末尾に追加",
    "重複削除",
    "並べ替え",
    "最小文字数",
    "最大文字数",
    "含める語",
    "除外する語",
    "オン",
    "オフ",
    "スペース",
    "なし",
    "カンマ",
    "ハイフン",
    "アンダースコア",
    "カスタム",
};
constexpr WorkTextVocabulary kChinese{
    "Tavolin 工作文件", "名称",         "[分组]", "[可选分组]", "[模式]", "自动", "[设置]",   "[排除的关键词]",
    "分隔符",           "自定义分隔符", "前缀",   "后缀",       "去重",   "排序", "最少字数", "最多字数",
    "包含词",           "排除词",       "开",     "关",         "空格",   "无",   "逗号",     "连字符",
    "下划线",           "自定义",
};

const WorkTextVocabulary* const kAll[] = {&kKorean, &kEnglish, &kJapanese, &kChinese};

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Values written on one line cannot hold line breaks; `join` takes their place.
std::string one_line(std::string_view value, std::string_view join = " ") {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
        if (value[i] == '\r' || value[i] == '\n') out += join;
        else out += value[i];
    }
    return out;
}

bool is_section_header(std::string_view trimmed, const WorkTextVocabulary& words) {
    return trimmed == words[word::patterns_header] || trimmed == words[word::settings_header] ||
           trimmed == words[word::excluded_header];
}

// A keyword line that the reader would take for something else gets one "\" in front, which
// the reader removes again.
bool needs_escape(std::string_view line, const WorkTextVocabulary& words) {
    if (line.empty()) return false;
    if (line.front() == '[' || line.front() == '\\') return true;
    return is_section_header(trim_white_space(line), words);
}

bool has_line_break(std::string_view value) { return value.find_first_of("\r\n") != std::string_view::npos; }

// The reader trims excluded lines and takes a trimmed section header for a section, so only a
// keyword that is its own trimmed form, holds no line break and is no section header comes back.
bool excluded_readable(std::string_view keyword, const WorkTextVocabulary& words) {
    const std::string_view t = trim_white_space(keyword);
    return !t.empty() && t.size() == keyword.size() && !is_section_header(t, words) && !has_line_break(keyword);
}

// A keyword that starts like a group header is written after one space, which the reader trims
// away again; without it, the line would open a group.
bool looks_like_group_header(std::string_view line, const WorkTextVocabulary& words) {
    return starts_with(line, words[word::group_header]) || starts_with(line, words[word::optional_group_header]);
}

// A fixed text is written between quotation marks and the format has no escape: one holding a
// quotation mark or a line break cannot be written.
bool fixed_text_writable(std::string_view text) { return text.find_first_of("\"\r\n") == std::string_view::npos; }

// A CR that does not end a line is removed by the reader.
bool has_lone_cr(std::string_view text) {
    for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1))
        if (i + 1 >= text.size() || text[i + 1] != '\n') return true;
    return false;
}

void line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

void setting(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += ": ";
    out += value;
    out += "\r\n";
}

// Digits only, one leading "+" allowed, at most 4,294,967,295; anything else reads as 0.
std::uint32_t read_count(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return 0;
    std::uint64_t n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(n);
}

// "#N" names the N-th group (digits only, one leading "+", at least one digit, within 64 bits).
std::optional<std::uint64_t> position_reference(std::string_view ref) {
    if (ref.empty() || ref.front() != '#') return std::nullopt;
    ref.remove_prefix(1);
    if (!ref.empty() && ref.front() == '+') ref.remove_prefix(1);
    if (ref.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : ref) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

// Group lookup for pattern references: by position, or the first group of a name.
struct GroupIndex {
    explicit GroupIndex(const std::vector<Group>& g) : groups(g) {
        for (const Group& group : groups) first_by_name.emplace(group.name, group.id);
    }
    const std::vector<Group>& groups;
    std::unordered_map<std::string_view, std::uint32_t> first_by_name;
};

std::optional<Token> resolve_reference(std::string_view ref, const GroupIndex& index) {
    if (const auto n = position_reference(ref)) {
        if (*n >= 1 && *n <= index.groups.size())
            return Token::group(index.groups[static_cast<std::size_t>(*n - 1)].id);
        return std::nullopt;
    }
    if (const auto it = index.first_by_name.find(ref); it != index.first_by_name.end()) return Token::group(it->second);
    return std::nullopt;
}

// The tokens of one pattern line; nothing when a quotation mark or "{" has no partner.
std::optional<std::vector<Token>> scan_pattern_line(std::string_view text, const GroupIndex& groups) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"' || c == '{') {
            const std::size_t close = text.find(c == '"' ? '"' : '}', pos + 1);
            if (close == std::string_view::npos) return std::nullopt;
            const std::string_view inside = text.substr(pos + 1, close - pos - 1);
            if (c == '"') tokens.push_back(Token::fixed(std::string(inside)));
            else if (auto t = resolve_reference(inside, groups)) tokens.push_back(std::move(*t));
            pos = close + 1;
        } else {
            ++pos;
        }
    }
    return tokens;
}

}  // namespace

const WorkTextVocabulary& work_text_vocabulary(Language language) {
    const auto i = static_cast<std::size_t>(language);
    return *kAll[i < 4 ? i : 0];
}

std::vector<std::string> format_pattern_items(std::span<const Token> tokens, std::span<const Group> groups) {
    std::vector<std::string> items;
    items.reserve(tokens.size());
    for (const Token& t : tokens) {
        if (t.is_text()) {
            // Changing the text (a typographic quotation mark, a space for a line break) would
            // change every keyword of the pattern; it is left out instead, and the writer says so.
            if (fixed_text_writable(t.text)) items.push_back("\"" + t.text + "\"");
            continue;
        }
        std::size_t position = 0;
        for (; position < groups.size(); ++position)
            if (groups[position].id == t.group_id) break;
        if (position == groups.size()) continue;
        const std::string& name = groups[position].name;
        // A name is written on one line (see one_line), so the reader knows it only in that form:
        // one with a line break cannot be named, and uniqueness counts the names as written.
        bool by_name = !name.empty() && trim_white_space(name) == std::string_view(name) &&
                       name.find_first_of("\"{}\r\n") == std::string::npos && name.front() != '#';
        if (by_name) {
            std::size_t same = 0;
            for (const Group& g : groups)
                same += g.name.find_first_of("\r\n") == std::string::npos ? g.name == name : one_line(g.name) == name;
            by_name = same == 1;
        }
        items.push_back(by_name ? "{" + name + "}" : "{#" + std::to_string(position + 1) + "}");
    }
    return items;
}

namespace {

// The text without control characters other than TAB, LF and CR (see decode_text_file).
std::string without_control_characters(std::string text, WorkTextLoss& lost) {
    const auto control_at = [&](std::size_t i) -> std::size_t {  // its byte length, or 0
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return 1;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return 2;
        return 0;
    };
    std::string out;
    std::size_t line_start = 0, counted_line = std::string::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') line_start = i + 1;
        if (const std::size_t n = control_at(i)) {
            if (counted_line == std::string::npos) out.assign(text, 0, i);
            if (counted_line != line_start) {
                counted_line = line_start;
                std::string_view held = std::string_view(text).substr(line_start);
                held = held.substr(0, held.find('\n'));
                if (held.ends_with('\r')) held.remove_suffix(1);
                lost.add(held);
            }
            i += n;
            continue;
        }
        if (counted_line != std::string::npos) out += text[i];
        ++i;
    }
    return counted_line == std::string::npos ? text : out;
}

}  // namespace

void WorkTextLoss::add(std::string_view what) {
    if (count++ == 0) first = one_line(what);
}

std::string format_work_text(const Work& work, const WorkTextVocabulary& words, WorkTextLoss* loss) {
    WorkTextLoss ignored;
    WorkTextLoss& lost = loss ? *loss : ignored;
    std::string out;
    out.reserve(256 + work.groups.size() * 64);
    line(out, words[word::title]);
    if (has_line_break(work.name)) lost.add(work.name);
    setting(out, words[word::name_key], one_line(work.name));

    // Without a group the file is no work text at all.
    if (work.groups.empty()) lost.add(words[word::group_header]);
    for (const Group& g : work.groups) {
        line(out, "");
        out += words[g.optional ? word::optional_group_header : word::group_header];
        out += ' ';
        if (has_line_break(g.name)) lost.add(g.name);
        line(out, one_line(g.name));
        if (has_lone_cr(g.text)) lost.add(g.name);
        for_each_line(g.text, [&](std::string_view l) {
            if (needs_escape(l, words)) out += '\\';
            line(out, l);
        });
    }

    line(out, "");
    line(out, words[word::patterns_header]);
    // The reader gives a work without patterns an automatic one.
    if (work.patterns.empty()) lost.add(words[word::patterns_header]);
    for (const Pattern& p : work.patterns) {
        if (p.auto_) {
            line(out, words[word::auto_word]);
            continue;
        }
        for (const Token& t : p.tokens)
            if (t.is_text() && !fixed_text_writable(t.text)) lost.add(t.text);
        const auto items = format_pattern_items(p.tokens, work.groups);
        // An empty line is no pattern to the reader.
        if (items.empty()) lost.add(words[word::patterns_header]);
        std::string joined;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) joined += ' ';
            joined += items[i];
        }
        line(out, joined);
    }

    const Options& o = work.options;
    line(out, "");
    line(out, words[word::settings_header]);
    setting(out, words[word::separator_key], words[word::separator_words + (o.separator < 5 ? o.separator : 5)]);
    // A separator above 5 reads back as the custom one, without its text (counted once).
    if (o.separator > 5) lost.add(std::string(words[word::separator_key]) + ": " + std::to_string(o.separator));
    // The custom separator is kept while another separator is chosen too, so choosing it again
    // after opening the file finds it.
    if (o.separator == 5 || (o.separator < 5 && !o.custom_separator.empty())) {
        if (has_line_break(o.custom_separator)) lost.add(o.custom_separator);
        setting(out, words[word::custom_separator_key], one_line(o.custom_separator));
    }
    for (const std::string* value : {&o.prefix, &o.suffix})
        if (has_line_break(*value)) lost.add(*value);
    setting(out, words[word::prefix_key], one_line(o.prefix));
    setting(out, words[word::suffix_key], one_line(o.suffix));
    setting(out, words[word::dedup_key], words[o.dedup ? word::on : word::off]);
    setting(out, words[word::sort_key], words[o.sort ? word::on : word::off]);
    setting(out, words[word::min_len_key], std::to_string(o.min_len));
    setting(out, words[word::max_len_key], std::to_string(o.max_len));
    // Line breaks separate words in these lists just as commas do; a lone CR does not.
    for (const std::string* value : {&o.include, &o.exclude})
        if (has_lone_cr(*value)) lost.add(*value);
    setting(out, words[word::include_key], one_line(o.include, ","));
    setting(out, words[word::exclude_key], one_line(o.exclude, ","));

    bool header_written = false;
    for (const std::string& e : work.excluded) {
        if (!excluded_readable(e, words)) {
            lost.add(e);
            continue;
        }
        if (!header_written) {
            line(out, "");
            line(out, words[word::excluded_header]);
            header_written = true;
        }
        if (looks_like_group_header(e, words)) out += ' ';
        line(out, e);
    }
    // A file holding control characters is no text to the reader, so they cannot be written
    // (counted once per line that held them, by its text).
    return without_control_characters(std::move(out), lost);
}

std::optional<std::size_t> find_separator_word(std::span<const std::string_view> separator_words,
                                               std::string_view value) {
    const std::string_view t = trim_white_space(value);
    for (std::size_t i = 0; i < separator_words.size(); ++i)
        if (separator_words[i] == t) return i;
    return std::nullopt;
}

std::optional<Work> parse_work_text(std::string_view bytes, TextVerdict* verdict) {
    // Read as any text file the user brings in: a work text saved by an editor in UTF-16 or a
    // legacy code page opens; one holding control characters, or in no code page for sure, is
    // no work text.
    DecodedText decoded = decode_text_file(bytes, current_language());
    if (verdict) *verdict = decoded.verdict;
    if (decoded.verdict != TextVerdict::text) return std::nullopt;
    std::size_t start = 0;
    while (decoded.text.compare(start, 3, "\xEF\xBB\xBF") == 0) start += 3;
    const std::string clean = start == 0 ? std::move(decoded.text) : decoded.text.substr(start);
    decoded.text = std::string();

    std::vector<std::string_view> lines;
    for_each_line(clean, [&](std::string_view l) { lines.push_back(l); });
    if (lines.empty()) return std::nullopt;

    const WorkTextVocabulary* found = nullptr;
    const std::string_view title = trim_white_space(lines.front());
    for (const WorkTextVocabulary* v : kAll)
        if ((*v)[word::title] == title) found = v;
    if (!found) return std::nullopt;
    const WorkTextVocabulary& words = *found;

    Work work;
    work.name = std::string(tr("불러온 작업"));
    enum class Section { head, group, patterns, settings, excluded } section = Section::head;
    std::vector<std::string_view> pattern_lines;
    Options& o = work.options;

    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view l = lines[n];
        const std::string_view t = trim_white_space(l);
        const bool plain = starts_with(l, words[word::group_header]);
        if (plain || starts_with(l, words[word::optional_group_header])) {
            std::string_view name = l.substr(words[plain ? word::group_header : word::optional_group_header].size());
            if (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            add_group(work, std::string(name), std::string());
            work.groups.back().optional = !plain;
            section = Section::group;
            continue;
        }
        if (t == words[word::patterns_header]) {
            section = Section::patterns;
            continue;
        }
        if (t == words[word::settings_header]) {
            section = Section::settings;
            continue;
        }
        if (t == words[word::excluded_header]) {
            section = Section::excluded;
            continue;
        }
        switch (section) {
            case Section::head: {
                const std::string_view key = words[word::name_key];
                if (starts_with(l, key) && l.size() > key.size() && l[key.size()] == ':')
                    work.name = std::string(trim_white_space(l.substr(key.size() + 1)));
                break;
            }
            case Section::group: {
                std::string_view kw = l;
                if (!kw.empty() && kw.front() == '\\') kw.remove_prefix(1);
                std::string& group_text = work.groups.back().text;
                if (!group_text.empty()) group_text += '\n';
                group_text += kw;
                break;
            }
            case Section::patterns:
                if (!t.empty()) pattern_lines.push_back(t);
                break;
            case Section::settings: {
                const std::size_t colon = l.find(':');
                if (colon == std::string_view::npos) break;
                const std::string_view key = trim_white_space(l.substr(0, colon));
                std::string_view raw = l.substr(colon + 1);
                if (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
                const std::string_view value = trim_white_space(raw);
                if (key == words[word::separator_key]) {
                    const std::span<const std::string_view> seps(words.data() + word::separator_words, 6);
                    o.separator = static_cast<std::uint32_t>(find_separator_word(seps, value).value_or(0));
                } else if (key == words[word::custom_separator_key]) {
                    o.custom_separator = raw;
                } else if (key == words[word::prefix_key]) {
                    o.prefix = raw;
                } else if (key == words[word::suffix_key]) {
                    o.suffix = raw;
                } else if (key == words[word::dedup_key]) {
                    o.dedup = value != words[word::off];
                } else if (key == words[word::sort_key]) {
                    o.sort = value == words[word::on];
                } else if (key == words[word::min_len_key]) {
                    o.min_len = read_count(value);
                } else if (key == words[word::max_len_key]) {
                    o.max_len = read_count(value);
                } else if (key == words[word::include_key]) {
                    o.include = value;
                } else if (key == words[word::exclude_key]) {
                    o.exclude = value;
                }
                break;
            }
            case Section::excluded:
                if (!t.empty()) work.excluded.emplace_back(t);
                break;
        }
    }

    for (Group& g : work.groups)
        while (!g.text.empty() && g.text.back() == '\n') g.text.pop_back();

    const GroupIndex index(work.groups);
    for (const std::string_view pl : pattern_lines) {
        if (pl == words[word::auto_word]) {
            work.patterns.push_back(Pattern{true, {}});
            continue;
        }
        auto tokens = scan_pattern_line(pl, index);
        if (tokens && !tokens->empty()) work.patterns.push_back(Pattern{false, std::move(*tokens)});
    }

    if (work.groups.empty()) return std::nullopt;
    if (work.patterns.empty()) work.patterns.push_back(Pattern{true, {}});
    sync_auto_patterns(work);
    return work;
}

}  // namespace tvl
