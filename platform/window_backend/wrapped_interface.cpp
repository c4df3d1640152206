/*
 * Forwards accessibility questions to Qt's own interface and adjusts the rectangle, state and hit
 * test on the way. A factory calls first_question, then qt_interface_of, and wraps the result.
 */
#include "platform/window_backend/wrapped_interface.h"

#include "platform/window_backend/access_rules.h"

namespace tvl {

namespace {

// True while qt_interface_of runs, so that first_question answers false and a wrapper is not built
// around another wrapper.
bool asking_qt = false;

}  // namespace

// The interface must not be null: the methods forward to it unchecked.
WrappedInterface::WrappedInterface(QAccessibleInterface* qt, QObject* object)
    : qt_(qt), object_(object), qt_id_(QAccessible::uniqueId(qt)) {}

// The id is looked up first because Qt may already have deleted its interface.
WrappedInterface::~WrappedInterface() {
    // Qt's interface stays registered under its own id; it goes with this one.
    if (QAccessible::accessibleInterface(qt_id_) == qt_) QAccessible::deleteAccessibleInterface(qt_id_);
}

QAccessibleInterface* WrappedInterface::childAt(int x, int y) const {
    // Runs backwards so that of two overlapping siblings the later one is hit.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* c = child(i);
        if (!c) continue;
        // Nothing hidden or covered (under a dialog's backdrop) is hit.
        const QAccessible::State state = c->state();
        if (state.invisible || state.offscreen || !c->rect().contains(x, y)) continue;
        QAccessibleInterface* deeper = c->childAt(x, y);
        return deeper ? deeper : c;
    }
    return nullptr;
}

QRect WrappedInterface::rect() const { return item_screen_rect(object_, qt_->rect(), window()); }

QAccessible::State WrappedInterface::state() const {
    QAccessible::State s = qt_->state();
    apply_item_state(s, object_);
    return s;
}

// Matches the most derived class alone, so questions for base classes are declined.
bool first_question(const QString& class_name, const QObject* object) {
    return !asking_qt && object && class_name == QLatin1String(object->metaObject()->className());
}

QAccessibleInterface* qt_interface_of(QObject* object) {
    asking_qt = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    asking_qt = false;
    return qt;
}

}  // namespace tvl
