// A writer killed (SIGKILL) at any moment of a work save, an automatic save or an export: every
// file is the old one or the new one, never torn, and what the writer left behind goes the next
// time the folder is cleaned, as the program does at start and before it writes there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/autosave.h"
#include "files/export_writers.h"
#include "files/work_io.h"
#include "tests/files/export_fixture.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using test::numbered_result;
using test::read_file;
using test::TempFolder;
using test::write_file;

constexpr const char* child_folder = "TVL_CRASH_WRITER_FOLDER";
constexpr std::size_t rows = 150'000;
constexpr std::uint64_t per_file = 40'000;  // a series of four files

Work big_work() {
    Work work = new_work();
    std::string text;
    for (std::size_t i = 0; i < rows; ++i) text += "plumber near me " + std::to_string(i) + "\n";
    work.groups[0].text = std::move(text);
    return work;
}

// Everything the writer saves, once; the same bytes every time (a workbook aside: its
// properties hold the time it was written).
void write_everything(const fs::path& folder, const Work& work, const CombineResult& results) {
    (void)save_work(folder / "work.txt", work, Language::english);
    (void)save_work(folder / "work.json", work, Language::english);
    (void)write_autosave(folder, work);
    (void)save_results_file(results, folder / "list.txt", true, false);
    (void)save_results_file(results, folder / "list.csv", true, true);
    (void)save_results_file(results, folder / "list.xlsx", true, false);
    (void)save_split_files(results, folder / "s.txt", per_file, true);
}

// The writer: run in a process of its own, saving over and over until it is killed.
TEST(CrashWriter, SavesUntilKilled) {
    const char* folder = std::getenv(child_folder);
    if (!folder) GTEST_SKIP() << "run by KilledWriters only";
    const Work work = big_work();
    const CombineResult results = numbered_result(rows);
    for (;;) write_everything(folder, work, results);
}

bool is_temporary(const std::string& name) { return name.starts_with('.') && name.ends_with(".tmp"); }

bool any_temporary(const TempFolder& folder) {
    for (const std::string& name : folder.names())
        if (is_temporary(name)) return true;
    return false;
}

// A whole ZIP archive ends with its end-of-central-directory record.
bool whole_archive(const std::string& bytes) {
    return bytes.starts_with("PK") && bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
}

TEST(KilledWriters, LeaveEveryFileOldOrNewAndNoTemporaryAfterTheNextStart) {
    TempFolder reference, folder;
    const Work work = big_work();
    const CombineResult results = numbered_result(rows);
    write_everything(reference.path(), work, results);
    std::map<std::string, std::string> fresh;
    for (const std::string& name : reference.names()) fresh[name] = read_file(reference / name);
    ASSERT_EQ(fresh.size(), 10u);  // seven targets, the series of four counted file by file
    for (const auto& [name, bytes] : fresh) write_file(folder / name, "old " + name);

    std::vector<std::string> names;
    for (const auto& [name, bytes] : fresh) names.push_back(name);
    constexpr int kills = 20;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE(round);
        for (const std::string& name : names) write_file(folder / name, "old " + name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(child_folder, folder.path().c_str(), 1);
            ::execl("/proc/self/exe", "crash_writer", "--gtest_filter=CrashWriter.SavesUntilKilled", nullptr);
            ::_exit(127);
        }
        // Killed while it writes: every other round once a temporary of its is there, a little
        // later each time; the others as soon as one file, a different one each round, is no
        // longer the old one (a writer that wrote in place would be caught halfway).
        const std::string& watched = names[static_cast<std::size_t>(round / 2) % names.size()];
        int seen = 0;
        bool writing = false;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < give_up) {
            const bool moment = round % 2 == 0 ? any_temporary(folder) && ++seen > round * 2
                                               : read_file(folder / watched) != "old " + watched;
            if (moment) {
                writing = true;
                break;
            }
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) break;  // the writer died on its own
            std::this_thread::yield();
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(writing) << "the writer never wrote";

        for (const auto& [name, bytes] : fresh) {
            SCOPED_TRACE(name);
            const std::string now = read_file(folder / name);
            if (now == "old " + name) continue;
            if (name == "list.xlsx") EXPECT_TRUE(whole_archive(now));
            else EXPECT_TRUE(now == bytes) << "torn: " << now.size() << " of " << bytes.size() << " bytes";
        }
        // The next start cleans the settings folder, the next export the folder it writes to.
        (void)remove_stale_temporaries(folder.path());
        EXPECT_FALSE(any_temporary(folder));
    }
}

}  // namespace
}  // namespace tvl
