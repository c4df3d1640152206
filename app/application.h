// Builds the whole program: settings, work, worker thread, the window's interface object `App`, the
// QML engine and the window. Tests use it to run the real program offscreen without showing it or
// entering the event loop; run_application (app/startup.h) uses it for the real thing.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/self_test_host.h"
#include "app/services.h"
#include "core/engine.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace tvl {

class Controller;
class MainWindow;

struct ApplicationOptions {
    // Folder of settings.json and the automatic save; empty: the user's settings folder.
    QString settings_dir;
    // Stand-ins for operating-system services; null members get the real ones.
    Services services;
    // Load the QML window. Controller tests leave it off and drive `App` directly.
    bool load_window = true;
    // Read TVL_TIMING and TVL_SELFTEST from the environment.
    bool read_environment = true;
    // When start-up began, for the timing report.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // Stand-in for the engine on the worker thread (tests); empty: the real one.
    std::function<std::optional<CombineResult>(const CombineRequest&, const std::atomic<std::uint64_t>&)> engine;
    // Builds the scripted self-test when TVL_SELFTEST is set (and read_environment); empty: no
    // self-test. A run reads the user's settings and automatic save but never writes them.
    SelfTestFactory make_self_test;
    // Stand-in for starting an export's thread (tests); empty: a plain std::thread.
    std::function<std::thread(std::function<void()>)> start_export_thread;
};

class Application {
public:
    // A QApplication must exist. Nothing happens until start().
    explicit Application(ApplicationOptions options = {});
    // Ends and joins the worker thread; the window and the engine go first.
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the start-up up to, not including, showing the window. False when the window cannot
    // be built; error() then tells why.
    bool start();
    const QString& error() const { return error_; }

    MainWindow& app();  // the interface object QML knows as `App`
    Controller& controller();
    QQmlApplicationEngine* engine();  // null when the window is not loaded
    QQuickWindow* window();           // the root window; null when not loaded
    const Services& services() const;
    QObject* self_test();  // the running self-test, if TVL_SELFTEST started one

    // Shows the window and runs the event loop; the exit status.
    int exec();
    // What closing the window does: saves once more when automatic save is on.
    void close();

private:
    struct Parts;
    ApplicationOptions options_;
    std::unique_ptr<Parts> parts_;
    QString error_;
};

}  // namespace tvl
