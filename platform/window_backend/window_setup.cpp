#include "platform/window_backend/window_setup.h"

#include "platform/window_backend/key_log.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "ui/globals/bundled_fonts.h"
#include "ui/globals/theme.h"

namespace tvl {

void use_software_renderer() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

void prepare_qml_engine(QQmlEngine& engine) {
    // Qt 6.4 does not look in the resource root for modules; ours lives at qrc:/Tavolin.
    engine.addImportPath(QStringLiteral("qrc:/"));
    register_ui_fonts();
}

void set_up_main_window(QQuickWindow& window) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/tavolin/logo.png"));
    icon.addFile(QStringLiteral(":/tavolin/logo.svg"));
    window.setIcon(icon);
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(icon);
    window.setMinimumSize(QSize(980, 620));
    if (!window.isVisible()) window.resize(1320, 820);
    window.setColor(Theme::instance().window_background());
    // The window owns its key log filter; it writes only while TVL_KEYLOG is set.
    new KeyLogFilter(window);
}

}  // namespace tvl
