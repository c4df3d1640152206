#include "files/code_page_choice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/charset_detector.h"

namespace tvl {

namespace {

// The detector's confidence runs from 0 to 100. In their right code page, Western keyword lists of
// a dozen lines or more score about 35 to 70, East Asian ones 70 and more, and a guess that reads
// them differently mostly 12 less or lower; a guess below `least_confidence`, or within `near_tie`
// of another, is no answer.
constexpr int least_confidence = 30;
constexpr int near_tie = 12;

enum class Candidacy { skipped, unsupported, supported };

// The Windows code page a spreadsheet writes for the detector's charset: it names the standard
// that the Windows code page extends.
Candidacy candidacy(std::string_view name, LegacyCodePage& code_page) {
    using enum LegacyCodePage;
    // Without a mark and with no NUL in the bytes, none of these is what the file is in.
    if (name.starts_with("UTF-")) return Candidacy::skipped;
    if (name == "EUC-KR") code_page = korean;
    else if (name == "Shift_JIS") code_page = japanese;
    else if (name == "GB18030") code_page = chinese;
    else if (name == "ISO-8859-1" || name == "windows-1252") code_page = western;
    else return Candidacy::unsupported;
    return Candidacy::supported;
}

LegacyCodePage own_code_page(Language language) {
    switch (language) {
        case Language::korean: return LegacyCodePage::korean;
        case Language::japanese: return LegacyCodePage::japanese;
        case Language::chinese: return LegacyCodePage::chinese;
        case Language::english:
        default: return LegacyCodePage::western;
    }
}

// Decodes GBK, then GB 18030 for the few characters only it has.
std::optional<std::string> decode_as(std::string_view bytes, LegacyCodePage code_page) {
    std::optional<std::string> text = decode_code_page(bytes, code_page);
    if (!text && code_page == LegacyCodePage::chinese) text = decode_code_page(bytes, LegacyCodePage::chinese_gb18030);
    return text;
}

std::uint32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])); };
    const std::uint32_t c = byte(i);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > text.size()) {
        i = text.size();
        return 0;
    }
    std::uint32_t code_point = length == 1 ? c : c & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) code_point = code_point << 6 | (byte(i + k) & 0x3F);
    i += length;
    return code_point;
}

// Chinese in GBK reads as EUC-KR byte for byte, and the detector's Korean statistics take it for
// a fair guess; but about a third of it then decodes to Hanja, which Korean keywords hardly use.
// Korean text is written in Hangul.
bool reads_as_korean(std::string_view text) {
    std::size_t hangul = 0, han = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t c = next_code_point(text, i);
        if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F)) ++hangul;
        else if (c >= 0x4E00 && c <= 0x9FFF) ++han;
    }
    return hangul > 4 * han;
}

bool east_asian(LegacyCodePage code_page) { return code_page != LegacyCodePage::western; }

// The detector's guesses that read the sample as one and the same text: such guesses agree, so
// they do not compete (Spanish in ISO-8859-1 and in ISO-8859-9 is mostly the same text).
// Windows-1252's letters beyond ASCII: the accented ones, Œ œ Š š Ž ž Ÿ, and ª º.
bool western_letter(std::uint32_t c) {
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    switch (c) {
        case 0xAA:
        case 0xBA:
        case 0x152:
        case 0x153:
        case 0x160:
        case 0x161:
        case 0x178:
        case 0x17D:
        case 0x17E: return true;
        default: return false;
    }
}

// Accents sit inside words of ASCII letters: in Western text what lies beyond ASCII is mostly
// letters, and seldom two of them side by side. East Asian bytes read as Windows-1252 are runs of
// such characters, or symbols (ƒ ‹ “ ”) between ASCII letters.
bool reads_as_western(std::string_view text) {
    std::size_t beyond_ascii = 0, letters = 0, in_runs = 0;
    bool previous_beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t c = next_code_point(text, i);
        const bool beyond = c >= 0x80;
        if (beyond) {
            ++beyond_ascii;
            letters += western_letter(c);
            if (previous_beyond) in_runs += 2;
        }
        previous_beyond = beyond;
    }
    return beyond_ascii > 0 && letters * 2 > beyond_ascii && in_runs * 2 <= beyond_ascii;
}

struct Reading {
    std::optional<std::string> text;          // nothing: a charset this system cannot decode
    std::optional<LegacyCodePage> code_page;  // the one code page read here among them, if any
    int confidence = 0;                       // the best of theirs
};

void add_guess(std::vector<Reading>& readings, std::optional<std::string> text, std::optional<LegacyCodePage> code_page,
               int confidence) {
    if (text) {
        for (Reading& r : readings) {
            if (r.text != text) continue;
            r.confidence = std::max(r.confidence, confidence);
            if (!r.code_page) r.code_page = code_page;
            return;
        }
    }
    readings.push_back({std::move(text), code_page, confidence});
}

}  // namespace

std::string detection_sample(std::string_view bytes) {
    std::string sample;
    std::size_t start = 0;
    while (start < bytes.size() && sample.size() < detection_sample_limit) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        start = end;
        if (std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            continue;
        if (sample.size() + line.size() > detection_sample_limit) {
            // One huge line: its start is a sample still, cut after a byte below 0x40, which in
            // every one of these code pages is a character of its own, never half of one.
            if (sample.empty()) {
                const std::string_view head = line.substr(0, detection_sample_limit);
                std::size_t cut = head.size();
                while (cut > 0 && static_cast<unsigned char>(head[cut - 1]) >= 0x40) --cut;
                sample = head.substr(0, cut);
            }
            break;
        }
        sample += line;
    }
    return sample;
}

std::optional<LegacyCodePage> choose_code_page(std::string_view bytes, Language language) {
    const std::string sample = detection_sample(bytes);
    if (sample.empty()) return std::nullopt;
    std::vector<Reading> readings;
    for (const CharsetCandidate& candidate : detect_charsets(sample)) {
        LegacyCodePage code_page{};
        const Candidacy kind = candidacy(candidate.name, code_page);
        if (kind == Candidacy::skipped) continue;
        // A guess whose charset cannot read the sample, or reads it into text no one writes in it,
        // is out of the running.
        if (kind == Candidacy::unsupported) {
            CharsetReading reading = read_as_charset(sample, candidate.name);
            if (reading.known && !reading.text) continue;
            add_guess(readings, std::move(reading.text), std::nullopt, candidate.confidence);
            continue;
        }
        std::optional<std::string> text = decode_as(sample, code_page);
        if (!text || (code_page == LegacyCodePage::korean && !reads_as_korean(*text)) ||
            (code_page == LegacyCodePage::western && !reads_as_western(*text)))
            continue;
        add_guess(readings, std::move(text), code_page, candidate.confidence);
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.confidence > b.confidence; });
    if (readings.empty() || readings.front().confidence < least_confidence) return std::nullopt;
    const int tie_floor = readings.front().confidence - near_tie;
    const auto tied_end =
        std::find_if(readings.begin(), readings.end(), [&](const Reading& r) { return r.confidence < tie_floor; });
    if (tied_end - readings.begin() == 1) return readings.front().code_page;
    // A near tie. Between two East Asian code pages nothing in the UI language tells which script
    // the file is in, and either answer turns all of it into the other: no answer. Otherwise the UI
    // language's own code page wins it, if it is in it and sure enough.
    const LegacyCodePage own = own_code_page(language);
    std::size_t east_asian_count = 0;
    const Reading* mine = nullptr;
    for (auto r = readings.begin(); r != tied_end; ++r) {
        if (r->code_page && east_asian(*r->code_page)) ++east_asian_count;
        if (r->code_page == own) mine = &*r;
    }
    if (east_asian_count > 1 || !mine || mine->confidence < least_confidence) return std::nullopt;
    return own;
}

}  // namespace tvl
