// What a key event stands for, independent of Qt's key codes: the text the shortcut layer compares
// (named keys as fixed codes, the Ctrl+letter rule applied) and the names of the key's physical
// position and logical value for the key log.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace tvl {

// The fixed one-character codes of named keys, as the shortcut layer compares them.
inline constexpr char16_t key_code_escape = 0x001B;
inline constexpr char16_t key_code_return = 0x000A;
inline constexpr char16_t key_code_f1 = 0xF704;  // F2 = F1 + 1 ... F24

// The Latin letter ('a'..'z') printed on the key at this native scan code on a US keyboard, or 0
// when the key is not one of the 26 letter positions. Scan codes are the platform's: evdev + 8 on
// X11 and Wayland, set-1 scan codes on Windows.
char16_t physical_letter(quint32 native_scan_code);

// The key position as the key log writes it: Code(<W3C UI Events code>) ("Code(KeyD)",
// "Code(Digit1)", "Code(ControlLeft)"), or Unidentified(0x<native code>).
QString physical_key_name(quint32 native_scan_code);

// The logical key as the key log writes it: Named(<W3C key name>) for a named key,
// Character("<text>") for a character key, Dead("<accent>") (or Dead(None)) for a dead key,
// Unidentified(0x..) otherwise.
QString logical_key_name(const QKeyEvent& event);

// The text of the key: a named key's code (Escape U+001B, Return U+000A, F5 U+F708 ...), else the
// event's own text. A control character that Control produced from a letter (Ctrl+D gives U+0004)
// stands for that letter, in capitals while Shift is held, except while Alt is held (Ctrl+Alt is
// AltGr on Windows): Ctrl+Alt+S keeps its U+0013.
QString key_text(const QKeyEvent& event);

// The text in double quotes with backslash escapes for quotes, backslashes and control characters,
// as the key log writes texts.
QString quoted_key_text(const QString& text);

// key_text followed by the Ctrl+letter rule, with the letter position read from the scan code:
// the text the shortcut layer compares.
QString shortcut_text(const QKeyEvent& event);

// Tells the repeats of a held key. The X server repeats a held key as a release and a press with
// the same time stamp, and Qt flags the pair only when both arrive together, so a press that
// follows the release of the same key within a millisecond counts as a repeat too. No hand is
// that fast. Feed it every release it should know of.
class KeyRepeats {
public:
    void released(const QKeyEvent& event);
    bool is_repeat(const QKeyEvent& press) const;

private:
    quint32 last_release_code_ = 0;  // native scan code and time of the last release seen
    quint64 last_release_time_ = 0;
};

}  // namespace tvl
