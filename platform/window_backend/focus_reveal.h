// Keeps the keyboard focus on screen: whenever the focus moves (other than by a pointer press) to
// an item inside scrolling areas (the sideways strip of group cards, the pattern list, a
// pattern's chip strip, the example cards), each of those areas scrolls by the least amount that
// brings the item into its view.
// It also says whether the keyboard ring should show, as platform toolkits decide it: from a key
// press (other than a modifier alone) or a focus moved by Tab until the next pointer press. The window's
// `keyboard_focus_visible` property holds the answer; FocusRing reads it.
#pragma once

#include <QObject>

class QQuickItem;
class QQuickWindow;

namespace tvl {

class FocusReveal : public QObject {
    Q_OBJECT
public:
    // Follows the window's focus for as long as the window lives.
    explicit FocusReveal(QQuickWindow& window);

    // Scrolls every scrolling area around `item`, innermost first. An item larger than an area
    // that already shows part of it stays where it is (a long text area the user clicked into
    // keeps its scroll position); one entirely out of view is brought to the near edge.
    static void reveal(QQuickItem* item);

    // Notes whether the last input was a key or a pointer press; never takes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

    static constexpr const char* focus_ring_property = "keyboard_focus_visible";

private:
    void show_focus_ring(bool shown);

    QQuickWindow& window_;
    bool pointer_last_ = false;
};

}  // namespace tvl
