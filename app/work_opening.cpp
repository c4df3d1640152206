#include "app/work_opening.h"

#include <string>

#include "app/keyword_import.h"
#include "app/qt_text.h"
#include "core/work_edits.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/work_io.h"
#include "files/work_json.h"
#include "files/work_text.h"

namespace tvl {

std::optional<OpenedWork> open_work_file_at(const std::filesystem::path& path, std::string* refusal) {
    // The files layer's reader: one reading path for every work file, with its size cap; a
    // folder, a pipe or a device is refused before a byte is read.
    std::string bytes;
    if (!read_whole_file(path, bytes)) return std::nullopt;

    TextVerdict verdict = TextVerdict::text;
    if (!begins_as_json(bytes))
        if (std::optional<Work> work = parse_work_text(bytes, &verdict))
            return OpenedWork{std::move(*work), false, {}, {}, {}, {}};
    if (std::optional<Work> work = parse_work_json(bytes)) {
        repair_opened_work(*work);
        return OpenedWork{std::move(*work), false, {}, {}, {}, {}};
    }
    if (std::optional<Work> work = parse_work_json_lenient(bytes, path))
        return OpenedWork{std::move(*work), true, {}, {}, {}, {}};
    // Neither JSON nor a work text that could be read: a text in an unknown encoding is told as
    // such, so the user can save it as UTF-8, rather than as an unknown format.
    if (refusal && verdict == TextVerdict::unknown_encoding)
        *refusal = unreadable_text_message(verdict, to_utf8(path_to_qt(path.filename())));
    return std::nullopt;
}

void prepare_for_window(OpenedWork& opened) {
    const std::vector<Group>& groups = opened.work.groups;
    opened.texts.clear();
    opened.word_counts.clear();
    opened.text_hashes.clear();
    opened.texts.reserve(groups.size());
    opened.word_counts.reserve(groups.size());
    opened.text_hashes.reserve(groups.size());
    for (const Group& group : groups) {
        opened.texts.push_back(to_qt(group.text));
        opened.word_counts.push_back(unique_word_count(group.text));
        opened.text_hashes.push_back(keyword_text_hash(group.text));
    }
    opened.snapshot = std::make_shared<const Work>(opened.work);
    // The window's copy: room for typing is made here, off the window thread.
    give_typing_room(opened.work);
}

}  // namespace tvl
