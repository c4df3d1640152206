#include "files/autosave.h"

#include <gtest/gtest.h>

#include "core/translations.h"
#include "core/work_rules.h"
#include "files/work_json.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;
using test::read_file;
using test::TempFolder;
using test::write_file;

Work one_group() {
    Work w;
    w.name = "Kept";
    w.groups = {Group{1, "A", "x", false, 0}};
    w.patterns = {Pattern{true, {Token::group(1)}}};
    w.next_id = 2;
    return w;
}

TEST(Autosave, SavedWorkIsRestored) {
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavolin" / "v4";
    write_file(dir / "stale", "");
    ASSERT_TRUE(write_autosave(folder, one_group()).ok());
    EXPECT_EQ(TempFolder::names_in(folder), Names{"autosave.json"});
    EXPECT_EQ(restore_autosave(folder), one_group());
    EXPECT_EQ(TempFolder::names_in(folder), Names{"autosave.json"});
}

TEST(Autosave, RepeatedGroupIdsAreMadeUniqueOnRestoring) {
    TempFolder dir;
    Work w = one_group();
    w.groups.push_back(Group{1, "B", "y", false, 1});
    w.patterns.push_back(Pattern{false, {Token::group(1)}});
    ASSERT_TRUE(write_autosave(dir.path(), w).ok());
    const Work restored = restore_autosave(dir.path());
    ASSERT_EQ(restored.groups.size(), 2u);
    EXPECT_EQ(restored.groups[0].id, 1u);
    EXPECT_EQ(restored.groups[1].id, 2u);
    EXPECT_EQ(restored.groups[1].text, "y");
    EXPECT_EQ(restored.next_id, 3u);
    EXPECT_EQ(restored.patterns[1].tokens, std::vector<Token>{Token::group(1)});
}

TEST(Autosave, UnusableFileIsSetAsideAndANewWorkStarts) {
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "not json at all"},
        {"no groups", format_work_json(Work{})},
        {"a null", R"({"name":null,"groups":[],"patterns":[]})"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        TempFolder dir;
        write_file(dir / "autosave.json", content);
        write_file(dir / "autosave.broken.json", "older broken one");
        EXPECT_EQ(restore_autosave(dir.path()), new_work());
        EXPECT_EQ(dir.names(), Names{"autosave.broken.json"});
        EXPECT_EQ(read_file(dir / "autosave.broken.json"), content);
    }
}

TEST(Autosave, MissingFileStartsANewWorkAndMovesNothing) {
    TempFolder dir;
    EXPECT_EQ(restore_autosave(dir.path()), new_work());
    EXPECT_TRUE(dir.names().empty());
}

TEST(Autosave, FailedSaveKeepsThePreviousOne) {
    TempFolder dir;
    ASSERT_TRUE(write_autosave(dir.path(), one_group()).ok());
    fs::create_directory(dir / "autosave.tmp");  // the temporary name is taken by a folder
    Work changed = one_group();
    changed.name = "Lost edit";
    const FileResult r = write_autosave(dir.path(), changed);
    EXPECT_EQ(r.message, "Is a directory (os error 21)");
    EXPECT_EQ(restore_autosave(dir.path()), one_group());
}

TEST(Autosave, BrokenPathAndStatusText) {
    EXPECT_EQ(broken_autosave_path("/a/b/autosave.json"), fs::path("/a/b/autosave.broken.json"));
    set_current_language(Language::english);
    EXPECT_EQ(autosave_status_text(9, 5), "Autosaved 09:05");
    EXPECT_EQ(autosave_status_text(23, 59), "Autosaved 23:59");
    set_current_language(Language::korean);
    EXPECT_EQ(autosave_status_text(0, 0), "자동 저장됨 00:00");
}

}  // namespace
}  // namespace tvl
