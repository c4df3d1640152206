/*
 * Checks that a work written as autosave.json comes back equal, and what happens to the file when
 * it cannot be used, working on real files in a temporary folder. Tests save through
 * write_autosave or plant raw bytes with write_file, call restore_autosave, and compare the
 * returned work as well as the names left in the folder. Those names matter as much as the
 * content, since a leftover temporary or an unexpected rename shows only there. One test runs two
 * savers against a reader on threads of their own, and another lowers a limit of the whole
 * process, which has to be put back before other files are written.
 */
#include "files/autosave.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "core/translations.h"
#include "core/work_rules.h"
#include "files/settings.h"
#include "files/work_json.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;
using test::read_file;
using test::TempFolder;
using test::write_file;

// A work that restoring has nothing to repair in: the pattern refers to an existing group and
// next_id is one above the highest id, so tests can compare the whole work for equality.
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
    // Neither folder level exists yet, so the save has to create both.
    const fs::path folder = dir.path() / "Tavolin" / "v4";
    write_file(dir / "stale", "");
    ASSERT_TRUE(write_autosave(folder, one_group()).ok());
    EXPECT_EQ(TempFolder::names_in(folder), Names{"autosave.json"});
    EXPECT_EQ(restore_autosave(folder).work, one_group());
    EXPECT_EQ(TempFolder::names_in(folder), Names{"autosave.json"});
}

TEST(Autosave, RepeatedGroupIdsAreMadeUniqueOnRestoring) {
    TempFolder dir;
    Work w = one_group();
    // The second group repeats id 1 while next_id is still 2. Restoring keeps the first group's
    // id, gives the second one 2 and moves next_id on to 3; both patterns that name group 1 go on
    // meaning the first group.
    w.groups.push_back(Group{1, "B", "y", false, 1});
    w.patterns.push_back(Pattern{false, {Token::group(1)}});
    ASSERT_TRUE(write_autosave(dir.path(), w).ok());
    const Work restored = restore_autosave(dir.path()).work;
    ASSERT_EQ(restored.groups.size(), 2u);
    EXPECT_EQ(restored.groups[0].id, 1u);
    EXPECT_EQ(restored.groups[1].id, 2u);
    EXPECT_EQ(restored.groups[1].text, "y");
    EXPECT_EQ(restored.next_id, 3u);
    EXPECT_EQ(restored.patterns[1].tokens, std::vector<Token>{Token::group(1)});
}

TEST(Autosave, UnusableFileIsSetAsideAndANewWorkStarts) {
    // Being well-formed JSON is not enough: a work without groups is refused just as plain text
    // is.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "not json at all"},
        {"no groups", format_work_json(Work{})},
        {"a null", R"({"name":null,"groups":[],"patterns":[]})"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        TempFolder dir;
        write_file(dir / "autosave.json", content);
        const RestoredAutosave restored = restore_autosave(dir.path());
        EXPECT_EQ(restored.work, new_work());
        EXPECT_EQ(restored.set_aside, std::optional(dir / "autosave.broken.json"));
        // The file is moved, not copied, so the next start does not meet the same damaged save
        // again.
        EXPECT_EQ(dir.names(), Names{"autosave.broken.json"});
        EXPECT_EQ(read_file(dir / "autosave.broken.json"), content);
    }
}

// Every damaged save is kept: the first under the name earlier versions used, each later one
// under a name of its own, the ones before it untouched.
TEST(Autosave, EachDamagedSaveIsKeptUnderANewName) {
    TempFolder dir;
    // Number 3 is taken beforehand, so the rounds get no number, then 2, then 4: a name in use is
    // skipped, not overwritten.
    write_file(dir / "autosave.broken.3.json", "third, left by another copy");
    const std::pair<const char*, const char*> rounds[] = {
        {"first", "autosave.broken.json"},
        {"second", "autosave.broken.2.json"},
        {"fourth", "autosave.broken.4.json"},
    };
    for (const auto& [content, name] : rounds) {
        SCOPED_TRACE(content);
        write_file(dir / "autosave.json", content);
        const RestoredAutosave restored = restore_autosave(dir.path());
        EXPECT_EQ(restored.work, new_work());
        EXPECT_EQ(restored.set_aside, std::optional(dir / name));
        EXPECT_EQ(read_file(dir / name), content);
    }
    EXPECT_EQ(read_file(dir / "autosave.broken.json"), "first");
    EXPECT_EQ(read_file(dir / "autosave.broken.2.json"), "second");
    EXPECT_EQ(read_file(dir / "autosave.broken.3.json"), "third, left by another copy");
    EXPECT_EQ(dir.names(), (Names{"autosave.broken.json", "autosave.broken.2.json", "autosave.broken.3.json",
                                  "autosave.broken.4.json"}));
}

TEST(Autosave, MissingFileStartsANewWorkAndMovesNothing) {
    TempFolder dir;
    const RestoredAutosave restored = restore_autosave(dir.path());
    EXPECT_EQ(restored.work, new_work());
    // A missing file is an ordinary first start, not damage, so no path is reported.
    EXPECT_FALSE(restored.set_aside);
    EXPECT_TRUE(dir.names().empty());
}

// Two running copies of the program save into one settings folder at once (both windows closed
// at log-out, say): every state of the files between the saves is one whole save or the other.
TEST(Autosave, ConcurrentSavesNeverTearTheFiles) {
    TempFolder dir;
    Work a = one_group();
    // The two works differ in length as well as in letter, so a short save over a long one, or a
    // mix of both, would equal neither.
    a.groups[0].text = std::string(300'000, 'a');
    Work b = one_group();
    b.name = "Other copy";
    b.groups[0].text = std::string(200'000, 'b');
    Settings light;
    light.theme = 1;
    Settings dark;
    dark.theme = 2;
    dark.recent = std::vector<std::string>(2000, std::string(40, 'r'));
    // Both files must exist before the reader starts, because it counts a file it cannot read or
    // parse as torn.
    ASSERT_TRUE(write_autosave(dir.path(), a).ok());
    ASSERT_TRUE(save_settings_to(dir.path(), light).ok());

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    auto saver = [&](const Work& work, const Settings& settings) {
        for (int i = 0; i < 60; ++i) {
            (void)write_autosave(dir.path(), work);
            (void)save_settings_to(dir.path(), settings);
        }
    };
    std::thread reader([&] {
        while (!stop) {
            const std::optional<Work> read = read_work_json(dir / "autosave.json");
            if (!read || (*read != a && *read != b)) ++torn;
            const std::optional<Settings> settings = parse_settings(read_file(dir / "settings.json"));
            if (!settings || (*settings != light && *settings != dark)) ++torn;
        }
    });
    // std::thread copies its arguments, so std::cref lets the savers share the works the reader
    // compares with; nobody changes them while the threads run.
    std::thread first(saver, std::cref(a), std::cref(light));
    std::thread second(saver, std::cref(b), std::cref(dark));
    first.join();
    second.join();
    // Set only after both savers are joined, so the reader keeps checking for as long as anything
    // is being saved.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    const std::optional<Work> last = read_work_json(dir / "autosave.json");
    ASSERT_TRUE(last);
    // Which saver finishes last is up to the scheduler, so either work is right.
    EXPECT_TRUE(*last == a || *last == b);
    EXPECT_EQ(dir.names(), (Names{"autosave.json", "settings.json"}));
}

TEST(Autosave, FailedSaveKeepsThePreviousOne) {
    TempFolder dir;
    ASSERT_TRUE(write_autosave(dir.path(), one_group()).ok());
    Work changed = one_group();
    changed.name = "Lost edit";
    changed.groups[0].text = std::string(4096, 'x');
    // The disk is full, as far as this process can tell: no file may grow beyond 100 bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with EFBIG instead, the error 27 expected below.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult r = write_autosave(dir.path(), changed);
    // Put back before the first expectation, since the limit also holds for whatever the checks
    // and the test's own output write to files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_EQ(r.message, "File too large (os error 27)");
    EXPECT_EQ(restore_autosave(dir.path()).work, one_group());
    EXPECT_EQ(dir.names(), Names{"autosave.json"});
}

TEST(Autosave, BrokenPathAndStatusText) {
    // The broken name stays in the same folder and goes in before the extension.
    EXPECT_EQ(broken_autosave_path("/a/b/autosave.json"), fs::path("/a/b/autosave.broken.json"));
    set_current_language(Language::english);
    EXPECT_EQ(autosave_status_text(9, 5), "Autosaved 09:05");
    EXPECT_EQ(autosave_status_text(23, 59), "Autosaved 23:59");
    set_current_language(Language::korean);
    EXPECT_EQ(autosave_status_text(0, 0), "자동 저장됨 00:00");
}

}  // namespace
}  // namespace tvl
