// A group's whole text set as the keywords editor would report it: one edit from the text's start
// over all of it, through the window's edit callback, with its lengths in UTF-16 and UTF-8. Shared
// by the harnesses and the benchmarks; the program itself only ever reports the editor's edits.
#pragma once

#include <QString>

#include "app/group_text_edit.h"
#include "app/main_window.h"

namespace tvl::testing {

// The edit that replaces the whole text the window's row of `group_id` holds (empty for an
// unknown group) with `text`.
inline GroupTextEdit whole_text_edit(MainWindow& app, int group_id, const QString& text) {
    const GroupListModel& groups = app.groups();
    QString old;
    for (int i = 0; i < groups.count(); ++i)
        if (groups.rows()[static_cast<std::size_t>(i)].id == group_id) old = groups.text_at(i);
    return GroupTextEdit{0, static_cast<int>(old.size()), text, 0, static_cast<int>(old.toUtf8().size())};
}

inline void send_group_text_edit(MainWindow& app, int group_id, const GroupTextEdit& edit) {
    app.group_text_changed(group_id, edit.position, edit.removed, edit.inserted, edit.utf8_position, edit.utf8_removed);
}

// Replaces the group's whole text with `text`, as pasting over a selection of all of it would.
inline void set_group_text(MainWindow& app, int group_id, const QString& text) {
    send_group_text_edit(app, group_id, whole_text_edit(app, group_id, text));
}

}  // namespace tvl::testing
