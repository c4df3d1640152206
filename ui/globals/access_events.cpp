#include "ui/globals/access_events.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

namespace tvl {

void AccessEvents::focus_moved(QQuickItem* item) const {
    if (item == nullptr || !QAccessible::isActive()) return;
    QAccessibleEvent moved(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&moved);
}

void AccessEvents::focus_stayed(QQuickItem* opener) const {
    QQuickWindow* window = opener != nullptr ? opener->window() : nullptr;
    if (window == nullptr || !QAccessible::isActive()) return;
    QQuickItem* focus = window->activeFocusItem();
    // A scope that only holds the focus for its children is nothing a reader can stand on.
    const bool readable =
        focus != nullptr && focus != window->contentItem() && QAccessible::queryAccessibleInterface(focus) != nullptr;
    focus_moved(readable ? focus : opener);
}

}  // namespace tvl
