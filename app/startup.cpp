#include "app/startup.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

#include "app/application.h"

namespace tvl {

int run_application(int argc, char** argv) {
    // The software renderer draws the same everywhere and needs no GPU driver.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication qt_app(argc, argv);
    Application app;
    if (!app.start()) {
        std::fprintf(stderr, "Error: %s\n", app.error().toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}

}  // namespace tvl
