/*
 * Maps a key press to a command by plain comparison, with no state between calls. The window's key
 * text goes through match_shortcut first; the resulting value can then be asked of acts_once, to
 * ignore auto-repeat, and of shortcut_name, for the text QML knows.
 */
#include "app/shortcuts.h"

#include "platform/window_backend/key_text.h"

namespace tvl {

Shortcut match_shortcut(const QString& text, bool control, bool shift) {
    // Empty text and text of several UTF-16 units name no command; at(0) below relies on this
    // check.
    if (text.size() != 1) return Shortcut::none;
    const char16_t c = text.at(0).unicode();
    if (c == key_code_escape) return Shortcut::close_dialogs;
    // Stands before the Control test so F5 works alone; it counts on function key codes being
    // consecutive, F5 lying four after F1.
    if (c == key_code_f1 + 4) return Shortcut::recompute;  // F5, whatever the modifiers
    if (!control) return Shortcut::none;
    // Both letter cases are listed because Shift or Caps Lock may change the case; the shift flag
    // alone separates Ctrl+S from Ctrl+Shift+S.
    switch (c) {
        case u's':
        case u'S': return shift ? Shortcut::save_work : Shortcut::save_results;
        case u'o':
        case u'O': return Shortcut::open_work;
        case u'n':
        case u'N': return Shortcut::new_work;
        case u'f':
        case u'F': return Shortcut::focus_search;
        case u'd':
        case u'D': return Shortcut::toggle_dedup;
        case u',': return Shortcut::open_settings;
        case u'c':
        case u'C': return shift ? Shortcut::copy_results : Shortcut::none;
        case u'v':
        case u'V': return shift ? Shortcut::paste_table : Shortcut::none;
        case key_code_return: return Shortcut::recompute;
        default: return Shortcut::none;
    }
}

bool acts_once(Shortcut shortcut) {
    // A command not listed here repeats while its key is held, as recompute and toggle_dedup do.
    switch (shortcut) {
        case Shortcut::save_results:
        case Shortcut::save_work:
        case Shortcut::open_work:
        case Shortcut::new_work:
        case Shortcut::open_settings:
        case Shortcut::copy_results:
        case Shortcut::paste_table: return true;
        default: return false;
    }
}

const char* shortcut_name(Shortcut shortcut) {
    switch (shortcut) {
        case Shortcut::none: return "none";
        case Shortcut::close_dialogs: return "close_dialogs";
        case Shortcut::recompute: return "recompute";
        case Shortcut::save_results: return "save_results";
        case Shortcut::save_work: return "save_work";
        case Shortcut::open_work: return "open_work";
        case Shortcut::new_work: return "new_work";
        case Shortcut::focus_search: return "focus_search";
        case Shortcut::toggle_dedup: return "toggle_dedup";
        case Shortcut::open_settings: return "open_settings";
        case Shortcut::copy_results: return "copy_results";
        case Shortcut::paste_table: return "paste_table";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

}  // namespace tvl
