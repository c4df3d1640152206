// UI messages in four languages, keyed by their Korean text, and the message formatter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tvl {

enum class Language : std::uint8_t { korean = 0, english = 1, japanese = 2, chinese = 3 };

// The process-wide message language. Export threads read it, so it is atomic.
Language current_language();
void set_current_language(Language language);

// The translation of a Korean message in the current language; the text itself when the
// language is Korean or the text is not in the table.
std::string_view tr(std::string_view korean);
std::string_view tr_in(Language language, std::string_view korean);

// "{}" takes the next argument, "{N}" takes argument N without moving on; a placeholder without
// a matching argument, and anything else between braces, is copied unchanged.
std::string fill_placeholders(std::string_view text, std::span<const std::string> args);
std::string fill_placeholders(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace tvl
