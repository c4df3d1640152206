/*
 * Runs whole export jobs in a temporary folder and checks both the files on disk and the
 * ExportOutcome: the failed flag, the message and the folder. job_for wraps a shared read-only
 * result in a job, and run_export_job writes either the chosen file or a numbered series,
 * depending on total and per_file. Messages follow the current language, so a test that compares a
 * translated message first sets it with LanguageGuard. The last test checks how the folder is
 * taken from a path.
 */
#include "files/export_job.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "export_fixture.h"
#include "temp_folder.h"

namespace tvl {
namespace {

using test::LanguageGuard;
using test::make_result;
using test::numbered_result;
using test::read_file;
using test::TempFolder;

ExportJob job_for(std::shared_ptr<const CombineResult> results, std::filesystem::path path, std::uint64_t per_file) {
    ExportJob job;
    job.path = std::move(path);
    // Read before the next line moves results away; after the move the pointer is empty and could
    // not be dereferenced.
    job.total = results->rows.size();
    job.results = std::move(results);
    job.per_file = per_file;
    // Fixed to LF so that the expected contents can be joined with "\n".
    job.crlf = false;
    job.csv_bom = false;
    return job;
}

TEST(ExportJob, SingleFileMessageAndFolder) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const auto results = std::make_shared<const CombineResult>(make_result({"a", "b", "c"}));
    const ExportOutcome outcome = run_export_job(job_for(results, folder / "list.txt", 0));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.text, "Saved 3 keywords to 'list.txt'");
    EXPECT_EQ(outcome.folder, folder.path());
    EXPECT_EQ(read_file(folder / "list.txt"), "a\nb\nc");
}

TEST(ExportJob, SplitSeriesMessageGroupsTheKeywordCountOnly) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    // One row more than a file holds: 1,000 go into the first file and 1 into the second.
    const auto results = std::make_shared<const CombineResult>(numbered_result(1001));
    const ExportOutcome outcome = run_export_job(job_for(results, folder / "name.txt", 1000));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.text, "Saved 1,001 keywords into 2 files");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"name_001.txt", "name_002.txt"}));
}

TEST(ExportJob, SplitOfOneFileWritesTheChosenFile) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    // Exactly one file's worth. The job then writes name.txt without a number, while
    // save_split_files called directly with rows for one file would still name it name_001.txt.
    const auto results = std::make_shared<const CombineResult>(numbered_result(1000));
    const ExportOutcome outcome = run_export_job(job_for(results, folder / "name.txt", 1000));
    EXPECT_EQ(outcome.text, "Saved 1,000 keywords to 'name.txt'");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"name.txt"}));
}

// The limit counts characters, not bytes: 14 Hangul syllables, 12 letters and ".t" make the 28
// that are kept.
TEST(ExportJob, LongFileNameIsShortenedInTheMessage) {
    LanguageGuard korean(Language::korean);
    TempFolder folder;
    const auto results = std::make_shared<const CombineResult>(make_result({"x"}));
    // 30 characters: the first 28 are kept, then "…".
    const std::string name = "가나다라마바사아자차카타파하abcdefghijkl.txt";
    const ExportOutcome outcome = run_export_job(job_for(results, folder / name, 0));
    EXPECT_EQ(outcome.text, "1개를 '가나다라마바사아자차카타파하abcdefghijkl.t…'에 저장했어요");
}

TEST(ExportJob, FailureCarriesTheSystemTextAndTheFolder) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const auto results = std::make_shared<const CombineResult>(make_result({"x"}));
    // per_file 0 takes the single-file path and 1 the split path, so both are held to the same
    // message.
    for (std::uint64_t per_file : {0u, 1u}) {
        ExportJob job = job_for(results, folder / "missing" / "x.txt", per_file);
        job.total = 2;  // more than one file holds: the split path
        const ExportOutcome outcome = run_export_job(job);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.text, "No such file or directory (os error 2)");
        // The folder is reported even though it does not exist.
        EXPECT_EQ(outcome.folder, folder / "missing");
    }
}

// Exports run on threads of their own; two at once share one result and each writes its file.
TEST(ExportJob, TwoExportsShareOneResult) {
    TempFolder folder;
    auto results = std::make_shared<const CombineResult>(numbered_result(20000));
    ExportOutcome first, second;
    // Each closure makes its own job on this thread, before the reset below, so the new threads
    // never touch the local results pointer. The outcomes are captured by reference and may be
    // read only after the joins.
    std::thread a([&, job = job_for(results, folder / "a.csv", 0)] { first = run_export_job(job); });
    std::thread b([&, job = job_for(results, folder / "b.txt", 0)] { second = run_export_job(job); });
    results.reset();  // the jobs keep the result alive
    a.join();
    b.join();
    EXPECT_FALSE(first.failed);
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(read_file(folder / "b.txt"), test::numbered_lines(0, 20000, "\n"));
    EXPECT_EQ(folder.names(), (std::set<std::string>{"a.csv", "b.txt"}));
}

// The largest result split into files of 1,000: five-digit numbers, the count grouped in the
// message and the number of files not. Writes 10,000 files, so it runs among the slow tests.
TEST(ExportJobSlow, TenMillionRowsIntoTenThousandFiles) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const auto results = std::make_shared<const CombineResult>(numbered_result(10'000'000));
    const ExportOutcome outcome = run_export_job(job_for(results, folder / "list.txt", 1000));
    ASSERT_FALSE(outcome.failed) << outcome.text;
    EXPECT_EQ(outcome.text, "Saved 10,000,000 keywords into 10000 files");
    const auto names = folder.names();
    EXPECT_EQ(names.size(), 10000u);
    // The set sorts by name. Padding to five digits makes that the same as number order, so begin
    // and rbegin are the first and last files.
    EXPECT_EQ(*names.begin(), "list_00001.txt");
    EXPECT_EQ(*names.rbegin(), "list_10000.txt");
    // The last file holds rows 9,999,000 to 9,999,999.
    EXPECT_EQ(read_file(folder / "list_10000.txt"), test::numbered_lines(9'999'000, 10'000'000, "\n"));
}

// A folder comes back only when the path has both a folder and a file name: "/" lacks the name,
// "list.txt" lacks the folder, and an empty path lacks both.
TEST(ExportJob, FolderOfAPath) {
    EXPECT_EQ(export_folder("/a/b/list.txt"), std::filesystem::path("/a/b"));
    EXPECT_EQ(export_folder("/list.txt"), std::filesystem::path("/"));
    EXPECT_FALSE(export_folder("/").has_value());
    EXPECT_FALSE(export_folder("").has_value());
    EXPECT_FALSE(export_folder("list.txt").has_value());
}

}  // namespace
}  // namespace tvl
