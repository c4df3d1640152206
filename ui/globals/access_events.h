// Events for assistive tools that Qt Quick sends only when the keyboard focus itself moves. Menus
// and the separator's list never take the focus: the arrows move a highlight, which is announced
// here as the focus moving to it, and a closing list announces the control that kept the focus,
// so that a screen reader leaves the entry that is gone.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace tvl {

class AccessEvents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AccessEvents(QObject* parent = nullptr) : QObject(parent) {}

    // Announces `item` as the focus (nothing for null).
    Q_INVOKABLE void focus_moved(QQuickItem* item) const;
    // After a popup closed without the focus inside it: announces the control that holds the
    // keyboard focus in the window of `opener`, or the opener when no control holds it.
    Q_INVOKABLE void focus_stayed(QQuickItem* opener) const;
};

}  // namespace tvl
