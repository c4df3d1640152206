// The text of a file the user brings in: an imported keyword table, a table pasted from a file,
// a work text. Such files come from spreadsheets and editors in whatever encoding they saved in,
// and garbage must never pass for text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/translations.h"

namespace tvl {

// The file's bytes as UTF-8 text without carriage returns, or nothing when they decode to NUL or
// another control character (TAB, LF and CR aside): such a file is no text and is refused.
//
// A byte order mark (UTF-8, UTF-16 LE or BE) decides the encoding. Without one, text that is
// valid UTF-8, or UTF-8 with a few damaged bytes (more well-formed multi-byte sequences than
// faults), is read as UTF-8, faults replaced by U+FFFD. Anything else is tried in the legacy code
// pages, whatever the UI language: first the East Asian one of `language` where it has one
// (CP949, CP932, GBK), then the other two, then Windows-1252; the first that reads every byte
// without a control character is taken. When none does, it is read as UTF-8 with U+FFFD.
std::optional<std::string> decode_text_file(std::string_view bytes, Language language);

}  // namespace tvl
