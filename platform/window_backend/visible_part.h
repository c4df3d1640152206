// What of an item is on screen once the items that clip it (strips, lists, cards, the window)
// have had their say. Qt's accessibility reports an item by its own rectangle, so a control
// scrolled out of a strip was reported as showing, over whatever stood there: an assistive tool
// that clicked its centre hit another control.
#pragma once

#include <QRectF>

class QQuickItem;

namespace tvl {

// The item's visible part in scene coordinates; empty when nothing of it is visible.
QRectF visible_scene_part(const QQuickItem* item);

// Whether an item that has an area of its own is wholly hidden by what clips it. An item without
// an area (a bare holder of other items) is never said to be clipped out: its children may show.
bool clipped_out(const QQuickItem* item);

}  // namespace tvl
