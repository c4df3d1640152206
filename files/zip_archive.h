// A ZIP archive written front to back into an AtomicFile. Each member arrives whole and already
// deflated, so its local header carries the final sizes and checksum and nothing is rewritten in
// place. ZIP64 records are written only where a size or an offset needs them, so an ordinary
// archive stays readable by the oldest readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"
#include "files/deflate_pieces.h"

namespace tvl {

class ZipArchive {
public:
    explicit ZipArchive(AtomicFile& file) : file_(file) {}

    // Adds a member holding one raw deflate stream. The name is stored as it is (UTF-8).
    FileResult add(std::string_view name, const DeflatedStream& data);

    // Writes the central directory and the end records; the archive is complete afterwards.
    FileResult finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t raw_size = 0;
        std::uint64_t packed_size = 0;
        std::uint64_t offset = 0;
    };

    FileResult put(std::string_view bytes);

    AtomicFile& file_;
    std::vector<Entry> entries_;
    std::uint64_t offset_ = 0;
};

}  // namespace tvl
