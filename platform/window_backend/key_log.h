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

// The Ctrl+letter rule: the text a key stands for under Control: with Control held and Alt not, a letter key whose
// text is empty or not Latin (an input method, a non-Latin layout) gives the lower-case letter of
// its key, and a single capital letter (Caps Lock) gives its lower case unless Shift is held.
// Anything else is returned unchanged.
QString apply_ctrl_letter_rule(const QString& text, char16_t position_letter, Qt::KeyboardModifiers modifiers);

// The same rule with the letter position taken from a Qt key code (Qt::Key_A..Qt::Key_Z); for
// callers without a scan code.
QString normalize_shortcut_text(const QString& text, int key, Qt::KeyboardModifiers modifiers);

// The text in double quotes with backslash escapes for quotes, backslashes and control characters.
QString quoted_key_text(const QString& text);

// One line of the key log, line feed included:
// `Pressed logical=Named(Escape)|Character("d") physical=Code(KeyD) text="<text>"|absent -> "<text>"`,
// the last text being the one the shortcut layer compares.
QString key_log_line(const QKeyEvent& event);

// Appends the line to tvl_keys.log in the temporary folder when TVL_KEYLOG is set; every error
// is ignored (the key goes on unchanged).
void log_key_event(const QKeyEvent& event);

// Logs the key events of one window, owned by it; made for the main window by
// set_up_main_window. An application event filter, so that it sees each key before any other
// filter can take it: the application runs the filter installed last first, so it must be made
// after every other application filter that takes keys.
class KeyLogFilter final : public QObject {
public:
    explicit KeyLogFilter(QWindow& window);
    ~KeyLogFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& window_;
};

}  // namespace tvl
