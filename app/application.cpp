#include "app/application.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTranslator>
#include <QUrl>

#include "app/controller.h"
#include "app/key_router.h"
#include "app/main_window.h"
#include "app/message_translator.h"
#include "app/timing_probe.h"
#include "core/translations.h"
#include "platform/window_backend/window_setup.h"
#include "ui/globals/bundled_fonts.h"
#include "ui/globals/theme.h"

namespace tvl {

namespace {

// The interface object of the running program; QML's `App` singleton resolves to it. Registered
// as a type callback (not as one fixed instance) so tests can build the program more than once.
MainWindow* current_app = nullptr;

void register_app_singleton() {
    static const bool registered = [] {
        qmlRegisterSingletonType<MainWindow>("Tavolin.Backend", 1, 0, "App", [](QQmlEngine*, QJSEngine*) -> QObject* {
            QQmlEngine::setObjectOwnership(current_app, QQmlEngine::CppOwnership);
            return current_app;
        });
        return true;
    }();
    (void)registered;
}

// Runs the close request when the window is asked to close. An event filter, since the window's
// closing signal carries a type Qt does not export.
class CloseWatcher final : public QObject {
public:
    explicit CloseWatcher(MainWindow& app) : app_(app) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) app_.close_requested();
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow& app_;
};

// Qt's translation of its own standard texts for the program's language. Installed before the
// program's translator, so the program's texts are looked up first.
void load_qt_translation(QTranslator& translator, Language language) {
    QCoreApplication::removeTranslator(&translator);
    const char* name = nullptr;
    switch (language) {
        case Language::korean: name = "qtbase_ko"; break;
        case Language::japanese: name = "qtbase_ja"; break;
        case Language::chinese: name = "qtbase_zh_CN"; break;
        case Language::english: return;  // Qt's texts are English already
    }
    if (translator.load(QLatin1String(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

}  // namespace

struct Application::Parts {
    Services services;
    MainWindow app;
    MessageTranslator translator;
    QTranslator qt_translator;  // Qt's own standard texts (dialog buttons and the like)
    std::unique_ptr<Controller> controller;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    std::unique_ptr<TimingProbe> timing;
    std::unique_ptr<QObject> self_test;
    std::unique_ptr<CloseWatcher> close_watcher;

    ~Parts() {
        // The window reads `App` until it is gone; the controller joins its worker after that.
        if (window != nullptr && close_watcher) window->removeEventFilter(close_watcher.get());
        window = nullptr;
        self_test.reset();
        engine.reset();
        controller.reset();
        if (current_app == &app) current_app = nullptr;
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::removeTranslator(&qt_translator);
    }
};

Application::Application(ApplicationOptions options) : options_(std::move(options)) {}

Application::~Application() = default;

bool Application::start() {
    if (parts_) return error_.isEmpty();
    parts_ = std::make_unique<Parts>();
    Parts& parts = *parts_;
    parts.services = make_system_services(options_.services);
    QCoreApplication::installTranslator(&parts.translator);
    const bool self_test =
        options_.read_environment && options_.make_self_test && qEnvironmentVariableIsSet("TVL_SELFTEST");

    ControllerOptions controller_options;
    controller_options.keep_user_files = self_test;
    controller_options.settings_dir = options_.settings_dir;
    controller_options.services = parts.services;
    controller_options.engine = options_.engine;
    controller_options.start_export_thread = options_.start_export_thread;
    controller_options.retranslate = [&parts](Language language) {
        load_qt_translation(parts.qt_translator, language);
        if (parts.engine) parts.engine->retranslate();
    };
    parts.controller = std::make_unique<Controller>(parts.app, std::move(controller_options));

    current_app = &parts.app;
    register_app_singleton();

    double new_ms = 0;
    if (options_.load_window) {
        parts.engine = std::make_unique<QQmlApplicationEngine>();
        prepare_qml_engine(*parts.engine, bundled_font_files());
        parts.engine->load(QUrl(QStringLiteral("qrc:/Tavolin/main_window/MainWindow.qml")));
        const QList<QObject*> roots = parts.engine->rootObjects();
        parts.window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
        if (parts.window == nullptr) {
            error_ = QStringLiteral("the main window could not be built");
            return false;
        }
        // The key router before the window set-up: the key log made there must see every key
        // before the router takes it.
        new KeyRouter(*parts.window);  // owned by the window
        set_up_main_window(*parts.window, Theme::instance().window_background());
        parts.services.dialogs->set_parent(parts.window);
        new_ms = TimingProbe::since(options_.started);
        parts.close_watcher = std::make_unique<CloseWatcher>(parts.app);
        parts.window->installEventFilter(parts.close_watcher.get());
    }

    parts.app.handlers().close_requested.install([&parts] { parts.controller->on_close_requested(); });
    parts.controller->start();

    if (self_test)
        parts.self_test = options_.make_self_test(SelfTestContext{
            parts.app, *parts.controller, parts.window, parts.services, qEnvironmentVariable("TVL_SELFTEST")});
    if (options_.read_environment) {
        const QByteArray report = qgetenv("TVL_TIMING");
        if (qEnvironmentVariableIsSet("TVL_TIMING")) {
            parts.timing = std::make_unique<TimingProbe>(QString::fromLocal8Bit(report), options_.started, new_ms);
            parts.timing->arm(parts.window);
        }
    }
    return true;
}

MainWindow& Application::app() { return parts_->app; }
Controller& Application::controller() { return *parts_->controller; }
QQmlApplicationEngine* Application::engine() { return parts_ ? parts_->engine.get() : nullptr; }
QQuickWindow* Application::window() { return parts_ ? parts_->window : nullptr; }
const Services& Application::services() const { return parts_->services; }
QObject* Application::self_test() { return parts_ ? parts_->self_test.get() : nullptr; }

int Application::exec() {
    if (!start()) return 1;
    if (parts_->window != nullptr) parts_->window->show();
    return QApplication::exec();
}

void Application::close() {
    if (parts_) parts_->app.close_requested();
}

}  // namespace tvl
