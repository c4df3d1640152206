// Scans and conversions of texts of many megabytes (a pasted list of a million lines), shared out
// over the processors while the calling thread waits: what the window thread cannot leave undone
// before the paste shows.
#pragma once

#include <QStringView>
#include <string>

namespace tvl {

// Whether `text` holds `c` anywhere.
bool contains_shared_out(QStringView text, QChar c);

// Appends `text` in UTF-8 to `out`, as a conversion of it whole would. A text holding a lone
// surrogate (whose conversion depends on the converter) is left to the caller: it answers false and
// appends nothing.
bool append_utf8_shared_out(std::string& out, QStringView text);

}  // namespace tvl
