// The colour scheme of the standard widgets (menus, dialogs, scroll bars), which the controller
// writes and Theme follows.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace tvl {

class StylePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 unknown (reads as light), 1 dark, 2 light.
    Q_PROPERTY(int color_scheme READ color_scheme WRITE set_color_scheme NOTIFY color_scheme_changed)

public:
    enum Scheme { unknown = 0, dark = 1, light = 2 };

    // One instance for the process: the controller writes it from C++, QML reads the same object.
    static StylePalette& instance();
    static StylePalette* create(QQmlEngine*, QJSEngine*);

    int color_scheme() const { return color_scheme_; }
    // Also gives the application palette of that scheme, so Qt's own widgets (native menu
    // fallbacks, file dialogs) match the window. Values other than 1 and 2 are kept but read light.
    void set_color_scheme(int scheme);

signals:
    void color_scheme_changed();

private:
    StylePalette() = default;
    int color_scheme_ = unknown;
};

}  // namespace tvl
