/*
 * Writes each member's local header and packed data straight to the file and remembers its sizes,
 * checksum and position; finish turns these entries into the central directory and the end
 * records. The running offset_ supplies the positions, so every byte of the archive has to go
 * through put. Members are added first and finish is called once, last. The first failed write is
 * returned at once and leaves an incomplete archive that must not be continued.
 */
#include "files/zip_archive.h"

namespace tvl {
namespace {

// Written low byte first, this gives the bytes 50 4B 03 04, the familiar "PK" start of a ZIP file.
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint16_t zip64_extra_id = 0x0001;
constexpr std::uint16_t method_deflate = 8;
constexpr std::uint16_t version_plain = 20;  // 2.0: deflate
constexpr std::uint16_t version_zip64 = 45;  // 4.5: ZIP64 records
constexpr std::uint16_t utf8_names = 1u << 11;
// 1980-01-01 00:00, the earliest time the format holds: the workbook's own properties carry
// the real time, and equal content gives equal archives.
constexpr std::uint16_t dos_time = 0;
// Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above them.
constexpr std::uint16_t dos_date = (1 << 5) | 1;
// A field holding its maximum tells the reader to look in the ZIP64 records. A real value equal to
// the maximum must therefore move there too, which is why the comparisons use >=.
constexpr std::uint64_t max32 = 0xFFFFFFFFu;
constexpr std::uint64_t max16 = 0xFFFFu;

// Low byte first, as the format demands. Higher bits are dropped silently, so callers put in the
// maximum themselves when a value is too large.
void put16(std::string& out, std::uint64_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint64_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::string& out, std::uint64_t v) {
    put32(out, v & max32);
    put32(out, v >> 32);
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII bytes mean the same in the format's old code page and in UTF-8, so only other names need
// the flag.
std::uint16_t flags_for(std::string_view name) { return is_ascii(name) ? 0 : utf8_names; }

}  // namespace

FileResult ZipArchive::put(std::string_view bytes) {
    // Counted before the write, so after a failure offset_ no longer tells how much the file
    // holds.
    offset_ += bytes.size();
    return file_.write(bytes);
}

FileResult ZipArchive::add(std::string_view name, const DeflatedStream& data) {
    // offset_ is read before anything of this member is written, so it is the position of the
    // local header that the directory must point to.
    Entry entry{std::string(name), data.crc, data.raw_size, data.packed_size, offset_};
    // In a local header the ZIP64 field must hold both sizes, so one large size moves both, unlike
    // in the central directory.
    const bool large = entry.raw_size >= max32 || entry.packed_size >= max32;

    std::string header;
    put32(header, local_signature);
    put16(header, large ? version_zip64 : version_plain);
    put16(header, flags_for(name));
    put16(header, method_deflate);
    put16(header, dos_time);
    put16(header, dos_date);
    put32(header, entry.crc);
    put32(header, large ? max32 : entry.packed_size);
    put32(header, large ? max32 : entry.raw_size);
    put16(header, name.size());
    // Four bytes of id and length plus two 8-byte sizes. The raw size comes first there, while the
    // 32-bit fields above have the packed size first.
    put16(header, large ? 20 : 0);
    header += name;
    if (large) {
        put16(header, zip64_extra_id);
        put16(header, 16);
        put64(header, entry.raw_size);
        put64(header, entry.packed_size);
    }
    if (FileResult r = put(header); !r.ok()) return r;
    // The pieces are joined in order into one stream. Their total must equal packed_size, since
    // the header with that size is already written.
    for (const std::string& piece : data.pieces)
        if (FileResult r = put(piece); !r.ok()) return r;
    // Recorded only after all its bytes were accepted, so a member that failed is not listed.
    entries_.push_back(std::move(entry));
    return FileResult::success();
}

FileResult ZipArchive::finish() {
    const std::uint64_t directory_offset = offset_;
    std::string directory;
    for (const Entry& entry : entries_) {
        // Each value too large for its 32-bit field moves into the ZIP64 extra field, in this order.
        std::string extra;
        // A member with 5 GiB raw, 1 GiB packed and offset 0 puts only its raw size here: 8 bytes,
        // and with id and length an extra field of 12.
        if (entry.raw_size >= max32) put64(extra, entry.raw_size);
        if (entry.packed_size >= max32) put64(extra, entry.packed_size);
        if (entry.offset >= max32) put64(extra, entry.offset);
        const bool large = !extra.empty();

        put32(directory, central_signature);
        put16(directory, large ? version_zip64 : version_plain);  // made by: MS-DOS attributes
        put16(directory, large ? version_zip64 : version_plain);
        put16(directory, flags_for(entry.name));
        put16(directory, method_deflate);
        put16(directory, dos_time);
        put16(directory, dos_date);
        put32(directory, entry.crc);
        put32(directory, entry.packed_size >= max32 ? max32 : entry.packed_size);
        put32(directory, entry.raw_size >= max32 ? max32 : entry.raw_size);
        put16(directory, entry.name.size());
        put16(directory, large ? extra.size() + 4 : 0);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, entry.offset >= max32 ? max32 : entry.offset);
        directory += entry.name;
        if (large) {
            put16(directory, zip64_extra_id);
            put16(directory, extra.size());
            directory += extra;
        }
    }
    const std::uint64_t directory_size = directory.size();
    const std::uint64_t count = entries_.size();

    std::string end;
    // The classic end record has 16 bits for the count and 32 for size and offset; one value at
    // its limit brings in both ZIP64 records.
    if (count >= max16 || directory_size >= max32 || directory_offset >= max32) {
        // The directory is written immediately before these records, so its end is where this one
        // starts.
        const std::uint64_t zip64_end_offset = directory_offset + directory_size;
        put32(end, zip64_end_signature);
        put64(end, 44);  // the record's size after this field
        put16(end, version_zip64);
        put16(end, version_zip64);
        put32(end, 0);  // this disk
        put32(end, 0);  // the directory's disk
        put64(end, count);
        put64(end, count);
        put64(end, directory_size);
        put64(end, directory_offset);
        // Readers search for the classic end record from the back of the file; the locator
        // directly before it leads them to the ZIP64 record.
        put32(end, zip64_locator_signature);
        put32(end, 0);
        put64(end, zip64_end_offset);
        put32(end, 1);  // disks
    }
    put32(end, end_signature);
    put16(end, 0);
    put16(end, 0);
    put16(end, count >= max16 ? max16 : count);
    put16(end, count >= max16 ? max16 : count);
    put32(end, directory_size >= max32 ? max32 : directory_size);
    put32(end, directory_offset >= max32 ? max32 : directory_offset);
    put16(end, 0);  // comment

    // The directory must go first, as the offsets in the end records assume it. With no members it
    // is empty and the archive is just the 22-byte end record.
    if (FileResult r = put(directory); !r.ok()) return r;
    return put(end);
}

}  // namespace tvl
