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

// The translation of a Korean message (or window label) in the current language; the very text
// passed in when the language is Korean or the text is not in the tables. Never copies: the result
// is either constant data or the argument, so callers that keep it must copy it.
std::string_view tr(std::string_view korean);
std::string_view tr_in(Language language, std::string_view korean);

// tr for a message with counts (in the order the message names them): the form that reads right
// for counts of exactly one in the language, where it has one.
std::string_view tr_counted(std::string_view korean, std::initializer_list<std::uint64_t> counts);
std::string_view tr_counted_in(Language language, std::string_view korean, std::initializer_list<std::uint64_t> counts);

// Whether the tables hold this Korean text.
bool has_translation(std::string_view korean);

// "{}" takes the next argument, "{N}" (also "{+N}") takes argument N without moving on. A "{}"
// past the last argument, a number not below the argument count, and anything else between a "{"
// and the first "}" after it is copied unchanged; there is no escape for braces. Numbers reach
// here as texts already formatted by the caller.
std::string fill_placeholders(std::string_view text, std::span<const std::string> args);
std::string fill_placeholders(std::string_view text, std::span<const std::string_view> args);
std::string fill_placeholders(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace tvl
