/*
 * Runs a queue of scripted steps against the live window and writes what they reported to a file.
 * Each step runs from a timer on the event loop; settle_check then polls the host until it has
 * settled or the limit is over, and after a pause the next step follows. An empty queue leads to
 * finish, while a hidden or vanished window or early destruction leads to abandon. Both put the
 * clipboard back, and ended_ makes sure that only one of them does so and that timers still
 * pending do nothing.
 */
#include "selftest/self_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "selftest/script_helpers.h"

namespace tvl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int first_step_ms = 600;
constexpr int settle_check_ms = 40;
constexpr int pause_ms = 150;
constexpr auto settle_limit = std::chrono::seconds(30);

}  // namespace

SelfTest::SelfTest(const SelfTestContext& context, QObject* parent)
    : QObject(parent), app_(context.app), host_(context.host), window_(context.window), services_(context.services),
      report_path_(context.report_path) {
    // Closing the window mid-run ends the run there: the event loop may end before another
    // step is due, and the user's clipboard must not keep what a step put there.
    if (window_)
        connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) abandon();
        });
}

// Does nothing after a finished run; otherwise it gives the clipboard back.
SelfTest::~SelfTest() { abandon(); }

// The clipboard is read before any step is queued, since a step may overwrite it. A second call is
// ignored.
void SelfTest::start() {
    if (started_) return;
    started_ = true;
    saved_clipboard_ = services_.clipboard->text();
    queue_steps();
    QTimer::singleShot(first_step_ms, this, [this] { run_next_step(); });
}

void SelfTest::run_next_step() {
    if (ended_) return;
    if (steps_.empty()) {
        finish();
        return;
    }
    if (!window_) {  // the window is gone: the run ends without a report
        abandon();
        return;
    }
    // The step is moved out of the queue before it runs: if it hides the window, abandon clears
    // the queue, and the function being executed must not be destroyed with it.
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    // Taken after the step, so the limit covers the settling and not the step's own work.
    const Clock::time_point end = Clock::now();
    QTimer::singleShot(settle_check_ms, this, [this, end] { settle_check(end); });
}

void SelfTest::settle_check(Clock::time_point step_end) {
    if (ended_) return;
    // step_end is handed on unchanged from poll to poll, so the 30 seconds count from the end of
    // the step. A host that never settles delays the run but cannot stop it.
    if (host_.settled() || Clock::now() - step_end > settle_limit) {
        QTimer::singleShot(pause_ms, this, [this] { run_next_step(); });
        return;
    }
    QTimer::singleShot(settle_check_ms, this, [this, step_end] { settle_check(step_end); });
}

// Setting ended_ here keeps a later closing of the window from overwriting what the user has
// copied since. With an empty path or a file that cannot be opened nothing is written, and done()
// is emitted all the same.
void SelfTest::finish() {
    restore_clipboard();
    ended_ = true;
    QFile file(report_path_);
    if (!report_path_.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(report_.data(), static_cast<qint64>(report_.size()));
    file.close();
    // From here on the window is the user's again, and what they change is saved.
    host_.hand_back_to_user();
    // Set before the signal, so that a receiver of done() already finds it true. abandon neither
    // sets it nor emits done().
    finished_ = true;
    emit done();
}

void SelfTest::abandon() {
    // Before start no clipboard text has been saved, and restoring then would empty the user's
    // clipboard.
    if (!started_ || ended_) return;
    ended_ = true;
    steps_.clear();
    restore_clipboard();
}

void SelfTest::restore_clipboard() {
    // A clipboard that held no text at the start is left without text again.
    services_.clipboard->set_text(saved_clipboard_.value_or(QString()));
}

// ---- synthetic input

void SelfTest::send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // Checked for every event, because handling the one before may have closed the window.
    if (!window_) return;
    QMouseEvent event(type, at, at, window_->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Delivered directly, not queued: the window has handled the event when this returns, so it
    // can live on the stack.
    QCoreApplication::sendEvent(window_, &event);
}

// The move comes first so that the pointer is over the target before the press. On release the
// button is named as the cause but is no longer among those held.
void SelfTest::send_click(double x, double y) {
    const QPointF at(x, y);
    send_mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    send_mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// From 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100, so the last one lands on the target
// before the release. With no steps there is only a press and a release.
void SelfTest::drag(QPointF from, QPointF to, int steps) {
    send_mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send_mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= steps; ++k)
        send_mouse(QEvent::MouseMove, from + (to - from) * k / steps, Qt::NoButton, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// These events carry no native scan code, so physical_letter answers 0 for them.
void SelfTest::send_key_text(const QString& text, int key, Qt::KeyboardModifiers modifiers) {
    if (!window_) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &release);
}

void SelfTest::send_ctrl_key(char letter) {
    if (!window_) return;
    QKeyEvent control_down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(QChar(0x11)));
    QCoreApplication::sendEvent(window_, &control_down);
    // The letter must lie in 'a' to 'z'. For 'v' the text is U+0016 and the key is Key_A + 21,
    // Key_V, as a real keyboard would send it.
    send_key_text(QString(QChar(letter - 'a' + 1)), Qt::Key_A + (letter - 'a'), Qt::ControlModifier);
    QKeyEvent control_up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString(QChar(0x11)));
    QCoreApplication::sendEvent(window_, &control_up);
}

// Sends a press and a release for each code point, so a surrogate pair arrives as one text.
void SelfTest::type_text(const QString& text) {
    for (const char32_t c : text.toUcs4()) send_key_text(QString::fromUcs4(&c, 1));
}

// ---- reading what the window and the state show

void SelfTest::line(const std::string& text) { report_ += text + "\n"; }

// A clipboard without text gives a fixed message, which keeps it apart from one that holds an
// empty text.
std::string SelfTest::clipboard_value() {
    const std::optional<QString> text = services_.clipboard->text();
    if (!text)
        return self_test_quote(
            "<오류 The clipboard contents were not available in the requested format or the clipboard is empty.>");
    return self_test_quote(to_utf8(*text));
}

// A missing state and an index past the last group both give an empty text.
std::string SelfTest::group_text(std::size_t index) const {
    if (!host_.state_available()) return {};
    const Work& work = host_.work();
    return index < work.groups.size() ? work.groups[index].text : std::string();
}

// Zero may mean that there is no result yet as well as a result without rows.
std::size_t SelfTest::shown_count() const {
    if (!host_.state_available() || !host_.current_result()) return 0;
    return host_.current_result()->rows.size();
}

// Counts 1024 × 1024 bytes to the megabyte: 157286400 bytes give 150.
double SelfTest::memory_mb() const { return static_cast<double>(services_.system->process_memory()) / 1048576.0; }

// The run is already started when it is handed over, but its steps need a running event loop. The
// caller must keep the object, since destroying it abandons the run.
std::unique_ptr<QObject> make_self_test(const SelfTestContext& context) {
    auto run = std::make_unique<SelfTest>(context);
    run->start();
    return run;
}

}  // namespace tvl
