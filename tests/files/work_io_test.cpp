/*
 * Opens and saves works as real files in a temporary folder, then checks both the bytes on disk
 * and the work that comes back. Opening goes by content and repairs ids, next_id and the pattern
 * list, while saving picks the format from the extension. Group lists in a foreign JSON shape go
 * through a lenient reader, and the path helpers are checked on plain strings. The current
 * language is shared state, so the fixture sets it around each test.
 */
#include "files/work_io.h"

#include <gtest/gtest.h>

#include "core/work_rules.h"
#include "files/work_json.h"
#include "files/work_text.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

// Default names such as "Group 2" and "Imported work" are expected in English below, so the
// language has to be set before a test body runs.
class WorkIo : public ::testing::Test {
protected:
    void SetUp() override { set_current_language(Language::english); }
    void TearDown() override { set_current_language(Language::korean); }
    TempFolder dir;
};

// The text format stores no ids or colours and numbers groups by position on reading. Ids 1 and 2,
// colours 0 and 1 and next_id 3 are just what it assigns, so this work compares equal after a trip
// through either format.
Work two_groups() {
    Work w;
    w.name = "Bags";
    w.groups = {Group{1, "Colour", "red\nblue", false, 0}, Group{2, "Kind", "bag", true, 1}};
    w.patterns = {Pattern{true, {Token::group(1), Token::group(2)}}};
    w.next_id = 3;
    return w;
}

TEST_F(WorkIo, ContentDecidesTheFormatAndTheExtensionDecidesTheWriter) {
    // A Chinese text work opened while the UI is English, saved back in English words.
    const fs::path txt = dir / "bags.txt";
    write_file(txt, format_work_text(two_groups(), work_text_vocabulary(Language::chinese)));
    const auto opened = open_work(txt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, two_groups());
    // The language argument picks the words written, so the Chinese headers of the opened file are
    // not kept.
    ASSERT_TRUE(save_work(txt, *opened, Language::english).ok());
    EXPECT_EQ(read_file(txt), format_work_text(two_groups(), work_text_vocabulary(Language::english)));

    // A JSON work in a file named .txt opens too; saving writes the text form because of the name.
    write_file(txt, format_work_json(two_groups()));
    ASSERT_EQ(open_work(txt), two_groups());

    // The upper-case extension must still select the JSON writer.
    const fs::path json = dir / "Bags.JSON";
    ASSERT_TRUE(save_work(json, two_groups(), Language::english).ok());
    EXPECT_EQ(read_file(json), format_work_json(two_groups()));
    // The full listing also proves that saving left no temporary file behind.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"Bags.JSON", "bags.txt"}));
}

// next_id must end up above the largest group id: ids 3 and 9 with a stored 2 give 10, while a
// stored 12 is already high enough and stays. Without groups a missing next_id becomes 1. A list
// without patterns gains an automatic one, and an automatic pattern stored without tokens gets one
// for each group.
TEST_F(WorkIo, JsonWorksAreRepairedAfterReading) {
    struct Case {
        const char* json;
        std::uint32_t next_id;
        std::size_t patterns;
    };
    const Case cases[] = {
        {R"({"name":"x","groups":[[3,"a",""],[9,"b",""]],"patterns":[],"next_id":2})", 10, 1},
        {R"({"name":"x","groups":[[3,"a",""],[9,"b",""]],"patterns":[],"next_id":12})", 12, 1},
        {R"({"name":"x","groups":[[4294967295,"a",""]],"patterns":[]})", 0, 1},
        {R"({"name":"x","groups":[],"patterns":[]})", 1, 1},
        {R"({"name":"x","groups":[],"patterns":[],"next_id":7})", 7, 1},
        {R"({"name":"x","groups":[[3,"a",""]],"patterns":[{"tokens":[]},{"auto":true,"tokens":[]}]})", 4, 2},
    };
    for (const Case& c : cases) {
        const auto w = open_work_bytes(c.json, "w.json");
        ASSERT_TRUE(w) << c.json;
        EXPECT_EQ(w->next_id, c.next_id) << c.json;
        ASSERT_EQ(w->patterns.size(), c.patterns) << c.json;
        const Pattern& last = w->patterns.back();
        EXPECT_TRUE(last.auto_) << c.json;
        EXPECT_EQ(last.tokens.size(), w->groups.size()) << c.json;
    }
}

// The first group keeps id 1, so the pattern token still means it. The second takes the stored
// next_id, 2, which then moves on to 3.
TEST_F(WorkIo, RepeatedGroupIdsAreMadeUniqueOnOpening) {
    const char* json = R"({"name":"x","groups":[[1,"A","a"],[1,"B","b"]],)"
                       R"("patterns":[{"tokens":[{"kind":"group","value":1}]}],"next_id":2})";
    const auto w = open_work_bytes(json, "w.json");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->groups.size(), 2u);
    EXPECT_EQ(w->groups[0].id, 1u);
    EXPECT_EQ(w->groups[1].id, 2u);
    EXPECT_EQ(w->next_id, 3u);
    EXPECT_EQ(w->patterns.front().tokens, std::vector<Token>{Token::group(1)});
}

// With no work name in the file, the file stem is used. Items that are not strings are dropped, so
// "x", 1, "y" becomes two lines, and a group without a name is called after its position.
TEST_F(WorkIo, ForeignListOfGroupsOpensLeniently) {
    const fs::path path = dir / "My list.json";
    write_file(path, R"({"source":"elsewhere","groups":[{"name":"A","items":["x",1,"y"]},{"keywords":"p"}]})");
    const auto w = open_work(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name, "My list");
    ASSERT_EQ(w->groups.size(), 2u);
    EXPECT_EQ(w->groups[0], (Group{4, "A", "x\ny", false, 0}));
    EXPECT_EQ(w->groups[1], (Group{5, "Group 2", "p", false, 1}));
    EXPECT_EQ(w->patterns, (std::vector<Pattern>{Pattern{true, {Token::group(4), Token::group(5)}}}));
    EXPECT_EQ(w->next_id, 6u);
    EXPECT_EQ(w->options, Options{});
}

// The keyword text comes from the first key holding a usable value: a number, null or object is
// passed over, but an empty list counts and gives empty text. A repeated key takes its last value.
// One entry that is no object, or has no text at all, rejects the whole list.
TEST_F(WorkIo, ForeignListRules) {
    struct Case {
        const char* json;
        bool opens;
        const char* first_text;
    };
    const Case cases[] = {
        {R"({"groups":[{"keywords":5,"items":null,"text":{},"content":["c"]}]})", true, "c"},
        {R"({"groups":[{"keywords":[],"text":"t"}]})", true, ""},
        {R"({"groups":[{"name":7,"text":"t"}]})", true, "t"},
        {R"({"groups":[{"text":"old"}],"groups":[{"text":"new"}]})", true, "new"},
        {R"({"groups":[{"name":"A","text":"a"},3]})", false, nullptr},
        {R"({"groups":[{"name":"A","text":"a"},{"name":"B"}]})", false, nullptr},
        {R"({"groups":[]})", false, nullptr},
        {R"({"groups":{"name":"A","text":"a"}})", false, nullptr},
        {R"([{"name":"A","text":"a"}])", false, nullptr},
        {R"({"groups":[{"text":"a"}]} x)", false, nullptr},
        {"\xEF\xBB\xBF{\"groups\":[{\"text\":\"a\"}]}", true, "a"},
    };
    for (const Case& c : cases) {
        const auto w = parse_work_json_lenient(c.json, "f.json");
        ASSERT_EQ(w.has_value(), c.opens) << c.json;
        // Rejected rows hold a null first_text, which must not reach a string comparison.
        if (w) {
            EXPECT_EQ(w->groups[0].text, c.first_text) << c.json;
        }
    }
}

// The first file has a valid title and a pattern section but no group, and that alone makes it no
// work.
TEST_F(WorkIo, UnknownFilesOpenAsNothing) {
    write_file(dir / "title-only.txt", "Tavolin work\nName: x\n[Patterns]\nauto\n");
    write_file(dir / "broken.json", R"({"name":"x","groups":[)");
    write_file(dir / "empty.txt", "");
    for (const char* name : {"title-only.txt", "broken.json", "empty.txt", "missing.txt"})
        EXPECT_FALSE(open_work(dir / name)) << name;
    EXPECT_FALSE(open_work(dir.path()));
}

// Only the last extension is cut, so "x.tar.gz" gives "x.tar", and a leading dot starts a name
// instead of an extension. A path ending in a slash has no file name and falls back to the
// default. The invalid byte FF becomes U+FFFD.
TEST_F(WorkIo, NamesAndExtensions) {
    const std::pair<const char*, const char*> stems[] = {
        {"/a/b/My work.json", "My work"},
        {".json", ".json"},
        {"x.tar.gz", "x.tar"},
        {"noext", "noext"},
        {"dots.", "dots"},
        {"/a/b/", "Imported work"},
        {"bad\xff.json", "bad\xEF\xBF\xBD"},
    };
    for (const auto& [path, stem] : stems) EXPECT_EQ(work_name_from_stem(path), stem) << path;

    // Any extension counts as chosen, even the bare dot of "name.", but a dot in a folder name
    // does not.
    const std::pair<const char*, const char*> targets[] = {
        {"/a/name", "/a/name.txt"}, {"/a/name.JSON", "/a/name.JSON"}, {".hidden", ".hidden.txt"},
        {"name.", "name."},         {"v1.2/list", "v1.2/list.txt"},
    };
    for (const auto& [chosen, target] : targets) EXPECT_EQ(with_work_extension(chosen), fs::path(target)) << chosen;

    EXPECT_TRUE(is_json_work_path("a.JSON"));
    EXPECT_TRUE(is_json_work_path("dir/a.json"));
    EXPECT_FALSE(is_json_work_path("a.json.txt"));
    EXPECT_FALSE(is_json_work_path(".json"));
    EXPECT_FALSE(is_json_work_path("json"));
}

TEST_F(WorkIo, FailedSaveReportsTheSystemErrorAndKeepsTheOldFile) {
    // A text work into a folder that does not exist: nothing is created.
    const FileResult missing = save_work(dir.path() / "nope" / "w.txt", two_groups(), Language::english);
    EXPECT_EQ(missing.message, "No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists(dir / "nope"));

    // A target that is a folder.
    fs::create_directory(dir / "w.json");
    EXPECT_EQ(save_work(dir / "w.json", two_groups(), Language::english).message, "Is a directory (os error 21)");

    // A read-only work file keeps its content, in either format.
    for (const char* name : {"ro.txt", "ro.json"}) {
        // Renaming a new file over this one would need write permission only on the folder, so the
        // refusal has to come from the mode of the file itself.
        write_file(dir / name, "old");
        fs::permissions(dir / name, fs::perms(0444));
        EXPECT_EQ(save_work(dir / name, two_groups(), Language::english).message, "Permission denied (os error 13)");
        EXPECT_EQ(read_file(dir / name), "old");
    }
    EXPECT_EQ(dir.names(), (std::set<std::string>{"ro.json", "ro.txt", "w.json"}));
}

// "a.work" has neither known extension, which does not matter on opening because the content
// decides.
TEST_F(WorkIo, SaveThenOpenGivesTheSameWork) {
    for (const char* name : {"a.txt", "a.json", "a.work"}) {
        ASSERT_TRUE(save_work(dir / name, two_groups(), Language::japanese).ok()) << name;
        EXPECT_EQ(open_work(dir / name), two_groups()) << name;
    }
}

}  // namespace
}  // namespace tvl
