/*
 * An event filter on the whole application steers the keys of one window before its items see
 * them, and focus tracking puts the keyboard back when the focused control goes away. A key press
 * is tried as a shortcut first, then confined to an open dialog, then offered to the topmost popup
 * as Tab, Escape or a menu key; what none of them takes goes on to Qt. Separately, focus_changed()
 * remembers the last control outside popups and dialogs with its neighbours, and restore_focus()
 * later picks from them. The QML side is reached by object, property and function names, so a
 * rename there must be matched here.
 */
#include "app/key_router.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <array>
#include <vector>

#include "app/shortcuts.h"
#include "platform/window_backend/key_text.h"

namespace tvl {
namespace {

// The dialog loaders of the window, the topmost last.
constexpr std::array<const char*, 3> dialog_loaders{"examplePickerLoader", "settingsDialogLoader", "aboutDialogLoader"};

bool is_menu_key(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: return true;
        default: return false;
    }
}

// Walks the tree depth first. A hidden item hides its whole subtree from the search, and an entry
// is not searched for further entries, even when it is disabled and left out itself.
void collect_entries(QQuickItem* item, std::vector<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("menu_entry").toBool()) {
            if (child->isEnabled()) out.push_back(child);
            continue;
        }
        collect_entries(child, out);
    }
}

bool in_overlay(const QQuickItem* item) {
    for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
        if (p->inherits("QQuickOverlay")) return true;
    return false;
}

// A control the user works, not a scope that only holds the focus for its children.
bool is_control(const QQuickItem* item) {
    return item->activeFocusOnTab() || (item->flags() & QQuickItem::ItemAcceptsInputMethod);
}

// Looks at the visible descendants, not at `item` itself. The answer decides whether a popup is
// treated as a panel with fields, where Tab stays inside, or as a menu driven by the arrow keys.
bool has_text_input(QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->flags() & QQuickItem::ItemAcceptsInputMethod) return true;
        if (has_text_input(child)) return true;
    }
    return false;
}

}  // namespace

KeyRouter::KeyRouter(QQuickWindow& window) : QObject(&window), window_(window) {
    // Installed on the application, the filter sees events for every object, which is why
    // eventFilter() checks `watched` before acting.
    QCoreApplication::instance()->installEventFilter(this);
    connect(&window_, &QQuickWindow::activeFocusItemChanged, this, &KeyRouter::focus_changed);
}

KeyRouter::~KeyRouter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyRouter::in_window(QObject* object) const {
    if (object == &window_) return true;
    const auto* item = qobject_cast<QQuickItem*>(object);
    return item != nullptr && item->window() == &window_;
}

QQuickItem* KeyRouter::open_dialog() {
    // The loaders are looked up until at least one is found, then kept. The guarded pointers turn
    // null if a loader is destroyed.
    if (loaders_.empty()) {
        for (const char* name : dialog_loaders)
            if (auto* loader = window_.findChild<QQuickItem*>(QLatin1String(name))) loaders_.emplace_back(loader);
    }
    QQuickItem* found = nullptr;
    // The loop runs to the end on purpose: with both the settings and the about dialog active, the
    // later one in the list is the answer.
    for (const QPointer<QQuickItem>& loader : loaders_)
        if (loader && loader->property("active").toBool()) found = loader.data();
    return found;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            if (!in_window(watched)) return false;
            // Claimed shortcut keys are nobody else's: this keeps Escape from a popup while a
            // dialog is open (the dialog closes first) and Qt's own bindings out of the way.
            auto& key = static_cast<QKeyEvent&>(*event);
            const Shortcut s = match_shortcut(shortcut_text(key), key.modifiers() & Qt::ControlModifier,
                                              key.modifiers() & Qt::ShiftModifier);
            if (s == Shortcut::none || (s == Shortcut::close_dialogs && open_dialog() == nullptr)) return false;
            event->accept();
            return true;
        }
        case QEvent::KeyPress:
            // The window receives a key press first and then passes it to the focused item,
            // through this filter again. Handling just the window's turn keeps one press from
            // acting twice.
            if (watched != &window_) return false;
            return key_pressed(static_cast<QKeyEvent&>(*event));
        case QEvent::KeyRelease: {
            if (watched != &window_) return false;
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // The release is recorded before any decision about the dialog, so that the next press
            // of the same key is not taken for a repeat.
            repeats_.released(key);
            QQuickItem* dialog = open_dialog();
            QQuickItem* focus = window_.activeFocusItem();
            return dialog != nullptr && !(focus != nullptr && dialog->isAncestorOf(focus));
        }
        // Composed text arrives as input method events rather than key presses, so it needs its
        // own barrier against reaching a field under an open dialog.
        case QEvent::InputMethod: {
            if (!in_window(watched) || watched == &window_) return false;
            QQuickItem* dialog = open_dialog();
            return dialog != nullptr && !dialog->isAncestorOf(static_cast<QQuickItem*>(watched));
        }
        default: return false;
    }
}

bool KeyRouter::key_pressed(QKeyEvent& event) {
    const Shortcut s = match_shortcut(shortcut_text(event), event.modifiers() & Qt::ControlModifier,
                                      event.modifiers() & Qt::ShiftModifier);
    QQuickItem* dialog = open_dialog();
    if (s != Shortcut::none && !(s == Shortcut::close_dialogs && dialog == nullptr)) {
        // A held key is still swallowed for a shortcut that acts once, so its repeats do not reach
        // the focused item as ordinary input.
        if (acts_once(s) && repeats_.is_repeat(event)) return true;
        QVariant accepted;
        QMetaObject::invokeMethod(&window_, "run_shortcut", Q_RETURN_ARG(QVariant, accepted),
                                  Q_ARG(QVariant, QString::fromLatin1(shortcut_name(s))));
        // The press is used up whatever run_shortcut answered; `accepted` is not consulted.
        return true;
    }
    // Shift+Tab usually arrives as Key_Backtab, so both keys count. With Ctrl, Alt or Meta the key
    // is not treated as focus movement.
    const bool tab = (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
                     !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool forward = event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier);
    if (dialog != nullptr) {
        if (tab) {
            // The result is ignored: even when the dialog has nothing else to focus, Tab must not
            // carry the focus out to the window beneath.
            tab_within(dialog, forward);
            return true;
        }
        // Keys for the window under the dialog go nowhere.
        QQuickItem* focus = window_.activeFocusItem();
        return !(focus != nullptr && dialog->isAncestorOf(focus));
    }
    if (tab) {
        // An open panel with fields is where the keyboard user works until Escape closes it.
        const OpenPopup top = top_popup();
        if (top.item != nullptr && has_text_input(top.item)) {
            tab_within(top.item, forward);
            return true;
        }
    }
    if (event.key() == Qt::Key_Escape) {
        // Escape closes the topmost popup that closes on Escape, wherever the focus is.
        const OpenPopup top = top_popup();
        if (top.popup == nullptr) return false;
        QMetaObject::invokeMethod(top.popup, "close");
        return true;
    }
    return menu_key(event);
}

// Follows Qt's focus chain from the current focus, or from the container when the focus is
// elsewhere, and skips items outside the container. With fields A and B inside and the focus on B,
// going forward passes the outside items and wraps to A. Returns false when no other item inside
// is found.
bool KeyRouter::tab_within(QQuickItem* container, bool forward) {
    QQuickItem* focus = window_.activeFocusItem();
    QQuickItem* start = focus != nullptr && container->isAncestorOf(focus) ? focus : container;
    QQuickItem* next = start;
    QQuickItem* first_seen = nullptr;
    for (int steps = 0; steps < 2000; ++steps) {
        next = next->nextItemInFocusChain(forward);
        // Coming back to `start` ends a full round. `first_seen` ends it too when the chain never
        // returns to a start that is not itself a stop, such as the container; the step limit
        // bounds any other loop.
        if (next == nullptr || next == start || next == first_seen) return false;
        if (first_seen == nullptr) first_seen = next;
        if (container->isAncestorOf(next)) {
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

KeyRouter::OpenPopup KeyRouter::top_popup() const {
    // Open popups live in the window's overlay; the last of its children lies on top.
    OpenPopup top;
    qsizetype top_index = -1;
    qreal top_z = 0;
    for (QObject* object : window_.findChildren<QObject*>()) {
        // Tool tips come and go with the pointer; they are nobody's keyboard target.
        if (!object->inherits("QQuickPopup") || object->inherits("QQuickToolTip") ||
            !object->property("visible").toBool())
            continue;
        auto* content = object->property("contentItem").value<QQuickItem*>();
        QQuickItem* item = content != nullptr ? content->parentItem() : nullptr;
        // A popup whose item has no parent is not in the scene, and has no sibling position to
        // compare.
        if (item == nullptr || item->parentItem() == nullptr) continue;
        const qsizetype index = item->parentItem()->childItems().indexOf(item);
        // Height decides first, then sibling order: z 1 at index 0 beats z 0 at index 5, while at
        // equal z the higher index wins.
        if (top.popup == nullptr || item->z() > top_z || (item->z() == top_z && index > top_index)) {
            top = {object, item};
            top_index = index;
            top_z = item->z();
        }
    }
    return top;
}

bool KeyRouter::menu_key(QKeyEvent& event) {
    // Shift is let through; Ctrl and Alt combinations are left to others.
    if (!is_menu_key(event.key()) || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    QQuickItem* popup = top_popup().item;
    if (popup == nullptr || has_text_input(popup)) return false;
    std::vector<QQuickItem*> entries;
    collect_entries(popup, entries);
    if (entries.empty()) return false;
    // Arrow keys must follow what the user sees, so entries are ordered by their height in the
    // scene, not by their place in the item tree. Entries at the same height keep their tree
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    const int count = int(entries.size());
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (entries[size_t(i)]->property("key_current").toBool()) current = i;
    switch (event.key()) {
        // Both directions wrap. With four entries, Up from 0 or from no highlight (-1) gives 3,
        // and Down from 3 or from -1 gives 0.
        case Qt::Key_Up: current = current <= 0 ? count - 1 : current - 1; break;
        case Qt::Key_Down: current = current < 0 || current >= count - 1 ? 0 : current + 1; break;
        case Qt::Key_Home: current = 0; break;
        case Qt::Key_End: current = count - 1; break;
        default:
            // Return, Enter, Space: choose the highlighted entry; with none, the key is not the menu's.
            if (current < 0) return false;
            // Holding the key chooses the entry once; the repeats are consumed without another
            // click.
            if (!event.isAutoRepeat()) QMetaObject::invokeMethod(entries[size_t(current)], "clicked");
            return true;
    }
    // Every entry is written, so the old highlight is cleared in the same pass that sets the new
    // one.
    for (int i = 0; i < count; ++i) entries[size_t(i)]->setProperty("key_current", i == current);
    // The menu never holds the keyboard focus, so a screen reader would follow nothing: the
    // highlighted entry is announced as the focus moving to it.
    QAccessibleEvent moved(entries[size_t(current)], QAccessible::Focus);
    QAccessible::updateAccessibility(&moved);
    return true;
}

bool KeyRouter::usable(QQuickItem* item) const {
    return item != nullptr && item->window() == &window_ && item->isVisible() && item->isEnabled();
}

// Finds the nearest control in tab order outside the overlay, or null when the chain comes round
// to `item` without one.
QQuickItem* KeyRouter::neighbour(QQuickItem* item, bool forward) const {
    QQuickItem* next = item;
    for (int steps = 0; steps < 2000; ++steps) {
        next = next->nextItemInFocusChain(forward);
        if (next == nullptr || next == item) return nullptr;
        if (!in_overlay(next) && is_control(next)) return next;
    }
    return nullptr;
}

void KeyRouter::focus_changed() {
    QQuickItem* item = window_.activeFocusItem();
    QPointer<QQuickItem> left = shown_focus_;
    shown_focus_ = item;
    // Focus resting on the content item, or on a scope that is no control, counts as lost too: the
    // user would have nothing to type into or operate.
    const bool lost = item == nullptr || item == window_.contentItem() || !item->isVisible() || !is_control(item);
    if (!lost) {
        // Items inside popups and dialogs come and go with them; remember only the window's own.
        bool passing = in_overlay(item);
        if (QQuickItem* dialog = open_dialog(); dialog != nullptr && dialog->isAncestorOf(item)) passing = true;
        if (!passing && item != last_focus_) {
            last_focus_ = item;
            // The neighbours are taken while the item is still in the focus chain; once it is
            // hidden or destroyed, they could no longer be found from it.
            last_before_ = neighbour(item, false);
            last_after_ = neighbour(item, true);
        }
        return;
    }
    // Several focus changes in one go lead to a single restore, and `leaving_` keeps the item left
    // at the first of them.
    if (restore_pending_) return;
    restore_pending_ = true;
    leaving_ = left;
    // After the popup or control has finished going and Qt has settled the focus.
    QTimer::singleShot(0, this, &KeyRouter::restore_focus);
}

void KeyRouter::restore_focus() {
    restore_pending_ = false;
    QQuickItem* item = window_.activeFocusItem();
    // By now Qt or a handler may have focused a real control; that choice stands.
    if (item != nullptr && item != window_.contentItem() && item->isVisible() && is_control(item)) return;
    // Handed to a scope on purpose (Enter in the work name): the control it left is still there.
    if (item != nullptr && usable(leaving_.data()) && !in_overlay(leaving_.data())) return;
    QQuickItem* target = last_focus_.data();
    // If the last control was removed or disabled, the one before it gets the focus, then the one
    // after it. When neither is usable, the shortcut scope is the last resort.
    if (!usable(target)) target = usable(last_before_.data()) ? last_before_.data() : last_after_.data();
    if (!usable(target)) target = window_.findChild<QQuickItem*>(QStringLiteral("shortcutScope"));
    if (target != nullptr) target->forceActiveFocus(Qt::PopupFocusReason);
}

}  // namespace tvl
