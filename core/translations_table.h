// The constant texts behind `tr`, the program's one translation table: the fixed message table,
// and the program's further labels and messages. Each row holds one text in four languages, indexed by `Language`;
// the Korean form is the key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tvl {

using TranslationRow = std::array<std::string_view, 4>;

inline constexpr std::size_t translation_count = 193;
inline constexpr std::size_t more_translation_count = 30;

// Messages, notices, file-dialog filters and labels, in a fixed order. One row is the empty text.
extern const std::array<TranslationRow, translation_count> TRANSLATIONS;

// The program's further labels and messages, in the same form; their keys are not keys of
// TRANSLATIONS.
extern const std::array<TranslationRow, more_translation_count> MORE_TRANSLATIONS;

// English changes its nouns when a count is exactly one; Korean, Japanese and Chinese do not. The
// English form of a message of either table for the counts that are one: bit i of `ones` stands
// for the message's i-th count (tr_counted).
struct EnglishSingular {
    std::string_view korean;
    unsigned ones;
    std::string_view english;
};
inline constexpr std::size_t english_singular_count = 10;
extern const std::array<EnglishSingular, english_singular_count> ENGLISH_SINGULARS;

}  // namespace tvl
