/*
 * Exercises writing a file so that readers see either the old content or the whole new one. Bytes
 * go to a temporary file beside the target, commit puts it in the target's place, and an
 * AtomicFile destroyed without a commit removes it. Nearly every test works in its own TempFolder
 * and compares the full list of names there, so a forgotten temporary fails the test. Others check
 * that leftovers of a crash are swept while temporaries still being written stay, in this process
 * or another, and that the readers refuse pipes, devices and folders without hanging.
 */
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <regex>

#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

using Names = std::set<std::string>;

AtomicOptions creating_folder() {
    AtomicOptions o;
    o.create_folder = true;
    return o;
}

AtomicOptions fixed_temp(std::string name) {
    AtomicOptions o;
    o.temp_name = std::move(name);
    return o;
}

// Compares the number as well as the text, since both are part of what a failing call hands back.
void expect_os_error(const FileResult& r, int code) {
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.os_code, code);
    // The description must be non-empty and free of parentheses, so the only bracketed part is the
    // code at the very end. For code 2 the message ends in "(os error 2)".
    EXPECT_TRUE(std::regex_match(r.message, std::regex(R"(^[^()]+ \(os error )" + std::to_string(code) + R"(\)$)")))
        << r.message;
}

TEST(AtomicFile, WritesANewFileAndLeavesNothingElse) {
    TempFolder dir;
    const FileResult r = write_file_atomically(dir / "work.json", "hello");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(read_file(dir / "work.json"), "hello");
    EXPECT_EQ(dir.names(), Names{"work.json"});
}

TEST(AtomicFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempFolder dir;
    // The old content is longer than the new, so writing over it without truncating would leave a
    // visible tail.
    write_file(dir / "list.txt", "old content that is longer");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
    // did not copy the mode would be noticed.
    fs::permissions(dir / "list.txt", fs::perms(0640));
    ASSERT_TRUE(write_file_atomically(dir / "list.txt", "new").ok());
    EXPECT_EQ(read_file(dir / "list.txt"), "new");
    EXPECT_EQ(fs::status(dir / "list.txt").permissions(), fs::perms(0640));
    EXPECT_EQ(dir.names(), Names{"list.txt"});
}

TEST(AtomicFile, CreatesMissingFoldersOnlyWhenAsked) {
    TempFolder dir;
    const fs::path target = dir.path() / "a" / "b" / "work.json";
    expect_os_error(write_file_atomically(target, "x"), ENOENT);
    // The refused write must not have made even the first missing folder.
    EXPECT_FALSE(fs::exists(dir / "a"));

    ASSERT_TRUE(write_file_atomically(target, "x", creating_folder()).ok());
    EXPECT_EQ(read_file(target), "x");
    EXPECT_EQ(TempFolder::names_in(target.parent_path()), Names{"work.json"});
}

TEST(AtomicFile, LeavesTheUsersFileNamedLikeATemporaryFileAlone) {
    TempFolder dir;
    // This is the name that swapping the extension for .tmp would give, so a temporary named that
    // way would destroy the user's file.
    write_file(dir / "work.tmp", "mine");
    ASSERT_TRUE(write_file_atomically(dir / "work.json", "{}").ok());
    EXPECT_EQ(read_file(dir / "work.tmp"), "mine");
    EXPECT_EQ(dir.names(), (Names{"work.json", "work.tmp"}));
}

TEST(AtomicFile, FixedTemporaryNameReplacesAStaleOne) {
    TempFolder dir;
    // With a fixed name the writer meets its own leftover on the next run and has to overwrite it,
    // not fail because it exists.
    write_file(dir / "settings.tmp", "stale from a crash");
    write_file(dir / "settings.json", "old");
    ASSERT_TRUE(write_file_atomically(dir / "settings.json", "new", fixed_temp("settings.tmp")).ok());
    EXPECT_EQ(read_file(dir / "settings.json"), "new");
    EXPECT_EQ(dir.names(), Names{"settings.json"});
}

// Faults: each gives "<description> (os error N)", keeps the old target and leaves no
// temporary file. Tests run as root, so faults come from the shape of the file system
// rather than from permission bits.
TEST(AtomicFile, TargetThatIsAFolderIsNotReplaced) {
    TempFolder dir;
    fs::create_directory(dir / "work.json");
    // The file inside shows that the folder was neither emptied nor moved aside on the way to the
    // error.
    write_file(dir / "work.json" / "inside", "kept");
    expect_os_error(write_file_atomically(dir / "work.json", "x"), EISDIR);
    EXPECT_EQ(read_file(dir / "work.json" / "inside"), "kept");
    EXPECT_EQ(dir.names(), Names{"work.json"});
}

TEST(AtomicFile, FolderPathThroughARegularFileFails) {
    TempFolder dir;
    write_file(dir / "plain", "kept");
    // With folder creation on, the failure arises while making "sub" below a regular file; only
    // the form of the message is checked here, not a particular code.
    const FileResult with_create =
        write_file_atomically(dir.path() / "plain" / "sub" / "w.json", "x", creating_folder());
    EXPECT_FALSE(with_create.ok());
    EXPECT_NE(with_create.message.find(" (os error "), std::string::npos) << with_create.message;
    expect_os_error(write_file_atomically(dir.path() / "plain" / "w.json", "x"), ENOTDIR);
    EXPECT_EQ(read_file(dir / "plain"), "kept");
    EXPECT_EQ(dir.names(), Names{"plain"});
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    TempFolder dir;
    write_file(dir / "locked.txt", "kept");
    // Renaming over a file needs write permission on the folder, not on the file, and root passes
    // permission checks anyway. The refusal therefore has to come from the writer looking at the
    // mode itself.
    fs::permissions(dir / "locked.txt", fs::perms(0444));
    expect_os_error(write_file_atomically(dir / "locked.txt", "x"), EACCES);
    EXPECT_EQ(read_file(dir / "locked.txt"), "kept");
    EXPECT_EQ(dir.names(), Names{"locked.txt"});
}

TEST(AtomicFile, FixedTemporaryNameThatIsAFolderFails) {
    TempFolder dir;
    write_file(dir / "settings.json", "old");
    // A fixed name leaves no other name to fall back on, so whatever blocks it fails the save and
    // the old target stays.
    fs::create_directory(dir / "settings.tmp");
    expect_os_error(write_file_atomically(dir / "settings.json", "new", fixed_temp("settings.tmp")), EISDIR);
    EXPECT_EQ(read_file(dir / "settings.json"), "old");
}

TEST(AtomicFile, UncommittedFileLeavesTargetUntouched) {
    TempFolder dir;
    write_file(dir / "out.csv", "old");
    {
        // The inner block ends the object's life without a commit; the checks after it see what
        // its destructor left behind.
        AtomicFile file;
        ASSERT_TRUE(file.open(dir / "out.csv").ok());
        ASSERT_TRUE(file.write("half of the n").ok());
        EXPECT_TRUE(fs::exists(file.temp_path()));
        // A rename works only within one file system, so the temporary has to sit in the target's
        // own folder.
        EXPECT_EQ(file.temp_path().parent_path(), dir.path());
        // The nine characters are a dot, the seven of "out.csv" and another dot. The leading dot
        // hides the file, and the target's name makes it recognisable to the sweep for stale
        // temporaries.
        EXPECT_EQ(file.temp_path().filename().string().substr(0, 9), ".out.csv.");
    }
    EXPECT_EQ(read_file(dir / "out.csv"), "old");
    EXPECT_EQ(dir.names(), Names{"out.csv"});
}

// What a crash leaves: the program's own hidden temporaries, and nothing else, are removed.
TEST(StaleTemporaries, OnlyTheProgramsOwnAbandonedTemporariesGo) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".list.txt.1a2b3c4d.tmp", true},
        {".work.json.00ff00ff.tmp", true},
        {".a.b.c.0123abcd.tmp", true},
        {".list.txt.1A2B3C4D.tmp", false},  // not the digits the writer uses
        {"list.txt.1a2b3c4d.tmp", false},   // not hidden
        {".1a2b3c4d.tmp", false},           // no target name
        {".list.txt.1a2b3c4.tmp", false},   // seven digits
        {".list.txt.1a2b3c4d.tmp.bak", false},
        {"work.tmp", false},
        {"list.txt", false},
    };
    TempFolder dir;
    for (const Case& c : cases) write_file(dir / c.name, "x");
    // The name fits the pattern exactly, but it is a folder, and the sweep removes only files.
    fs::create_directory(dir / ".folder.1a2b3c4d.tmp");
    Names kept{".folder.1a2b3c4d.tmp"};
    for (const Case& c : cases)
        if (!c.removed) kept.insert(c.name);
    // Three rows are marked as removed, and the count returned must match them.
    EXPECT_EQ(remove_stale_temporaries(dir.path()), 3u);
    EXPECT_EQ(dir.names(), kept);
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(remove_stale_temporaries(dir / "missing"), 0u);
}

TEST(StaleTemporaries, AWriterInThisProcessKeepsItsTemporary) {
    TempFolder dir;
    AtomicFile file;
    ASSERT_TRUE(file.open(dir / "big.txt").ok());
    ASSERT_TRUE(file.write("first half").ok());
    write_file(dir / ".old.txt.0badf00d.tmp", "left by a crash");
    // Only the crash leftover counts. The open writer's temporary has the same form of name, so
    // the name alone cannot decide what is abandoned.
    EXPECT_EQ(remove_stale_temporaries(dir.path()), 1u);
    EXPECT_TRUE(fs::exists(file.temp_path()));
    // Writing on and committing after the sweep shows that the writer was not disturbed, beyond
    // its file merely still being listed.
    ASSERT_TRUE(file.write(", second half").ok());
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(read_file(dir / "big.txt"), "first half, second half");
    EXPECT_EQ(dir.names(), Names{"big.txt"});
}

// Another running copy of the program writing into the same folder: its temporary stays while
// it writes, and its save completes.
TEST(StaleTemporaries, AWriterInAnotherProcessKeepsItsTemporary) {
    TempFolder dir;
    // The two pipes fix the order: the child reports that its temporary exists, then waits until
    // the parent has swept the folder. Without them the sweep could run before the file was made
    // or after it was committed.
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and exit handlers; a normal return
    // would run the TempFolder's cleanup and the rest of the test program a second time.
    if (child == 0) {
        AtomicFile file;
        bool ok = file.open(dir / "other.txt").ok() && file.write("from the other copy").ok();
        char c = ok ? 'o' : 'f';
        // The read blocks between write and commit, which keeps the temporary in use for as long
        // as the parent needs.
        ok = ::write(to_parent[1], &c, 1) == 1 && ::read(to_child[0], &c, 1) == 1;  // waits for the parent
        ok = ok && file.commit().ok();
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    // Waits for the child's report; an 'f' stops the test at the next line, before any sweep.
    ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
    ASSERT_EQ(c, 'o');
    write_file(dir / ".old.txt.0badf00d.tmp", "left by a crash");
    EXPECT_EQ(remove_stale_temporaries(dir.path()), 1u);
    EXPECT_EQ(dir.names().size(), 1u);                                  // the other copy's temporary
    ASSERT_TRUE(write_file_atomically(dir / "mine.txt", "mine").ok());  // writing there cleans too
    // Lets the child go on to its commit; the exit status collected below tells whether that
    // succeeded.
    ASSERT_EQ(::write(to_child[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_file(dir / "other.txt"), "from the other copy");
    EXPECT_EQ(dir.names(), (Names{"mine.txt", "other.txt"}));
    for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) ::close(fd);
}

TEST(StaleTemporaries, WritingIntoAFolderRemovesTheOnesLeftThere) {
    TempFolder dir;
    write_file(dir / ".list.txt.1a2b3c4d.tmp", std::string(1000, 'x'));
    write_file(dir / ".other.csv.99999999.tmp", "y");
    // The sweep is on by default and covers leftovers of any target in the folder: the one for
    // other.csv goes although list.txt is being written.
    ASSERT_TRUE(write_file_atomically(dir / "list.txt", "new").ok());
    EXPECT_EQ(dir.names(), Names{"list.txt"});

    // A series asks for it once; the files after its first leave the folder as it is.
    write_file(dir / ".x.txt.1a2b3c4d.tmp", "y");
    AtomicOptions again;
    again.remove_stale = false;
    ASSERT_TRUE(write_file_atomically(dir / "list.txt", "newer", again).ok());
    EXPECT_EQ(dir.names(), (Names{"list.txt", ".x.txt.1a2b3c4d.tmp"}));
}

TEST(AtomicFile, LibraryWritesToTheTemporaryPath) {
    TempFolder dir;
    write_file(dir / "book.xlsx", "old");
    AtomicFile file;
    ASSERT_TRUE(file.open(dir / "book.xlsx").ok());
    // As a library would: open the path by name, truncating it.
    std::FILE* f = std::fopen(file.temp_path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("workbook bytes", f);
    std::fclose(f);
    // No bytes went through write, so commit must take whatever the file at the temporary path now
    // holds.
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(read_file(dir / "book.xlsx"), "workbook bytes");
    EXPECT_EQ(dir.names(), Names{"book.xlsx"});
}

TEST(AtomicFile, LargeStreamedWriteArrivesWhole) {
    TempFolder dir;
    AtomicFile file;
    ASSERT_TRUE(file.open(dir / "big.txt").ok());
    std::string expected;
    // 200,000 writes of 11 to 16 bytes, about 3 MB in all, so a piece lost or repeated between
    // small writes would show in the comparison.
    for (int i = 0; i < 200000; ++i) {
        const std::string line = "keyword " + std::to_string(i) + "\r\n";
        expected += line;
        ASSERT_TRUE(file.write(line).ok());
    }
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(read_file(dir / "big.txt"), expected);
}

TEST(AtomicFile, SymbolicLinkKeepsPointingAtTheReplacedFile) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    write_file(dir.path() / "real" / "work.txt", "old");
    // Renaming onto the link's own path would replace the link with a plain file. The writer has
    // to follow it and work in the real folder, where the last check looks for leftovers.
    fs::create_symlink(dir.path() / "real" / "work.txt", dir / "link.txt");
    ASSERT_TRUE(write_file_atomically(dir / "link.txt", "new").ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file(dir.path() / "real" / "work.txt"), "new");
    EXPECT_EQ(TempFolder::names_in(dir / "real"), Names{"work.txt"});
}

TEST(AtomicFile, AnyFileNameTheSystemAllows) {
    TempFolder dir;
    // The name is 249 + 4 = 253 bytes, and Linux commonly allows 255. A dot in front and a tail
    // like ".1a2b3c4d.tmp" would make it 267, so the temporary cannot carry the whole name.
    std::string longest;
    for (int i = 0; i < 83; ++i) longest += "가";  // 249 bytes; with ".txt" at the system's limit
    longest += ".txt";
    // The second name is not valid UTF-8; names are plain bytes to the system and must pass
    // through unchanged.
    for (const std::string& name : {longest, std::string("\xff\xfe bytes.json"), std::string(".hidden")}) {
        ASSERT_TRUE(write_file_atomically(dir / name, "x").ok()) << name;
        EXPECT_EQ(read_file(dir / name), "x");
    }
    EXPECT_EQ(dir.names().size(), 3u);
}

TEST(AtomicFile, CommitWithoutOpenFails) {
    AtomicFile file;
    EXPECT_FALSE(file.commit().ok());
    EXPECT_FALSE(file.write("x").ok());
}

TEST(ReadWholeFile, ReadsBytesAndRefusesFolders) {
    TempFolder dir;
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The CR LF must come back untouched as well.
    write_file(dir / "f", std::string("a\0b\r\n", 5));
    std::string out;
    ASSERT_TRUE(read_whole_file(dir / "f", out));
    EXPECT_EQ(out, std::string("a\0b\r\n", 5));
    EXPECT_FALSE(read_whole_file(dir.path(), out));
    EXPECT_FALSE(read_whole_file(dir / "missing", out));
}

// Runs `read` on another thread and fails when it has not returned within two seconds (a reader
// waiting for a pipe's writer, or reading a device that never ends). `release` then unblocks it.
template <class Read, class Release>
void expect_prompt(Read read, Release release) {
    // launch::async forces a real thread; a deferred task would run only inside get, and the time
    // limit would mean nothing.
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader did not return";
        // Needed before get, which waits for the reader to end: without the release a blocked
        // reader would hang the test instead of failing it.
        release();
    }
    done.get();
}

TEST(ReadRegularFile, RefusesWhatIsNoFileBeforeReadingIt) {
    TempFolder dir;
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that opens first and checks later would get stuck here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    write_file(dir / "f", "abc");
    struct Case {
        fs::path path;
        int code;
    };
    const Case cases[] = {
        {dir / "pipe", EINVAL},  // a named pipe without a writer
        {"/dev/zero", EINVAL},   // a device that never ends
        {dir.path(), EISDIR},
        {dir / "missing", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A refused read must leave the caller's string as it was, and both readers are held to
        // that.
        std::string out = "kept";
        FileResult result;
        bool whole = true;
        // The lambda writes result, whole and out on the other thread; they are read only after
        // expect_prompt has returned, when that thread's work is done.
        expect_prompt(
            [&] {
                result = read_regular_file(c.path, out, 1 << 20);
                whole = read_whole_file(c.path, out);
            },
            [&] {
                // Gives a blocked pipe reader a writer that closes at once.
                const int fd = ::open((dir / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
                // With O_NONBLOCK, opening a pipe that has no reader fails instead of waiting, so
                // there may be no descriptor to close.
                if (fd >= 0) ::close(fd);
            });
        expect_os_error(result, c.code);
        EXPECT_FALSE(whole);
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    // The limit is inclusive: three bytes pass with a limit of 3 and fail with EFBIG at 2.
    ASSERT_TRUE(read_regular_file(dir / "f", out, 3).ok());
    EXPECT_EQ(out, "abc");
    expect_os_error(read_regular_file(dir / "f", out, 2), EFBIG);
}

}  // namespace
}  // namespace tvl
