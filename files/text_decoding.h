// The text of a file the user brings in: an imported keyword table, a table pasted from a file,
// a work text. Such files come from spreadsheets and editors in whatever encoding they saved in,
// and garbage must never pass for text: a file that cannot be read for sure is refused.
#pragma once

#include <string>
#include <string_view>

#include "core/translations.h"

namespace tvl {

enum class TextVerdict {
    text,
    not_text,          // it holds NUL or another control character (TAB, LF and CR aside)
    unknown_encoding,  // no byte order mark, not UTF-8, and no clear code page
};

struct DecodedText {
    TextVerdict verdict = TextVerdict::text;
    std::string text;  // UTF-8 without carriage returns; empty unless the verdict is text
};

// A byte order mark (UTF-8, UTF-16 LE or BE) decides the encoding. Without one, text that is
// valid UTF-8, or UTF-8 with a few damaged bytes (more well-formed multi-byte sequences than
// faults), is read as UTF-8, faults replaced by U+FFFD. Anything else is read in the legacy code
// page a charset detector clearly ranks first (CP949, CP932, GBK or Windows-1252; see
// choose_code_page), the UI `language` breaking only a near tie; without a clear answer, or when
// that code page cannot read every byte, the file is refused.
DecodedText decode_text_file(std::string_view bytes, Language language);

}  // namespace tvl
