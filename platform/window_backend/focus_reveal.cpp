#include "platform/window_backend/focus_reveal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace tvl {

namespace {

bool is_modifier_key(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock: return true;
        default: return false;
    }
}

// Room left between the item and the area's edge, so the focus ring drawn outside it shows.
constexpr qreal margin = 4;

// The new content position along one axis: `low`/`high` are the item's edges in the area's
// coordinates, `size` the area's extent, `position` the current content position.
qreal scrolled(qreal position, qreal low, qreal high, qreal size) {
    const qreal length = high - low;
    if (length + 2 * margin > size) {
        // Does not fit: leave it while any of it shows.
        if (high > 0 && low < size) return position;
        return position + (low < 0 ? low : high - size);
    }
    if (low < margin) return position + low - margin;
    if (high > size - margin) return position + high - size + margin;
    return position;
}

void scroll_axis(QQuickItem* area, const char* position_name, const char* origin_name, const char* content_name,
                 qreal low, qreal high, qreal size) {
    const qreal position = area->property(position_name).toReal();
    const qreal origin = area->property(origin_name).toReal();
    const qreal content = area->property(content_name).toReal();
    const qreal wanted = scrolled(position, low, high, size);
    const qreal clamped = std::clamp(wanted, origin, std::max(origin, origin + content - size));
    if (clamped != position) area->setProperty(position_name, clamped);
}

}  // namespace

FocusReveal::FocusReveal(QQuickWindow& window) : QObject(&window), window_(window) {
    // Before the window's other filters, so that no key taken there goes unseen.
    QCoreApplication::instance()->installEventFilter(this);
    connect(&window_, &QQuickWindow::activeFocusItemChanged, this, [this] {
        // A pointer press already shows what it lands on; scrolling under the pointer would move
        // what the user is about to drag over.
        if (pointer_last_) return;
        QQuickItem* item = window_.activeFocusItem();
        if (item && item != window_.contentItem()) reveal(item);
    });
}

bool FocusReveal::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            pointer_last_ = false;
            // A modifier alone (Ctrl held before a click) is not keyboard navigation.
            if (watched == &window_ && !is_modifier_key(static_cast<QKeyEvent*>(event)->key())) show_focus_ring(true);
            break;
        case QEvent::FocusIn: {
            // Focus moved by Tab, Shift+Tab or a shortcut is keyboard use, however it was sent.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const auto* item = qobject_cast<QQuickItem*>(watched);
            if (item && item->window() == &window_ &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
                show_focus_ring(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            pointer_last_ = true;
            if (watched == &window_) show_focus_ring(false);
            break;
        default: break;
    }
    return false;
}

void FocusReveal::show_focus_ring(bool shown) {
    if (window_.property(focus_ring_property).toBool() != shown) window_.setProperty(focus_ring_property, shown);
}

void FocusReveal::reveal(QQuickItem* item) {
    if (!item) return;
    for (QQuickItem* area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable")) continue;
        const QRectF rect = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        scroll_axis(area, "contentX", "originX", "contentWidth", rect.left(), rect.right(), area->width());
        const QRectF moved = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        scroll_axis(area, "contentY", "originY", "contentHeight", moved.top(), moved.bottom(), area->height());
    }
}

}  // namespace tvl
