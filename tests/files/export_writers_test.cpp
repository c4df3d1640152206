/*
 * Checks the bytes that save_results_file and save_split_files put on disk, and what stays there
 * when a write fails. The single-file writer picks its format from the extension; the split writer
 * makes a numbered series of TXT files and reports how many it wrote. Results come from the
 * fixture, go to a temporary folder, and are read back whole. The fault tests share one contract:
 * the status carries the system's message, a file that could not be replaced keeps its content,
 * and no temporary remains. CSV headers follow the current language, so tests that compare them
 * set it first.
 */
#include "files/export_writers.h"

#include <gtest/gtest.h>

#include <set>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "export_fixture.h"
#include "temp_folder.h"

namespace tvl {
namespace {

using test::LanguageGuard;
using test::make_result;
using test::make_rows;
using test::numbered_lines;
using test::numbered_result;
using test::read_file;
using test::TempFolder;
using test::write_file;

TEST(TxtExport, LineEndingsAndNoFinalBreak) {
    TempFolder folder;
    const CombineResult abc = make_result({"a", "b", "c"});
    ASSERT_TRUE(save_results_file(abc, folder / "crlf.txt", true, false).ok());
    ASSERT_TRUE(save_results_file(abc, folder / "lf.txt", false, true).ok());  // the BOM is for CSV only
    EXPECT_EQ(read_file(folder / "crlf.txt"), "a\r\nb\r\nc");
    EXPECT_EQ(read_file(folder / "lf.txt"), "a\nb\nc");
}

// TXT has no quoting or trimming: the second keyword, which CSV would wrap in quotes, goes out as
// it is.
TEST(TxtExport, KeywordsAreWrittenExactly) {
    TempFolder folder;
    const CombineResult odd = make_result({" spaced ", "a,\"q\"", "서울 인테리어"});
    ASSERT_TRUE(save_results_file(odd, folder / "k.txt", false, false).ok());
    EXPECT_EQ(read_file(folder / "k.txt"), " spaced \na,\"q\"\n서울 인테리어");
}

// Every quoting case in one file: only LF, CR, a double quote or a comma cause quotes.
const std::vector<std::pair<std::string, std::uint16_t>> csv_rows = {
    {"plain", 0},       {" spaced ", 1}, {"with,comma", 0},    {"say \"hi\"", 2},
    {"line\nbreak", 0}, {"cr\rx", 0},    {"서울 인테리어", 9},
};
// The columns are keyword, length in characters and pattern index plus one, so index 9 is written
// as 10. Doubled quotes do not count towards the length: say "hi" stays at 8. The {eol} marks
// stand for row ends only, which keeps them apart from the LF and CR inside keywords; those must
// come out unchanged under either line ending.
const char* const csv_body =
    "plain,5,1{eol}"
    " spaced ,8,2{eol}"
    "\"with,comma\",10,1{eol}"
    "\"say \"\"hi\"\"\",8,3{eol}"
    "\"line\nbreak\",10,1{eol}"
    "\"cr\rx\",4,1{eol}"
    "서울 인테리어,7,10";

// Each search starts again from the front. It ends because the replacement never contains the
// mark, whose length is the 5.
std::string with_eol(std::string text, const std::string& eol) {
    for (std::size_t at; (at = text.find("{eol}")) != std::string::npos;) text.replace(at, 5, eol);
    return text;
}

TEST(CsvExport, GoldenBytes) {
    LanguageGuard korean(Language::korean);
    TempFolder folder;
    const CombineResult rows = make_rows(csv_rows);
    struct Case {
        bool crlf;
        bool bom;
    };
    // The four rounds write to the same path, so each one after the first must also replace the
    // file before it.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        const auto path = folder / "r.csv";
        ASSERT_TRUE(save_results_file(rows, path, c.crlf, c.bom).ok());
        const std::string eol = c.crlf ? "\r\n" : "\n";
        const std::string expected =
            std::string(c.bom ? "\xEF\xBB\xBF" : "") + "키워드,글자수,패턴" + eol + with_eol(csv_body, eol);
        EXPECT_EQ(read_file(path), expected) << "crlf " << c.crlf << " bom " << c.bom;
    }
}

TEST(CsvExport, EnglishHeaderAndEmptyResult) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    ASSERT_TRUE(save_results_file(make_result({"x"}), folder / "a.csv", true, false).ok());
    EXPECT_EQ(read_file(folder / "a.csv"), "Keyword,Length,Pattern\r\nx,1,1");
    // With no rows the file ends right after the header, without a line break: breaks go between
    // lines, not after them.
    ASSERT_TRUE(save_results_file(CombineResult{}, folder / "b.csv", true, true).ok());
    EXPECT_EQ(read_file(folder / "b.csv"), "\xEF\xBB\xBFKeyword,Length,Pattern");
}

// make_rows caps the 16-bit chars field at 65535, yet the file must say 70000. The writer
// therefore cannot trust a capped field and has to count the characters of the text, which here
// takes 140,000 bytes.
TEST(CsvExport, TrueLengthAboveTheStoredCap) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    std::string keyword;
    for (int i = 0; i < 70000; ++i) keyword += "\xC3\xA9";  // é, two bytes each
    ASSERT_TRUE(save_results_file(make_result({keyword}), folder / "long.csv", false, false).ok());
    EXPECT_EQ(read_file(folder / "long.csv"), "Keyword,Length,Pattern\n" + keyword + ",70000,1");
}

TEST(SingleFileExport, FormatFollowsTheExtensionWithoutRegardToCase) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    // The comma makes the format visible in the content: CSV quotes this keyword and adds a
    // header, TXT writes it bare.
    const CombineResult one = make_result({"x,y"});
    const std::pair<const char*, const char*> cases[] = {
        {"report.CSV", "Keyword,Length,Pattern\n\"x,y\",3,1"},
        {"report.Csv", "Keyword,Length,Pattern\n\"x,y\",3,1"},
        {"report.txt", "x,y"},
        {"report", "x,y"},
        {".csv", "x,y"},  // a leading dot starts no extension
        {"report.csv.bak", "x,y"},
    };
    for (const auto& [name, expected] : cases) {
        ASSERT_TRUE(save_results_file(one, folder / name, false, false).ok()) << name;
        EXPECT_EQ(read_file(folder / name), expected) << name;
    }
}

TEST(SingleFileExport, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    // Far longer than the new content, so a file overwritten without being cut would show the old
    // tail.
    write_file(folder / "list.txt", std::string(100000, 'o'));
    // A temporary name made by swapping the extension for .tmp would collide with this file.
    write_file(folder / "list.tmp", "the user's own file");
    ASSERT_TRUE(save_results_file(make_result({"new"}), folder / "list.txt", true, false).ok());
    EXPECT_EQ(read_file(folder / "list.txt"), "new");
    EXPECT_EQ(read_file(folder / "list.tmp"), "the user's own file");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"list.txt", "list.tmp"}));
}

TEST(SingleFileExport, LargeResultCrossesTheBufferIntact) {
    TempFolder folder;
    const CombineResult many = numbered_result(300000);  // about 2 MiB, more than one buffer
    ASSERT_TRUE(save_results_file(many, folder / "many.txt", true, false).ok());
    // Comparing the whole file shows a byte lost or doubled where one buffer ends and the next
    // begins.
    EXPECT_EQ(read_file(folder / "many.txt"), numbered_lines(0, 300000, "\r\n"));
}

// Returns a plain bool so that the child process in WriteFailsHalfway can hand it to its own check
// function.
bool r_message_is_file_too_large(const FileResult& r) { return r.message == "File too large (os error 27)"; }

// Failures: the message is the system's text with its code, an existing file keeps its
// content, and no file is left behind.
TEST(SingleFileExportFaults, MissingFolder) {
    TempFolder folder;
    for (const char* name : {"a.txt", "a.csv", "a.xlsx"}) {
        const FileResult r = save_results_file(make_result({"x"}), folder / "missing" / name, true, false);
        EXPECT_EQ(r.message, "No such file or directory (os error 2)") << name;
    }
    // The missing folder is not created on the way to the failure.
    EXPECT_TRUE(folder.names().empty());
}

TEST(SingleFileExportFaults, TargetIsAFolder) {
    TempFolder folder;
    for (const char* name : {"d.txt", "d.csv", "d.xlsx"}) {
        std::filesystem::create_directory(folder / name);
        // A file inside shows that the folder is neither emptied nor replaced.
        write_file(folder / name / "inside", "kept");
        const FileResult r = save_results_file(make_result({"x"}), folder / name, true, false);
        EXPECT_EQ(r.message, "Is a directory (os error 21)") << name;
        EXPECT_EQ(read_file(folder / name / "inside"), "kept");
    }
    EXPECT_EQ(folder.names(), (std::set<std::string>{"d.txt", "d.csv", "d.xlsx"}));
}

TEST(SingleFileExportFaults, ReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    for (const char* name : {"r.txt", "r.csv", "r.xlsx"}) {
        write_file(folder / name, "kept");
        // On POSIX, renaming over a file needs write permission on the folder, not on the file.
        // The folder here is writable, so a rename alone would replace the file, and the refusal
        // has to come from looking at the target itself.
        std::filesystem::permissions(folder / name, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
        const FileResult r = save_results_file(make_result({"x"}), folder / name, true, false);
        EXPECT_EQ(r.message, "Permission denied (os error 13)") << name;
        EXPECT_EQ(read_file(folder / name), "kept");
    }
    EXPECT_EQ(folder.names(), (std::set<std::string>{"r.txt", "r.csv", "r.xlsx"}));
}

// A file in the place of the folder gives a different system code, 20, from a folder that does not
// exist, 2.
TEST(SingleFileExportFaults, ParentIsAFile) {
    TempFolder folder;
    write_file(folder / "file", "kept");
    const FileResult r = save_results_file(make_result({"x"}), folder / "file" / "a.txt", true, false);
    EXPECT_EQ(r.message, "Not a directory (os error 20)");
    EXPECT_EQ(read_file(folder / "file"), "kept");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"file"}));
}

#ifndef _WIN32
// A disk that fills up halfway: the file-size limit makes every write past 64 KiB fail, in a
// child process so the limit stays there. The old file keeps its content and no temporary or
// half-written file is left.
TEST(ExportFaultsDiskFull, WriteFailsHalfway) {
    // In this style the test program is started again for the child and runs this test from its
    // top up to EXPECT_EXIT, so the folder, the rows and the old files are set up there too,
    // before the limit applies.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const CombineResult many = numbered_result(100000);  // about 700 KB
    for (const char* name : {"full.txt", "full.csv", "full.xlsx"}) write_file(folder / name, "kept");

    const auto child = [&] {
        // By default this signal ends the process at the limit. Ignored, it lets the write return
        // an error instead, which is what the exporter has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        int failures = 0;
        // Failed expectations inside the child would not reach the parent, so they are printed and
        // counted, and the count decides the exit code that EXPECT_EXIT checks.
        const auto check = [&](bool ok, const std::string& what) {
            if (!ok) std::fprintf(stderr, "failed: %s\n", what.c_str()), ++failures;
        };
        for (const char* name : {"full.txt", "full.csv", "full.xlsx"}) {
            const FileResult r = save_results_file(many, folder / name, true, false);
            check(!r.ok(), std::string(name) + " reported success");
            check(read_file(folder / name) == "kept", std::string(name) + " changed");
        }
        check(r_message_is_file_too_large(save_results_file(many, folder / "full.txt", true, false)), "message");
        // Rows 0 to 59,999 take over 400 KB, so the first file of the series already hits the
        // limit and s_001.txt must not appear.
        const SplitSaveResult split = save_split_files(many, folder / "s.txt", 60000, true);
        check(split.status.message == "File too large (os error 27)", "split message " + split.status.message);
        check(!std::filesystem::exists(folder / "s_001.txt"), "half-written split file left");
        check(folder.names() == std::set<std::string>{"full.txt", "full.csv", "full.xlsx"}, "leftover files");
        std::exit(failures == 0 ? 0 : 1);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
}
#endif

// The width comes from the number of files, not from the number being written: 999 files need
// three digits, 1000 need four, so file 7 of 1000 is 0007. All names of a series have the same
// length and sort in number order.
TEST(SplitFileNames, PaddedToTheDigitsOfTheCountAtLeastThree) {
    EXPECT_EQ(split_file_name("list", 1, 2), "list_001.txt");
    EXPECT_EQ(split_file_name("list", 2, 999), "list_002.txt");
    EXPECT_EQ(split_file_name("list", 7, 1000), "list_0007.txt");
    EXPECT_EQ(split_file_name("list", 1, 10000), "list_00001.txt");
    EXPECT_EQ(split_file_name("list", 10000, 10000), "list_10000.txt");
    EXPECT_EQ(split_file_name("a.b", 12, 12), "a.b_012.txt");
}

TEST(SplitExport, SeriesNamesAndContents) {
    TempFolder folder;
    const CombineResult rows = numbered_result(1001);
    const SplitSaveResult saved = save_split_files(rows, folder / "name.txt", 1000, true);
    ASSERT_TRUE(saved.status.ok()) << saved.status.message;
    EXPECT_EQ(saved.files, 2u);
    // The chosen file itself is not written.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"name_001.txt", "name_002.txt"}));
    EXPECT_EQ(read_file(folder / "name_001.txt"), numbered_lines(0, 1000, "\r\n"));
    // The second file starts afresh: no line break comes before its first keyword or after its
    // last.
    EXPECT_EQ(read_file(folder / "name_002.txt"), "k1000");
}

TEST(SplitExport, StemRules) {
    LanguageGuard english(Language::english);
    TempFolder folder;
    const CombineResult rows = make_result({"a", "b", "c"});
    const std::pair<std::string, std::set<std::string>> cases[] = {
        {"a.b.txt", {"a.b_001.txt", "a.b_002.txt"}},
        {"plain", {"plain_001.txt", "plain_002.txt"}},
        {"서울.txt", {"서울_001.txt", "서울_002.txt"}},
        {"bad\xFF.txt", {"Keywords_001.txt", "Keywords_002.txt"}},
    };
    for (const auto& [chosen, expected] : cases) {
        // A folder for each case, so that names from one do not show up in the next.
        TempFolder sub;
        const SplitSaveResult saved = save_split_files(rows, sub / chosen, 2, false);
        ASSERT_TRUE(saved.status.ok()) << chosen;
        EXPECT_EQ(saved.files, 2u);
        EXPECT_EQ(sub.names(), expected) << chosen;
        // The set is sorted, so its first name is the _001 file, which holds two of the three
        // rows.
        EXPECT_EQ(read_file(sub / *expected.begin()), "a\nb");
    }
}

TEST(SplitExport, NothingToWrite) {
    TempFolder folder;
    const SplitSaveResult saved = save_split_files(CombineResult{}, folder / "x.txt", 1000, true);
    EXPECT_TRUE(saved.status.ok());
    EXPECT_EQ(saved.files, 0u);
    EXPECT_TRUE(folder.names().empty());
}

TEST(SplitExport, ZeroOrHugePerFileWritesOneFile) {
    // Zero must mean no splitting rather than a division by zero. The largest value tests the
    // count of files: rounding up by adding per_file - 1 to the 2 rows would wrap round to 0 and
    // give no files. The single file keeps its number, x_001.txt.
    for (const std::uint64_t per_file : {std::uint64_t{0}, std::uint64_t{2}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(per_file);
        TempFolder folder;
        const SplitSaveResult saved = save_split_files(make_result({"a", "b"}), folder / "x.txt", per_file, false);
        ASSERT_TRUE(saved.status.ok());
        EXPECT_EQ(saved.files, 1u);
        EXPECT_EQ(read_file(folder / "x_001.txt"), "a\nb");
    }
}

TEST(SplitExportFaults, StopsAtTheFailingFileAndKeepsTheOnesBefore) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "s_002.txt");  // the second file cannot be created
    // One row per file asks for three files. The first is written and stays, the second fails, and
    // s_003.txt is never started.
    const SplitSaveResult saved = save_split_files(make_result({"a", "b", "c"}), folder / "s.txt", 1, false);
    EXPECT_EQ(saved.status.message, "Is a directory (os error 21)");
    EXPECT_EQ(read_file(folder / "s_001.txt"), "a");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"s_001.txt", "s_002.txt"}));
}

// Each file of a series over an older one of the same name is replaced whole, never written
// into: a second name for each old file still reads the old bytes afterwards, and no temporary
// is left.
TEST(SplitExportFaults, AnOlderSeriesIsReplacedFileByFileNeverWrittenInto) {
    TempFolder folder;
    write_file(folder / "s_001.txt", "old one");
    write_file(folder / "s_002.txt", "old two");
    // Both names lead to the same data on disk, so cutting or writing s_001.txt in place would
    // change seen_001 as well. Only a new file put under the old name leaves the link as it was.
    std::filesystem::create_hard_link(folder / "s_001.txt", folder / "seen_001");
    std::filesystem::create_hard_link(folder / "s_002.txt", folder / "seen_002");
    const SplitSaveResult saved = save_split_files(make_result({"a", "b", "c"}), folder / "s.txt", 2, false);
    ASSERT_TRUE(saved.status.ok()) << saved.status.message;
    EXPECT_EQ(read_file(folder / "s_001.txt"), "a\nb");
    EXPECT_EQ(read_file(folder / "s_002.txt"), "c");
    EXPECT_EQ(read_file(folder / "seen_001"), "old one");
    EXPECT_EQ(read_file(folder / "seen_002"), "old two");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"s_001.txt", "s_002.txt", "seen_001", "seen_002"}));
}

// An export removes what an earlier one, killed halfway, left in the folder.
TEST(SplitExportFaults, TemporariesLeftByACrashAreRemoved) {
    for (const char* chosen : {"s.txt", "s.csv", "s.xlsx"}) {
        SCOPED_TRACE(chosen);
        TempFolder folder;
        // The names are a dot, the final file name, eight hex digits and .tmp. Both must go
        // whichever file is exported: saving s.csv also clears the leftovers of s_001.txt and
        // s.xlsx. A file such as list.tmp does not fit the pattern and is kept, as an earlier test
        // shows.
        write_file(folder / ".s_001.txt.0123abcd.tmp", "torn");
        write_file(folder / ".s.xlsx.89abcdef.tmp", "torn");
        // The TXT name takes the split writer and the other two the single-file writer, so both
        // are seen to clean up.
        if (std::string_view(chosen) == "s.txt") {
            ASSERT_TRUE(save_split_files(make_result({"a", "b", "c"}), folder / chosen, 2, false).status.ok());
            EXPECT_EQ(folder.names(), (std::set<std::string>{"s_001.txt", "s_002.txt"}));
        } else {
            ASSERT_TRUE(save_results_file(make_result({"a"}), folder / chosen, false, false).ok());
            EXPECT_EQ(folder.names(), (std::set<std::string>{chosen}));
        }
    }
}

TEST(SplitExportFaults, MissingFolder) {
    TempFolder folder;
    const SplitSaveResult saved = save_split_files(make_result({"a", "b"}), folder / "no" / "s.txt", 1, false);
    EXPECT_EQ(saved.status.message, "No such file or directory (os error 2)");
    // The first file already fails, and the split writer does not create the folder either.
    EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace tvl
