// Qt's accessible interface of an item, wrapped so that an interface of ours can add what Qt
// leaves out: the tree, names and roles pass through; the rectangle, state and hit test follow
// the rules in access_rules.h. The factories of ours build on it.
#pragma once

#include <QAccessible>
#include <QPointer>

namespace tvl {

class WrappedInterface : public QAccessibleInterface {
public:
    WrappedInterface(QAccessibleInterface* qt, QObject* object);
    ~WrappedInterface() override;

    bool isValid() const override { return object_ && qt_->isValid(); }
    QObject* object() const override { return object_; }
    QWindow* window() const override { return qt_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return qt_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
    QAccessibleInterface* parent() const override { return qt_->parent(); }
    QAccessibleInterface* child(int index) const override { return qt_->child(index); }
    int childCount() const override { return qt_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return qt_->indexOfChild(child); }
    // Hit testing in the same pixels as the rectangles: the deepest child under the point.
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override { return qt_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { qt_->setText(t, text); }
    QRect rect() const override;
    QAccessible::Role role() const override { return qt_->role(); }
    QAccessible::State state() const override;
    QColor foregroundColor() const override { return qt_->foregroundColor(); }
    QColor backgroundColor() const override { return qt_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return qt_->interface_cast(type); }

protected:
    QAccessibleInterface* qt_;
    QPointer<QObject> object_;

private:
    QAccessible::Id qt_id_;
};

// For a factory of ours: whether this is the first question about `object` (the factory is asked
// once per class of the object, most derived first) and not one asked while a factory of ours
// fetches Qt's own interface.
bool first_question(const QString& class_name, const QObject* object);
// Qt's own interface of `object`, with the factories of ours standing aside meanwhile.
QAccessibleInterface* qt_interface_of(QObject* object);

}  // namespace tvl
