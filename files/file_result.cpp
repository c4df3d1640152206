#include "files/file_result.h"

#ifdef _WIN32
#include "platform/windows_api.h"

#include <cerrno>
#endif
#include <cstring>

namespace tvl {

std::string os_error_description(int code) {
#ifdef _WIN32
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes, nullptr, nullptr);
    }
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "Unknown error " + std::to_string(code);
    return text;
#else
    // The GNU strerror_r returns a pointer that may or may not be the buffer.
    char buffer[256] = {};
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : "Unknown error " + std::to_string(code);
#endif
}

FileResult FileResult::from_os_error(int code) {
    return FileResult{code, os_error_description(code) + " (os error " + std::to_string(code) + ")"};
}

#ifdef _WIN32
namespace {

// The C runtime folds many system codes into one errno value; each maps back to the code a
// failed write or folder creation most likely had (a missing file is no error when writing,
// so ENOENT stands for a missing folder).
DWORD system_code_for_errno(int code) {
    switch (code) {
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOENT: return ERROR_PATH_NOT_FOUND;
        case EIO: return ERROR_WRITE_FAULT;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EACCES: return ERROR_ACCESS_DENIED;
        case EBUSY: return ERROR_BUSY;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;  // what the system says of a path through a file
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ENOSPC: return ERROR_DISK_FULL;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        default: return 0;
    }
}

}  // namespace
#endif

FileResult FileResult::from_errno(int code) {
#ifdef _WIN32
    if (const DWORD system_code = system_code_for_errno(code); system_code != 0)
        return from_os_error(static_cast<int>(system_code));
    // No system code fits: the runtime's own text, with the number it goes with.
    char text[256] = {};
    if (strerror_s(text, sizeof text, code) != 0 || !text[0]) return from_os_error(ERROR_GEN_FAILURE);
    return FileResult{code, std::string(text) + " (os error " + std::to_string(code) + ")"};
#else
    return from_os_error(code);
#endif
}

}  // namespace tvl
