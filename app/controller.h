// The program's behaviour: keeps the work and the settings, answers every callback of the window,
// runs each computation on the worker thread and shows the newest result, reports through notices
// with a one-step undo. Lives on the UI thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/services.h"

namespace tvl {

class MainWindow;

struct ControllerOptions {
    QString settings_dir;  // empty: the user's settings folder
    Services services;     // all members set
    // Re-renders every translated text of the window after a language switch.
    std::function<void()> retranslate;
};

class Controller : public QObject {
    Q_OBJECT

public:
    Controller(MainWindow& window, ControllerOptions options, QObject* parent = nullptr);
    ~Controller() override;

    // Loads the settings and the work, fills the window, sends the first request and installs the
    // window's handlers.
    void start();
    // The window is closing: stop the automatic-save timer and save once more.
    void on_close_requested();

private:
    struct State;
    MainWindow& window_;
    ControllerOptions options_;
    std::unique_ptr<State> state_;
};

}  // namespace tvl
