// The key log for diagnosing keyboards and input methods: with the environment variable
// TVL_KEYLOG set (to anything, also empty), every key press and release of the window appends
// one line to tvl_keys.log in the temporary folder.
#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QWindow;

namespace tvl {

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
