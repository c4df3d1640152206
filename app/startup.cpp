#include "app/startup.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "platform/window_backend/window_setup.h"

namespace tvl {

namespace {

// While the QApplication connects to the window system, Qt ends the process with an abort when
// that fails (no display, no usable platform plugin). This handler turns that end into the
// program's own: "Error: " and the reason on standard error, exit status 1. Other messages go
// on to the handler that was installed before.
QtMessageHandler previous_handler = nullptr;
QString first_platform_warning;

void start_up_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        // The platform plugin names the cause ("could not connect to display :9") in a warning
        // before Qt gives up with a general message.
        if (type == QtWarningMsg && first_platform_warning.isEmpty() && context.category != nullptr &&
            qstrncmp(context.category, "qt.qpa", 6) == 0)
            first_platform_warning = message;
        if (previous_handler != nullptr) previous_handler(type, context, message);
        return;
    }
    const QString reason =
        !first_platform_warning.isEmpty() ? first_platform_warning : message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "Error: %s\n", reason.trimmed().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int run_application(int argc, char** argv, SelfTestFactory make_self_test) {
    ApplicationOptions options;  // notes the start time first
    options.make_self_test = std::move(make_self_test);
    use_software_renderer();
    previous_handler = qInstallMessageHandler(start_up_message_handler);
    QApplication qt_app(argc, argv);
    qInstallMessageHandler(previous_handler);
    first_platform_warning.clear();
    Application app(std::move(options));
    if (!app.start()) {
        std::fprintf(stderr, "Error: %s\n", app.error().toLocal8Bit().constData());
        return 1;
    }
    return app.exec();
}

}  // namespace tvl
