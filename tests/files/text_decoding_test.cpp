#include "files/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "files/code_page_choice.h"
#include "keyword_corpus.h"

namespace tvl {
namespace {

using enum Language;

// What decode_text_file gives, in one comparable value: the text, or the verdict that refused it.
struct Read {
    TextVerdict verdict = TextVerdict::text;
    std::string text;
    bool operator==(const Read&) const = default;
};
Read text(std::string t) { return {TextVerdict::text, std::move(t)}; }
const Read not_text{TextVerdict::not_text, {}};
const Read unknown{TextVerdict::unknown_encoding, {}};

Read read(std::string_view bytes, Language language) {
    DecodedText decoded = decode_text_file(bytes, language);
    return {decoded.verdict, std::move(decoded.text)};
}

std::string without_carriage_returns(std::string t) {
    std::erase(t, '\r');
    return t;
}

void PrintTo(const Read& r, std::ostream* out) {
    *out << (r.verdict == TextVerdict::text       ? "text "
             : r.verdict == TextVerdict::not_text ? "not text "
                                                  : "unknown ")
         << testing::PrintToString(r.text);
}

std::string utf16(std::u16string_view units, bool big_endian) {
    std::string out(big_endian ? "\xFE\xFF" : "\xFF\xFE");
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? hi : lo;
        out += big_endian ? lo : hi;
    }
    return out;
}

TEST(TextDecoding, TheMarkThenUtf8ThenTheDetectorDecide) {
    struct Case {
        const char* what;
        std::string bytes;
        Language language;
        Read expected;
    };
    const test::KeywordVocabulary& korean_words = test::keyword_vocabularies().front();
    const std::string cp949_list = test::encoded(test::keyword_list(korean_words, 20), "CP949");
    const std::string korean_list = test::keyword_list(korean_words, 20);
    const std::string ascii_lines = [] {
        std::string lines;
        while (lines.size() < 2 * detection_sample_limit) lines += "seoul interior 24h\r\n";
        return lines;
    }();
    const std::string french_list = "école de théâtre Béziers\r\népicerie fine Orléans\r\ncrème hydratante Nîmes\r\n";
    const std::string french_tie = test::encoded(french_list, "CP1252");
    const std::string chinese_list = "南京 家政服务\r\n广州 二手车\r\n南京 租房\r\n";
    const std::string chinese_tie = test::encoded(chinese_list, "GBK");
    const std::string polish = test::encoded(
        "tanie mieszkania Łódź\r\nżłobek Kraków opinie\r\ndentysta Gdańsk cennik\r\nszkoła językowa Wrocław\r\n"
        "naprawa rowerów Poznań\r\nhotel Zakopane śniadanie\r\nprzeprowadzki Białystok\r\nfryzjer Częstochowa\r\n",
        "CP1250");
    const std::string russian = test::encoded(
        "купить диван Москва\r\nстоматология цены\r\nремонт квартир недорого\r\nдоставка цветов\r\n", "CP1251");
    const Case cases[] = {
        // Valid UTF-8, with or without its mark; CRs go.
        {"utf-8", "\xEC\x84\x9C\xEC\x9A\xB8\r\n", english, text("서울\n")},
        {"utf-8 mark",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         korean, text("a\nb\n")},
        {"emoji", "\xF0\x9F\x98\x80", korean, text("\xF0\x9F\x98\x80")},
        // The mark decides even when what follows does not fit: faults become U+FFFD.
        {"utf-8 mark over legacy bytes", "\xEF\xBB\xBF\xBC\xAD", korean, text("\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"utf-16 le", utf16(u"서울\t부산\r\n", false), english, text("서울\t부산\n")},
        {"utf-16 be", utf16(u"서울\t부산\r\n", true), english, text("서울\t부산\n")},
        {"utf-16 surrogate pair", utf16(u"a\U0001F600", false), korean, text("a\xF0\x9F\x98\x80")},
        {"utf-16 lone surrogate",
         utf16(u"a\xD800"
               "b",
               false),
         korean,
         text("a\xEF\xBF\xBD"
              "b")},
        {"utf-16 odd last byte", utf16(u"a", false) + "b", korean, text("a\xEF\xBF\xBD")},
        {"utf-16 holding a NUL", utf16(std::u16string(u"a\0b", 3), false), korean, not_text},
        // A legacy list long enough to tell is read under any UI language.
        {"cp949 list under chinese", cp949_list, chinese, text(without_carriage_returns(korean_list))},
        // Its bytes after more pure ASCII lines than the detector is shown: those say nothing of the
        // code page and are passed over.
        {"cp949 after ascii lines", ascii_lines + cp949_list, english,
         text(without_carriage_returns(ascii_lines + korean_list))},
        // A few words read as more than one code page; no UI language makes such a guess (these
        // were once read as 茄惫绢, 뱦떈 and the like): refused.
        {"한국어 in cp949 under korean", "\xC7\xD1\xB1\xB9\xBE\xEE", korean, unknown},
        {"한국어 in cp949 under chinese", "\xC7\xD1\xB1\xB9\xBE\xEE", chinese, unknown},
        {"東京 in cp932 under korean", "\x93\x8C\x8B\x9E", korean, unknown},
        {"北京 上海 in gbk under chinese", "\xB1\xB1\xBE\xA9\t\xC9\xCF\xBA\xA3\r\n", chinese, unknown},
        // A near tie: the detector ranks ISO-8859-1 a little above ISO-8859-2, which reads è, ê
        // and â as č, ę and ă. The UI language breaks it for its own code page only.
        {"a near tie under english", french_tie, english, text(without_carriage_returns(french_list))},
        {"the same near tie under korean", french_tie, korean, unknown},
        {"the same near tie under japanese", french_tie, japanese, unknown},
        // The detector ties GBK and EUC-KR on these GBK bytes; read as CP949 they come out half
        // Hanja (켓쑴 소漣륩蛟), which no Korean list is, so under a Korean UI too they are Chinese.
        {"gbk tied with euc-kr, under korean", chinese_tie, korean, text(without_carriage_returns(chinese_list))},
        // Code pages no spreadsheet here writes are not read as Windows-1252, not even under the
        // English UI: Polish in CP1250, Russian in CP1251.
        {"polish in cp1250", polish, english, unknown},
        {"russian in cp1251", russian, english, unknown},
        // The detector's code page reads the sample but not a byte beyond it: no half guess.
        {"cp949 with a byte it lacks past the sample",
         [&] {
             std::string bytes;
             while (bytes.size() <= detection_sample_limit) bytes += cp949_list;
             return bytes + "\xC9\xA1\r\n";
         }(),
         korean, unknown},
        // UTF-8 with a damaged byte stays UTF-8, although Windows-1252 could read every byte.
        {"damaged utf-8", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xFF", english, text("café été \xEF\xBF\xBD")},
        // Nothing reads every byte: refused, not turned into U+FFFD.
        {"no code page fits", "\x81\xFF", english, unknown},
        // Control characters, TAB, LF and CR aside: no text.
        {"a NUL", std::string("a\0b", 3), korean, not_text},
        {"UTF-16 without its mark", std::string("a\0b\0", 4), english, not_text},
        {"a control in legacy bytes", "\xBC\xAD\x01", korean, not_text},
        {"a control in a legacy list", cp949_list + "\x01", korean, not_text},
        {"DEL", "a\x7F", korean, not_text},
        {"a C1 control", "a\xC2\x85", korean, not_text},
        {"escape", "\x1B[0m", english, not_text},
        {"form feed", "a\x0C", english, not_text},
        {"empty", "", korean, text("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.bytes, c.language), c.expected);
    }
}

}  // namespace
}  // namespace tvl
