// The built-in example works that start a work at once: local search-ad keywords, online-store
// product keywords, blog titles and AI prompt variations, four per language with that language's
// own words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/translations.h"
#include "core/work.h"

namespace tvl {

struct ExampleGroup {
    std::string_view name;
    std::string_view words;  // one keyword per line, joined by LF, no final LF
    bool optional = false;
};

struct Example {
    std::string_view name;      // becomes the work's name as it stands (not through `tr`)
    std::string_view subtitle;  // the roles of its groups joined by " × "
    std::array<ExampleGroup, 3> groups;
    std::uint32_t separator = 0;  // the work's separator option
};

inline constexpr std::size_t examples_per_language = 4;

// Indexed by `Language`, then by the example's position.
extern const std::array<std::array<Example, examples_per_language>, 4> EXAMPLES;

// The examples of one language; a value outside the four languages gives the Korean ones.
std::span<const Example, examples_per_language> examples_of(Language language);

// The example at `index` in the current language, or nullptr when the index is out of range
// (the open-example command ignores such an index).
const Example* find_example(std::size_t index);

// A fresh work holding the example: its name and separator, its groups (ids 1 to 3, colours
// 0 to 2) and one automatic pattern over them; every other option at its default.
Work work_from_example(const Example& example);

}  // namespace tvl
