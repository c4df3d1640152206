#include "platform/window_backend/focus_reveal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace tvl {

namespace {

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

void scroll_axis(QQuickItem* area, const char* position_name, const char* origin_name,
                 const char* content_name, qreal low, qreal high, qreal size) {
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

bool FocusReveal::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: pointer_last_ = false; break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin: pointer_last_ = true; break;
        default: break;
    }
    return false;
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
