// Scans and conversions of texts of many megabytes (a pasted list of a million lines), shared out
// over the processors while the calling thread waits: what the window thread cannot leave undone
// before the paste shows.
#pragma once

#include <QStringView>
#include <string>
#include <vector>

namespace tvl {

// Whether `text` holds `c` anywhere.
bool contains_shared_out(QStringView text, QChar c);

// A big text's UTF-8 form counted part by part, ready to be written by parts at once. Parts end
// after a line feed (or at the text's end), so that none cuts a surrogate pair and each converts
// as that part of the whole text does.
struct Utf8Parts {
    std::vector<qsizetype> ends;
    std::vector<std::size_t> at;  // where each part's bytes start; the last is the whole size
    bool counted = true;          // false when a lone surrogate leaves the form to the converter
    bool holds_tab = false;       // looked for on the way: the program splits a pasted table at TABs
};
Utf8Parts count_utf8_shared_out(QStringView text);

// Appends `text`, counted in `parts`, in UTF-8 to `out`, as a conversion of it whole would. A text
// holding a lone surrogate (whose conversion depends on the converter) is left to the caller: it
// answers false and appends nothing.
bool append_utf8_shared_out(std::string& out, QStringView text, const Utf8Parts& parts);

}  // namespace tvl
