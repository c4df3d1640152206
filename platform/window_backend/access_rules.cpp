#include "platform/window_backend/access_rules.h"

#include "platform/window_backend/visible_part.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

namespace tvl {

namespace {

// The X11 bridge hands rectangles on as they come; elsewhere (Windows, macOS) Qt's bridge
// converts logical pixels itself.
bool wants_native_pixels() {
    static const bool wanted = QGuiApplication::platformName() == QLatin1String("xcb") ||
                               QGuiApplication::platformName() == QLatin1String("offscreen");
    return wanted;
}

qreal scale_of(QWindow* window) { return window ? window->devicePixelRatio() : 1.0; }

}  // namespace

// Qt scales about each screen's top-left corner, which stays where it is.
QRect to_native(const QRect& rect, QWindow* window) {
    const qreal f = scale_of(window);
    if (rect.isNull() || f == 1.0 || !wants_native_pixels()) return rect;
    const QPoint origin = window->screen() ? window->screen()->geometry().topLeft() : QPoint();
    const QPointF top_left = QPointF(rect.topLeft() - origin) * f + QPointF(origin);
    return QRect(top_left.toPoint(), (QSizeF(rect.size()) * f).toSize());
}

QPoint to_logical(const QPoint& point, QWindow* window) {
    const qreal f = scale_of(window);
    if (f == 1.0 || !wants_native_pixels()) return point;
    const QPoint origin = window->screen() ? window->screen()->geometry().topLeft() : QPoint();
    return (QPointF(point - origin) / f + QPointF(origin)).toPoint();
}

QRect item_screen_rect(QObject* object, const QRect& qt_rect, QWindow* window) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0) return to_native(qt_rect, window);
    const QRectF part = visible_scene_part(item);
    if (part.isEmpty()) return QRect();
    const QPoint global = item->window()->mapToGlobal(part.topLeft().toPoint());
    return to_native(QRect(global, part.size().toSize()), window);
}

void apply_item_state(QAccessible::State& state, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return;
    if (!item->isEnabled()) {
        state.disabled = true;
        state.focusable = false;
        // A control faded out while it cannot act (the only pattern's delete button) keeps its
        // place and stays in the tree: it reads as there, just not enabled. Qt counts an item
        // of no opacity as invisible and gives it no rectangle, so off screen too; whether it is
        // clipped away is asked below.
        if (item->isVisible() && qFuzzyIsNull(item->opacity()) && item->width() > 0 && item->height() > 0) {
            state.invisible = false;
            state.offscreen = false;
        }
    }
    if (clipped_out(item)) {
        state.invisible = true;
        state.offscreen = true;
    } else if (under_modal_layer(item)) {
        state.offscreen = true;
    }
}

bool under_modal_layer(const QQuickItem* item) {
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window) return false;
    const auto* layer = window->property(modal_layer_property).value<QQuickItem*>();
    if (!layer || !layer->isVisible() || layer == item || layer->isAncestorOf(item) || item->isAncestorOf(layer))
        return false;
    // Popups lie in the window's overlay, above every dialog.
    for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
        if (p->inherits("QQuickOverlay")) return false;
    return true;
}

QRect item_box_on_screen(const QQuickItem* item, const QRectF& box, QWindow* window) {
    if (box.isEmpty() || !item || !item->window()) return QRect();
    const QRectF scene = item->mapRectToScene(box);
    const QPoint global = item->window()->mapToGlobal(scene.topLeft().toPoint());
    return to_native(QRect(global, scene.size().toSize()), window);
}

std::optional<QPointF> point_in_item(const QQuickItem* item, const QPoint& point, QWindow* window) {
    if (!item || !item->window()) return std::nullopt;
    const QPointF local = item->mapFromScene(QPointF(item->window()->mapFromGlobal(to_logical(point, window))));
    if (!QRectF(0, 0, item->width(), item->height()).contains(local)) return std::nullopt;
    return local;
}

bool has_own_accessible(const QObject* object) {
    const QMetaObject* meta = object ? object->metaObject() : nullptr;
    return meta && meta->indexOfClassInfo(own_accessible_class_info) >= 0;
}

}  // namespace tvl
