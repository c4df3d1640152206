/*
 * Cuts an item's scene rectangle by each clipping ancestor and then by the window; clipped_out
 * asks whether anything is left.
 */
#include "platform/window_backend/visible_part.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tvl {

QRectF visible_scene_part(const QQuickItem* item) {
    if (!item) return {};
    QRectF part = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem* above = item->parentItem(); above && !part.isEmpty(); above = above->parentItem()) {
        // An item spanning x 80 to 120 in a strip spanning 0 to 100 keeps 80 to 100.
        if (above->clip()) part &= above->mapRectToScene(above->clipRect());
    }
    if (const QQuickWindow* window = item->window()) part &= QRectF(QPointF(0, 0), QSizeF(window->size()));
    return part.isEmpty() ? QRectF() : part;
}

bool clipped_out(const QQuickItem* item) {
    return item && item->width() > 0 && item->height() > 0 && visible_scene_part(item).isEmpty();
}

}  // namespace tvl
