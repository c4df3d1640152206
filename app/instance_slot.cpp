#include "app/instance_slot.h"

#include <QCoreApplication>
#include <system_error>

#include "app/qt_text.h"
#include "files/instance_folders.h"

namespace tvl {

InstanceSlot::InstanceSlot(const std::filesystem::path& settings_folder) {
    for (unsigned slot = 0; slot < most_instance_slots; ++slot) {
        const std::filesystem::path lock_path = instance_lock_path(settings_folder, slot);
        std::error_code error;
        std::filesystem::create_directories(lock_path.parent_path(), error);
        auto lock = std::make_unique<QLockFile>(path_to_qt(lock_path));
        // Only a lock whose process is gone is stale: a copy may run for days.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            autosave_folder_ = instance_autosave_folder(settings_folder, slot);
            shared_ = slot > 0;
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // No lock can be made here: nothing tells the copies apart.
            if (slot == 0) {
                autosave_folder_ = settings_folder;
                return;
            }
            break;
        }
    }
    shared_ = true;
    autosave_folder_ = spare_autosave_folder(settings_folder, QCoreApplication::applicationPid());
}

}  // namespace tvl
