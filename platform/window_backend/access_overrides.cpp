#include "platform/window_backend/access_overrides.h"

#include "platform/window_backend/visible_part.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace tvl {

namespace {

// Set while the factory asks Qt for the interface it wraps, so that the nested question goes to
// Qt's own factory.
bool asking_qt = false;

// The X11 bridge hands rectangles on as they come; elsewhere (Windows, macOS) Qt's bridge
// converts logical pixels itself.
bool wants_native_pixels() {
    static const bool wanted = QGuiApplication::platformName() == QLatin1String("xcb")
                               || QGuiApplication::platformName() == QLatin1String("offscreen");
    return wanted;
}

qreal scale_of(QWindow* window) { return window ? window->devicePixelRatio() : 1.0; }

// A screen position in logical pixels to the screen's pixels: Qt scales about each screen's
// top-left corner, which stays where it is.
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

// The group cards' keywords editor: our own item, which keeps its text as one string and answers
// the text questions itself (Qt's generic item interface knows nothing of its text).
bool is_keyword_editor(QObject* object) { return object->inherits("tvl::KeywordEditor"); }
bool is_text_input(QObject* object) {
    return object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit") || is_keyword_editor(object);
}
bool is_combo(QObject* object) { return object->inherits("QQuickComboBox"); }
bool is_line_input(QObject* object) { return object && object->inherits("QQuickTextInput"); }

// A position in a text: clamped to the text, and moved forward off the second half of a
// surrogate pair.
int text_boundary(const QString& text, int position) {
    position = std::clamp(position, 0, int(text.size()));
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate()
        && text.at(position - 1).isHighSurrogate())
        ++position;
    return position;
}

// The piece of `text` of one kind that holds `offset`, as [start, end). Words and characters are
// looked for within the offset's line only, which keeps a question about a huge text cheap.
void unit_at(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) {
    const int size = int(text.size());
    offset = std::clamp(offset, 0, size);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = size;
        return;
    }
    const int line_start = offset == 0 ? 0 : int(text.lastIndexOf(u'\n', offset - 1)) + 1;
    int line_end = int(text.indexOf(u'\n', offset));
    if (line_end < 0) line_end = size;
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary
        || type == QAccessible::SentenceBoundary) {
        // The line with its line feed, as a line of a text document reads.
        *start = line_start;
        *end = std::min(size, line_end + 1);
        return;
    }
    if (offset >= line_end) {  // on the line feed or at the very end
        *start = offset;
        *end = std::min(size, offset + 1);
        return;
    }
    const QString line = text.mid(line_start, line_end - line_start);
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Grapheme,
                               line);
    const int local = offset - line_start;
    finder.setPosition(local);
    int a = local;
    if (!finder.isAtBoundary()) a = int(finder.toPreviousBoundary());
    finder.setPosition(a);
    int b = int(finder.toNextBoundary());
    if (a < 0) a = 0;
    if (b < 0) b = int(line.size());
    *start = line_start + a;
    *end = line_start + b;
}

// Qt's interface of the object with what it lacks added; everything else is passed through.
class Overrides final : public QAccessibleInterface,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleActionInterface {
public:
    Overrides(QAccessibleInterface* qt, QObject* object)
        : qt_(qt), qt_id_(QAccessible::uniqueId(qt)), object_(object) {}
    ~Overrides() override {
        // Qt's interface stays registered under its own id; it goes with this one.
        if (QAccessible::accessibleInterface(qt_id_) == qt_) QAccessible::deleteAccessibleInterface(qt_id_);
    }

    bool isValid() const override { return object_ && qt_->isValid(); }
    QObject* object() const override { return object_; }
    QWindow* window() const override { return qt_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        return qt_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
    QAccessibleInterface* parent() const override { return qt_->parent(); }
    QAccessibleInterface* child(int index) const override { return qt_->child(index); }
    int childCount() const override { return qt_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return qt_->indexOfChild(child); }

    // Hit testing in the same pixels as the rectangles: the deepest child under the point.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* c = child(i);
            if (!c || c->state().invisible || !c->rect().contains(x, y)) continue;
            QAccessibleInterface* deeper = c->childAt(x, y);
            return deeper ? deeper : c;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && is_combo(object_)) return object_->property("displayText").toString();
        if (t == QAccessible::Value && editor()) return editor_text();
        return qt_->text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && editor()) {
            replaceText(0, characterCount(), text);
            return;
        }
        qt_->setText(t, text);
    }
    // The part left visible by the strips, lists and cards that clip the item.
    QRect rect() const override {
        auto* item = qobject_cast<QQuickItem*>(object_);
        if (!item || !item->window() || item->width() <= 0 || item->height() <= 0)
            return to_native(qt_->rect(), window());
        const QRectF part = visible_scene_part(item);
        if (part.isEmpty()) return QRect();
        const QPoint global = item->window()->mapToGlobal(part.topLeft().toPoint());
        return to_native(QRect(global, part.size().toSize()), window());
    }
    QAccessible::Role role() const override { return qt_->role(); }
    QAccessible::State state() const override {
        QAccessible::State s = qt_->state();
        if (auto* item = qobject_cast<QQuickItem*>(object_)) {
            if (!item->isEnabled()) {
                s.disabled = true;
                s.focusable = false;
            }
            if (clipped_out(item)) {
                s.invisible = true;
                s.offscreen = true;
            }
        }
        if (editor()) {
            s.editable = !object_->property("readOnly").toBool();
            s.readOnly = !s.editable;
            s.multiLine = true;
            s.selectableText = true;
            s.focusable = true;
        }
        if (is_combo(object_)) {
            s.expandable = true;
            const bool open = popup() && popup()->property("visible").toBool();
            s.expanded = open;
            s.collapsed = !open;
        }
        return s;
    }
    QColor foregroundColor() const override { return qt_->foregroundColor(); }
    QColor backgroundColor() const override { return qt_->backgroundColor(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
            case QAccessible::TextInterface:
                return qt_->textInterface() || editor() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
            case QAccessible::EditableTextInterface:
                return editable() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
            case QAccessible::ActionInterface:
                return qt_->actionInterface() || is_combo(object_) ? static_cast<QAccessibleActionInterface*>(this)
                                                                    : nullptr;
            default:
                return qt_->interface_cast(type);
        }
    }

    // ---- text: read through Qt's, with rectangles in screen pixels and selection settable ----
    void selection(int index, int* start, int* end) const override {
        if (!editor()) return text_()->selection(index, start, end);
        *start = *end = 0;
        if (index != 0 || selectionCount() == 0) return;
        *start = object_->property("selectionStart").toInt();
        *end = object_->property("selectionEnd").toInt();
    }
    int selectionCount() const override {
        if (!editor()) return text_()->selectionCount();
        return object_->property("selectionStart").toInt() != object_->property("selectionEnd").toInt() ? 1 : 0;
    }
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
    int cursorPosition() const override {
        return editor() ? object_->property("cursorPosition").toInt() : text_()->cursorPosition();
    }
    void setCursorPosition(int position) override {
        if (!object_ || !is_text_input(object_)) return;
        object_->setProperty("cursorPosition", text_boundary(object_->property("text").toString(), position));
    }
    QString text(int start, int end) const override {
        if (!editor()) return text_()->text(start, end);
        const QString all = editor_text();
        start = std::clamp(start, 0, int(all.size()));
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (!editor()) return text_()->textBeforeOffset(offset, type, start, end);
        const QString all = editor_text();
        int a = 0, b = 0;
        unit_at(all, offset, type, &a, &b);
        if (a <= 0 || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return QString();
        }
        unit_at(all, a - 1, type, start, end);
        return all.mid(*start, *end - *start);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (!editor()) return text_()->textAfterOffset(offset, type, start, end);
        const QString all = editor_text();
        int a = 0, b = 0;
        unit_at(all, offset, type, &a, &b);
        if (b >= all.size() || type == QAccessible::NoBoundary) {
            *start = *end = -1;
            return QString();
        }
        unit_at(all, b, type, start, end);
        return all.mid(*start, *end - *start);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (!editor()) return text_()->textAtOffset(offset, type, start, end);
        const QString all = editor_text();
        unit_at(all, offset, type, start, end);
        return all.mid(*start, *end - *start);
    }
    int characterCount() const override {
        if (editor()) return object_->property("length").toInt();
        return text_() ? text_()->characterCount() : 0;
    }
    QRect characterRect(int offset) const override {
        QRectF box;
        if (editor()) {
            QMetaObject::invokeMethod(object_, "characterRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, offset));
        } else if (is_line_input(object_)) {
            box = line_input_character_box(offset);
        } else {
            return to_native(text_()->characterRect(offset), window());
        }
        auto* item = qobject_cast<QQuickItem*>(object_);
        if (box.isEmpty() || !item || !item->window()) return QRect();
        const QRectF scene = item->mapRectToScene(box);
        const QPoint global = item->window()->mapToGlobal(scene.topLeft().toPoint());
        return to_native(QRect(global, scene.size().toSize()), window());
    }
    int offsetAtPoint(const QPoint& point) const override {
        if (!editor() && !is_line_input(object_)) return text_()->offsetAtPoint(to_logical(point, window()));
        auto* item = qobject_cast<QQuickItem*>(object_);
        if (!item || !item->window()) return -1;
        const QPointF local = item->mapFromScene(QPointF(item->window()->mapFromGlobal(to_logical(point, window()))));
        if (!QRectF(0, 0, item->width(), item->height()).contains(local)) return -1;
        if (editor()) {
            int offset = -1;
            QMetaObject::invokeMethod(object_, "characterAt", Q_RETURN_ARG(int, offset), Q_ARG(qreal, local.x()),
                                      Q_ARG(qreal, local.y()));
            return offset;
        }
        // The character whose box holds the point. A one-line field's text is short, and its
        // boxes need not grow from left to right (right-to-left runs), so each is looked at.
        const int count = characterCount();
        for (int i = 0; i < count; ++i) {
            const QRectF box = line_input_character_box(i);
            if (!box.isEmpty() && local.x() >= box.left() && local.x() < box.right()) return i;
        }
        return -1;
    }
    void scrollToSubstring(int start, int end) override {
        if (!editor()) return text_()->scrollToSubstring(start, end);
        QMetaObject::invokeMethod(object_, "scrollToRange", Q_ARG(int, start), Q_ARG(int, end));
    }
    QString attributes(int offset, int* start, int* end) const override {
        if (!editor()) return text_()->attributes(offset, start, end);
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // ---- editable text: one change of the whole text, as Qt sets a value, so the field's edit
    // handling runs once, as after typing ----
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (!editable()) return;
        if (editor()) {
            // The editor takes it as one edit of its own and reports it as a user's.
            QMetaObject::invokeMethod(object_, "replaceByAssistant", Q_ARG(int, start), Q_ARG(int, end),
                                      Q_ARG(QString, text));
            return;
        }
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
            if ((name == pressAction() || name == showMenuAction()) && popup()
                && qobject_cast<QQuickItem*>(object_)->isEnabled())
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
    bool editor() const { return object_ && is_keyword_editor(object_); }
    QString editor_text() const { return object_->property("text").toString(); }
    bool editable() const {
        return object_ && is_text_input(object_) && (qt_->textInterface() || editor())
               && !object_->property("readOnly").toBool();
    }
    QObject* popup() const { return object_ ? object_->property("popup").value<QObject*>() : nullptr; }

    QAccessibleInterface* qt_;
    QAccessible::Id qt_id_;
    QPointer<QObject> object_;
};

bool wanted_for(QObject* object) {
    return qobject_cast<QQuickItem*>(object) || qobject_cast<QQuickWindow*>(object);
}

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    // Asked once per class of the object, most derived first: answer the first question only.
    if (asking_qt || !object || class_name != QLatin1String(object->metaObject()->className())) return nullptr;
    if (!wanted_for(object)) return nullptr;
    asking_qt = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    asking_qt = false;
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
