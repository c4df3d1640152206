#include "files/text_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tvl {
namespace {

using enum Language;
const std::optional<std::string> refused;

std::string utf16(std::u16string_view units, bool big_endian) {
    std::string out(big_endian ? "\xFE\xFF" : "\xFF\xFE");
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? hi : lo;
        out += big_endian ? lo : hi;
    }
    return out;
}

TEST(TextDecoding, TheMarkThenUtf8ThenTheCodePagesDecide) {
    struct Case {
        const char* what;
        std::string bytes;
        Language language;
        std::optional<std::string> text;
    };
    const std::string cp949 = "\xBC\xAD\xBF\xEF\t\xC0\xCE\xC5\xD7\xB8\xAE\xBE\xEE\r\n";  // 서울\t인테리어
    const Case cases[] = {
        // Valid UTF-8, with or without its mark; CRs go.
        {"utf-8", "\xEC\x84\x9C\xEC\x9A\xB8\r\n", english, "서울\n"},
        {"utf-8 mark",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         korean, "a\nb\n"},
        {"emoji", "\xF0\x9F\x98\x80", korean, "\xF0\x9F\x98\x80"},
        // The mark decides even when what follows does not fit: faults become U+FFFD.
        {"utf-8 mark over legacy bytes", "\xEF\xBB\xBF\xBC\xAD", korean, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"utf-16 le", utf16(u"서울\t부산\r\n", false), english, "서울\t부산\n"},
        {"utf-16 be", utf16(u"서울\t부산\r\n", true), english, "서울\t부산\n"},
        {"utf-16 surrogate pair", utf16(u"a\U0001F600", false), korean, "a\xF0\x9F\x98\x80"},
        {"utf-16 lone surrogate",
         utf16(u"a\xD800"
               "b",
               false),
         korean,
         "a\xEF\xBF\xBD"
         "b"},
        {"utf-16 odd last byte", utf16(u"a", false) + "b", korean, "a\xEF\xBF\xBD"},
        {"utf-16 holding a NUL", utf16(std::u16string(u"a\0b", 3), false), korean, refused},
        // Legacy code pages whatever the UI language: its own East Asian one first.
        {"cp949 under korean", cp949, korean, "서울\t인테리어\n"},
        {"cp949 under english", cp949, english, "서울\t인테리어\n"},
        // Where two code pages read every byte, the UI language's comes first: 한국어 in CP949
        // reads as GBK too, 東京 in CP932 as CP949 too.
        {"한국어 under korean", "\xC7\xD1\xB1\xB9\xBE\xEE", korean, "한국어"},
        {"the same bytes under chinese", "\xC7\xD1\xB1\xB9\xBE\xEE", chinese, "茄惫绢"},
        {"cp932 under japanese", "\x93\x8C\x8B\x9E\t\x83\\\x95\\\r\n", japanese, "東京\tソ表\n"},
        {"the same bytes under korean", "\x93\x8C\x8B\x9E", korean, "뱦떈"},
        {"cp932 that cp949 cannot read, under english", "\x83\\\x95\\", english, "ソ表"},
        {"gbk under chinese", "\xB1\xB1\xBE\xA9\t\xC9\xCF\xBA\xA3\r\n", chinese, "北京\t上海\n"},
        // Windows-1252 only when no East Asian code page reads every byte.
        {"windows-1252 last",
         "caf\xE9\t\x80"
         "5\r\n",
         korean, "café\t€5\n"},
        {"windows-1252 under english", "na\xEFve\xFF", english, "naïveÿ"},
        // UTF-8 with a damaged byte stays UTF-8, although Windows-1252 could read every byte.
        {"damaged utf-8", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xFF", english, "café été \xEF\xBF\xBD"},
        // Nothing reads every byte: UTF-8 with U+FFFD.
        {"no code page fits", "\x81\xFF", english, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Control characters, TAB, LF and CR aside: no text.
        {"a NUL", std::string("a\0b", 3), korean, refused},
        {"UTF-16 without its mark", std::string("a\0b\0", 4), english, refused},
        {"a control in legacy bytes", "\xBC\xAD\x01", korean, refused},
        {"DEL", "a\x7F", korean, refused},
        {"a C1 control", "a\xC2\x85", korean, refused},
        {"escape", "\x1B[0m", english, refused},
        {"form feed", "a\x0C", english, refused},
        {"empty", "", korean, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_text_file(c.bytes, c.language), c.text);
    }
}

}  // namespace
}  // namespace tvl
