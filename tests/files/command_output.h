// What an outside program makes of a written file: the tests check the files with readers that
// share no code with the writers.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace tvl::test {

// Starts a shell command whose standard output the caller reads; null when it does not start.
inline std::FILE* open_command(const std::string& command) {
#ifdef _WIN32
    return _popen(command.c_str(), "r");
#else
    return popen(command.c_str(), "r");
#endif
}

// Waits for the command and returns its exit status.
inline int close_command(std::FILE* pipe) {
#ifdef _WIN32
    return _pclose(pipe);
#else
    return pclose(pipe);
#endif
}

// Everything the command writes to its standard output; empty when it does not start.
inline std::string command_output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = open_command(command)) {
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        close_command(pipe);
    }
    return out;
}

// One member of a ZIP archive as the unzip tool extracts it.
inline std::string zip_member(const std::filesystem::path& zip, const std::string& member) {
    return command_output("unzip -p '" + zip.string() + "' '" + member + "' 2>/dev/null");
}

}  // namespace tvl::test
