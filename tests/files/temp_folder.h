// A fresh folder per test under the system's temporary folder, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace tvl::test {

// Owns its folder from construction to destruction. Copying is deleted because the first copy
// destroyed would remove the folder under the other.
class TempFolder {
public:
    TempFolder() {
        // Two random numbers make it unlikely that test processes running at once share a folder;
        // create_directories would accept an existing one without error.
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tavolin-files-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overloads keep a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        // A test may leave a folder without write permission behind.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The names directly inside the folder, dot-files included.
    std::set<std::string> names() const { return names_in(path_); }
    // Static, so tests can list subfolders too. It does not descend, and throws if the folder is
    // missing.
    static std::set<std::string> names_in(const std::filesystem::path& folder) {
        std::set<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }

private:
    std::filesystem::path path_;
};

// Binary mode keeps line ends as they are. A missing file reads as "".
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces existing content but creates no parent folders.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace tvl::test
