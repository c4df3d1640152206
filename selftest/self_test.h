// The scripted self-test of TVL_SELFTEST: drives the live window with synthetic input and the
// window's callbacks, paces each step until its recomputation is shown, and writes what it saw
// to a report file. The program keeps running afterwards.
//
// It reaches the program only through what start-up hands it (SelfTestContext): the window's
// interface object, the controller's SelfTestHost, the window and the system services. The
// user's clipboard is put back however the run ends: at its end, when the window closes first,
// or when the program's parts go.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/self_test_host.h"
#include "app/services.h"

namespace tvl {

class MainWindow;

class SelfTest : public QObject {
    Q_OBJECT

public:
    explicit SelfTest(const SelfTestContext& context, QObject* parent = nullptr);
    // A run still going puts the clipboard back.
    ~SelfTest() override;

    // Saves the clipboard, queues the steps and runs the first one 600 ms later.
    void start();
    // The whole script ran and the report was written.
    bool finished() const { return finished_; }
    // The run is over, finished or cut short (the window closed).
    bool ended() const { return ended_; }
    const std::string& report() const { return report_; }

signals:
    void done();

private:
    void queue_steps();
    void run_next_step();
    void settle_check(std::chrono::steady_clock::time_point step_end);
    void finish();
    // Ends a run that cannot go on: no report, the clipboard put back.
    void abandon();
    void restore_clipboard();

    // Synthetic input, delivered synchronously to the window.
    void send_click(double x, double y);
    void send_key_text(const QString& text, int key = 0, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void send_ctrl_key(char letter);
    void type_text(const QString& text);
    void drag(QPointF from, QPointF to, int steps);
    void send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons);

    void line(const std::string& text);
    std::string clipboard_value();
    std::string group_text(std::size_t index) const;
    std::size_t shown_count() const;
    double memory_mb() const;

    MainWindow& app_;
    SelfTestHost& host_;
    QPointer<QQuickWindow> window_;
    Services services_;
    QString report_path_;
    std::optional<QString> saved_clipboard_;
    std::deque<std::function<void()>> steps_;
    std::string report_;
    std::string before_;  // the third group's text before the paste
    bool started_ = false;
    bool finished_ = false;
    bool ended_ = false;
};

// The factory start-up calls when TVL_SELFTEST is set: builds the run and starts it.
std::unique_ptr<QObject> make_self_test(const SelfTestContext& context);

}  // namespace tvl
