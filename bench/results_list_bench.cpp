// Scrolling the results list over ten million rows: what one step costs the UI thread (the pool
// items taking their new rows and positions), by a row, by a page and by a jump anywhere. The cost
// depends on the window height, not on the number of rows.
#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>
#include <random>
#include <string>

#include "app/application.h"
#include "app/main_window.h"
#include "app/results_model.h"

// Times the scroll work of a real ResultsList item, held in a window on the offscreen platform, by
// writing its position property. main builds one ListFixture once the QApplication exists, runs
// the benchmarks, then destroys the fixture while the QApplication is still alive. The benchmarks
// share that fixture through fixture(), so each begins wherever the previous one left the list.
Q_IMPORT_QML_PLUGIN(TavolinPlugin)

namespace {

class GeneratedRows final : public tvl::ResultRows {
public:
    explicit GeneratedRows(std::size_t count) : count_(count) {}
    std::size_t size() const override { return count_; }
    // The view points into a per-thread buffer, so it holds only until the next keyword() or
    // length() call on the same thread.
    std::string_view keyword(std::size_t row) const override {
        thread_local std::string text;
        text = "keyword " + std::to_string(row);
        return text;
    }
    // Bytes equal characters here because the text is ASCII: row 12 gives "keyword 12", length 10.
    int length(std::size_t row) const override { return static_cast<int>(keyword(row).size()); }
    int pattern(std::size_t row) const override { return static_cast<int>(row % 8); }

private:
    std::size_t count_;
};

struct ListFixture {
    QTemporaryDir settings;
    std::unique_ptr<tvl::Application> program;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* list = nullptr;

    ListFixture() {
        tvl::ApplicationOptions options;
        options.settings_dir = settings.path();
        options.load_window = false;
        options.read_environment = false;
        program = std::make_unique<tvl::Application>(options);
        program->start();
        program->app().results().set_rows(std::make_shared<GeneratedRows>(10'000'000));
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Tavolin\nResultsList { width: 384; height: 600 }",
                          QUrl(QStringLiteral("qrc:/results_list_bench.qml")));
        // create() hands ownership to the caller, and setParentItem below sets only the visual
        // parent, hence the explicit delete in the destructor.
        list = qobject_cast<QQuickItem*>(component.create());
        window = std::make_unique<QQuickWindow>();
        window->resize(384, 600);
        list->setParentItem(window->contentItem());
    }
    // Tears down in reverse order of construction, so the item goes while its window and engine
    // still exist. The settings folder is a member and outlives program.
    ~ListFixture() {
        delete list;
        window.reset();
        engine.reset();
        program.reset();
    }
    void scroll_to(double position) { list->setProperty("position", position); }
};

// Built after the application object and gone before it.
std::unique_ptr<ListFixture> the_fixture;
ListFixture& fixture() { return *the_fixture; }

void BM_ScrollByOneRow(benchmark::State& state) {
    ListFixture& f = fixture();
    double position = 0;
    for (auto _ : state) {
        position += 32;
        // At 32 per row, ten million rows span 320,000,000; wrapping past 300,000,000 keeps each
        // step inside the list.
        if (position > 300'000'000) position = 0;
        f.scroll_to(position);
    }
}
BENCHMARK(BM_ScrollByOneRow);

void BM_ScrollByOnePixel(benchmark::State& state) {
    ListFixture& f = fixture();
    double position = 160'000'000;
    for (auto _ : state) {
        position += 1;
        f.scroll_to(position);
    }
}
BENCHMARK(BM_ScrollByOnePixel);

void BM_ScrollByOnePage(benchmark::State& state) {
    ListFixture& f = fixture();
    double position = 0;
    for (auto _ : state) {
        // The 600 height less one row of 32, so neighbouring pages share a row.
        position += 568;
        if (position > 300'000'000) position = 0;
        f.scroll_to(position);
    }
}
BENCHMARK(BM_ScrollByOnePage);

void BM_JumpAnywhere(benchmark::State& state) {
    ListFixture& f = fixture();
    // The fixed seed repeats the same jumps in every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> anywhere(0, 320'000'000.0 - 600);
    for (auto _ : state) f.scroll_to(anywhere(random));
}
BENCHMARK(BM_JumpAnywhere);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    the_fixture = std::make_unique<ListFixture>();
    benchmark::RunSpecifiedBenchmarks();
    // The global would otherwise outlive application, a local of main.
    the_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
