// The key log for diagnosing keyboards and input methods: with the environment variable
// TVL_KEYLOG set (to anything, also empty), every key press and release of the window appends
// one line to tvl_keys.log in the temporary folder.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <deque>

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
//
// Qt's platform layer hands some presses to the input method and never on to the window: on X11
// a dead key's press and the press that completes the accent. The filter therefore also notes the
// window's key events as the X server sends them; a noted press that the window never receives
// is logged once the next key of the window arrives (the dead key's own release, as a rule),
// with the text the input method composed from it.
class KeyLogFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyLogFilter(QWindow& window);
    ~KeyLogFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    struct NativeKey {
        bool press = false;
        quint32 code = 0;
        quint64 time = 0;
        QString composed;  // the text an input method committed on this press
    };
    void log_unreceived_before(const QKeyEvent& received);

    QWindow& window_;
    std::deque<NativeKey> sent_;  // the X server's key events the window has not received yet
};

// The log line of a press that the window never received: the logical key is read from `like`
// (a received event of the same key, or null), the text is what the input method composed.
QString unreceived_press_line(quint32 native_scan_code, const QString& composed, const QKeyEvent* like);

}  // namespace tvl
