/*
 * Pins the JSON form of a work from both sides: the exact bytes the writer produces and the inputs
 * the strict reader accepts or refuses. A sample text and a matching work serve the writer, reader
 * and file tests, and a table of small documents covers the reading rules one at a time. Random
 * works then go through writer and reader together. The last tests write real files and check that
 * folders are created, that nothing else is touched and that failures are reported in the result.
 */
#include "files/work_json.h"

#include <gtest/gtest.h>

#include "tests/files/random_work.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

using test::read_file;
using test::TempFolder;
using test::write_file;

// Compared byte for byte, so key order, the two-space indent and the missing final line break all
// count. In this raw literal the \n inside "red\nblue" is a backslash and an n, as it must stand
// in the file.
const char* const kSampleJson = R"({
  "version": 4,
  "name": "New work",
  "groups": [
    {
      "id": 1,
      "name": "Group 1",
      "text": "red\nblue",
      "optional": false,
      "color": 0
    }
  ],
  "patterns": [
    {
      "auto": true,
      "tokens": [
        {
          "kind": "group",
          "value": 1
        }
      ]
    }
  ],
  "options": {
    "separator": 0,
    "custom_separator": "",
    "prefix": "",
    "suffix": "",
    "dedup": true,
    "sort": false,
    "min_len": 0,
    "max_len": 0,
    "include": "",
    "exclude": ""
  },
  "excluded": [],
  "next_id": 2
})";

// Has to match kSampleJson field by field. The version and options are left at the defaults of
// Work, so changing one of those defaults breaks the sample tests too.
Work sample_work() {
    Work w;
    w.name = "New work";
    w.groups.push_back(Group{1, "Group 1", "red\nblue", false, 0});
    w.patterns.push_back(Pattern{true, {Token::group(1)}});
    w.next_id = 2;
    return w;
}

TEST(WorkJson, WritesTheSampleByteForByte) { EXPECT_EQ(format_work_json(sample_work()), kSampleJson); }

TEST(WorkJson, ReadsTheSampleBack) {
    const auto w = parse_work_json(kSampleJson);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, sample_work());
}

// Quotes, backslashes and control characters below 0x20 are escaped, with the short form where
// JSON has one and four lower-case hex digits otherwise. The slash, 0x7F and Korean letters are
// written as they are.
TEST(WorkJson, EscapesStringsAndWritesTextTokensAndExcludedKeywords) {
    Work w = sample_work();
    w.name = "q\"b\\s/\x01\x1f\t\r\n\b\f\x7f 한글";
    w.patterns.push_back(Pattern{false, {Token::fixed("near me"), Token::group(1)}});
    w.excluded = {"red", "blue"};
    const std::string json = format_work_json(w);
    // The expected text is cut in three because a raw literal cannot express the real 0x7F byte in
    // the middle.
    EXPECT_NE(json.find(R"("name": "q\"b\\s/\u0001\u001f\t\r\n\b\f)"
                        "\x7f"
                        R"( 한글",)"),
              std::string::npos)
        << json;
    // The search string includes the indentation, so it also checks how deep a token object sits.
    EXPECT_NE(json.find("        {\n          \"kind\": \"text\",\n          \"value\": \"near me\"\n        },"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("  \"excluded\": [\n    \"red\",\n    \"blue\"\n  ],\n"), std::string::npos) << json;
    EXPECT_EQ(parse_work_json(json), w);
}

TEST(WorkJson, EmptyListsStayOnTheKeysLine) {
    Work w;
    w.name = "e";
    w.patterns.push_back(Pattern{true, {}});
    // Only the start of the output is compared, which leaves the options out of this check.
    const std::string json = format_work_json(w);
    const std::string expected_start =
        "{\n  \"version\": 4,\n  \"name\": \"e\",\n  \"groups\": [],\n  \"patterns\": [\n    {\n      \"auto\": true,\n"
        "      \"tokens\": []\n    }\n  ],";
    EXPECT_EQ(json.substr(0, expected_start.size()), expected_start) << json;
}

// The bytes of a stored file whose strings need every kind of care: escapes, controls, invalid
// and cut-off UTF-8 (one U+FFFD per maximal invalid part), an empty pattern, empty strings.
TEST(WorkJson, WritesEscapesAndInvalidUtf8ByteForByte) {
    Work w;
    w.name = "q\"b\\s/\x7F";
    // Counted by maximal invalid parts, FF and FE give two replacements, E0 80 gives two because
    // 80 cannot follow E0, ED A0 80 gives three, and the cut-off F0 9F 98 gives one, eight in all.
    // The literal is split before "fine" because f is a hex digit and would be drawn into the
    // escape.
    w.groups.push_back(Group{7, "\x01\x1F\b\f\t\r\n",
                             "ok\xFF\xFE"
                             "fine\xE0\x80\xED\xA0\x80\xF0\x9F\x98",
                             true, 9});
    // C3 A9 is a whole character, while the C3 at the end lacks its second byte.
    w.patterns.push_back(Pattern{false, {Token::fixed("\xC3\xA9\xC3"), Token::group(7)}});
    w.patterns.push_back(Pattern{false, {}});
    w.excluded = {"", "\xF0\x9F\x98\x80"};
    w.next_id = 4294967295u;
    // Written once by the hand-made writer this file format began with.
    const std::string expected = read_file(TVL_WORK_JSON_FIXTURE);
    // Stops here with a clear failure when the fixture holds nothing, before the long comparison.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(format_work_json(w), expected);
}

// The reader refuses invalid UTF-8 inside a string, so bytes copied through unchanged would make a
// file that cannot be opened again. The price is that the text comes back altered, with one U+FFFD
// for each of the two bad bytes.
TEST(WorkJson, InvalidUtf8IsWrittenAsReplacementSoTheFileReadsBack) {
    Work w = sample_work();
    w.groups[0].text =
        "ok\xff\xfe"
        "fine";
    const auto back = parse_work_json(format_work_json(w));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groups[0].text,
              "ok\xEF\xBF\xBD\xEF\xBF\xBD"
              "fine");
}

// One row of the reading table. The name also becomes part of the test name, so two rows may not
// have names that turn equal once the punctuation is replaced.
struct ReadCase {
    const char* name;
    std::string json;
    bool accepted;
};

class WorkJsonReadTable : public ::testing::TestWithParam<ReadCase> {};

// Checks only whether a document is accepted. The values read from it are compared in the tests
// after the table.
TEST_P(WorkJsonReadTable, AcceptsOrRejects) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(parse_work_json(c.json).has_value(), c.accepted) << c.json;
}

// The three required keys without the outer braces, so that rows can add a key or put something
// around the object.
const std::string kMin = R"("name":"x","groups":[],"patterns":[])";
// Appends to an otherwise valid object, so the added part alone decides the result. Passing
// "name":"y" therefore makes a document with the name key twice.
std::string with(const std::string& extra) { return "{" + kMin + "," + extra + "}"; }
std::string group(const std::string& g) { return R"({"name":"x","groups":[)" + g + R"(],"patterns":[]})"; }
// The pattern has no "auto" key, which is optional, so only the token can cause a rejection.
std::string token(const std::string& t) { return R"({"name":"x","groups":[],"patterns":[{"tokens":[)" + t + "]}]}"; }

// Objects may carry unknown keys, but a key may not appear twice, known or not. Array forms go by
// position: a work needs its first four elements and allows seven, a group needs three and is
// refused at six. Optional fields may be absent but not null. Numbers must be plain unsigned
// 32-bit integers, so -0, 5.0, 1e3 and 4294967296 all fail. One byte order mark is skipped and a
// second is not. The last row nests 100000 arrays under an unknown key, deep enough to endanger a
// reader that recurses for each bracket.
INSTANTIATE_TEST_SUITE_P(
    Rules, WorkJsonReadTable,
    ::testing::Values(
        ReadCase{"minimal object", "{" + kMin + "}", true}, ReadCase{"array form", R"([4,"x",[],[]])", true},
        ReadCase{"array form, all seven", R"([4,"x",[],[],{},["a"],7])", true},
        ReadCase{"array form without patterns", R"([4,"x",[]])", false},
        ReadCase{"array form without version", R"(["x",[],[]])", false},
        ReadCase{"array form of eight", R"([4,"x",[],[],{},[],1,2])", false},
        ReadCase{"name missing", R"({"groups":[],"patterns":[]})", false},
        ReadCase{"groups missing", R"({"name":"x","patterns":[]})", false},
        ReadCase{"patterns missing", R"({"name":"x","groups":[]})", false},
        ReadCase{"unknown keys of any value", with(R"("note":null,"deep":{"a":[1,{"b":null}]})"), true},
        ReadCase{"repeated key", with(R"("name":"y")"), false},
        ReadCase{"repeated unknown key", with(R"("note":1,"note":2)"), false},
        ReadCase{"null next_id", with(R"("next_id":null)"), false},
        ReadCase{"null excluded", with(R"("excluded":null)"), false},
        ReadCase{"largest next_id", with(R"("next_id":4294967295)"), true},
        ReadCase{"too large next_id", with(R"("next_id":4294967296)"), false},
        ReadCase{"negative version", with(R"("version":-1)"), false},
        ReadCase{"minus zero", with(R"("version":-0)"), false},
        ReadCase{"fraction", with(R"("options":{"min_len":5.0})"), false},
        ReadCase{"exponent", with(R"("options":{"max_len":1e3})"), false},
        ReadCase{"huge number", with(R"("next_id":123456789012345678901234567890)"), false},
        ReadCase{"options as array", with(R"("options":[9,"-","p","s",false,true,1,2,"i","e"])"), true},
        ReadCase{"options array too long", with(R"("options":[0,"","","",true,false,0,0,"","",1])"), false},
        ReadCase{"options of wrong type", with(R"("options":{"dedup":1})"), false},
        ReadCase{"excluded of numbers", with(R"("excluded":[1])"), false},
        ReadCase{"group object", group(R"({"id":1,"name":"a","text":"b"})"), true},
        ReadCase{"group of three", group(R"([1,"a","b"])"), true}, ReadCase{"group of two", group(R"([1,"a"])"), false},
        ReadCase{"group of six", group(R"([1,"a","b",true,2,0])"), false},
        ReadCase{"group optional null", group(R"({"id":1,"name":"a","text":"b","optional":null})"), false},
        ReadCase{"group color -1", group(R"({"id":1,"name":"a","text":"b","color":-1})"), false},
        ReadCase{"group color 12", group(R"({"id":1,"name":"a","text":"b","color":12})"), true},
        ReadCase{"group text missing", group(R"({"id":1,"name":"a"})"), false},
        ReadCase{"token keys reversed", token(R"({"value":3,"kind":"group"})"), true},
        ReadCase{"token as array", token(R"(["text","near me"])"), true},
        ReadCase{"token with extra key", token(R"({"kind":"text","value":"near me","note":1})"), true},
        ReadCase{"token kind capitalised", token(R"({"kind":"Group","value":3})"), false},
        ReadCase{"group token by string", token(R"({"kind":"group","value":"3"})"), false},
        ReadCase{"text token by number", token(R"({"kind":"text","value":3})"), false},
        ReadCase{"token without value", token(R"({"kind":"text"})"), false},
        ReadCase{"token kind twice", token(R"({"kind":"text","kind":"text","value":"a"})"), false},
        ReadCase{"token array of three", token(R"(["text","a",1])"), false},
        ReadCase{"pattern without tokens", R"({"name":"x","groups":[],"patterns":[{"auto":true}]})", false},
        ReadCase{"byte order mark", "\xEF\xBB\xBF{" + kMin + "}", true},
        ReadCase{"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{" + kMin + "}", false},
        ReadCase{"white space around", " \r\n\t{" + kMin + "}\r\n  ", true},
        ReadCase{"second object after", "{" + kMin + "}{}", false},
        ReadCase{"trailing text", "{" + kMin + "} x", false}, ReadCase{"top-level string", R"("x")", false},
        ReadCase{"empty", "", false}, ReadCase{"comment", "{" + kMin + "} // c", false},
        ReadCase{"invalid utf-8 in string", "{\"name\":\"\xff\",\"groups\":[],\"patterns\":[]}", false},
        ReadCase{"lone surrogate escape", R"({"name":"\ud800","groups":[],"patterns":[]})", false},
        ReadCase{"truncated", R"({"name":"x","groups":[)", false},
        ReadCase{"deep unknown nesting", with("\"deep\":" + std::string(100000, '[') + std::string(100000, ']')),
                 true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        // GoogleTest allows no spaces or punctuation in these names, so "group color -1" becomes
        // "group_color__1", still distinct from "group_color_12".
        std::string n = info.param.name;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The reader only fills in defaults and repairs nothing: next_id stays 0 here, while
// open_work_bytes turns the same document's value into 1.
TEST(WorkJson, MissingFieldsTakeTheirDefaults) {
    const auto w = parse_work_json(R"({"name":"x","groups":[],"patterns":[]})");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->version, 4u);
    EXPECT_EQ(w->next_id, 0u);
    EXPECT_EQ(w->options, Options{});
    EXPECT_TRUE(w->excluded.empty());
    // Both forms share one set of defaults, so the four-element array must give the same work.
    EXPECT_EQ(parse_work_json(R"([4,"x",[],[]])"), w);

    const auto g = parse_work_json(R"({"name":"x","groups":[[7,"a","b"]],"patterns":[{"tokens":[]}]})");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->groups[0], (Group{7, "a", "b", false, 0}));
    EXPECT_FALSE(g->patterns[0].auto_);

    // An options object with a single key leaves the other options at their defaults instead of
    // clearing them.
    const auto o = parse_work_json(with(R"("options":{"dedup":false})"));
    ASSERT_TRUE(o);
    Options expected;
    expected.dedup = false;
    EXPECT_EQ(o->options, expected);
}

// Neighbouring fields of the same type hold different values, such as "c", "p", "s" or false, true
// or 1, 2, so two fields read in the wrong order would show up in the comparison.
TEST(WorkJson, ReadsArrayFormsIntoTheRightFields) {
    const auto w = parse_work_json(
        R"([3,"n",[[5,"g","k",true,9]],[[false,[["group",5],["text","t"]]]],[2,"c","p","s",false,true,1,2,"i","e"],["ex"],6])");
    ASSERT_TRUE(w);
    Work e;
    e.version = 3;
    e.name = "n";
    e.groups = {Group{5, "g", "k", true, 9}};
    e.patterns = {Pattern{false, {Token::group(5), Token::fixed("t")}}};
    e.options = Options{2, "c", "p", "s", false, true, 1, 2, "i", "e"};
    e.excluded = {"ex"};
    e.next_id = 6;
    EXPECT_EQ(*w, e);
}

TEST(WorkJson, RoundTripsRandomWorks) {
    // The fixed seed makes a failing work come up again on the next run.
    std::mt19937 rng(20261217);
    for (int i = 0; i < 300; ++i) {
        const Work w = test::random_work(rng);
        const auto back = parse_work_json(format_work_json(w));
        // The JSON is printed on failure, since the random work cannot be read from the test
        // source.
        ASSERT_TRUE(back) << format_work_json(w);
        ASSERT_EQ(*back, w) << format_work_json(w);
    }
}

// Both parent folders are missing at first. The listing afterwards shows that no temporary file
// remains beside the target.
TEST(WorkJson, WriteCreatesTheFolderAndLeavesOnlyTheTarget) {
    TempFolder dir;
    const auto target = dir.path() / "new" / "deeper" / "work.json";
    ASSERT_TRUE(write_work_json(target, sample_work()).ok());
    EXPECT_EQ(read_file(target), kSampleJson);
    EXPECT_EQ(TempFolder::names_in(target.parent_path()), std::set<std::string>{"work.json"});
    EXPECT_EQ(read_work_json(target), sample_work());
}

// "work.tmp" is a likely name for a temporary file next to "work.json", so a writer using it
// blindly would destroy the user's notes.
TEST(WorkJson, WriteLeavesAnUnrelatedTmpFileAlone) {
    TempFolder dir;
    write_file(dir / "work.tmp", "notes");
    ASSERT_TRUE(write_work_json(dir / "work.json", sample_work()).ok());
    EXPECT_EQ(read_file(dir / "work.tmp"), "notes");
}

// A plain file stands where the parent folder would have to be, so the folder cannot be created
// and the write fails before there is a target.
TEST(WorkJson, FailedWriteKeepsTheOldFile) {
    TempFolder dir;
    write_file(dir / "blocker", "file, not folder");
    const FileResult r = write_work_json(dir.path() / "blocker" / "work.json", sample_work());
    EXPECT_FALSE(r.ok());
    // Only the form of the message is checked here, not the error number.
    EXPECT_NE(r.message.find(" (os error "), std::string::npos);
    EXPECT_EQ(read_file(dir / "blocker"), "file, not folder");
}

// A missing file and a folder both come back as an empty result, the same answer as for a
// malformed document.
TEST(WorkJson, UnreadableFileReadsAsNothing) {
    TempFolder dir;
    EXPECT_FALSE(read_work_json(dir / "missing.json"));
    EXPECT_FALSE(read_work_json(dir.path()));
}

}  // namespace
}  // namespace tvl
