/*
 * Measures start-up and writes one line of timings to a report file. arm() notes the set-up time
 * and waits for the first frame, or for the event loop when there is no window; write() then adds
 * the final time.
 */
#include "app/timing_probe.h"

#include <QFile>
#include <QQuickWindow>
#include <QTimer>

namespace tvl {

TimingProbe::TimingProbe(QString report_path, Clock::time_point start, double new_ms, QObject* parent)
    : QObject(parent), path_(std::move(report_path)), start_(start), new_ms_(new_ms) {}

double TimingProbe::since(Clock::time_point start) {
    return std::max(0.0, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

QString TimingProbe::line(double new_ms, double setup_ms, const char* last, double last_ms) {
    // 12.34, 56.78, "paint" and 90.12 give "new 12.3 / setup 56.8 / paint 90.1".
    return QStringLiteral("new %1 / setup %2 / %3 %4")
        .arg(new_ms, 0, 'f', 1)
        .arg(setup_ms, 0, 'f', 1)
        .arg(QLatin1String(last))
        .arg(last_ms, 0, 'f', 1);
}

void TimingProbe::arm(QQuickWindow* window) {
    setup_ms_ = since(start_);
    if (window != nullptr) {
        // A direct connection takes the time at the swap itself, on the emitting thread, without
        // queueing delay.
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { write("paint"); }, Qt::DirectConnection);
    } else {
        QTimer::singleShot(0, this, [this] { write("loop"); });
    }
}

void TimingProbe::write(const char* last) {
    // frameSwapped comes with every frame; only the first is reported.
    if (done_) return;
    done_ = true;
    const QString text = line(new_ms_, setup_ms_, last, since(start_));
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

}  // namespace tvl
