// The narrow door through which the scripted self-test (selftest/) reaches the running program:
// what it may read of the controller's state and the two things it may do to it. The controller
// implements SelfTestHost; start-up hands a SelfTestContext to the self-test's factory.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/services.h"
#include "core/engine.h"
#include "core/work.h"

class QQuickWindow;

namespace tvl {

class MainWindow;

class SelfTestHost {
public:
    virtual ~SelfTestHost() = default;

    // Whether the application state may be read now: started and not held by a handler. Every
    // other call below is valid only while this holds.
    virtual bool state_available() const = 0;
    // Whether the newest request's result is the one shown.
    virtual bool settled() const = 0;
    virtual const Work& work() const = 0;
    virtual const std::shared_ptr<const CombineResult>& current_result() const = 0;
    // From the last applied result's request to its showing, in milliseconds.
    virtual double latency_ms() const = 0;

    // Replaces the work without undo, notice or automatic save and shows it.
    virtual bool replace_work(Work work) = 0;
    // Runs the action the visible notice offers.
    virtual bool run_pending_action_now() = 0;
    // The run is over and its report written: the program goes on with the user's own work, as
    // it was read at start, and saves the settings and the work as it always does.
    virtual bool hand_back_to_user() = 0;
};

// Everything a self-test run is given: the window's interface object (its callbacks and
// properties), the controller through SelfTestHost, the window for synthetic input, the
// system services (clipboard, process memory) and the report path (TVL_SELFTEST's value).
struct SelfTestContext {
    MainWindow& app;
    SelfTestHost& host;
    QQuickWindow* window = nullptr;
    Services services;
    QString report_path;
};

// Builds and starts a self-test run; the returned object lives as long as the program's parts.
using SelfTestFactory = std::function<std::unique_ptr<QObject>(const SelfTestContext&)>;

}  // namespace tvl
