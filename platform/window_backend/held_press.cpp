#include "platform/window_backend/held_press.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tvl {

namespace {

bool is_press_key(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

HeldPressFilter::HeldPressFilter(QQuickWindow& window) : QObject(&window), window_(window) {
    // Installed after the window's key router, so it sees the keys first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool HeldPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (!is_press_key(key.key())) return false;
    if (event->type() == QEvent::KeyRelease) {
        repeats_.released(key);
        // The release of a repeat is dropped with its press; the last, real one goes on.
        return dropping_ && key.isAutoRepeat();
    }
    QQuickItem* focus = window_.activeFocusItem();
    if (focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit") ||
                  focus->inherits("tvl::KeywordEditor"))) {
        dropping_ = false;
        return false;
    }
    const bool repeat = repeats_.is_repeat(key);
    dropping_ = repeat;
    return repeat;
}

}  // namespace tvl
