// A statistical guess at the character set of text bytes that carry no byte order mark: the
// candidates a well-kept detector (ICU's) ranks, best first. One interface; the Linux side links
// ICU, the Windows side uses the copy of ICU that Windows 10 ships as icu.dll.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tvl {

struct CharsetCandidate {
    std::string name;    // the detector's name: "EUC-KR", "Shift_JIS", "GB18030", "ISO-8859-1", ...
    int confidence = 0;  // 0..100
};

// The candidates for `sample`, best first. Empty when the detector is missing or fails: nothing
// is then known about the bytes.
std::vector<CharsetCandidate> detect_charsets(std::string_view sample);

}  // namespace tvl
