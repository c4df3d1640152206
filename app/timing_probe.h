// The start-up timing report of TVL_TIMING: one line "new … / setup … / paint …" (milliseconds
// since start-up began until the window was built, until start-up was done, and until the first
// frame was drawn), written once. Without a window the last piece is " / loop …", the first turn
// of the event loop. Write errors are ignored.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>

class QQuickWindow;

namespace tvl {

class TimingProbe : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    TimingProbe(QString report_path, Clock::time_point start, double new_ms, QObject* parent = nullptr);

    // Arms the report on the window's first drawn frame, or on the first event-loop turn.
    void arm(QQuickWindow* window);
    bool done() const { return done_; }

    static double since(Clock::time_point start);
    // "new 1.0 / setup 2.0 / paint 3.0"
    static QString line(double new_ms, double setup_ms, const char* last, double last_ms);

private:
    void write(const char* last);

    QString path_;
    Clock::time_point start_;
    double new_ms_ = 0;
    double setup_ms_ = 0;
    bool done_ = false;
};

}  // namespace tvl
