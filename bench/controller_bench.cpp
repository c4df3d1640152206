// The controller on the UI thread: how long one edit of a group keeps the UI thread busy, and the
// time from that edit until its result is shown, for works of 1,000,000 and 10,000,000
// combinations; and what opening a big work file costs the UI thread, without the window's own
// part (its cards and text areas). The real program without its window, on a temporary settings
// folder.
#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "bench/process_memory.h"
#include "bench/stretch_meter.h"
#include "core/work_rules.h"
#include "files/work_io.h"
#include "tests/group_text_edits.h"

Q_IMPORT_QML_PLUGIN(TavolinPlugin)

namespace {

using tvl::bench::run_events_for;
using tvl::bench::run_events_until;
using tvl::bench::StretchMeter;
using tvl::testing::set_group_text;

using Clock = std::chrono::steady_clock;

// Answers every open dialog with `open_answer` (empty: cancelled) and cancels every save dialog.
class NoDialogs final : public tvl::FileDialogs {
public:
    QString open_answer;
    QString open_file(const tvl::FileDialogRequest&) override { return open_answer; }
    QString save_file(const tvl::FileDialogRequest&) override { return {}; }
};

QString words(const char* stem, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QString::fromUtf8(stem) + QString::number(i) + u'\n';
    return text;
}

struct Program {
    QTemporaryDir settings;
    std::unique_ptr<tvl::Application> app;

    QQuickWindow* window = nullptr;
    int frames = 0;

    // `with_window`: the real window, shown offscreen, so that "shown" includes drawing the change.
    explicit Program(int third_group_size, int first_sizes = 100, bool with_window = false) {
        tvl::ApplicationOptions options;
        options.settings_dir = settings.path();
        options.load_window = with_window;
        options.read_environment = false;
        options.services.dialogs = std::make_shared<NoDialogs>();
        app = std::make_unique<tvl::Application>(std::move(options));
        app->start();
        if (with_window) {
            window = app->window();
            QObject::connect(window, &QQuickWindow::frameSwapped, [this] { ++frames; });
            window->show();
            (void)QTest::qWaitForWindowExposed(window);
        }
        app->app().set_autosave(false);
        app->app().settings_changed();
        const auto& rows = app->app().groups().rows();
        const int a = rows[0].id, b = rows[1].id, c = rows[2].id;
        set_group_text(app->app(), a, words("서울 강남 ", first_sizes));
        set_group_text(app->app(), b, words("plumber ", first_sizes));
        set_group_text(app->app(), c, words("near me ", third_group_size));
        settle();
    }

    // `frames_before`: the frames drawn before the change; with the window, settled means a frame
    // drawn since the result was applied (the count changes with every result here).
    void settle(int frames_before = -1) {
        tvl::Controller& controller = app->controller();
        run_events_until([&] { return controller.applied_generation() == controller.generation(); }, 600'000);
        if (window == nullptr || frames_before < 0) return;
        run_events_until([&] { return frames != frames_before; }, 2000);
    }
};

void edit_to_result(benchmark::State& state, int third_group_size, bool measure_blocking) {
    Program program(third_group_size);
    tvl::MainWindow& window = program.app->app();
    const int group = window.groups().rows()[2].id;
    const QString base = words("near me ", third_group_size);
    int round = 0;
    double blocked_ms = 0;
    for (auto _ : state) {
        // A different last keyword each round, so every edit is a real change.
        const QString text = base + QStringLiteral("extra ") + QString::number(++round);
        // Made before the clock starts: the keywords editor reports an edit with its lengths.
        const tvl::GroupTextEdit edit = tvl::testing::whole_text_edit(window, group, text);
        const auto start = Clock::now();
        tvl::testing::send_group_text_edit(window, group, edit);
        const auto returned = Clock::now();
        program.settle();
        const auto shown = Clock::now();
        const double blocked = std::chrono::duration<double>(returned - start).count();
        blocked_ms += blocked * 1000;
        state.SetIterationTime(measure_blocking ? blocked : std::chrono::duration<double>(shown - start).count());
    }
    state.counters["rows"] = window.results().count();
    state.counters["ui_blocked_ms"] = benchmark::Counter(blocked_ms / static_cast<double>(state.iterations()));
}

void BM_EditToShownResult_1M(benchmark::State& state) { edit_to_result(state, 100, false); }
void BM_EditToShownResult_10M(benchmark::State& state) { edit_to_result(state, 999, false); }
void BM_EditBlocksUiThread_1M(benchmark::State& state) { edit_to_result(state, 100, true); }
void BM_EditBlocksUiThread_10M(benchmark::State& state) { edit_to_result(state, 999, true); }

BENCHMARK(BM_EditToShownResult_1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EditToShownResult_10M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditBlocksUiThread_1M)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_EditBlocksUiThread_10M)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

// ---- views of 10,000,000 results

// The time from a change of the view (search, A-Z) or a key until its result is shown, against the
// engine's own time for that result in the same run. `prepare` runs before the clock starts (it
// puts the view in the state the change leaves), `change` is the timed one. Counters: the engine's
// milliseconds for the shown result, and the ratio of shown to engine time.
template <class Prepare, class Change>
void view_to_result(benchmark::State& state, Program& program, Prepare prepare, Change change) {
    tvl::Controller& controller = program.app->controller();
    double engine_ms = 0, shown_ms = 0;
    for (auto _ : state) {
        prepare();
        program.settle();
        run_events_for(30);  // the frame of the prepared state is drawn before the clock starts
        const int frames_before = program.frames;
        const auto start = Clock::now();
        change();
        program.settle(frames_before);
        const double shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        shown_ms += shown;
        engine_ms += controller.current_result() ? controller.current_result()->elapsed_ms : 0;
        state.SetIterationTime(shown / 1e3);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engine_ms / n;
    state.counters["shown_per_engine"] = engine_ms > 0 ? shown_ms / engine_ms : 0;
    state.counters["rows"] = program.app->app().results().count();
}

void set_search(Program& program, const char* text) { program.app->app().search_changed(QString::fromUtf8(text)); }
void set_sort(Program& program, bool on) {
    program.app->app().set_sort(on);
    program.app->app().options_changed();
}

void BM_View10M_SetSearch(benchmark::State& state) {
    Program program(999);
    view_to_result(
        state, program, [&] { set_search(program, ""); }, [&] { set_search(program, "plumber 5"); });
}
void BM_View10M_ClearSearch(benchmark::State& state) {
    Program program(999);
    view_to_result(
        state, program, [&] { set_search(program, "plumber 5"); }, [&] { set_search(program, ""); });
}
void BM_View10M_SortOn(benchmark::State& state) {
    Program program(999);
    view_to_result(
        state, program, [&] { set_sort(program, false); }, [&] { set_sort(program, true); });
}
void BM_View10M_SortOff(benchmark::State& state) {
    Program program(999);
    view_to_result(
        state, program, [&] { set_sort(program, true); }, [&] { set_sort(program, false); });
}
// 10 x 10 x 100,000: a line added to and taken from the big group's end by turns.
void BM_View10M_KeyInBigGroup(benchmark::State& state) {
    Program program(100'000, 10);
    tvl::MainWindow& window = program.app->app();
    const int group = window.groups().rows()[2].id;
    const QString base = words("near me ", 100'000);
    const int end16 = static_cast<int>(base.size());
    const int end8 = static_cast<int>(base.toUtf8().size());
    int round = 0;
    view_to_result(
        state, program, [] {},
        [&] {
            // The key's edit as the keywords editor reports it: a line typed at the end, then taken
            // back, by turns.
            const tvl::GroupTextEdit edit = ++round % 2 ? tvl::GroupTextEdit{end16, 0, QStringLiteral("x"), end8, 0}
                                                        : tvl::GroupTextEdit{end16, 1, QString(), end8, 1};
            tvl::testing::send_group_text_edit(window, group, edit);
        });
}

void BM_View10M_SetSearch_Window(benchmark::State& state) {
    Program program(999, 100, true);
    view_to_result(
        state, program, [&] { set_search(program, ""); }, [&] { set_search(program, "plumber 5"); });
}
void BM_View10M_ClearSearch_Window(benchmark::State& state) {
    Program program(999, 100, true);
    view_to_result(
        state, program, [&] { set_search(program, "plumber 5"); }, [&] { set_search(program, ""); });
}
void BM_View10M_SortOn_Window(benchmark::State& state) {
    Program program(999, 100, true);
    view_to_result(
        state, program, [&] { set_sort(program, false); }, [&] { set_sort(program, true); });
}

BENCHMARK(BM_View10M_SetSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_ClearSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_SortOn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_SortOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_KeyInBigGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_SetSearch_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_ClearSearch_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_View10M_SortOn_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// ---- opening a big work

QString numbered_lines(const char* stem, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u'\n';
        text += QString::fromUtf8(stem) + QString::number(i);
    }
    return text;
}

// Opens a work of 100 place names and `lines` services (JSON, or the work text with arg 1) with the
// automatic save on, as a user's program has it; each iteration opens the same file again, so the
// work it replaces is as big. Iteration time: the longest stretch of the UI thread from the
// command until the result is shown. Counters: the command's own call, the UI thread's processor
// time over the whole, the result's keyword count.
void BM_OpenWorkBlocksUiThread(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const bool text_format = state.range(1) == 1;
    QTemporaryDir settings;
    QTemporaryDir files;
    auto dialogs = std::make_shared<NoDialogs>();
    tvl::ApplicationOptions options;
    options.settings_dir = settings.path();
    options.load_window = false;
    options.read_environment = false;
    options.services.dialogs = dialogs;
    auto app = std::make_unique<tvl::Application>(std::move(options));
    app->start();
    tvl::Work work = tvl::new_work();
    work.groups[0].text = numbered_lines("서울 강남 ", 100).toStdString();
    work.groups[1].text = numbered_lines("plumber near me ", lines).toStdString();
    work.groups[2].optional = true;
    dialogs->open_answer =
        QDir(files.path()).filePath(text_format ? QStringLiteral("big.txt") : QStringLiteral("big.json"));
    if (!tvl::save_work(dialogs->open_answer.toStdString(), work, tvl::Language::english).ok()) {
        state.SkipWithError("could not write the work file");
        return;
    }
    tvl::Controller& controller = app->controller();
    const auto settle = [&] {
        run_events_until([&] { return controller.settled(); }, 600'000);
        run_events_for(30);
    };
    settle();
    StretchMeter meter;
    double dispatch_ms = 0, cpu_ms = 0;
    for (auto _ : state) {
        timespec cpu0{}, cpu1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        app->app().set_toast_text(QString());
        meter.reset();
        const auto start = Clock::now();
        app->app().open_work();
        const double dispatch = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        meter.reset();
        // The open lands once the file was read (a big one on its own thread), then the result.
        run_events_until([&] { return !app->app().toast_text().isEmpty() && controller.settled(); }, 600'000);
        run_events_for(30);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        dispatch_ms += dispatch;
        cpu_ms += static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) * 1e3 +
                  static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        state.SetIterationTime(std::max(dispatch, meter.longest()) / 1e3);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["dispatch_ms"] = dispatch_ms / n;
    state.counters["cpu_ms"] = cpu_ms / n;
    state.counters["rows"] = app->app().results().count();
}
BENCHMARK(BM_OpenWorkBlocksUiThread)
    ->ArgNames({"lines", "text"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- memory given back

// The process's resident memory once it stops falling (the replaced result is given back on
// another thread): read until five readings 50 ms apart agree within a megabyte.
double settled_resident_mb() {
    double last = tvl::bench::resident_mb();
    for (int same = 0, reads = 0; same < 5 && reads < 200; ++reads) {
        run_events_for(50);
        const double now = tvl::bench::resident_mb();
        same = std::abs(now - last) < 1.0 ? same + 1 : 0;
        last = now;
    }
    return last;
}

// Resident memory of a fresh start, with a 10,000,000-result work shown, and after New work once
// the old results are released, with A-Z order off and on, without the window and with it drawn.
// after_new / fresh is held to 1.5.
void BM_MemoryAfterNewWork(benchmark::State& state) {
    for (auto _ : state) {
        Program program(1, 100, state.range(1) == 1);
        tvl::MainWindow& window = program.app->app();
        if (state.range(0) == 1) {
            window.set_sort(true);
            window.options_changed();
            program.settle();
        }
        const double fresh = settled_resident_mb();
        set_group_text(window, window.groups().rows()[2].id, words("near me ", 999));
        program.settle();
        const double big = settled_resident_mb();
        window.start_new_work();
        program.settle();
        const double after_new = settled_resident_mb();
        state.counters["fresh_mb"] = fresh;
        state.counters["big_mb"] = big;
        state.counters["after_new_mb"] = after_new;
        state.counters["after_new_over_fresh"] = after_new / fresh;
        state.SetIterationTime(0.001);
    }
}
BENCHMARK(BM_MemoryAfterNewWork)
    ->ArgNames({"sort", "window"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
