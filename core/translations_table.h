// The constant texts behind `tr`: the messages of the program, and the few fixed labels of the
// window that are not messages. Each row holds one text in four languages, indexed by `Language`;
// the Korean form is the key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tvl {

using TranslationRow = std::array<std::string_view, 4>;

inline constexpr std::size_t translation_count = 194;
inline constexpr std::size_t window_label_count = 2;

// Messages, notices, file-dialog filters and labels, in a fixed order. One row is the empty text.
extern const std::array<TranslationRow, translation_count> TRANSLATIONS;

// Labels of the window that no message shares; their keys are not keys of TRANSLATIONS.
extern const std::array<TranslationRow, window_label_count> WINDOW_LABELS;

}  // namespace tvl
