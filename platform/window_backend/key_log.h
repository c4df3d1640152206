// The key log for diagnosing keyboards and input methods: with the environment variable
// TVL_KEYLOG set (to anything, also empty), every key press and release of the window appends
// one line to tvl_keys.log in the temporary folder. Also the Ctrl+letter rule that the line
// reports, which makes shortcuts independent of the input method, layout and Caps Lock.
#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QWindow;

namespace tvl {

// The text a key stands for under Control: with Control held and Alt not, a letter key whose
// text is empty or not Latin (an input method, a non-Latin layout) gives the lower-case letter of
// its key, and a single capital letter (Caps Lock) gives its lower case unless Shift is held.
// Anything else is returned unchanged.
QString normalize_shortcut_text(const QString& text, int key, Qt::KeyboardModifiers modifiers);

// One line of the key log, line feed included:
// `Pressed logical=<key> physical=<scan code> text=<"text"|absent> -> "<normalised text>"`.
QString key_log_line(const QKeyEvent& event);

// Appends the line to tvl_keys.log in the temporary folder when TVL_KEYLOG is set; every error
// is ignored (the key goes on unchanged).
void log_key_event(const QKeyEvent& event);

// Logs the key events of one window; installed on the main window by set_up_main_window.
class KeyLogFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tvl
