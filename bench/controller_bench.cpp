// The controller on the UI thread: how long one edit of a group keeps the UI thread busy, and the
// time from that edit until its result is shown, for works of 1,000,000 and 10,000,000
// combinations. The real program without its window, on a temporary settings folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/controller.h"
#include "app/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoDialogs final : public tvl::FileDialogs {
public:
    QString open_file(const tvl::FileDialogRequest&) override { return {}; }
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

    explicit Program(int third_group_size) {
        tvl::ApplicationOptions options;
        options.settings_dir = settings.path();
        options.load_window = false;
        options.read_environment = false;
        options.services.dialogs = std::make_shared<NoDialogs>();
        app = std::make_unique<tvl::Application>(std::move(options));
        app->start();
        app->app().set_autosave(false);
        app->app().settings_changed();
        const auto& rows = app->app().groups().rows();
        const int a = rows[0].id, b = rows[1].id, c = rows[2].id;
        app->app().group_text_edited(a, words("서울 강남 ", 100));
        app->app().group_text_edited(b, words("plumber ", 100));
        app->app().group_text_edited(c, words("near me ", third_group_size));
        settle();
    }

    void settle() {
        tvl::Controller& controller = app->controller();
        while (controller.applied_generation() != controller.generation())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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
        const auto start = Clock::now();
        window.group_text_edited(group, text);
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
