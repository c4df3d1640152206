// The outcome of a file operation as the user is told about it: success, or the operating
// system's description of the failing step's error followed by " (os error N)".
#pragma once

#include <string>

namespace tvl {

struct FileResult {
    int os_code = 0;      // the operating system's error code; 0 when none applies
    std::string message;  // empty on success

    bool ok() const { return message.empty(); }

    static FileResult success() { return {}; }
    // "Permission denied (os error 13)"
    static FileResult from_os_error(int code);
    // A failure the C library reported through errno (fopen, fwrite, std::filesystem). The same
    // as from_os_error where errno values are the system's codes; on Windows they are not, and
    // the nearest system code is reported instead, so that the text matches the number.
    static FileResult from_errno(int code);
    // A failure that has no operating-system code (for example a library's own error text).
    static FileResult failure(std::string text) { return FileResult{0, std::move(text)}; }
};

// The operating system's description of an error code, without the code: "Permission denied".
std::string os_error_description(int code);

}  // namespace tvl
