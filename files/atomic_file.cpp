#include "files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tvl {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr int kNotOpen = ERROR_INVALID_HANDLE;
#else
constexpr int kNotOpen = EBADF;
#endif

constexpr std::size_t kBufferLimit = 256 * 1024;
// No work, settings or automatic save comes near this; a larger "file" (a device that never
// ends, say) is treated as unreadable instead of filling the memory.
constexpr std::size_t kReadLimit = std::size_t{2} << 30;
// Room kept in a file name for the hidden temporary name's dot, suffix and extension.
constexpr std::size_t kMaxNameBytes = 255 - 1 - 1 - 8 - 4;

using Native = fs::path::string_type;  // bytes on POSIX, UTF-16 on Windows

Native native_ascii(std::string_view s) { return Native(s.begin(), s.end()); }

Native random_suffix() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    auto bits = engine();
    for (auto& c : s) {
        c = digits[bits & 15u];
        bits >>= 4;
    }
    return native_ascii(s);
}

// The target's file name cut to fit a temporary name, never inside a character.
Native shortened_name(Native name) {
    if (name.size() <= kMaxNameBytes) return name;
    std::size_t cut = kMaxNameBytes;
#ifdef _WIN32
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
#else
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
#endif
    name.resize(cut);
    return name;
}

// Built on the system's own form of the name, so that any file name works, whatever its bytes.
fs::path temp_path_for(const fs::path& target, const AtomicOptions& options) {
    const fs::path folder = target.parent_path();
    if (!options.temp_name.empty()) return folder / options.temp_name;
    Native name = native_ascii(".");
    name += shortened_name(target.filename().native());
    name += native_ascii(".");
    name += random_suffix();
    name += native_ascii(".tmp");
    return folder / fs::path(name);
}

// Whether a file name is one that temp_path_for makes: "." + name + "." + 8 hex digits + ".tmp".
bool is_own_temporary_name(const Native& name) {
    constexpr std::size_t suffix = 1 + 8 + 4;  // ".1a2b3c4d.tmp"
    if (name.size() < 2 + suffix || name.front() != '.') return false;
    const std::size_t dot = name.size() - suffix;
    if (name[dot] != '.' || name.compare(name.size() - 4, 4, native_ascii(".tmp")) != 0) return false;
    for (std::size_t i = dot + 1; i < dot + 9; ++i) {
        const auto c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Removes one temporary when no writer holds it any more.
bool remove_if_abandoned(const fs::path& path);

fs::path resolved_target(const fs::path& target) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path real = fs::canonical(target, ec);
        if (!ec) return real;
    }
    return target;
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this == &other) return *this;
    discard();
    target_path_ = std::move(other.target_path_);
    temp_path_ = std::move(other.temp_path_);
    buffer_ = std::move(other.buffer_);
    error_ = std::move(other.error_);
    open_ = other.open_;
#ifdef _WIN32
    handle_ = other.handle_;
    other.handle_ = nullptr;
#else
    fd_ = other.fd_;
    other.fd_ = -1;
#endif
    other.open_ = false;
    return *this;
}

AtomicFile::~AtomicFile() { discard(); }

FileResult AtomicFile::write(std::string_view bytes) {
    if (!open_) return FileResult::from_os_error(kNotOpen);
    if (!error_.ok()) return error_;
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferLimit) error_ = flush_buffer();
    return error_;
}

FileResult write_file_atomically(const fs::path& target, std::string_view bytes, const AtomicOptions& options) {
    AtomicFile file;
    if (FileResult r = file.open(target, options); !r.ok()) return r;
    if (FileResult r = file.write(bytes); !r.ok()) return r;
    return file.commit();
}

std::size_t remove_stale_temporaries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, ec);
    std::size_t removed = 0;
    for (; !ec && entry != fs::directory_iterator(); entry.increment(ec))
        if (is_own_temporary_name(entry->path().filename().native()) && remove_if_abandoned(entry->path())) ++removed;
    return removed;
}

bool read_whole_file(const fs::path& path, std::string& out) { return read_regular_file(path, out, kReadLimit).ok(); }

#ifndef _WIN32

FileResult read_regular_file(const fs::path& path, std::string& out, std::size_t limit) {
    // Non-blocking, so that a named pipe without a writer does not hold the caller; the flag
    // does not change how a regular file reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileResult::from_os_error(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FileResult::from_os_error(errno);
    if (S_ISDIR(st.st_mode)) return FileResult::from_os_error(EISDIR);
    if (!S_ISREG(st.st_mode)) return FileResult::from_os_error(EINVAL);
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return FileResult::from_os_error(EFBIG);
    try {
        std::string data;
        data.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return FileResult::from_os_error(errno);
            }
            if (n == 0) break;
            // The file may grow while it is read.
            if (data.size() + static_cast<std::size_t>(n) > limit) return FileResult::from_os_error(EFBIG);
            data.append(chunk, static_cast<std::size_t>(n));
        }
        out = std::move(data);
        return {};
    } catch (const std::bad_alloc&) {
        return FileResult::from_os_error(ENOMEM);
    }
}

#else  // _WIN32

FileResult read_regular_file(const fs::path& path, std::string& out, std::size_t limit) {
    // Opening a pipe or a device does not wait; its type is asked of the opened handle.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FileResult::from_os_error(static_cast<int>(GetLastError()));
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{handle};
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK) return FileResult::from_os_error(ERROR_INVALID_FUNCTION);
    if (!GetFileInformationByHandle(handle, &info)) return FileResult::from_os_error(static_cast<int>(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileResult::from_os_error(ERROR_DIRECTORY);
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > limit) return FileResult::from_os_error(ERROR_FILE_TOO_LARGE);
    try {
        std::string data;
        data.reserve(static_cast<std::size_t>(size));
        char chunk[64 * 1024];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(handle, chunk, sizeof chunk, &n, nullptr))
                return FileResult::from_os_error(static_cast<int>(GetLastError()));
            if (n == 0) break;
            if (data.size() + n > limit) return FileResult::from_os_error(ERROR_FILE_TOO_LARGE);
            data.append(chunk, n);
        }
        out = std::move(data);
        return {};
    } catch (const std::bad_alloc&) {
        return FileResult::from_os_error(ERROR_NOT_ENOUGH_MEMORY);
    }
}

#endif

#ifndef _WIN32

FileResult AtomicFile::open(const fs::path& requested, const AtomicOptions& options) {
    discard();
    error_ = {};
    buffer_.clear();
    target_path_ = resolved_target(requested);

    const fs::path folder = target_path_.parent_path();
    if (options.create_folder && !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return FileResult::from_os_error(ec.value());
    }

    // The target must be a file we may replace: a folder is never replaced, and a file that
    // nobody may write to is treated as read-only, as a direct write would find it.
    mode_t mode = 0666;
    bool keep_mode = false;
    struct stat st {};
    if (::stat(target_path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return FileResult::from_os_error(EISDIR);
        if ((st.st_mode & 0222) == 0) return FileResult::from_os_error(EACCES);
        if (S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
            keep_mode = true;
        }
    } else if (errno != ENOENT) {
        return FileResult::from_os_error(errno);
    }

    const bool fixed_name = !options.temp_name.empty();
    if (options.remove_stale && !fixed_name) (void)remove_stale_temporaries(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path_ = temp_path_for(target_path_, options);
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fixed_name ? O_TRUNC : O_EXCL);
        fd_ = ::open(temp_path_.c_str(), flags, 0666);
        if (fd_ < 0) {
            if (errno != EEXIST || fixed_name) return FileResult::from_os_error(errno);
            continue;
        }
        // The lock tells a cleaner of stale temporaries that this one is in use; it is held until
        // the file is renamed or removed. A cleaner that came between the creation and the lock
        // may have removed the file: then the name no longer leads to it, and another is tried.
        if (fixed_name) break;
        struct stat held {
        }, named{};
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd_, &held) == 0 &&
            ::stat(temp_path_.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            break;
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) return FileResult::from_os_error(EEXIST);
    if (keep_mode) (void)::fchmod(fd_, mode);
    flush_each_ = options.flush_each;
    open_ = true;
    return {};
}

FileResult AtomicFile::flush_buffer() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileResult::from_os_error(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return {};
}

FileResult AtomicFile::commit() {
    if (!open_) return FileResult::from_os_error(kNotOpen);
    FileResult result = error_;
    if (result.ok()) result = flush_buffer();
    if (result.ok() && flush_each_ && ::fsync(fd_) != 0) result = FileResult::from_os_error(errno);
    // The descriptor, and with it the lock, stays open until the rename: a cleaner must not take
    // the finished file in between. Its data is on disk by now (or, for a file of a series, is
    // flushed with the folder's), so closing it reports nothing new.
    if (result.ok() && flush_each_) {
        // A library may have written the file through its own handle, even recreated it.
        const int again = ::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (again < 0) {
            result = FileResult::from_os_error(errno);
        } else {
            if (::fsync(again) != 0) result = FileResult::from_os_error(errno);
            ::close(again);
        }
    }
    if (result.ok() && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0)
        result = FileResult::from_os_error(errno);
    if (!result.ok()) ::unlink(temp_path_.c_str());
    ::close(fd_);
    fd_ = -1;
    open_ = false;
    if (!result.ok() || !flush_each_) return result;
    // Make the rename itself durable; a failure here cannot undo the replacement.
    const fs::path folder = target_path_.parent_path().empty() ? fs::path(".") : target_path_.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

void AtomicFile::discard() {
    if (!open_) return;
    ::unlink(temp_path_.c_str());  // still locked, so no cleaner takes a file of the same name
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    open_ = false;
}

FileResult flush_folder_to_disk(const fs::path& folder) {
    const int dir = ::open((folder.empty() ? fs::path(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return FileResult::from_os_error(errno);
    FileResult result;
    if (::syncfs(dir) != 0 || ::fsync(dir) != 0) result = FileResult::from_os_error(errno);
    ::close(dir);
    return result;
}

namespace {

bool remove_if_abandoned(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A writer holds its lock from creating the file until it is renamed or removed; a file
    // that takes the lock has no writer left. The name must still lead to the locked file.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace

#else  // _WIN32

FileResult flush_folder_to_disk(const fs::path&) { return {}; }

namespace {

// Replaces `target` with the file open in `handle` (opened with DELETE access).
bool rename_by_handle(HANDLE handle, const fs::path& target) {
    std::error_code ec;
    const std::wstring name = fs::absolute(target, ec).native();
    if (ec) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const std::size_t name_bytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, name.data(), name_bytes);
    return SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

// A writer's handle shares no delete access: deleting succeeds only once no writer holds the file.
bool remove_if_abandoned(const fs::path& path) { return DeleteFileW(path.c_str()) != 0; }

}  // namespace

FileResult AtomicFile::open(const fs::path& requested, const AtomicOptions& options) {
    discard();
    error_ = {};
    buffer_.clear();
    target_path_ = resolved_target(requested);

    const fs::path folder = target_path_.parent_path();
    if (options.create_folder && !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // Depending on the standard library the code is the system's or a C runtime errno.
        if (ec)
            return ec.category() == std::system_category() ? FileResult::from_os_error(ec.value())
                                                           : FileResult::from_errno(ec.value());
    }
    const DWORD attributes = GetFileAttributesW(target_path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileResult::from_os_error(ERROR_ACCESS_DENIED);
        if (attributes & FILE_ATTRIBUTE_READONLY) return FileResult::from_os_error(ERROR_ACCESS_DENIED);
    }
    const bool fixed_name = !options.temp_name.empty();
    if (options.remove_stale && !fixed_name) (void)remove_stale_temporaries(folder);
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path_ = temp_path_for(target_path_, options);
        // Shared for reading and writing, so that a library can open the temporary path itself
        // while we hold it, but not for deleting: a cleaner of stale temporaries cannot remove
        // it while it is written. The handle itself renames the file into place (DELETE access).
        handle = CreateFileW(temp_path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             fixed_name ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS || fixed_name) return FileResult::from_os_error(static_cast<int>(error));
    }
    if (handle == INVALID_HANDLE_VALUE) return FileResult::from_os_error(ERROR_FILE_EXISTS);
    handle_ = handle;
    open_ = true;
    return {};
}

FileResult AtomicFile::flush_buffer() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), buffer_.data() + done, chunk, &written, nullptr))
            return FileResult::from_os_error(static_cast<int>(GetLastError()));
        done += written;
    }
    buffer_.clear();
    return {};
}

FileResult AtomicFile::commit() {
    if (!open_) return FileResult::from_os_error(kNotOpen);
    FileResult result = error_;
    if (result.ok()) result = flush_buffer();
    if (result.ok() && !FlushFileBuffers(static_cast<HANDLE>(handle_)))
        result = FileResult::from_os_error(static_cast<int>(GetLastError()));
    if (result.ok()) {
        // A library may have written the file through its own handle, even recreated it.
        HANDLE again =
            CreateFileW(temp_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (again == INVALID_HANDLE_VALUE) {
            result = FileResult::from_os_error(static_cast<int>(GetLastError()));
        } else {
            if (!FlushFileBuffers(again)) result = FileResult::from_os_error(static_cast<int>(GetLastError()));
            CloseHandle(again);
        }
    }
    // Renamed through the handle that holds it, so that no cleaner can take it in between.
    if (result.ok() && !rename_by_handle(static_cast<HANDLE>(handle_), target_path_))
        result = FileResult::from_os_error(static_cast<int>(GetLastError()));
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    if (!result.ok()) DeleteFileW(temp_path_.c_str());
    open_ = false;
    return result;
}

void AtomicFile::discard() {
    if (!open_) return;
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    DeleteFileW(temp_path_.c_str());
    buffer_.clear();
    open_ = false;
}

#endif

}  // namespace tvl
