/*
 * Logs the window's key events to a file in the temporary folder while TVL_KEYLOG is set. On xcb
 * the native filter first queues in sent_ each key the X server sends to the window, and text
 * committed by an input method is attached to the newest queued press. When a Qt key event then
 * reaches the window, it is looked up in that queue: presses queued ahead of it are logged as not
 * received, followed by the key itself.
 */
#include "platform/window_backend/key_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define TVL_KEYLOG_XCB 1
#endif

#include "platform/window_backend/key_text.h"

namespace tvl {

namespace {

// Being set is enough; the value is not looked at.
bool key_log_on() { return qEnvironmentVariableIsSet("TVL_KEYLOG"); }

void append_line(const QString& line) {
    // Opened and closed for each line, so lines already logged do not wait in a buffer. If the
    // file cannot be opened, the line is dropped silently.
    QFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("tvl_keys.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(line.toUtf8());
}

// Enough for any burst of typing between two keys the window receives; older notes are dropped.
constexpr std::size_t kept_native_keys = 64;

}  // namespace

QString key_log_line(const QKeyEvent& event) {
    QString line = event.type() == QEvent::KeyRelease ? QStringLiteral("Released") : QStringLiteral("Pressed");
    line += QStringLiteral(" logical=") + logical_key_name(event);
    line += QStringLiteral(" physical=") + physical_key_name(event.nativeScanCode());
    line +=
        QStringLiteral(" text=") + (event.text().isEmpty() ? QStringLiteral("absent") : quoted_key_text(event.text()));
    line += QStringLiteral(" -> ") + quoted_key_text(shortcut_text(event));
    line += QLatin1Char('\n');
    return line;
}

QString unreceived_press_line(quint32 native_scan_code, const QString& composed, const QKeyEvent* like) {
    QString logical;
    // Composed text takes precedence over `like`, which may be null when the key's logical name is
    // unknown.
    if (!composed.isEmpty()) logical = QStringLiteral("Character(%1)").arg(quoted_key_text(composed));
    else if (like != nullptr) logical = logical_key_name(*like);
    else logical = QStringLiteral("Unidentified(None)");
    QString line = QStringLiteral("Pressed logical=") + logical;
    line += QStringLiteral(" physical=") + physical_key_name(native_scan_code);
    line += QStringLiteral(" text=") + (composed.isEmpty() ? QStringLiteral("absent") : quoted_key_text(composed));
    line += QStringLiteral(" -> ") + quoted_key_text(composed);
    line += QLatin1Char('\n');
    return line;
}

void log_key_event(const QKeyEvent& event) {
    if (!key_log_on()) return;
    append_line(key_log_line(event));
}

KeyLogFilter::KeyLogFilter(QWindow& window) : QObject(&window), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyLogFilter::~KeyLogFilter() {
    // The application object may already be gone when the filter is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
        app->removeEventFilter(this);
    }
}

bool KeyLogFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef TVL_KEYLOG_XCB
    if (type != "xcb_generic_event_t" || !key_log_on()) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before comparing
    // kinds.
    const int kind = generic->response_type & ~0x80;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // Presses and releases share one struct layout in xcb, so this cast serves both.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (key->event != window_.winId()) return false;
    if (sent_.size() >= kept_native_keys) sent_.pop_front();
    sent_.push_back({kind == XCB_KEY_PRESS, key->detail, key->time, {}});
#else
    Q_UNUSED(type);
    Q_UNUSED(message);
#endif
    return false;
}

void KeyLogFilter::log_unreceived_before(const QKeyEvent& received) {
    const bool press = received.type() == QEvent::KeyPress;
    auto match = sent_.begin();
    // Direction, code and time must all agree, since repeats of a held key differ only in time.
    while (match != sent_.end() &&
           !(match->press == press && match->code == received.nativeScanCode() && match->time == received.timestamp()))
        ++match;
    // A key of Qt's own making (or one sent before the note began): nothing to compare with.
    if (match == sent_.end()) return;
    // With press A, release A and press B queued, receiving press B logs press A, skips its
    // release and empties the queue.
    for (auto it = sent_.begin(); it != match; ++it) {
        // A release that never arrived says nothing the log needs.
        if (!it->press) continue;
        const bool same_key = it->code == received.nativeScanCode();
        append_line(unreceived_press_line(it->code, it->composed, same_key ? &received : nullptr));
    }
    // The matched entry goes too, or the next key would report it as unreceived.
    sent_.erase(sent_.begin(), match + 1);
}

bool KeyLogFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key_log_on()) {
            // Runs first so that the log keeps the order of typing.
            log_unreceived_before(key);
            append_line(key_log_line(key));
        }
    } else if (type == QEvent::InputMethod && !sent_.empty() && !sent_.back().composed.size()) {
        // The input method composed text from the press it just took: that press's text.
        const auto& input = *static_cast<QInputMethodEvent*>(event);
        // Only the first commit is kept for a press; a queued release at the back takes none.
        if (!input.commitString().isEmpty() && sent_.back().press) sent_.back().composed = input.commitString();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tvl
