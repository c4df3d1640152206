/*
 * Checks the text form of a work, which people may edit by hand, in writing, tolerant reading and
 * the reporting of losses. The title line decides which language's words the reader expects,
 * whatever the current language is. Ids and colours are not stored but assigned by position, so
 * works meant to compare equal must already be numbered that way. What the format cannot hold is
 * left out or altered and counted in a WorkTextLoss, and random works check that an uncounted work
 * really reads back the same.
 */
#include "files/work_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/files/random_work.h"
#include "tests/files/work_text_projection.h"

namespace tvl {
namespace {

// Every test sets the language it needs and puts Korean back afterwards.
class WorkText : public ::testing::Test {
protected:
    // The file's own words do not depend on this, but the default name "Imported work" expected
    // below does.
    void SetUp() override { set_current_language(Language::english); }
    void TearDown() override { set_current_language(Language::korean); }
};

// Fixes the order of the sections, the CR LF line ends and the space that stays after the colon of
// an empty setting. The keyword "[sale] blue" gets a backslash so that it cannot be taken for a
// header. The automatic pattern is the single word "auto", without its groups.
const std::string kShoesText =
    "Tavolin work\r\n"
    "Name: Shoes\r\n"
    "\r\n"
    "[Group] Colour\r\n"
    "red\r\n"
    "\\[sale] blue\r\n"
    "\r\n"
    "[Optional group] Size\r\n"
    "big\r\n"
    "\r\n"
    "[Patterns]\r\n"
    "auto\r\n"
    "{Colour} \"shoes\" {Size}\r\n"
    "\r\n"
    "[Settings]\r\n"
    "Separator: hyphen\r\n"
    "Prefix: \r\n"
    "Suffix: \r\n"
    "Remove duplicates: on\r\n"
    "Sort A-Z: off\r\n"
    "Min length: 0\r\n"
    "Max length: 0\r\n"
    "Include words: \r\n"
    "Exclude words: \r\n"
    "\r\n"
    "[Excluded keywords]\r\n"
    "red-shoes\r\n";

// Ids, colours and next_id are those the reader assigns by position, which is why the parsed text
// can equal this work in full. The automatic pattern lists all groups, as the reader fills it in.
// Separator 3 is the one written as "hyphen".
Work shoes() {
    Work w;
    w.name = "Shoes";
    w.groups = {Group{1, "Colour", "red\n[sale] blue", false, 0}, Group{2, "Size", "big", true, 1}};
    w.patterns = {Pattern{true, {Token::group(1), Token::group(2)}},
                  Pattern{false, {Token::group(1), Token::fixed("shoes"), Token::group(2)}}};
    w.options.separator = 3;
    w.excluded = {"red-shoes"};
    w.next_id = 3;
    return w;
}

TEST_F(WorkText, WritesTheSampleByteForByte) {
    EXPECT_EQ(format_work_text(shoes(), work_text_vocabulary(Language::english)), kShoesText);
}

TEST_F(WorkText, ReadsTheSampleBack) {
    const auto w = parse_work_text(kShoesText);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, shoes());
}

// The Japanese title alone switches the reader to Japanese words. With English headers below it no
// group is found, so the last text is refused.
TEST_F(WorkText, ReadsAJapaneseFileWhileTheUiIsEnglish) {
    const std::string ja = format_work_text(shoes(), work_text_vocabulary(Language::japanese));
    EXPECT_EQ(ja.substr(0, ja.find('\r')), "Tavolin 作業ファイル");
    EXPECT_NE(ja.find("[オプショングループ] Size"), std::string::npos);
    const auto w = parse_work_text(ja);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, shoes());
    // Words of another language are not recognised inside a Japanese file.
    EXPECT_FALSE(parse_work_text("Tavolin 作業ファイル\n[Group] a\nx\n"));
}

// One wrong or ambiguous word in a vocabulary would lose a section or a setting and make the works
// differ.
TEST_F(WorkText, EveryLanguageRoundTrips) {
    for (const Language l : {Language::korean, Language::english, Language::japanese, Language::chinese}) {
        const auto w = parse_work_text(format_work_text(shoes(), work_text_vocabulary(l)));
        ASSERT_TRUE(w) << static_cast<int>(l);
        EXPECT_EQ(*w, shoes()) << static_cast<int>(l);
    }
}

// One hand-typed file and the check on the work read from it.
struct Tolerance {
    const char* what;
    std::string text;
    // Checked on the work that was read.
    std::function<void(const Work&)> check;
};

// Puts three groups before the body, so in the cases below A, B and Colour have the ids and
// positions 1, 2 and 3.
std::string en(const std::string& body) {
    return "Tavolin work\n[Group] A\nx\n[Group] B\ny\n[Group] Colour\nz\n" + body;
}

// A function of its own because ASSERT_TRUE returns only from the function it stands in: a file
// that fails to open ends its own case and the others still run.
void tolerance_cases_check(const Tolerance& c) {
    SCOPED_TRACE(c.what);
    const auto w = parse_work_text(c.text);
    ASSERT_TRUE(w);
    c.check(*w);
}

TEST_F(WorkText, ToleratesWhatPeopleTypeInEditors) {
    // The literals keep exact bytes. "St\xE4" is cut before "dte" because d is a hex digit. The
    // UTF-16 text contains zero bytes, so its length is given: 2 for the byte order mark and 2 for
    // each of 22 characters make 46.
    const Tolerance cases[] = {
        {"title with spaces and marks", "\xEF\xBB\xBF\xEF\xBB\xBF  Tavolin work \n[Group] a\nx\n",
         [](const Work& w) { EXPECT_EQ(w.groups.size(), 1u); }},
        {"LF only and stray CRs", "Tavolin work\nName: N\r\n[Group] a\nre\rd\n",
         [](const Work& w) {
             // Line ends may be mixed within one file, and a CR in the middle of a line is dropped
             // without splitting it.
             EXPECT_EQ(w.name, "N");
             EXPECT_EQ(w.groups[0].text, "red");
         }},
        {"empty lines around and inside keywords", "Tavolin work\n[Group] a\n\nred\n\n\nblue\n\n\n",
         [](const Work& w) { EXPECT_EQ(w.groups[0].text, "red\n\n\nblue"); }},
        {"escapes", "Tavolin work\n[Group] a\n\\[sale]\n\\\\x\n\\\n",
         [](const Work& w) { EXPECT_EQ(w.groups[0].text, "[sale]\n\\x"); }},
        {"group header forms", "Tavolin work\n[Group]\n[Group]Colour\n[Group]  Lead\n",
         [](const Work& w) {
             // A single space after the bracket belongs to the header. Further spaces are part of
             // the name, so two spaces before Lead leave one.
             EXPECT_EQ(w.groups[0].name, "");
             EXPECT_EQ(w.groups[1].name, "Colour");
             EXPECT_EQ(w.groups[2].name, " Lead");
         }},
        {"no name line", "Tavolin work\n[Group] a\n", [](const Work& w) { EXPECT_EQ(w.name, "Imported work"); }},
        {"name line after a group is a keyword", "Tavolin work\n[Group] a\nName: late\n",
         [](const Work& w) {
             // The name line counts only before the first group; after that it is a keyword like
             // any other.
             EXPECT_EQ(w.name, "Imported work");
             EXPECT_EQ(w.groups[0].text, "Name: late");
         }},
        {"pattern references", en("[Patterns]\n{Colour} \"near me\" {#5}\n"),
         [](const Work& w) {
             // There is no fifth group, so {#5} is dropped and the rest of the line is kept.
             ASSERT_EQ(w.patterns.size(), 1u);
             EXPECT_EQ(w.patterns[0], (Pattern{false, {Token::group(3), Token::fixed("near me")}}));
         }},
        {"unbalanced quote drops the line", en("[Patterns]\n{Colour} \"near me {A}\n{B}\n"),
         [](const Work& w) {
             // The whole first line goes, including the valid {Colour} before the quote, which
             // leaves {B} as the only pattern.
             ASSERT_EQ(w.patterns.size(), 1u);
             EXPECT_EQ(w.patterns[0].tokens, std::vector<Token>{Token::group(2)});
         }},
        {"no token gives no pattern, so an automatic one", en("[Patterns]\n{#0}\n{nobody}\n"),
         [](const Work& w) {
             // Positions start at 1, so {#0} names nothing, and neither does {nobody}. Both lines
             // vanish, and a work left without patterns gets an automatic one over its three
             // groups.
             ASSERT_EQ(w.patterns.size(), 1u);
             EXPECT_TRUE(w.patterns[0].auto_);
             EXPECT_EQ(w.patterns[0].tokens.size(), 3u);
         }},
        {"references by position and odd names", en("[Patterns]\n{#+2} \"\" {#} {#x} {#99999999999999999999999}\n"),
         [](const Work& w) {
             // A plus sign is allowed in a position, and "" is a real, empty fixed text. A
             // missing, non-numeric or overflowing position names no group.
             EXPECT_EQ(w.patterns[0].tokens, (std::vector<Token>{Token::group(2), Token::fixed("")}));
         }},
        {"a repeated name means its first group", "Tavolin work\n[Group] A\nx\n[Group] A\ny\n[Patterns]\n{A} {#2}\n",
         [](const Work& w) {
             // The second A can be reached only by its position.
             EXPECT_EQ(w.patterns[0].tokens, (std::vector<Token>{Token::group(1), Token::group(2)}));
         }},
        {"auto word", en("[Patterns]\n  auto  \n"),
         [](const Work& w) {
             EXPECT_TRUE(w.patterns[0].auto_);
             EXPECT_EQ(w.patterns[0].tokens, (std::vector<Token>{Token::group(1), Token::group(2), Token::group(3)}));
         }},
        {"separator words compared exactly", en("[Settings]\nSeparator: Hyphen\n"),
         [](const Work& w) { EXPECT_EQ(w.options.separator, 0u); }},
        {"separator word trimmed", en("[Settings]\nSeparator:   hyphen  \n"),
         [](const Work& w) { EXPECT_EQ(w.options.separator, 3u); }},
        {"switch values", en("[Settings]\nRemove duplicates: yes\nSort A-Z: yes\n"),
         [](const Work& w) {
             // "yes" is neither of the known words, so each switch keeps its own default, on for
             // duplicates and off for sorting.
             EXPECT_TRUE(w.options.dedup);
             EXPECT_FALSE(w.options.sort);
         }},
        {"switches off and on", en("[Settings]\nRemove duplicates: off\nSort A-Z: on\n"),
         [](const Work& w) {
             EXPECT_FALSE(w.options.dedup);
             EXPECT_TRUE(w.options.sort);
         }},
        {"lengths", en("[Settings]\nMin length: +5\nMax length: 5 chars\n"),
         [](const Work& w) {
             // The whole value has to be a number, so "5 chars" gives 0 and not 5.
             EXPECT_EQ(w.options.min_len, 5u);
             EXPECT_EQ(w.options.max_len, 0u);
         }},
        {"length limits", en("[Settings]\nMin length: -5\nMax length: 4294967296\n"),
         [](const Work& w) {
             // 4294967296 is one more than 32 bits can hold. It gives 0 and is not cut down to the
             // largest value.
             EXPECT_EQ(w.options.min_len, 0u);
             EXPECT_EQ(w.options.max_len, 0u);
         }},
        {"raw and trimmed values", en("[Settings]\nPrefix:   best \nInclude words:  a, b  \nCustom separator:  | \n"),
         [](const Work& w) {
             // Prefix and custom separator lose only one space after the colon, so three spaces
             // before "best" leave two, because spaces matter in them. Word lists are trimmed at
             // both ends.
             EXPECT_EQ(w.options.prefix, "  best ");
             EXPECT_EQ(w.options.include, "a, b");
             EXPECT_EQ(w.options.custom_separator, " | ");
         }},
        {"unknown and colon-less settings lines", en("[Settings]\nColour: red\njust words\n : \n"),
         [](const Work& w) { EXPECT_EQ(w.options, Options{}); }},
        {"excluded keywords trimmed, repeats kept", en("[Excluded keywords]\n  a b \n\na b\n"),
         [](const Work& w) {
             // The blank line between the two keywords adds no empty entry.
             EXPECT_EQ(w.excluded, (std::vector<std::string>{"a b", "a b"}));
         }},
        {"ids and colours assigned afresh", en(""),
         [](const Work& w) {
             // Ids count from 1 and colours from 0, so the third group has id 3 and colour 2, and
             // next_id is one past the last id.
             EXPECT_EQ(w.groups[2].id, 3u);
             EXPECT_EQ(w.groups[2].color, 2u);
             EXPECT_EQ(w.next_id, 4u);
         }},
        {"not UTF-8: a legacy code page",
         "Tavolin work\n[Group] St\xE4"
         "dte\nM\xFCnchen\nZ\xFCrich\nK\xF6ln\nD\xFCsseldorf\nN\xFCrnberg\nL\xFC"
         "beck\nG\xF6ttingen\nW\xFCrzburg\n",
         [](const Work& w) {
             // A single E4 before a plain letter is not valid UTF-8, so the text has to be decoded
             // from a one-byte code page.
             EXPECT_EQ(w.groups[0].name, "Städte");
             EXPECT_EQ(w.groups[0].text, "München\nZürich\nKöln\nDüsseldorf\nNürnberg\nLübeck\nGöttingen\nWürzburg");
         }},
        {"UTF-16 from an editor",
         std::string("\xFF\xFET\0a\0v\0o\0l\0i\0n\0 \0w\0o\0r\0k\0\n\0[\0G\0r\0o\0u\0p\0]\0 \0a\0", 46),
         [](const Work& w) { EXPECT_EQ(w.groups[0].name, "a"); }},
    };
    for (const auto& c : cases) tolerance_cases_check(c);
}

// The title must be the very first line and match in case, and at least one group must follow.
TEST_F(WorkText, RejectsWhatIsNoWorkText) {
    for (const std::string text : {"", "\nTavolin work\n[Group] a\n", "Tavolin work\nName: x\n[Patterns]\nauto\n",
                                   "Tavolin Work\n[Group] a\n", "{\"groups\":[]}"})
        EXPECT_FALSE(parse_work_text(text)) << text;
    // Bytes no code page reads for sure are no work text either, and the caller is told why.
    for (const std::string text : {"Tavolin work\n[Group] a\x81\xFFz\n", "Tavolin work\n[Group] a\x80z\n"}) {
        // Starts at the value that would be wrong here, so the check below passes only if the
        // reader really sets it.
        TextVerdict verdict = TextVerdict::text;
        EXPECT_FALSE(parse_work_text(text, &verdict)) << text;
        EXPECT_EQ(verdict, TextVerdict::unknown_encoding) << text;
    }
}

// A name is used only if it leads back to the same group. The repeated "Colour", "#1" that looks
// like a position, the padded, braced and empty names all fall back to positions counted from 1.
// Group 99 does not exist and is skipped, so nine tokens give eight items.
TEST_F(WorkText, PatternItemsNameGroupsOnlyWhenTheNameIsUnambiguous) {
    const std::vector<Group> groups{{1, "Colour", "", false, 0}, {2, "Colour", "", false, 1}, {3, "#1", "", false, 2},
                                    {4, " pad", "", false, 3},   {5, "a{b", "", false, 4},    {6, "Size", "", false, 5},
                                    {7, "", "", false, 6}};
    const std::vector<Token> tokens{Token::group(1), Token::group(2),  Token::group(3),
                                    Token::group(4), Token::group(5),  Token::group(6),
                                    Token::group(7), Token::group(99), Token::fixed("x y")};
    EXPECT_EQ(format_pattern_items(tokens, groups),
              (std::vector<std::string>{"{#1}", "{#2}", "{#3}", "{#4}", "{#5}", "{Size}", "{#7}", "\"x y\""}));
}

// A name with a line break is written on one line, with a space in place of the break, so
// patterns must not name it as it is, nor name a group whose name becomes the same.
TEST_F(WorkText, PatternsKeepTheirGroupsWhenANameHoldsALineBreak) {
    Work w;
    w.name = "w";
    // Written on one line, "a\nb" becomes "a b", the same as the second group's name. {a b} would
    // then mean the first group wherever it was used, so the second needs its position as well.
    w.groups = {{1, "a\nb", "x", false, 0}, {2, "a b", "y", false, 1}, {3, "c\r\nd", "z", false, 2}};
    w.patterns = {Pattern{false, {Token::group(2), Token::group(1), Token::group(3)}}};
    w.next_id = 4;
    const std::string text = format_work_text(w, work_text_vocabulary(Language::english));
    EXPECT_NE(text.find("[Patterns]\r\n{#2} {#1} {#3}\r\n"), std::string::npos) << text;
    const auto back = parse_work_text(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->patterns.size(), 1u);
    EXPECT_EQ(back->patterns[0].tokens, (std::vector<Token>{Token::group(2), Token::group(1), Token::group(3)}));
}

// No custom separator line stands between the separator and the prefix, so the "|" is not carried
// over. The word for custom is the last of six, which reads back as 5.
TEST_F(WorkText, SeparatorAboveFiveIsWrittenAsCustomAndReadAsFive) {
    Work w = shoes();
    w.options.separator = 7;
    w.options.custom_separator = "|";
    const std::string text = format_work_text(w, work_text_vocabulary(Language::english));
    EXPECT_NE(text.find("Separator: custom\r\nPrefix: "), std::string::npos);
    const auto back = parse_work_text(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->options.separator, 5u);
    EXPECT_EQ(back->options.custom_separator, "");
}

TEST_F(WorkText, ValuesTheFormatCanHoldReadBackUnchanged) {
    // Keywords and excluded keywords that look like headers, and a custom separator kept while
    // another separator is chosen.
    Work w = shoes();
    // The first line is like a header only after trimming and the second is one exactly. Both must
    // come back as keywords with their spaces intact.
    w.groups[0].text = "  [Patterns]\n[Settings]\nok";
    w.options.separator = 2;
    w.options.custom_separator = " | ";
    w.excluded = {"[Group] sneaky", "[Optional group]", "[Patterns]x", "fine", "fine"};
    WorkTextLoss loss;
    const std::string text = format_work_text(w, work_text_vocabulary(Language::english), &loss);
    EXPECT_EQ(loss.count, 0u) << loss.first;
    const auto back = parse_work_text(text);
    ASSERT_TRUE(back);
    // A third group here would mean that the excluded keyword "[Group] sneaky" had been read as a
    // header.
    EXPECT_EQ(back->groups.size(), 2u);
    EXPECT_EQ(back->groups[0].text, "  [Patterns]\n[Settings]\nok");
    EXPECT_EQ(back->excluded, w.excluded);
    EXPECT_EQ(back->options.custom_separator, " | ");
    EXPECT_EQ(back->options.separator, 2u);
}

// Each row changes one thing in shoes() and gives the number of losses and the text reported for
// the first. That text is on one line, so a line break in it shows as a space, and it follows the
// order of writing, not of importance.
TEST_F(WorkText, ValuesTheFormatCannotHoldAreLeftOutAndCounted) {
    struct Case {
        const char* what;
        std::function<void(Work&)> change;
        std::size_t count;
        std::string first;
        std::function<void(const Work&)> check;
    };
    const Case cases[] = {
        {"a quotation mark in a fixed text leaves that text out, never changes it",
         [](Work& w) { w.patterns[1].tokens[1] = Token::fixed("5\" wide"); }, 1, "5\" wide",
         [](const Work& b) {
             // Leaving the token out keeps the two groups in their order, where a shortened text
             // would silently make other keywords.
             EXPECT_EQ(b.patterns[1].tokens, (std::vector<Token>{Token::group(1), Token::group(2)}));
         }},
        {"a line break in a fixed text", [](Work& w) { w.patterns[1].tokens[1] = Token::fixed("a\nb"); }, 1, "a b",
         [](const Work& b) { EXPECT_EQ(b.patterns[1].tokens.size(), 2u); }},
        {"excluded keywords equal to a section header, blank, padded or broken",
         [](Work& w) { w.excluded = {"[Patterns]", " [Settings] ", "", " pad", "two\nlines", "kept"}; }, 5,
         "[Patterns]", [](const Work& b) { EXPECT_EQ(b.excluded, std::vector<std::string>{"kept"}); }},
        {"line breaks in the prefix and a group name",
         [](Work& w) {
             // Both values lose their line break, which makes two losses. The group name is
             // reported first because groups are written before the settings.
             w.options.prefix = "two\nlines";
             w.groups[1].name = "S\r\nize";
         },
         2, "S ize", [](const Work& b) { EXPECT_EQ(b.options.prefix, "two lines"); }},
        {"a lone CR in a keyword line", [](Work& w) { w.groups[0].text = "re\rd"; }, 1, "Colour",
         [](const Work& b) { EXPECT_EQ(b.groups[0].text, "red"); }},
        {"a separator above 5", [](Work& w) { w.options.separator = 7; }, 1, "Separator: 7",
         [](const Work& b) { EXPECT_EQ(b.options.separator, 5u); }},
        {"a hand-made pattern with nothing to write", [](Work& w) { w.patterns[1].tokens = {Token::group(99)}; }, 1,
         "[Patterns]", [](const Work& b) { EXPECT_EQ(b.patterns.size(), 1u); }},
        {"a work without patterns", [](Work& w) { w.patterns.clear(); }, 1, "[Patterns]",
         [](const Work& b) { EXPECT_TRUE(b.patterns.front().auto_); }},
        // A file with control characters is no text: they are left out, so the file still opens.
        {"control characters",
         [](Work& w) {
             // Losses are counted by line and not by character: three keyword lines and the name
             // make 4, although there are five control characters. C2 85 is a single one, U+0085.
             w.groups[0].text = "red\x01\x02\nblue\x7F\ngreen\xC2\x85";
             w.name = "\x1B";
         },
         4, "Name: \x1B",
         [](const Work& b) {
             EXPECT_EQ(b.groups[0].text, "red\nblue\ngreen");
             EXPECT_EQ(b.name, "");
         }},
        {"not counted: CR LF line ends, blank lines at the ends, padded names and word lists",
         [](Work& w) {
             // These changes alter nothing the work produces, so the reader may return a tidier
             // text without any loss being counted.
             w.groups[0].text = "\n\nred\r\nblue\n\n";
             w.name = " Shoes ";
             w.options.include = " a\nb ";
         },
         0, "", [](const Work& b) { EXPECT_EQ(b.groups[0].text, "red\nblue"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work w = shoes();
        c.change(w);
        // Fresh for each row, so that counts and the first report do not carry over.
        WorkTextLoss loss;
        const auto back = parse_work_text(format_work_text(w, work_text_vocabulary(Language::english), &loss));
        EXPECT_EQ(loss.count, c.count);
        EXPECT_EQ(loss.first, c.first);
        ASSERT_TRUE(back);
        c.check(*back);
    }

    // Without a group the file is no work text.
    Work none = shoes();
    // The writer still returns a text and reports the missing group section; it is the reader that
    // refuses the result.
    none.groups.clear();
    WorkTextLoss loss;
    EXPECT_FALSE(parse_work_text(format_work_text(none, work_text_vocabulary(Language::english), &loss)));
    EXPECT_EQ(loss.first, "[Group]");
}

// Works that only JSON would hold in full: whatever the writer does not report as left out
// reads back as it was.
TEST_F(WorkText, EverythingNotReportedReadsBackUnchanged) {
    // Most of these works may lose something, so the test looks only at those the writer reports
    // as complete.
    std::mt19937 rng(777);
    std::size_t clean = 0;
    for (int i = 0; i < 2000; ++i) {
        Work w = test::random_work(rng, /*json_only=*/true);
        if (i % 2 == 0) w.name = "w";  // the random name always holds a line break
        WorkTextLoss loss;
        // The remainder picks one of the four languages, which relies on their values being 0 to
        // 3.
        const std::string text = format_work_text(w, work_text_vocabulary(static_cast<Language>(i % 4)), &loss);
        const auto back = parse_work_text(text);
        // The text has been parsed by now, so lossy output goes through the reader as well, but
        // its result is not compared.
        if (loss.count > 0) continue;
        ++clean;
        ASSERT_TRUE(back) << text;
        // Compared as projections because ids, colours, the version and next_id are not in the
        // text, and random works need not be numbered by position.
        ASSERT_TRUE(test::text_projection(*back) == test::text_projection(w)) << text;
    }
    // If almost every work were reported as lossy, the loop would compare next to nothing and
    // still pass.
    EXPECT_GT(clean, 20u);
}

TEST_F(WorkText, RoundTripsRandomWorks) {
    std::mt19937 rng(4242);
    for (int i = 0; i < 300; ++i) {
        // These works stay within what the text form can carry, so the full works are compared,
        // ids and colours included.
        Work w = test::random_work(rng, /*json_only=*/false);
        const std::string text = format_work_text(w, work_text_vocabulary(static_cast<Language>(i % 4)));
        const auto back = parse_work_text(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(*back, w) << text;
    }
}

TEST_F(WorkText, FindSeparatorWord) {
    const auto& words = work_text_vocabulary(Language::korean);
    // The six separator words stand next to each other in the vocabulary, and the index within
    // this span is the value stored in the options.
    const std::span<const std::string_view> seps(words.data() + work_text_word::separator_words, 6);
    // Spaces around the word are ignored, and the result 3 is the hyphen separator also used in
    // shoes().
    EXPECT_EQ(find_separator_word(seps, " 하이픈 "), 3u);
    EXPECT_EQ(find_separator_word(seps, "직접"), 5u);
    // Only the words of the given language are searched, so the English word finds nothing among
    // the Korean ones.
    EXPECT_FALSE(find_separator_word(seps, "hyphen"));
}

}  // namespace
}  // namespace tvl
