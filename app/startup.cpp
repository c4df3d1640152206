#include "app/startup.h"

#include <QApplication>
#include <cstdio>

#include "app/application.h"
#include "platform/window_backend/window_setup.h"

namespace tvl {

int run_application(int argc, char** argv) {
    ApplicationOptions options;  // notes the start time first
    use_software_renderer();
    QApplication qt_app(argc, argv);
    Application app(std::move(options));
    if (!app.start()) {
        std::fprintf(stderr, "Error: %s\n", app.error().toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}

}  // namespace tvl
