// The texts the copy-results command puts on the clipboard.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine.h"

namespace tvl {

// The copy menu's codes. Any code other than 0 and 1 means the table.
enum class CopyFormat : std::uint8_t { lines = 0, comma_joined = 1, table = 2 };

// All rows of `results` in one text: one keyword per line, keywords joined by ", ", or a
// TAB-separated table (keyword, character count, pattern number) under a header row in the
// current language. Line breaks are CR LF when `crlf` is set, else LF; the text never ends with
// one, and keywords are copied as they are, without quoting.
std::string results_clipboard_text(const CombineResult& results, CopyFormat format, bool crlf);

}  // namespace tvl
