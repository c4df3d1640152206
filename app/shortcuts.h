// The main window's keyboard shortcuts as data: which key text (after the window layer's
// Ctrl+letter rule) with which modifiers names which command, and which commands a held key runs
// only once.
#pragma once

#include <QString>

namespace tvl {

enum class Shortcut {
    none,
    close_dialogs,  // Escape
    recompute,      // F5, Ctrl+Return
    save_results,   // Ctrl+S
    save_work,      // Ctrl+Shift+S
    open_work,      // Ctrl+O
    new_work,       // Ctrl+N
    focus_search,   // Ctrl+F
    toggle_dedup,   // Ctrl+D
    open_settings,  // Ctrl+,
    copy_results,   // Ctrl+Shift+C
    paste_table,    // Ctrl+Shift+V
};

// The command of a key press; `text` is the shortcut text of the key (Escape U+001B, Return
// U+000A, F5 U+F708, letters in either case). Only Control and Shift are consulted.
Shortcut match_shortcut(const QString& text, bool control, bool shift);

// Commands that replace or add to the work, open a dialog or write a file: an auto-repeated press
// of their key does nothing, so holding the key runs them once.
bool acts_once(Shortcut shortcut);

// The command's name as the window's QML knows it ("toggle_dedup").
const char* shortcut_name(Shortcut shortcut);

}  // namespace tvl
