// This copy's place among the copies of the program that run on one settings folder (see
// files/instance_folders.h): the lock that holds it, and the folder of its automatic save.
#pragma once

#include <QLockFile>
#include <filesystem>
#include <memory>

namespace tvl {

class InstanceSlot {
public:
    // Takes the first free slot of `settings_folder` (created when missing). A folder where no
    // lock can be made at all (read-only, say) is used as the only copy would use it.
    explicit InstanceSlot(const std::filesystem::path& settings_folder);

    // Another copy runs on the folder: this one's automatic save is kept apart.
    bool shared() const { return shared_; }
    const std::filesystem::path& autosave_folder() const { return autosave_folder_; }

private:
    std::unique_ptr<QLockFile> lock_;
    std::filesystem::path autosave_folder_;
    bool shared_ = false;
};

}  // namespace tvl
