#include "app/startup.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>
#include <cstdio>

namespace tvl {

int run_application(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Tavolin/main_window/MainWindow.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fputs("Error: the main window could not be built\n", stderr);
        return 1;
    }
    return app.exec();
}

}  // namespace tvl
