/*
 * Turns a Qt key event into the text that shortcuts compare and the names that the key log writes.
 * Two constant tables drive it: one leads from the scan code to a position name, the other from
 * Qt's key number to a name and a fixed code. shortcut_text joins key_text and physical_letter and
 * hands both to the Ctrl+letter rule, while the log names are built from the same tables on their
 * own path. KeyRepeats alone keeps state, and it must be given a release before the press it is to
 * judge.
 */
#include "platform/window_backend/key_text.h"

#include <QKeyEvent>

#include <array>
#include <string_view>

#include "platform/window_backend/ctrl_letter_rule.h"

namespace tvl {
namespace {

// Linux scan codes are evdev codes + 8; Windows set-1 scan codes equal the evdev codes for every
// key named here.
quint32 evdev_code(quint32 native_scan_code) {
#ifdef Q_OS_WIN
    return native_scan_code;
#else
    // A code below 8 would wrap round in the unsigned subtraction, so it gets a value that no
    // table row has. Code 40 gives 32, which is KeyD.
    return native_scan_code >= 8 ? native_scan_code - 8 : 0xFFFFFFFFu;
#endif
}

struct Position {
    quint32 code;
    std::string_view name;
};

// Key positions by evdev code, named after the US layout.
constexpr std::array<Position, 104> positions{{
    {1, "Escape"},
    {2, "Digit1"},
    {3, "Digit2"},
    {4, "Digit3"},
    {5, "Digit4"},
    {6, "Digit5"},
    {7, "Digit6"},
    {8, "Digit7"},
    {9, "Digit8"},
    {10, "Digit9"},
    {11, "Digit0"},
    {12, "Minus"},
    {13, "Equal"},
    {14, "Backspace"},
    {15, "Tab"},
    {16, "KeyQ"},
    {17, "KeyW"},
    {18, "KeyE"},
    {19, "KeyR"},
    {20, "KeyT"},
    {21, "KeyY"},
    {22, "KeyU"},
    {23, "KeyI"},
    {24, "KeyO"},
    {25, "KeyP"},
    {26, "BracketLeft"},
    {27, "BracketRight"},
    {28, "Enter"},
    {29, "ControlLeft"},
    {30, "KeyA"},
    {31, "KeyS"},
    {32, "KeyD"},
    {33, "KeyF"},
    {34, "KeyG"},
    {35, "KeyH"},
    {36, "KeyJ"},
    {37, "KeyK"},
    {38, "KeyL"},
    {39, "Semicolon"},
    {40, "Quote"},
    {41, "Backquote"},
    {42, "ShiftLeft"},
    {43, "Backslash"},
    {44, "KeyZ"},
    {45, "KeyX"},
    {46, "KeyC"},
    {47, "KeyV"},
    {48, "KeyB"},
    {49, "KeyN"},
    {50, "KeyM"},
    {51, "Comma"},
    {52, "Period"},
    {53, "Slash"},
    {54, "ShiftRight"},
    {55, "NumpadMultiply"},
    {56, "AltLeft"},
    {57, "Space"},
    {58, "CapsLock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "NumLock"},
    {70, "ScrollLock"},
    {71, "Numpad7"},
    {72, "Numpad8"},
    {73, "Numpad9"},
    {74, "NumpadSubtract"},
    {75, "Numpad4"},
    {76, "Numpad5"},
    {77, "Numpad6"},
    {78, "NumpadAdd"},
    {79, "Numpad1"},
    {80, "Numpad2"},
    {81, "Numpad3"},
    {82, "Numpad0"},
    {83, "NumpadDecimal"},
    {86, "IntlBackslash"},
    {87, "F11"},
    {88, "F12"},
    {96, "NumpadEnter"},
    {97, "ControlRight"},
    {98, "NumpadDivide"},
    {99, "PrintScreen"},
    {100, "AltRight"},
    {102, "Home"},
    {103, "ArrowUp"},
    {104, "PageUp"},
    {105, "ArrowLeft"},
    {106, "ArrowRight"},
    {107, "End"},
    {108, "ArrowDown"},
    {109, "PageDown"},
    {110, "Insert"},
    {111, "Delete"},
    {119, "Pause"},
    {125, "MetaLeft"},
    {126, "MetaRight"},
}};

// Searches row by row. The view returned points into a string literal and so stays valid for the
// whole run; an unknown code gives an empty view, which the callers test for or treat as matching
// nothing.
std::string_view position_name(quint32 native_scan_code) {
    const quint32 code = evdev_code(native_scan_code);
    for (const Position& p : positions)
        if (p.code == code) return p.name;
    return {};
}

// Goes by the end of the name, so ArrowRight and BracketRight answer true as well; modifier_code
// uses the answer for modifier keys alone. The length test keeps the start position passed to
// substr from wrapping.
bool right_side(quint32 native_scan_code) {
    const std::string_view name = position_name(native_scan_code);
    return name.size() > 5 && name.substr(name.size() - 5) == "Right";
}

// Rows may share a name and a code: Return and the keypad's Enter give the same text, and so do
// Tab and Backtab, which is what Shift+Tab sends.
struct Named {
    int key;
    std::string_view name;
    char16_t code;  // 0: the key has no fixed code and keeps its text
};

// Named keys: W3C key names and the fixed codes the shortcut layer compares.
constexpr std::array<Named, 27> named_keys{{
    {Qt::Key_Backspace, "Backspace", 0x0008},
    {Qt::Key_Tab, "Tab", 0x0009},
    {Qt::Key_Backtab, "Tab", 0x0009},
    {Qt::Key_Return, "Enter", key_code_return},
    {Qt::Key_Enter, "Enter", key_code_return},
    {Qt::Key_Escape, "Escape", key_code_escape},
    {Qt::Key_Space, "Space", 0x0020},
    {Qt::Key_Delete, "Delete", 0x007F},
    {Qt::Key_Alt, "Alt", 0x0012},
    {Qt::Key_AltGr, "AltGraph", 0x0013},
    {Qt::Key_Up, "ArrowUp", 0xF700},
    {Qt::Key_Down, "ArrowDown", 0xF701},
    {Qt::Key_Left, "ArrowLeft", 0xF702},
    {Qt::Key_Right, "ArrowRight", 0xF703},
    {Qt::Key_Insert, "Insert", 0xF727},
    {Qt::Key_Home, "Home", 0xF729},
    {Qt::Key_End, "End", 0xF72B},
    {Qt::Key_PageUp, "PageUp", 0xF72C},
    {Qt::Key_PageDown, "PageDown", 0xF72D},
    {Qt::Key_ScrollLock, "ScrollLock", 0xF72F},
    {Qt::Key_Pause, "Pause", 0xF730},
    {Qt::Key_Print, "PrintScreen", 0xF731},
    {Qt::Key_Menu, "ContextMenu", 0xF735},
    {Qt::Key_CapsLock, "CapsLock", 0},
    {Qt::Key_NumLock, "NumLock", 0},
    {Qt::Key_Super_L, "Super", 0x0017},
    {Qt::Key_Super_R, "Super", 0x0018},
}};

// The pointer leads into the constant table, so nobody frees it. Null sends the callers on to
// their other cases, such as function keys and modifiers.
const Named* named(int key) {
    for (const Named& n : named_keys)
        if (n.key == key) return &n;
    return nullptr;
}

// Relies on Qt numbering F1 to F24 without gaps, which also lets the callers count from Key_F1.
bool is_function_key(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F24; }

// Shift, Control and the Windows key have a left and a right code.
char16_t modifier_code(int key, quint32 scan_code) {
    // A scan code without a name counts as the left key.
    const bool right = right_side(scan_code);
    switch (key) {
        case Qt::Key_Shift: return right ? 0x0015 : 0x0010;
        case Qt::Key_Control: return right ? 0x0016 : 0x0011;
        // The same pair that named_keys gives Super_L and Super_R, so each side has one code
        // whichever key number Qt reports.
        case Qt::Key_Meta: return right ? 0x0018 : 0x0017;
        // Zero tells key_text to go on to the event's own text.
        default: return 0;
    }
}

// The length is passed along because a string_view need not end in a zero character.
QString from_latin1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace

char16_t physical_letter(quint32 native_scan_code) {
    const std::string_view name = position_name(native_scan_code);
    // The letter rows are the ones with "Key" and a single capital after it: KeyD gives 'D' - 'A'
    // + 'a' = 'd'.
    if (name.size() == 4 && name.substr(0, 3) == "Key") return char16_t(name[3] - 'A' + 'a');
    return 0;
}

QString physical_key_name(quint32 native_scan_code) {
    const std::string_view name = position_name(native_scan_code);
    if (!name.empty()) return QStringLiteral("Code(%1)").arg(from_latin1(name));
    // Writes the native code as it came, not the evdev code: 255 has no row and becomes
    // Unidentified(0xff).
    return QStringLiteral("Unidentified(0x%1)").arg(QString::number(native_scan_code, 16));
}

namespace {

// The accent a dead key puts on the next letter, in its spacing form; 0 for the rarer ones.
char16_t dead_key_accent(int key) {
    switch (key) {
        case Qt::Key_Dead_Grave: return u'`';
        case Qt::Key_Dead_Acute: return u'\u00B4';
        case Qt::Key_Dead_Circumflex: return u'^';
        case Qt::Key_Dead_Tilde: return u'~';
        case Qt::Key_Dead_Macron: return u'\u00AF';
        case Qt::Key_Dead_Breve: return u'\u02D8';
        case Qt::Key_Dead_Abovedot: return u'\u02D9';
        case Qt::Key_Dead_Diaeresis: return u'\u00A8';
        case Qt::Key_Dead_Abovering: return u'\u02DA';
        case Qt::Key_Dead_Doubleacute: return u'\u02DD';
        case Qt::Key_Dead_Caron: return u'\u02C7';
        case Qt::Key_Dead_Cedilla: return u'\u00B8';
        case Qt::Key_Dead_Ogonek: return u'\u02DB';
        default: return 0;
    }
}

// Covers Qt's whole block of dead keys, also those for which dead_key_accent answers 0.
bool is_dead_key(int key) { return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay; }

}  // namespace

// Tries the narrow cases first and the bare key number last. The table has to come before the
// typed text, or Space would be logged as a character instead of Named(Space).
QString logical_key_name(const QKeyEvent& event) {
    const int key = event.key();
    if (const Named* n = named(key)) return QStringLiteral("Named(%1)").arg(from_latin1(n->name));
    if (is_dead_key(key)) {
        const char16_t accent = dead_key_accent(key);
        return accent != 0 ? QStringLiteral("Dead(%1)").arg(quoted_key_text(QString(QChar(accent))))
                           : QStringLiteral("Dead(None)");
    }
    if (is_function_key(key)) return QStringLiteral("Named(F%1)").arg(key - Qt::Key_F1 + 1);
    switch (key) {
        case Qt::Key_Shift: return QStringLiteral("Named(Shift)");
        case Qt::Key_Control: return QStringLiteral("Named(Control)");
        case Qt::Key_Meta: return QStringLiteral("Named(Super)");
        default: break;
    }
    // A character key: what it types, without the control characters that Control makes.
    QString text = event.text();
    // Ctrl+D arrives as U+0004; clearing it lets the next step rebuild the letter from the key
    // number.
    if (text.size() == 1 && (text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)) text.clear();
    // Qt numbers character keys by their Unicode value, so Key_D is 0x44. Its special keys lie
    // above the Unicode range, and the upper bound keeps them from being read as characters.
    if (text.isEmpty() && key > 0 && key < 0x110000 && QChar::isPrint(char32_t(key))) {
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&key), 1);
        // The key number of a letter is that of its capital, so Ctrl+D is logged as "d" and
        // Ctrl+Shift+D as "D".
        if (!(event.modifiers() & Qt::ShiftModifier)) text = text.toLower();
    }
    if (!text.isEmpty()) return QStringLiteral("Character(%1)").arg(quoted_key_text(text));
    return QStringLiteral("Unidentified(0x%1)").arg(QString::number(key, 16));
}

QString key_text(const QKeyEvent& event) {
    const int key = event.key();
    if (const Named* n = named(key); n != nullptr && n->code != 0) return QString(QChar(n->code));
    // F24 gives 0xF704 + 23 = 0xF71B, still below Insert at 0xF727, so no function key shares a
    // code with a named key.
    if (is_function_key(key)) return QString(QChar(char16_t(key_code_f1 + (key - Qt::Key_F1))));
    if (const char16_t code = modifier_code(key, event.nativeScanCode())) return QString(QChar(code));
    const QString text = event.text();
    if (text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        // The 26 values 0x01 to 0x1A stand for a to z: Ctrl+C carries 3, and 'a' + 3 - 1 is 'c'.
        // Without Control held the character stays as it is.
        if (c >= 0x01 && c <= 0x1A && !(modifiers & Qt::AltModifier) && (modifiers & Qt::ControlModifier))
            return QString(QChar(char16_t((modifiers & Qt::ShiftModifier ? u'A' : u'a') + c - 1)));
    }
    return text;
}

// Works on UTF-16 units, not whole characters: the two surrogate halves of an emoji are not
// printable, so each gets an escape of its own.
QString quoted_key_text(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '"': out += QStringLiteral("\\\""); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7F || !c.isPrint())
                    out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
                else out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// For a key outside the letter positions the rule receives 0 as the letter.
QString shortcut_text(const QKeyEvent& event) {
    return apply_ctrl_letter_rule(key_text(event), physical_letter(event.nativeScanCode()), event.modifiers());
}

// Only the newest release is kept, so letting go of another key in between makes this one
// forgotten.
void KeyRepeats::released(const QKeyEvent& event) {
    last_release_code_ = event.nativeScanCode();
    last_release_time_ = event.timestamp();
}

bool KeyRepeats::is_repeat(const QKeyEvent& press) const {
    if (press.isAutoRepeat()) return true;
    // Scan code 0 is left out, being both the start value and the code of events that carry none.
    // The order test keeps the unsigned subtraction from wrapping. After a release at 5000,
    // presses at 5000 and 5001 are repeats and one at 5002 is not.
    return press.nativeScanCode() != 0 && press.nativeScanCode() == last_release_code_ &&
           press.timestamp() >= last_release_time_ && press.timestamp() - last_release_time_ <= 1;
}

}  // namespace tvl
