// The one way a file that replaces a user's file is written: a temporary file in the target's
// folder, written whole and flushed to disk, then renamed over the target. On any failure the
// target keeps its old content and no temporary file is left behind.
//
// Two ways to fill the temporary file:
//   - stream the bytes with write() and then commit();
//   - hand temp_path() to a library that writes the file itself (it may truncate it but not
//     delete and recreate it), then commit().
//
// While it is written, the temporary file is marked as in use (an advisory lock on Linux, a
// handle that shares no delete access on Windows), so that remove_stale_temporaries, run by
// this or another copy of the program, takes only what a crashed or killed writer left.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_result.h"

namespace tvl {

struct AtomicOptions {
    // Create the target's folder and every missing folder above it first.
    bool create_folder = false;
    // Name of the temporary file inside the target's folder. Empty (the default) gives a hidden
    // name built from the target's full name and a random suffix (".work.json.1a2b3c4d.tmp"),
    // which cannot be one of the user's files and which no other writer shares. A fixed name is
    // shared by every process that writes the same target: two of them saving at once write
    // into one file, so the program's own files never use it.
    std::string temp_name;
    // Remove the stale temporaries left in the target's folder by a writer that died, before
    // writing there. A series of files in one folder asks for it once.
    bool remove_stale = true;
    // Flush the file to disk before the rename. A series of many files in one folder flushes
    // them all at once at its end instead (flush_folder_to_disk): a flush per file costs a disk
    // round trip each, minutes for ten thousand files. A crash or a kill still leaves each file
    // old or new either way; only a power cut in the middle of such a series may not.
    bool flush_each = true;
};

// Makes everything written into `folder` so far durable: on Linux the file system's dirty data
// and the folder itself; on Windows nothing (each file is flushed as it is written there).
FileResult flush_folder_to_disk(const std::filesystem::path& folder);

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    ~AtomicFile();  // discards an uncommitted temporary file

    // Creates the temporary file for target. A symbolic link as target is followed, so the
    // link stays and the file it points to is replaced.
    FileResult open(const std::filesystem::path& target, const AtomicOptions& options = {});

    // Appends bytes (buffered). The first error sticks and is returned again by commit().
    FileResult write(std::string_view bytes);

    // Flushes, syncs and renames the temporary file over the target. On failure the temporary
    // file is removed and the target is untouched.
    FileResult commit();

    // Removes the temporary file without touching the target.
    void discard();

    bool is_open() const { return open_; }
    const std::filesystem::path& temp_path() const { return temp_path_; }

private:
    FileResult flush_buffer();

    std::filesystem::path target_path_;
    std::filesystem::path temp_path_;
    std::string buffer_;
    FileResult error_;
    bool open_ = false;
    bool flush_each_ = true;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Writes bytes to target through an AtomicFile.
FileResult write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                 const AtomicOptions& options = {});

// Removes the hidden temporaries (".name.1a2b3c4d.tmp") in `folder` that no writer holds any
// more: the ones a crash, a kill or a power cut left behind. A temporary that a running writer,
// in this process or another, is still writing is left alone; so is anything else. Returns how
// many were removed; a folder that cannot be read removes nothing.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder);

// Reads a whole regular file of at most `limit` bytes. Anything else is refused before a byte is
// read: a folder (EISDIR), a named pipe, a device or a socket (EINVAL); the file's type is taken
// from the opened descriptor, so it cannot change between the check and the read, and opening
// never waits for a pipe's writer. A larger file gives EFBIG.
FileResult read_regular_file(const std::filesystem::path& path, std::string& out, std::size_t limit);

// Reads a whole regular file; false when it cannot be read or is larger than 2 GiB.
bool read_whole_file(const std::filesystem::path& path, std::string& out);

}  // namespace tvl
