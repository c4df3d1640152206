#include "platform/window_backend/window_setup.h"

#include "platform/window_backend/access_overrides.h"
#include "platform/window_backend/focus_reveal.h"
#include "platform/window_backend/held_press.h"
#include "platform/window_backend/key_log.h"

#include <QColor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>

namespace tvl {

void use_software_renderer() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Before any window exists, so that our accessible interfaces are asked before Qt Quick's.
    install_access_overrides();
}

bool prepare_qml_engine(QQmlEngine& engine, const QStringList& font_files) {
    // Qt 6.4 does not look in the resource root for modules; ours lives at qrc:/Tavolin.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Once per file and process: a second engine (tests build the program more than once) finds
    // the fonts already there.
    static QSet<QString> registered;
    bool all = true;
    for (const QString& path : font_files) {
        if (registered.contains(path)) continue;
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qWarning("Warning: the font %s could not be registered; the system font is used instead",
                     qUtf8Printable(path));
            all = false;
            continue;
        }
        registered.insert(path);
    }
    return all;
}

void set_up_main_window(QQuickWindow& window, const QColor& first_frame) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/tavolin/logo.png"));
    icon.addFile(QStringLiteral(":/tavolin/logo.svg"));
    window.setIcon(icon);
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(icon);
    window.setMinimumSize(QSize(980, 620));
    if (!window.isVisible()) window.resize(1320, 820);
    window.setColor(first_frame);
    // The window owns its key log filter; it writes only while TVL_KEYLOG is set.
    new KeyLogFilter(window);
    // The keyboard focus never rests on an item scrolled out of view.
    new FocusReveal(window);
    // A held Space or Enter presses a focused control once.
    new HeldPressFilter(window);
}

}  // namespace tvl
