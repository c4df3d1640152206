// Which legacy code page a file's bytes are in, when they carry no byte order mark and are not
// UTF-8. CP949, CP932, GBK and Windows-1252 bytes mostly decode cleanly as each other, so the bytes
// alone cannot say it by decoding; a statistical detector ranks the candidates and only a clear
// answer is taken. Unsure is an answer too: the caller refuses the file rather than misread it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/translations.h"
#include "platform/code_pages.h"

namespace tvl {

// The detector sees at most this many bytes: the lines that hold bytes beyond ASCII, in file
// order (pure ASCII lines say nothing about a code page), whole lines only.
inline constexpr std::size_t detection_sample_limit = 64 * 1024;
std::string detection_sample(std::string_view bytes);

// The code page of `bytes`, or nothing when the detector gives no clear answer. `language`, the UI
// language, only breaks a near tie between its own code page and another.
std::optional<LegacyCodePage> choose_code_page(std::string_view bytes, Language language);

}  // namespace tvl
