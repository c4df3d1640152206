/*
 * Checks the translation table and the functions that read it. A message is looked up by its
 * Korean text, which gives the form for a language, and fill_placeholders then puts the arguments
 * into that form. The table tests hold each row to rules that keep this chain working, such as
 * equal placeholders in all four columns. The others cover lookups through the current or a given
 * language, lookups from several threads, and the placeholder rules. The current language is
 * shared by the process, so tests that switch it use the fixture.
 */
#include "core/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/maker.h"
#include "core/translations_table.h"

namespace tvl {
namespace {

// Korean comes first, so the thread test can leave it out by using indexes 1 to 3.
constexpr std::array<Language, 4> all_languages = {Language::korean, Language::english, Language::japanese,
                                                   Language::chinese};

// Every test starts and ends in Korean, the process's default.
class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { set_current_language(Language::korean); }
    void TearDown() override { set_current_language(Language::korean); }
};

// The argument positions a text's placeholders take, in the way `fill_placeholders` reads them:
// "{}" takes the next position, "{N}" position N. Only placeholders, no other brace pairs.
std::multiset<std::uint64_t> placeholder_positions(std::string_view text) {
    // A multiset ignores order but keeps repeats. "'{}'에서 {}개 그룹을 가져왔어요" and "Imported {1} groups
    // from '{0}'" both give 0 and 1, so a translation may reorder its values but not drop or
    // double one.
    std::multiset<std::uint64_t> positions;
    std::uint64_t next = 0;
    for (std::size_t pos = text.find('{'); pos != std::string_view::npos; pos = text.find('{', pos + 1)) {
        const std::size_t close = text.find('}', pos + 1);
        if (close == std::string_view::npos) break;
        const std::string_view inner = text.substr(pos + 1, close - pos - 1);
        if (inner.empty()) {
            // Only "{}" moves the counter. In "{1}{}" the second placeholder still takes position
            // 0.
            positions.insert(next++);
        } else if (std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // A number too large for stoull throws, which fails the test that called this.
            positions.insert(std::stoull(std::string(inner)));
        } else {
            positions.insert(UINT64_MAX);  // a stray brace pair: must then appear in every language
        }
    }
    return positions;
}

// Walks from lead byte to lead byte. A continuation byte where a lead byte is expected gets length
// 0 and fails.
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80             ? 1
                                : (c & 0xE0) == 0xC0 ? 2
                                : (c & 0xF0) == 0xE0 ? 3
                                : (c & 0xF8) == 0xF0 ? 4
                                                     : 0;
        // Checking the length first keeps the loop below from reading past the end when the text
        // stops in the middle of a character.
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

std::size_t count_of(std::string_view s, char c) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), c)); }

// Finds a row by a plain scan of TRANSLATIONS, which gives the tests an answer that does not come
// from tr_in. A missing key is recorded as a failure, and the static empty row keeps the returned
// reference valid so that the caller can go on.
const TranslationRow& row_of(std::string_view korean) {
    for (const auto& row : TRANSLATIONS) {
        if (row[0] == korean) return row;
    }
    ADD_FAILURE() << "no row for " << korean;
    static const TranslationRow none{};
    return none;
}

TEST(TranslationTable, HasOneRowPerMessageWithUniqueKeys) {
    // The size is fixed here on purpose of the check: adding or removing a row in TRANSLATIONS
    // means changing this number as well.
    EXPECT_EQ(TRANSLATIONS.size(), 193u);
    // One set serves both tables, so a key in MORE_TRANSLATIONS may not repeat one in TRANSLATIONS
    // either.
    std::set<std::string_view> keys;
    for (const auto& row : TRANSLATIONS) EXPECT_TRUE(keys.insert(row[0]).second) << "repeated key: " << row[0];
    for (const auto& row : MORE_TRANSLATIONS) EXPECT_TRUE(keys.insert(row[0]).second) << "repeated key: " << row[0];
    EXPECT_EQ(std::count_if(TRANSLATIONS.begin(), TRANSLATIONS.end(), [](const auto& r) { return r[0].empty(); }), 1)
        << "exactly one row is the empty text";
}

TEST(TranslationTable, EveryLanguageKeepsPlaceholdersLineBreaksAndTabs) {
    auto check = [](const TranslationRow& row) {
        // Column 0 is the Korean key that the other columns are measured against, so the loop
        // starts at 1.
        for (std::size_t lang = 1; lang < row.size(); ++lang) {
            SCOPED_TRACE(std::string(row[0]) + " / column " + std::to_string(lang));
            EXPECT_EQ(placeholder_positions(row[lang]), placeholder_positions(row[0]));
            EXPECT_EQ(count_of(row[lang], '\n'), count_of(row[0], '\n'));
            EXPECT_EQ(count_of(row[lang], '\t'), count_of(row[0], '\t'));
            // A translation may be empty only where its key is. This lets the row for the empty
            // text pass and catches a column left blank.
            EXPECT_EQ(row[lang].empty(), row[0].empty());
            EXPECT_TRUE(valid_utf8(row[lang]));
            EXPECT_EQ(row[lang].find('\r'), std::string_view::npos);
        }
        EXPECT_TRUE(valid_utf8(row[0]));
    };
    for (const auto& row : TRANSLATIONS) check(row);
    for (const auto& row : MORE_TRANSLATIONS) check(row);
}

// A count of one reads as one in English; the other languages have no plural and keep their text.
TEST(TranslationTable, CountsOfOneReadRightInEveryLanguage) {
    for (const EnglishSingular& form : ENGLISH_SINGULARS) {
        SCOPED_TRACE(std::string(form.korean));
        ASSERT_TRUE(has_translation(form.korean));
        const std::string_view many = tr_in(Language::english, form.korean);
        EXPECT_NE(form.english, many);
        // The singular and the plural are filled with the same arguments, so both must use the
        // same positions.
        EXPECT_EQ(placeholder_positions(form.english), placeholder_positions(many));
        EXPECT_NE(form.ones, 0u);
    }
    const std::string_view imported = "'{}'에서 {}개 그룹을 가져왔어요";
    // The list given to tr_counted_in holds only the number, while fill_placeholders gets the file
    // name as well. The English form takes the name from position 0 and the count from position 1.
    EXPECT_EQ(fill_placeholders(tr_counted_in(Language::english, imported, {1}), {"a.csv", "1"}),
              "Imported 1 group from 'a.csv'");
    EXPECT_EQ(fill_placeholders(tr_counted_in(Language::english, imported, {3}), {"a.csv", "3"}),
              "Imported 3 groups from 'a.csv'");
    // Zero takes the plural form in English, as "0 groups" does.
    EXPECT_EQ(tr_counted_in(Language::english, imported, {0}), tr_in(Language::english, imported));
    for (const Language lang : {Language::korean, Language::japanese, Language::chinese})
        EXPECT_EQ(tr_counted_in(lang, imported, {1}), tr_in(lang, imported));
    // A message without a singular form keeps its text.
    EXPECT_EQ(tr_counted_in(Language::english, "중복 {}", {1}), tr_in(Language::english, "중복 {}"));
}

// The result sheets of a workbook are named from these two rows; a name that breaks the workbook
// rules would make every export fail in that language.
TEST(TranslationTable, SheetNamesAreValidWorkbookSheetNames) {
    for (const Language lang : all_languages) {
        // Both the plain name and a numbered one are tried. The number has two digits, so the
        // length check covers more than a single-digit suffix.
        for (const std::string& name :
             {std::string(tr_in(lang, "키워드")), fill_placeholders(tr_in(lang, "키워드{}"), {"10"})}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(name.empty());
            std::size_t chars = 0;
            // Counts characters, not bytes, by skipping UTF-8 continuation bytes. "キーワード10" is 17
            // bytes but 7 characters.
            for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
            // Workbook sheet names may have at most 31 characters. They may not contain the
            // characters listed below, nor begin or end with an apostrophe.
            EXPECT_LE(chars, 31u);
            EXPECT_EQ(name.find_first_of(":\\/?*[]"), std::string::npos);
            EXPECT_NE(name.front(), '\'');
            EXPECT_NE(name.back(), '\'');
        }
    }
    EXPECT_EQ(fill_placeholders(tr_in(Language::japanese, "키워드{}"), {"2"}), "キーワード2");
}

TEST(TranslationTable, MakerTextsFollowTheMakerConstants) {
    EXPECT_EQ(maker::site_link_label[0], "Ornsby 블로그");
    for (const auto* texts : {&maker::maker_line, &maker::site_link_label, &maker::credit}) {
        // The Korean constant is the key of its row, and all four columns must match the
        // constants. Changing one of these texts in only one of the two places fails here.
        for (std::size_t lang = 0; lang < 4; ++lang) EXPECT_EQ(row_of((*texts)[0])[lang], (*texts)[lang]);
    }
    for (std::size_t lang = 0; lang < 4; ++lang) {
        EXPECT_NE(maker::maker_line[lang].find(maker::domain), std::string_view::npos);
        EXPECT_NE(maker::credit[lang].find(maker::name), std::string_view::npos);
        // The credit is two lines of text in each language.
        EXPECT_EQ(count_of(maker::credit[lang], '\n'), 1u);
        // The rights line speaks the credit's language: only the English one is in English.
        EXPECT_EQ(maker::credit[lang].find("rights reserved") != std::string_view::npos, lang == 1) << lang;
    }
    EXPECT_NE(maker::site_url.find(maker::domain), std::string_view::npos);
    EXPECT_NE(maker::program_page_url.find(maker::domain), std::string_view::npos);
}

TEST_F(TranslationsTest, TrFollowsTheCurrentLanguage) {
    struct Case {
        std::string_view key;
        std::array<std::string_view, 4> forms;
    };
    // The forms stand in the order of the Language values, because the loop below uses the
    // language as an index. The second case has numbered placeholders in English, and the third
    // has tabs that must survive.
    const Case cases[] = {
        {"새 작업", {"새 작업", "New work", "新しい作業", "新工作"}},
        {"'{}'에서 {}개 그룹을 가져왔어요",
         {"'{}'에서 {}개 그룹을 가져왔어요", "Imported {1} groups from '{0}'",
          "「{}」から {} 個のグループを読み込みました", "已从“{}”导入 {} 个分组"}},
        {"키워드\t글자수\t패턴",
         {"키워드\t글자수\t패턴", "Keyword\tLength\tPattern", "キーワード\t文字数\tパターン", "关键词\t字数\t模式"}},
        {"프리웨어 · 개인·기업 무료 · 광고 없음 · 완전 오프라인",
         {"프리웨어 · 개인·기업 무료 · 광고 없음 · 완전 오프라인",
          "Freeware · free for personal & business use · no ads · fully offline",
          "フリーウェア · 個人・法人とも無料 · 広告なし · 完全オフライン",
          "免费软件 · 个人和企业均可免费使用 · 无广告 · 完全离线"}},
    };
    for (const Case& c : cases) {
        for (const Language lang : all_languages) {
            set_current_language(lang);
            EXPECT_EQ(current_language(), lang);
            // tr reads the language set just above, while tr_in is told it. Both must give the
            // same form.
            EXPECT_EQ(tr(c.key), c.forms[static_cast<std::size_t>(lang)]);
            EXPECT_EQ(tr_in(lang, c.key), c.forms[static_cast<std::size_t>(lang)]);
        }
    }
}

TEST_F(TranslationsTest, UnknownTextsAndKoreanComeBackAsTheVeryArgument) {
    const std::string unknown = "사전에 없는 문장";
    const std::string known = "새 작업";
    for (const Language lang : all_languages) {
        set_current_language(lang);
        // Equal data pointers show that the result is a view of the argument, not a copy. A caller
        // must therefore keep the text alive for as long as it uses the result.
        EXPECT_EQ(tr(unknown).data(), unknown.data());
        EXPECT_EQ(tr(std::string_view{}), "");
        EXPECT_EQ(tr(""), "");
        EXPECT_EQ(tr("New work"), "New work") << "English texts are not keys";
    }
    set_current_language(Language::korean);
    // In Korean even a known key comes back as the argument itself, not as the table's own text.
    EXPECT_EQ(tr(known).data(), known.data());
    // A key that is only a prefix or has a trailing blank is no key.
    EXPECT_EQ(tr_in(Language::english, "새 작업 "), "새 작업 ");
    EXPECT_EQ(tr_in(Language::english, "새"), "새");
    // A language value outside the four gives the Korean text.
    EXPECT_EQ(tr_in(static_cast<Language>(7), known), known);
}

// The window's fixed labels are shown in each language with these exact forms.
TEST_F(TranslationsTest, WindowLabelsHaveTheirFourForms) {
    // The array size is written out, so a new row needs the 22 raised with it or the list will not
    // compile.
    const std::array<std::array<std::string_view, 4>, 22> labels = {{
        {"복사 형식", "Copy format", "コピー形式", "复制格式"},
        {"새 작업", "New work", "新しい作業", "新工作"},
        {"열기", "Open", "開く", "打开"},
        {"작업 저장", "Save work", "作業を保存", "保存工作"},
        {"예제", "Examples", "サンプル", "示例"},
        {"설정", "Settings", "設定", "设置"},
        {"프로그램 정보", "About", "このソフトについて", "关于"},
        {"표 붙여넣기", "Paste table", "表を貼り付け", "粘贴表格"},
        {"파일 가져오기", "Import file", "ファイルを読み込む", "导入文件"},
        {"그룹 추가", "Add group", "グループを追加", "添加分组"},
        {"모든 순서", "All orders", "全順列", "全部顺序"},
        {"패턴 추가", "Add pattern", "パターンを追加", "添加模式"},
        {"모든 결과 앞에", "Before every result", "すべての結果の先頭に", "加在每个结果前"},
        {"모든 결과 뒤에", "After every result", "すべての結果の末尾に", "加在每个结果后"},
        {"복사", "Copy", "コピー", "复制"},
        {"내보내기", "Export", "書き出し", "导出"},
        {"중복 제거", "No duplicates", "重複削除", "去重"},
        {"가나다순", "Sort A–Z", "並べ替え", "排序"},
        {"글자수", "Length", "文字数", "字数"},
        {"{}자 이하", "≤ {} chars", "{}文字以下", "≤ {} 字"},
        {"{}~{}자", "{}–{} chars", "{}〜{}文字", "{}~{} 字"},
        {"{}자 이상", "≥ {} chars", "{}文字以上", "≥ {} 字"},
    }};
    for (const auto& label : labels) {
        for (const Language lang : all_languages) {
            // The first column is both the lookup key and the expected Korean form.
            EXPECT_EQ(tr_in(lang, label[0]), label[static_cast<std::size_t>(lang)]) << label[0];
        }
    }
}

TEST_F(TranslationsTest, ConcurrentFirstLookupsAgree) {
    std::vector<std::thread> threads;
    // Each thread counts its mistakes in its own element, so the counters need no lock. They are
    // read only after all threads have been joined.
    std::array<int, 8> wrong{};
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t, &wrong] {
            // The index cycles through 1, 2 and 3, so threads 0, 3 and 6 ask for English while the
            // others ask for Japanese or Chinese at the same time.
            const Language lang = all_languages[1 + t % 3];
            for (int i = 0; i < 200; ++i) {
                if (tr_in(lang, "닫기") != row_of("닫기")[static_cast<std::size_t>(lang)]) ++wrong[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

// The arguments are owned strings, so a case can be passed on both as strings and as views of
// them.
struct FillCase {
    std::string_view text;
    std::vector<std::string> args;
    std::string_view expected;
};

TEST(FillPlaceholders, FollowsTheFormatterRules) {
    // A numbered placeholder does not move the automatic counter: "{}{1}{}" with "a" and "b" takes
    // positions 0, 1 and 1 and gives "abb". A placeholder without an argument still uses up its
    // position, so "{}{}{0}" with only "a" gives "a{}a". The longest numbers lie at and beyond the
    // largest 64-bit value, and they must stay as text instead of wrapping round to a valid
    // position.
    const FillCase cases[] = {
        // numbered placeholders let a translation reorder its values
        {"Imported {1} groups from '{0}'", {"list.csv", "3"}, "Imported 3 groups from 'list.csv'"},
        {"'{}'에서 {}개 그룹을 가져왔어요", {"list.csv", "3"}, "'list.csv'에서 3개 그룹을 가져왔어요"},
        {"{0}{0}", {"a"}, "aa"},
        {"{+1}", {"a", "b"}, "b"},
        {"{00}", {"a"}, "a"},
        {"{1}{}", {"a", "b"}, "ba"},
        {"{}{1}{}", {"a", "b"}, "abb"},
        // missing arguments leave their placeholder
        {"{}~{}자", {"5"}, "5~{}자"},
        {"{}{}{0}", {"a"}, "a{}a"},
        {"{}", {}, "{}"},
        {"{2}", {"a", "b"}, "{2}"},
        {"{18446744073709551615}", {"a"}, "{18446744073709551615}"},
        {"{18446744073709551616}", {"a"}, "{18446744073709551616}"},
        {"{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
        // anything else between braces is literal
        {"{-1}", {"a", "b"}, "{-1}"},
        {"{ }", {"a"}, "{ }"},
        {"{ 0}", {"a"}, "{ 0}"},
        {"{+}", {"a"}, "{+}"},
        {"{-}", {"a"}, "{-}"},
        {"{++1}", {"a", "b"}, "{++1}"},
        {"{0x1}", {"a", "b"}, "{0x1}"},
        {"{1.0}", {"a", "b"}, "{1.0}"},
        {"{name}", {"a"}, "{name}"},
        {"{{}}", {"a"}, "{{}}"},
        {"{{0}}", {"a"}, "{{0}}"},
        // a "{" with no "}" after it ends the work
        {"ab{cd", {"x"}, "ab{cd"},
        {"{}{", {"x"}, "x{"},
        {"{} {} { {", {"x", "y"}, "x y { {"},
        {"}{}", {"a"}, "}a"},
        // arguments are not read again as templates
        {"{}{}", {"{}", "x"}, "{}x"},
        {"{}", {"{0}"}, "{0}"},
        {"", {"a"}, ""},
        {"no braces", {}, "no braces"},
        {"조합이 너무 많아요 (약 {}개)\n한 번에 최대 {}개까지",
         {"12,000,000", "10,000,000"},
         "조합이 너무 많아요 (약 12,000,000개)\n한 번에 최대 10,000,000개까지"},
        {"{}", {""}, ""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(fill_placeholders(c.text, std::span<const std::string>(c.args)), c.expected);
        // The views point into c.args, which outlives them. Running each case twice holds the
        // string and the string_view spans to the same result.
        const std::vector<std::string_view> views(c.args.begin(), c.args.end());
        EXPECT_EQ(fill_placeholders(c.text, std::span<const std::string_view>(views)), c.expected);
    }
    // Passes the arguments as a braced list, the form the message tests use.
    EXPECT_EQ(fill_placeholders("{1} and {0}", {"x", "y"}), "y and x");
}

TEST(FillPlaceholders, FillsTranslatedMessages) {
    // The arguments stay in the order of the Korean text, name first. The English form puts the
    // count first through its numbers, so the calling code need not know the language.
    EXPECT_EQ(fill_placeholders(tr_in(Language::english, "'{}'에서 {}개 그룹을 가져왔어요"), {"list.csv", "3"}),
              "Imported 3 groups from 'list.csv'");
    EXPECT_EQ(fill_placeholders(tr_in(Language::japanese, "{}~{}자"), {"5", "30"}), "5〜30文字");
    EXPECT_EQ(fill_placeholders(tr_in(Language::chinese, "{}자 이하"), {"30"}), "≤ 30 字");
}

}  // namespace
}  // namespace tvl
