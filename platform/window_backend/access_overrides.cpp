#include "platform/window_backend/access_overrides.h"

#include "platform/window_backend/access_rules.h"
#include "platform/window_backend/wrapped_interface.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace tvl {

namespace {

bool is_text_input(QObject* object) {
    return object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit");
}
bool is_combo(QObject* object) { return object->inherits("QQuickComboBox"); }
bool is_line_input(QObject* object) { return object && object->inherits("QQuickTextInput"); }

// A position in a text: clamped to the text, and moved forward off the second half of a
// surrogate pair.
int text_boundary(const QString& text, int position) {
    position = std::clamp(position, 0, int(text.size()));
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
        text.at(position - 1).isHighSurrogate())
        ++position;
    return position;
}

// Qt's interface of the object with what it lacks added; everything else is passed through.
class Overrides final : public WrappedInterface,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleActionInterface {
public:
    Overrides(QAccessibleInterface* qt, QObject* object) : WrappedInterface(qt, object) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && is_combo(object_)) return object_->property("displayText").toString();
        return qt_->text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = WrappedInterface::state();
        if (is_combo(object_)) {
            s.expandable = true;
            const bool open = popup() && popup()->property("visible").toBool();
            s.expanded = open;
            s.collapsed = !open;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
            case QAccessible::TextInterface:
                return qt_->textInterface() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
            case QAccessible::EditableTextInterface:
                return editable() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
            case QAccessible::ActionInterface:
                return qt_->actionInterface() || is_combo(object_) ? static_cast<QAccessibleActionInterface*>(this)
                                                                   : nullptr;
            default: return qt_->interface_cast(type);
        }
    }

    // ---- text: read through Qt's, with rectangles in screen pixels and selection settable ----
    void selection(int index, int* start, int* end) const override { text_()->selection(index, start, end); }
    int selectionCount() const override { return text_()->selectionCount(); }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        if (object_) QMetaObject::invokeMethod(object_, "deselect");
    }
    // Anchor at `start`, cursor at `end`, both on character boundaries of the current text.
    void setSelection(int, int start, int end) override {
        if (!object_ || !is_text_input(object_)) return;
        const QString all = object_->property("text").toString();
        start = text_boundary(all, start);
        end = text_boundary(all, end);
        object_->setProperty("cursorPosition", start);
        QMetaObject::invokeMethod(object_, "moveCursorSelection", Q_ARG(int, end));
    }
    int cursorPosition() const override { return text_()->cursorPosition(); }
    void setCursorPosition(int position) override {
        if (!object_ || !is_text_input(object_)) return;
        object_->setProperty("cursorPosition", text_boundary(object_->property("text").toString(), position));
    }
    QString text(int start, int end) const override { return text_()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return text_()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return text_()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return text_()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return text_() ? text_()->characterCount() : 0; }
    QRect characterRect(int offset) const override {
        if (!is_line_input(object_)) return to_native(text_()->characterRect(offset), window());
        return item_box_on_screen(qobject_cast<QQuickItem*>(object_), line_input_character_box(offset), window());
    }
    int offsetAtPoint(const QPoint& point) const override {
        if (!is_line_input(object_)) return text_()->offsetAtPoint(to_logical(point, window()));
        const auto local = point_in_item(qobject_cast<QQuickItem*>(object_), point, window());
        if (!local) return -1;
        // The character whose box holds the point. A one-line field's text is short, and its
        // boxes need not grow from left to right (right-to-left runs), so each is looked at.
        const int count = characterCount();
        for (int i = 0; i < count; ++i) {
            const QRectF box = line_input_character_box(i);
            if (!box.isEmpty() && local->x() >= box.left() && local->x() < box.right()) return i;
        }
        return -1;
    }
    void scrollToSubstring(int start, int end) override { text_()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return text_()->attributes(offset, start, end);
    }

    // ---- editable text: one change of the whole text, as Qt sets a value, so the field's edit
    // handling runs once, as after typing ----
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (!editable()) return;
        QString all = object_->property("text").toString();
        start = text_boundary(all, start);
        end = text_boundary(all, end);
        if (end < start) std::swap(start, end);
        all.replace(start, end - start, text);
        qt_->setText(QAccessible::Value, all);
        object_->setProperty("cursorPosition", start + int(text.size()));
    }

    // ---- actions: Qt's, and for the separator selector opening its list ----
    QStringList actionNames() const override {
        if (is_combo(object_)) return {pressAction(), showMenuAction()};
        if (!qt_->actionInterface()) return {};
        // Qt lists a button's press once for its role and once more for its press handler.
        QStringList names = qt_->actionInterface()->actionNames();
        names.removeDuplicates();
        return names;
    }
    void doAction(const QString& name) override {
        if (is_combo(object_)) {
            if ((name == pressAction() || name == showMenuAction()) && popup() &&
                qobject_cast<QQuickItem*>(object_)->isEnabled())
                QMetaObject::invokeMethod(popup(), "open");
            return;
        }
        if (qt_->actionInterface()) qt_->actionInterface()->doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return qt_->actionInterface() ? qt_->actionInterface()->keyBindingsForAction(name) : QStringList();
    }

private:
    QAccessibleTextInterface* text_() const { return qt_->textInterface(); }
    // A one-line field's character box, in the field's own coordinates: from its caret place to
    // the next one (Qt's interface answers an empty box for every character of a text input).
    QRectF line_input_character_box(int offset) const {
        const int count = characterCount();
        if (offset < 0 || offset >= count) return QRectF();
        int next = offset + 1;
        const QString all = object_->property("text").toString();
        if (next < count && all.at(offset).isHighSurrogate() && all.at(next).isLowSurrogate()) ++next;
        QRectF from, to;
        QMetaObject::invokeMethod(object_, "positionToRectangle", Q_RETURN_ARG(QRectF, from), Q_ARG(int, offset));
        QMetaObject::invokeMethod(object_, "positionToRectangle", Q_RETURN_ARG(QRectF, to), Q_ARG(int, next));
        const qreal left = std::min(from.x(), to.x());
        const qreal right = std::max(from.x(), to.x());
        return QRectF(left, from.y(), std::max<qreal>(1.0, right - left), from.height());
    }
    bool editable() const {
        return object_ && is_text_input(object_) && qt_->textInterface() && !object_->property("readOnly").toBool();
    }
    QObject* popup() const { return object_ ? object_->property("popup").value<QObject*>() : nullptr; }
};

bool wanted_for(QObject* object) { return qobject_cast<QQuickItem*>(object) || qobject_cast<QQuickWindow*>(object); }

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    // An item with an interface of its own answers through its own factory.
    if (!first_question(class_name, object) || !wanted_for(object) || has_own_accessible(object)) return nullptr;
    QAccessibleInterface* qt = qt_interface_of(object);
    return qt ? new Overrides(qt, object) : nullptr;
}

}  // namespace

void install_access_overrides() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

}  // namespace tvl
