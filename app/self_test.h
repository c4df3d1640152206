// The scripted self-test of TVL_SELFTEST: drives the live window with synthetic input and the
// window's callbacks, paces each step until its recomputation is shown, and writes what it saw
// to a report file. The program keeps running afterwards.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/services.h"
#include "core/work.h"

namespace tvl {

class Controller;
class MainWindow;

// A quoted report value: quotes, backslashes and control characters escaped, one line always.
std::string self_test_quote(std::string_view text);
// `count` lines "prefix0", "prefix1", … joined by line feeds, without a final one.
std::string numbered_lines(std::size_t count, std::string_view prefix);
// The scale work: three groups of a, b and c numbered keywords.
Work make_scale_work(std::size_t a, std::size_t b, std::size_t c);

class SelfTest : public QObject {
    Q_OBJECT

public:
    SelfTest(MainWindow& app, Controller& controller, QQuickWindow* window, Services services,
             QString report_path, QObject* parent = nullptr);

    // Saves the clipboard, queues the steps and runs the first one 600 ms later.
    void start();
    bool finished() const { return finished_; }
    const std::string& report() const { return report_; }

signals:
    void done();

private:
    void queue_steps();
    void run_next_step();
    void settle_check(std::chrono::steady_clock::time_point step_end);
    void finish();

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
    Controller& controller_;
    QPointer<QQuickWindow> window_;
    Services services_;
    QString report_path_;
    std::optional<QString> saved_clipboard_;
    std::deque<std::function<void()>> steps_;
    std::string report_;
    std::string before_;  // the third group's text before the paste
    bool finished_ = false;
};

}  // namespace tvl
