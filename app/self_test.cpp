/*
 * Plays a scripted session one step at a time on the Qt event loop. start() fills a queue of
 * closures, run_next_step() runs one, settle_check() then polls the controller until it has
 * settled or a time limit passes, and finish() ends the run once the queue is empty. Steps act
 * through synthetic window events, MainWindow's callbacks and the controller, and append lines to
 * one report string. Many steps make a change whose effect the next step reads, so the order of
 * the queue matters. The report holds observed values, in places beside expected ones, and does
 * not judge them.
 */
#include "app/self_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/controller.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "core/combine_request.h"
#include "core/engine.h"
#include "core/examples.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"
#include "files/clipboard_texts.h"
#include "files/export_names.h"
#include "files/export_writers.h"
#include "platform/file_services.h"

namespace tvl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int first_step_ms = 600;
constexpr int settle_check_ms = 40;
constexpr int pause_ms = 150;
constexpr auto settle_limit = std::chrono::seconds(30);

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rounded to a whole number, ties to even.
std::string whole(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::nearbyint(value));
    return buffer;
}

// Scales by ten, rounds and scales back, so a tie goes to the even digit: 12.25 becomes 122.5,
// then 122, then 12.2.
std::string one_decimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::nearbyint(value * 10.0) / 10.0);
    return buffer;
}

// Runs the engine directly, without the controller, to get an expected count that does not depend
// on the window. An empty optional counts as 0.
std::size_t count_results(const Work& work, std::string_view search) {
    // Holds the same number, 1, that the request below is built with, and nothing changes it
    // during the run.
    const std::atomic<std::uint64_t> never_stale{1};
    const std::optional<CombineResult> result = generate_combinations(build_combine_request(work, 1, search), never_stale);
    return result ? result->rows.size() : 0;
}

Work first_example() { return work_from_example(examples_of(Language::korean)[0]); }

struct Scenario {
    std::size_t a, b, c;
    const char* label;
};

// Each label is the product of the three sizes: 200 × 250 × 100 is 5,000,000. The last row asks
// for 20,000,000, twice the most rows ResultsModel expects in a result.
constexpr Scenario scenarios[] = {{100, 100, 100, "100만"},
                                  {200, 100, 100, "200만"},
                                  {200, 250, 100, "500만"},
                                  {400, 250, 100, "1000만"},
                                  {800, 250, 100, "2000만"}};

}  // namespace

std::string self_test_quote(std::string_view text) {
    std::string out = "\"";
    // Walks whole code points, so a character stored as a surrogate pair is tested and written
    // once. Each continue in the switch moves this loop on, past the general case below.
    for (const char32_t c : to_qt(text).toUcs4()) {
        switch (c) {
            case U'"': out += "\\\""; continue;
            case U'\\': out += "\\\\"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\t': out += "\\t"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (QChar::isPrint(c) && !QChar::isMark(c)) {
            out += to_utf8(QString::fromUcs4(&c, 1));
        } else {
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

std::string numbered_lines(std::size_t count, std::string_view prefix) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.push_back('\n');
        out.append(prefix);
        out += std::to_string(i);
    }
    return out;
}

// Relies on new_work() supplying at least three groups; the indices are not checked.
Work make_scale_work(std::size_t a, std::size_t b, std::size_t c) {
    Work work = new_work();
    work.groups[0].text = numbered_lines(a, "지역");
    work.groups[1].text = numbered_lines(b, "서비스");
    work.groups[2].text = numbered_lines(c, "수식어");
    return work;
}

SelfTest::SelfTest(MainWindow& app, Controller& controller, QQuickWindow* window, Services services,
                   QString report_path, QObject* parent)
    : QObject(parent),
      app_(app),
      controller_(controller),
      window_(window),
      services_(std::move(services)),
      report_path_(std::move(report_path)) {}

void SelfTest::start() {
    // Must come before any step runs, since the steps overwrite the clipboard. finish() puts this
    // text back.
    saved_clipboard_ = services_.clipboard->text();
    queue_steps();
    QTimer::singleShot(first_step_ms, this, [this] { run_next_step(); });
}

void SelfTest::run_next_step() {
    if (steps_.empty()) {
        finish();
        return;
    }
    // The step is moved out and popped before it runs, so the queue already holds only what is
    // left when control returns to the event loop.
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    // window_ is a QPointer and turns null when the window is destroyed. In that case finish() is
    // not reached, so finished_ stays false and done() is not emitted.
    if (!window_) {  // the window is gone: the run ends without a report
        steps_.clear();
        return;
    }
    step();
    // Taken after the step returns, so a step that blocks for long does not use up its own
    // settling time.
    const Clock::time_point end = Clock::now();
    QTimer::singleShot(settle_check_ms, this, [this, end] { settle_check(end); });
}

// Polls instead of waiting, so the event loop stays free to deliver the recomputation. A step that
// settles after 50 ms is missed by the check at 40 ms, seen at about 80 ms, and followed by the
// next step at about 230 ms.
void SelfTest::settle_check(Clock::time_point step_end) {
    // Passing the limit also moves the run on, so a recomputation that never settles delays the
    // script but cannot hang it.
    if (controller_.settled() || Clock::now() - step_end > settle_limit) {
        QTimer::singleShot(pause_ms, this, [this] { run_next_step(); });
        return;
    }
    // Hands on the original step_end; a fresh time here would keep the limit from ever being
    // reached.
    QTimer::singleShot(settle_check_ms, this, [this, step_end] { settle_check(step_end); });
}

void SelfTest::finish() {
    // An empty optional means no text could be read at the start, and then there is nothing to put
    // back.
    if (saved_clipboard_) services_.clipboard->set_text(*saved_clipboard_);
    // With an empty path or a file that cannot be opened nothing is written, but the text stays
    // available through report().
    QFile file(report_path_);
    if (!report_path_.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(report_.data(), static_cast<qint64>(report_.size()));
    // Set before the signal, so a receiver that asks finished() gets true.
    finished_ = true;
    emit done();
}

// ---- synthetic input

void SelfTest::send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // Tested for every event, because handling the previous one may have closed the window.
    if (!window_) return;
    QMouseEvent event(type, at, at, window_->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent runs the handlers before it returns. This lets the event live on the stack and
    // lets a step read the changed state on its next line.
    QCoreApplication::sendEvent(window_, &event);
}

void SelfTest::send_click(double x, double y) {
    const QPointF at(x, y);
    send_mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    send_mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The last argument lists the buttons still held after the event, so a release names the left
    // button as its cause but holds none.
    send_mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void SelfTest::drag(QPointF from, QPointF to, int steps) {
    send_mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send_mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Moves in equal parts with the button held. From the start to an offset of (30, 48) in 10
    // steps, each move adds (3, 4.8), and the last one lands on the target. With steps at 0 no
    // move is sent between press and release.
    for (int k = 1; k <= steps; ++k)
        send_mouse(QEvent::MouseMove, from + (to - from) * k / steps, Qt::NoButton, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void SelfTest::send_key_text(const QString& text, int key, Qt::KeyboardModifiers modifiers) {
    if (!window_) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &release);
}

// Expects a lowercase letter from a to z, since both the key and its control character are
// computed from the distance to 'a'. For 'c' that is 2, giving Qt::Key_C and character 3.
void SelfTest::send_ctrl_key(char letter) {
    if (!window_) return;
    QKeyEvent control_down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(QChar(0x11)));
    QCoreApplication::sendEvent(window_, &control_down);
    send_key_text(QString(QChar(letter - 'a' + 1)), Qt::Key_A + (letter - 'a'), Qt::ControlModifier);
    // Sent without the Control modifier, as the key is no longer down after its own release.
    QKeyEvent control_up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString(QChar(0x11)));
    QCoreApplication::sendEvent(window_, &control_up);
}

void SelfTest::type_text(const QString& text) {
    // One press and release per code point, so a surrogate pair arrives together in one event. The
    // key code stays 0 and only the text tells what was typed.
    for (const char32_t c : text.toUcs4()) send_key_text(QString::fromUcs4(&c, 1));
}

// ---- reading what the window and the state show

void SelfTest::line(const std::string& text) { report_ += text + "\n"; }

std::string SelfTest::clipboard_value() {
    const std::optional<QString> text = services_.clipboard->text();
    // A fixed message marks text that could not be read, which keeps it apart from an empty text,
    // reported as two bare quotes.
    if (!text) return self_test_quote("<오류 The clipboard contents were not available in the requested format or the clipboard is empty.>");
    return self_test_quote(to_utf8(*text));
}

// Gives an empty text when there is no state or no such group, so a step can report after a change
// that did not go as planned.
std::string SelfTest::group_text(std::size_t index) const {
    if (!controller_.state_available()) return {};
    const Work& work = controller_.work();
    return index < work.groups.size() ? work.groups[index].text : std::string();
}

// Having no state, no result or an empty result all read as 0.
std::size_t SelfTest::shown_count() const {
    if (!controller_.state_available() || !controller_.current_result()) return 0;
    return controller_.current_result()->rows.size();
}

double SelfTest::memory_mb() const {
    return static_cast<double>(services_.system->process_memory()) / 1048576.0;
}

// ---- the script

void SelfTest::queue_steps() {
    // Fixed window coordinates that the script uses to reach the text of the third and first
    // groups. They depend on the layout: if the groups move, clicks and keys land elsewhere.
    const QPointF third(492, 188);
    const QPointF first(60, 188);
    auto& q = steps_;

    // Loading is a step of its own, so the input below starts only after the example's
    // recomputation was given time to settle.
    q.push_back([this] { controller_.replace_work(first_example()); });
    q.push_back([this, third] {
        // A marker: if Ctrl+C copies nothing, the report shows this text and not a leftover from
        // earlier.
        services_.clipboard->set_text(QStringLiteral("__EMPTY__"));
        drag(third, third + QPointF(30, 48), 10);
        send_ctrl_key('c');
        line("[입력] 드래그 선택 후 Ctrl+C: " + clipboard_value());
        send_click(third.x() + 40, third.y());
        send_ctrl_key('a');
        send_ctrl_key('c');
        line("[입력] Ctrl+A, Ctrl+C: " + clipboard_value());
        // Kept before the paste as the reference for both undo checks in this step.
        before_ = group_text(2);
        services_.clipboard->set_text(QStringLiteral("붙여넣기테스트"));
        send_click(third.x() + 60, third.y() + 64);
        send_ctrl_key('a');
        send_ctrl_key('v');
        line("[입력] Ctrl+A, Ctrl+V: " + self_test_quote(group_text(2)));
        send_ctrl_key('z');
        send_ctrl_key('z');
        line(std::string("[입력] Ctrl+Z 두 번 → 원래대로: ") + (group_text(2) == before_ ? "true" : "false"));
        send_ctrl_key('a');
        type_text(QStringLiteral("가나다"));
        line("[입력] 전체 선택 후 입력: " + self_test_quote(group_text(2)));
        // Compared with the same before_ as the first undo, so this check also depends on that one
        // having restored the text.
        send_ctrl_key('z');
        send_ctrl_key('z');
        line(std::string("[입력] Ctrl+Z 두 번 → 원래대로: ") + (group_text(2) == before_ ? "true" : "false"));
    });
    q.push_back([this, third] {
        // Comparing the group count and looking for a tab character tells apart a key that added a
        // group, one that was typed into the text, and one that did neither.
        const std::size_t before = controller_.state_available() ? controller_.work().groups.size() : 0;
        send_click(third.x() + 40, third.y() + 80);
        send_key_text(QStringLiteral("\t"), Qt::Key_Tab);
        const std::size_t after = controller_.state_available() ? controller_.work().groups.size() : 0;
        const bool tab = group_text(2).find('\t') != std::string::npos;
        line("[입력] Tab 키: 그룹 수 " + std::to_string(before) + " → " + std::to_string(after) +
             ", 탭 문자 들어감: " + (tab ? "true" : "false"));
    });
    q.push_back([this] { controller_.replace_work(new_work()); });
    q.push_back([this, first] {
        // Three columns split by tabs, with a heading line and three data lines. The last line
        // leaves its second and third cells empty, so the columns differ in length.
        services_.clipboard->set_text(QStringLiteral("지역\t서비스\t수식어\n서울\t인테리어\t업체\n경기\t도배\t추천\n부산\t\t"));
        send_click(first.x(), first.y());
        send_ctrl_key('v');
        std::string groups;
        if (controller_.state_available())
            for (const Group& group : controller_.work().groups)
                groups += (groups.empty() ? "" : ", ") + group.name + "=" + self_test_quote(group.text);
        line("[붙여넣기] 엑셀 3열 표를 첫 그룹에 Ctrl+V → " + groups);
    });
    q.push_back([this] {
        // Runs the action left pending by the paste, here taking the names from the first line,
        // without clicking its button. It has to follow the paste directly, before another step
        // changes what is pending.
        controller_.run_pending_action_now();
        std::string names;
        if (controller_.state_available())
            for (const Group& group : controller_.work().groups) names += (names.empty() ? "" : ", ") + group.name;
        line("[붙여넣기] '첫 줄을 이름으로' → 그룹 이름: " + names);
    });
    q.push_back([this] { controller_.replace_work(first_example()); });
    q.push_back([this] {
        // Sets the field and then calls its handler with the same text. The count is read one step
        // later, after settling.
        app_.set_search_text(QStringLiteral("서울"));
        app_.search_changed(QStringLiteral("서울"));
    });
    q.push_back([this] {
        // The expected count comes from a fresh copy of the example run straight through the
        // engine, so a difference points at the way the window and the controller passed on the
        // search.
        line("[기능] 검색 '서울': " + std::to_string(shown_count()) + "개 (기대 " +
             std::to_string(count_results(first_example(), "서울")) + ")");
        // The search is cleared together with setting the length limit, so the next count reflects
        // the limit alone.
        app_.set_search_text(QString());
        app_.search_changed(QString());
        app_.set_max_len(9);
        app_.options_changed();
    });
    q.push_back([this] {
        Work limited = first_example();
        limited.options.max_len = 9;
        line("[기능] 9자 이하: " + std::to_string(shown_count()) + "개 (기대 " + std::to_string(count_results(limited, "")) + ")");
        // Back to 0 before a row is excluded, so the later counts are not taken under the limit of
        // 9.
        app_.set_max_len(0);
        app_.options_changed();
    });
    q.push_back([this] { app_.exclude_keyword(0); });
    q.push_back([this] {
        std::string list = "[";
        // The text starts as "[" with size 1, so the separator is added only from the second
        // keyword on.
        if (controller_.state_available())
            for (const std::string& keyword : controller_.work().excluded)
                list += (list.size() > 1 ? ", " : "") + self_test_quote(keyword);
        list += "]";
        line("[기능] 첫 행 제외: " + list + ", 결과 " + std::to_string(shown_count()) + "개, 화면 표시 '제외 " +
             std::to_string(app_.excluded_count()) + "개'");
        // The action pending after the exclusion is its undo; the next step reads the outcome.
        controller_.run_pending_action_now();
    });
    q.push_back([this] {
        const std::size_t excluded = controller_.state_available() ? controller_.work().excluded.size() : 0;
        line("[기능] 되돌리기 후 제외 " + std::to_string(excluded) + "개, 결과 " + std::to_string(shown_count()) + "개");
        int first_id = 0;
        if (controller_.state_available() && !controller_.work().groups.empty()) {
            Work work = controller_.work();
            // Gives tidying something of each kind to work on: an empty line, a name with spaces
            // around it and a repeated name.
            work.groups[0].text = "서울\n\n 서울 \n부산\n가평\n부산";
            // Read before the work is moved away. Tidying by this id relies on replace_work()
            // keeping the ids of the groups.
            first_id = static_cast<int>(work.groups[0].id);
            controller_.replace_work(std::move(work));
        }
        app_.tidy_group(first_id);
    });
    q.push_back([this] {
        line("[기능] 정리하기: " + self_test_quote(group_text(0)));
        const bool two = controller_.state_available() && controller_.work().groups.size() >= 2;
        app_.delete_group(two ? static_cast<int>(controller_.work().groups[1].id) : 0);
    });
    q.push_back([this] {
        std::size_t groups = 0, chips = 0;
        if (controller_.state_available()) {
            groups = controller_.work().groups.size();
            // Counts the tokens of the first pattern only, to show next to the group count what
            // the deletion did to the pattern.
            if (!controller_.work().patterns.empty()) chips = controller_.work().patterns[0].tokens.size();
        }
        line("[기능] 그룹 삭제 후: 그룹 " + std::to_string(groups) + "개, 패턴 칩 " + std::to_string(chips) + "개");
        controller_.run_pending_action_now();
    });
    q.push_back([this] {
        std::string names;
        std::size_t groups = 0;
        if (controller_.state_available()) {
            groups = controller_.work().groups.size();
            for (const Group& group : controller_.work().groups) names += (names.empty() ? "" : ",") + group.name;
        }
        line("[기능] 되돌리기 후: 그룹 " + std::to_string(groups) + "개 (" + names + ")");
        app_.make_all_orders();
    });
    q.push_back([this] {
        const std::size_t patterns = controller_.state_available() ? controller_.work().patterns.size() : 0;
        line("[기능] 모든 순서: 패턴 " + std::to_string(patterns) + "개, 결과 " + std::to_string(shown_count()) + "개");
        app_.start_new_work();
    });
    q.push_back([this] {
        std::string name;
        bool empty = true;
        if (controller_.state_available()) {
            name = controller_.work().name;
            // One group with text beyond white space is enough to turn this false for good.
            for (const Group& group : controller_.work().groups) empty = empty && trim_white_space(group.text).empty();
        }
        line("[기능] 새 작업: 이름 '" + name + "', 비어 있음 " + (empty ? "true" : "false"));
        controller_.run_pending_action_now();
    });
    q.push_back([this] {
        const std::string name = controller_.state_available() ? controller_.work().name : std::string();
        const std::size_t patterns = controller_.state_available() ? controller_.work().patterns.size() : 0;
        line("[기능] 새 작업 되돌리기: 이름 '" + name + "', 패턴 " + std::to_string(patterns) + "개");
    });

    // Each scenario takes three steps: load the work, measure it and type one character, then read
    // the figures for that character. The closures copy the scenario and the point, as they run
    // long after this function has returned.
    for (const Scenario& scenario : scenarios) {
        q.push_back([this, scenario] { controller_.replace_work(make_scale_work(scenario.a, scenario.b, scenario.c)); });
        q.push_back([this, scenario, first] {
            // The engine's own time, reported beside the controller's longer path from input to
            // display.
            const double engine_ms = controller_.current_result() ? controller_.current_result()->elapsed_ms : 0;
            line(std::string("[속도] ") + scenario.label + " 조합: 엔진 " + whole(engine_ms) + "ms, 입력→화면 반영 " +
                 whole(controller_.latency_ms()) + "ms, 결과 " + std::to_string(shown_count()) + "개, 메모리 " +
                 whole(memory_mb()) + "MB");
            // The click comes before the clock starts, so moving the focus is not counted as
            // typing time.
            send_click(first.x(), first.y() + 300);
            // Key events are handled synchronously, so this span is how long the window is blocked
            // by one character. The time until the new result appears is reported by the next
            // step.
            const Clock::time_point start = Clock::now();
            type_text(QStringLiteral("X"));
            line(std::string("[속도] ") + scenario.label + " 상태에서 키 입력 처리(화면 멈춤 시간): " +
                 one_decimal(ms_since(start)) + "ms");
        });
        q.push_back([this, scenario] {
            // By now the latency belongs to the typed character, provided its recomputation
            // settled within the limit.
            line(std::string("[속도] ") + scenario.label + " 상태에서 한 글자 입력 → 결과 반영: " +
                 whole(controller_.latency_ms()) + "ms, 메모리 " + whole(memory_mb()) + "MB");
        });
    }

    q.push_back([this] { controller_.replace_work(make_scale_work(100, 100, 100)); });
    q.push_back([this] {
        // This copy of the shared pointer keeps the result alive through all the exports below,
        // even if the controller takes a newer one.
        const std::shared_ptr<const CombineResult> result = controller_.current_result();
        if (!result) return;
        Clock::time_point start = Clock::now();
        const std::string text = results_clipboard_text(*result, CopyFormat::lines, true);
        const double build_ms = ms_since(start);
        start = Clock::now();
        // set_text() returns an empty optional on success. The conversion to UTF-16 happens inside
        // this call's arguments, so it counts as copying time, not building time.
        const bool copied = !services_.clipboard->set_text(to_qt(text)).has_value();
        line("[내보내기] 100만 개 클립보드 복사: 만들기 " + whole(build_ms) + "ms + 복사 " + whole(ms_since(start)) +
             "ms (" + (copied ? "성공" : "실패") + ")");

        const std::filesystem::path folder = temporary_folder() / "tvl_selftest_export";
        std::error_code ignored;
        // A folder left by an earlier run is no error. Other failures are not reported here; the
        // saves below report their own outcome.
        std::filesystem::create_directories(folder, ignored);
        for (const char* extension : {"txt", "csv", "xlsx"}) {
            const std::filesystem::path file = folder / path_from_utf8(std::string("결과.") + extension);
            start = Clock::now();
            const FileResult saved = save_results_file(*result, file, true, true);
            std::error_code size_error;
            // The overload with an error code does not throw when the file is absent, so a failed
            // save is reported with size 0.0 and its message.
            const std::uintmax_t size = std::filesystem::file_size(file, size_error);
            const double mib = size_error ? 0.0 : static_cast<double>(size) / 1048576.0;
            line(std::string("[내보내기] 100만 개 ") + extension + ": " + whole(ms_since(start)) + "ms, " + one_decimal(mib) +
                 "MB " + saved.message);
        }
        start = Clock::now();
        // Splits by 10,000 rows, so a full million rows would make 100 files.
        const SplitSaveResult split = save_split_files(*result, folder / path_from_utf8("나눔.txt"), 10'000, true);
        const std::string outcome = split.status.ok() ? "Ok(" + std::to_string(split.files) + ")"
                                                      : "Err(" + self_test_quote(split.status.message) + ")";
        line("[내보내기] 100만 개 10,000개씩 나눠 저장: " + whole(ms_since(start)) + "ms, " + outcome + "개 파일");
    });
}

}  // namespace tvl
