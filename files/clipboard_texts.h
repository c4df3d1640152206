// The texts the copy-results command puts on the clipboard.
#pragma once

#include <atomic>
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

// The same, giving up (with a partial text the caller throws away) soon after `cancelled` turns
// true.
std::string results_clipboard_text(const CombineResult& results, CopyFormat format, bool crlf,
                                   const std::atomic<bool>& cancelled);

// What the size of every clipboard text of a result depends on, gathered in one pass over its rows
// (off the window thread, when the result is made), so a copy can be refused before any text is
// built.
struct ClipboardTextSizes {
    std::uint64_t rows = 0;
    std::uint64_t keyword_bytes = 0;  // all kept keywords together
    std::uint64_t number_bytes = 0;   // the decimal character counts and pattern numbers of the table
};

ClipboardTextSizes clipboard_text_sizes(const CombineResult& results);

// The exact byte size of results_clipboard_text for these sizes, format and line ends, the table's
// header being in the current language.
std::uint64_t clipboard_text_size(const ClipboardTextSizes& sizes, CopyFormat format, bool crlf);

}  // namespace tvl
