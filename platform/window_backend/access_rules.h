// Rules every accessible interface of ours follows, whichever file answers for the item: the
// disabled and clipped state, the visible rectangle and, on X11 (whose AT-SPI bridge in this Qt reports logical
// pixels), positions in the screen's own pixels at any scale factor.
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <optional>

class QObject;
class QQuickItem;
class QWindow;

namespace tvl {

// A screen rectangle in logical pixels to the pixels the platform's bridge hands on.
QRect to_native(const QRect& rect, QWindow* window);
// A point from the platform's bridge back to logical screen pixels.
QPoint to_logical(const QPoint& point, QWindow* window);

// An item's rectangle for assistive tools: the part left visible by the strips, lists and cards
// that clip it, in the bridge's pixels; `qt_rect` (Qt's own answer) for what is no item.
QRect item_screen_rect(QObject* object, const QRect& qt_rect, QWindow* window);
// What Qt Quick leaves out of an item's state: a disabled item reads as disabled and cannot take
// the focus (faded out, it still reads as visible); an item wholly clipped away reads as invisible and off screen; an item under the
// window's modal layer reads as off screen.
void apply_item_state(QAccessible::State& state, QObject* object);

// The window property that names the item covering the rest of the window while a dialog is
// open (null otherwise). Everything outside it, and outside the popups above it, lies under it.
inline constexpr char modal_layer_property[] = "modal_layer";
// Whether the window's modal layer covers the item.
bool under_modal_layer(const QQuickItem* item);
// A box in an item's own coordinates to a screen rectangle in the bridge's pixels; empty for an
// empty box or an item not in a window.
QRect item_box_on_screen(const QQuickItem* item, const QRectF& box, QWindow* window);
// A point from the bridge to the item's own coordinates; nullopt when it falls outside the item.
std::optional<QPointF> point_in_item(const QQuickItem* item, const QPoint& point, QWindow* window);

// An item class that answers for itself with an interface of its own (installed with
// QAccessible::installFactory) carries this class info; the general overrides leave it alone.
inline constexpr char own_accessible_class_info[] = "tvlOwnAccessible";
bool has_own_accessible(const QObject* object);

}  // namespace tvl
