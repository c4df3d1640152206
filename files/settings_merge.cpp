#include "files/settings_merge.h"

namespace tvl {

Settings merge_settings_changes(const Settings& base, const Settings& mine, Settings on_disk) {
    const auto take = [](const auto& base_field, const auto& my_field, auto& disk_field) {
        if (my_field != base_field) disk_field = my_field;
    };
    take(base.theme, mine.theme, on_disk.theme);
    take(base.accent, mine.accent, on_disk.accent);
    take(base.autosave, mine.autosave, on_disk.autosave);
    take(base.crlf, mine.crlf, on_disk.crlf);
    take(base.csv_bom, mine.csv_bom, on_disk.csv_bom);
    take(base.recent, mine.recent, on_disk.recent);
    take(base.language, mine.language, on_disk.language);
    return on_disk;
}

}  // namespace tvl
