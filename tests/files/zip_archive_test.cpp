#include "files/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "command_output.h"
#include "temp_folder.h"

namespace tvl {
namespace {

using test::command_output;
using test::TempFolder;
using test::zip_member;

// What Python's ZIP reader makes of the archive: each member's name and size, then "ok" once every
// member has been read whole and its CRC checked.
std::string python_listing(const std::filesystem::path& zip) {
    const std::string command =
        "python3 -c \"import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist(): print(i.filename, i.file_size)\n"
        "print('ok' if z.testzip() is None else 'bad crc')\" '" +
        zip.string() + "' 2>&1";
    return command_output(command);
}

FileResult write_archive(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, DeflatedStream>>& members) {
    AtomicFile file;
    if (FileResult r = file.open(path); !r.ok()) return r;
    ZipArchive zip(file);
    for (const auto& [name, data] : members)
        if (FileResult r = zip.add(name, data); !r.ok()) return r;
    if (FileResult r = zip.finish(); !r.ok()) return r;
    return file.commit();
}

// Pieces compressed apart and joined read back as the one text they were cut from, under names
// that need UTF-8.
TEST(ZipArchive, PiecesJoinIntoOneMember) {
    TempFolder folder;
    const std::string text = "<row>첫 줄</row>\n<row>second</row>\n<row>third</row>";
    DeflatedStream joined;
    PieceDeflater deflater(1);
    for (std::size_t at = 0; at < text.size(); at += 10) {
        DeflatedPiece piece;
        deflater.deflate(std::string_view(text).substr(at, 10), at + 10 >= text.size(), piece);
        joined.append(std::move(piece));
    }
    ASSERT_TRUE(write_archive(folder / "a.zip", {{"joined.xml", joined},
                                                 {"한글/이름.xml", deflate_whole("x", 6)},
                                                 {"empty.xml", deflate_whole("", 6)}})
                    .ok());
    EXPECT_EQ(python_listing(folder / "a.zip"),
              "joined.xml " + std::to_string(text.size()) + "\n한글/이름.xml 1\nempty.xml 0\nok\n");

    EXPECT_EQ(zip_member(folder / "a.zip", "joined.xml"), text);
}

// A member above 4 GiB needs the ZIP64 records; made of one compressed piece of zeros repeated,
// so only the reader has to go through the gigabytes.
TEST(ZipArchiveSlow, MemberAboveFourGibibytes) {
    TempFolder folder;
    const std::string zeros(std::size_t{64} << 20, '\0');
    PieceDeflater deflater(1);
    DeflatedPiece piece;
    deflater.deflate(zeros, false, piece);
    DeflatedStream big;
    for (int i = 0; i < 64; ++i) big.append(DeflatedPiece(piece));
    deflater.deflate("tail", true, piece);
    big.append(std::move(piece));
    ASSERT_GT(big.raw_size, 0xFFFFFFFFull);

    ASSERT_TRUE(write_archive(folder / "big.zip", {{"small.xml", deflate_whole("<a/>", 6)},
                                                   {"big.bin", big},
                                                   {"after.xml", deflate_whole("<b/>", 6)}})
                    .ok());
    EXPECT_EQ(python_listing(folder / "big.zip"),
              "small.xml 4\nbig.bin " + std::to_string(big.raw_size) + "\nafter.xml 4\nok\n");
}

}  // namespace
}  // namespace tvl
