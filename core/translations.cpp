/*
 * Looks up UI messages by their Korean text and fills in their arguments. A lookup finds the
 * text's table row through an index, then takes the column given by the language's numeric value;
 * text without a row comes back as it was passed in. The counted lookup tries the English singular
 * forms first and otherwise falls through to the plain one. The current language is the only state
 * that changes after start, and callers may also name a language themselves.
 */
#include "core/translations.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "core/translations_table.h"

namespace tvl {
namespace {

std::atomic<Language> g_language{Language::korean};

using TranslationIndex = std::unordered_map<std::string_view, const TranslationRow*>;

// Keys are views and values are pointers into the constant tables, so no text is copied. `emplace`
// keeps the first row for a repeated key.
TranslationIndex build_translation_index() {
    TranslationIndex index;
    index.reserve(translation_count + more_translation_count);
    for (const auto& row : TRANSLATIONS) index.emplace(row[0], &row);
    for (const auto& row : MORE_TRANSLATIONS) index.emplace(row[0], &row);
    return index;
}

// Built on the first lookup in another language than Korean; the static's initialisation is
// thread-safe, so export threads asking at the same moment build it once. It is never destroyed,
// so a thread still formatting a message while the process exits finds it intact.
const TranslationIndex& translation_index() {
    static const TranslationIndex* const index = new TranslationIndex(build_translation_index());
    return *index;
}

// The argument number named by a placeholder's content: an optional "+" and then only decimal
// digits, with a value that fits in 64 bits.
bool parse_argument_number(std::string_view content, std::uint64_t& number) {
    if (!content.empty() && content.front() == '+') content.remove_prefix(1);
    if (content.empty()) return false;
    std::uint64_t value = 0;
    for (char c : content) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 reaches the 64-bit maximum and passes,
        // while 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    number = value;
    return true;
}

// Numbered placeholders leave `next` alone: "{} of {1}, {}" with the arguments a and b gives "a of
// b, b".
template <typename Args>
std::string fill(std::string_view text, const Args& args) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string_view::npos) break;
        // The first "}" closes the placeholder whatever lies between, so "{a{0}" has the content
        // "a{0" and is copied whole.
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text, pos, open - pos);
        const std::string_view content = text.substr(open + 1, close - open - 1);
        std::uint64_t number = 0;
        if (content.empty()) {
            if (next < args.size()) {
                out.append(args[next]);
            } else {
                out.append("{}");
            }
            ++next;
        } else if (parse_argument_number(content, number) && number < args.size()) {
            out.append(args[static_cast<std::size_t>(number)]);
        } else {
            out.append(text, open, close - open + 1);
        }
        pos = close + 1;
    }
    // Copies what follows the last placeholder. After an unclosed "{" this includes the literal
    // text before it, since nothing is appended until both braces are found.
    out.append(text, pos);
    return out;
}

}  // namespace

Language current_language() { return g_language.load(std::memory_order_relaxed); }
void set_current_language(Language language) { g_language.store(language, std::memory_order_relaxed); }

bool has_translation(std::string_view korean) { return translation_index().contains(korean); }

std::string_view tr_in(Language language, std::string_view korean) {
    const auto column = static_cast<std::size_t>(language);
    // The bound keeps a value outside the enum from indexing past the row; such a language reads
    // as Korean.
    if (language == Language::korean || column >= TranslationRow{}.size()) return korean;
    const auto& index = translation_index();
    const auto found = index.find(korean);
    if (found == index.end()) return korean;
    return (*found->second)[column];
}

std::string_view tr(std::string_view korean) { return tr_in(current_language(), korean); }

std::string_view tr_counted_in(Language language, std::string_view korean,
                               std::initializer_list<std::uint64_t> counts) {
    if (language == Language::english) {
        // Bit i is set when count i is exactly one: the counts 1, 5, 1 give binary 101, which
        // matches only a form whose `ones` is 5.
        unsigned ones = 0;
        unsigned bit = 1;
        for (const std::uint64_t count : counts) {
            if (count == 1) ones |= bit;
            bit <<= 1;
        }
        if (ones != 0) {
            for (const EnglishSingular& form : ENGLISH_SINGULARS)
                if (form.korean == korean && form.ones == ones) return form.english;
        }
    }
    return tr_in(language, korean);
}

std::string_view tr_counted(std::string_view korean, std::initializer_list<std::uint64_t> counts) {
    return tr_counted_in(current_language(), korean, counts);
}

std::string fill_placeholders(std::string_view text, std::span<const std::string> args) { return fill(text, args); }

std::string fill_placeholders(std::string_view text, std::span<const std::string_view> args) {
    return fill(text, args);
}

// The span points into the list's own array, which outlives this call; the result is a separate
// string.
std::string fill_placeholders(std::string_view text, std::initializer_list<std::string_view> args) {
    return fill(text, std::span<const std::string_view>(args.begin(), args.size()));
}

}  // namespace tvl
