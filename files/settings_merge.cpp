/*
 * Merges field by field from three sides: the disk's value stands unless this copy's value differs
 * from its base.
 */
#include "files/settings_merge.h"

#include <utility>

namespace tvl {

Settings merge_settings_changes(const Settings& base, const Settings& mine, std::optional<Settings> on_disk) {
    if (!on_disk) return mine;
    Settings merged = std::move(*on_disk);
    const auto take = [](const auto& base_field, const auto& my_field, auto& merged_field) {
        // With base 0 and 2 on disk, mine 0 leaves 2 and mine 1 gives 1. A list such as recent is
        // replaced whole.
        if (my_field != base_field) merged_field = my_field;
    };
    take(base.theme, mine.theme, merged.theme);
    take(base.accent, mine.accent, merged.accent);
    take(base.autosave, mine.autosave, merged.autosave);
    take(base.crlf, mine.crlf, merged.crlf);
    take(base.csv_bom, mine.csv_bom, merged.csv_bom);
    take(base.recent, mine.recent, merged.recent);
    take(base.language, mine.language, merged.language);
    return merged;
}

}  // namespace tvl
