// What the window thread does for one user action on a big work: a key typed into a keyword area
// of 1,000, 100,000 and 1,000,000 lines (at its end, and at its start), the whole-text actions there
// (Ctrl+A, Delete of all, Ctrl+Z of that, a paste of the whole list), deleting, adding and renaming a group and copying the
// results at ten million results, and opening a work of 100,000 and 1,000,000 lines. The real
// program with its real window, offscreen, software renderer, real key events.
//
// Each iteration reports, as its time, the longest stretch the window thread spent without going
// back to waiting for events (the synchronous dispatch of the action included): that is what
// delays the next frame. Counters: `dispatch_ms` (the action's own synchronous call), `cpu_ms` (the
// window thread's processor time until the program is idle again, frames and the result included),
// `after_ms` (the longest stretch after the dispatch: frames, the counts and the result landing).
// The key benchmark also reports the process's resident memory once the group is loaded
// (`loaded_MB`) and at its highest while the keys come (`typing_peak_MB`).
//
// The bare keyword area (a Qt Quick TextArea in a Flickable with a set width, as the group card has
// it, no program) is measured apart, so Qt's own text layout can be told from ours: loading a
// text, and one key. TVL_BARE_AREA_QML replaces it with another component to compare (for example
// the same area in a ScrollView, which makes Qt lay out every line again on each key). The bare
// keywords editor (the group card's own item, which lays out only the lines in view) is measured
// the same way beside it, and both again with one long line: a key, an arrow, the window thread's
// time while the caret blinks, and (the editor only) pasting a 10 MB line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "bench/process_memory.h"
#include "bench/stretch_meter.h"
#include "bench/thread_times.h"
#include "core/work_rules.h"
#include "files/work_io.h"
#include "platform/window_backend/window_setup.h"
#include "tests/ui/ui_harness.h"
#include "ui/editors/keyword_editor.h"

namespace {

using tvl::bench::run_events_for;
using tvl::bench::run_events_until;
using tvl::bench::StretchMeter;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QString numbered_lines(const char* stem, int count) {
    QString text;
    text.reserve(count * 16);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u'\n';
        text += QString::fromUtf8(stem) + QString::number(i);
    }
    return text;
}

// A work of 100 place names and `lines` services and an empty optional third group, one automatic
// pattern over the three (100 x lines combinations).
tvl::Work big_work(int lines) {
    tvl::Work work = tvl::new_work();
    work.groups[0].text = numbered_lines("서울 강남 ", 100).toStdString();
    work.groups[1].text = numbered_lines("plumber near me ", lines).toStdString();
    work.groups[2].optional = true;
    return work;
}

struct Program {
    tvl::testing::UiHarness harness;
    StretchMeter meter;

    explicit Program(int lines) {
        if (!harness.start()) std::abort();
        harness.application().controller().replace_work(big_work(lines));
        idle();
    }
    tvl::MainWindow& app() { return harness.app(); }
    tvl::Controller& controller() { return harness.application().controller(); }

    // Runs the event loop until the newest result is shown and a few frames had their chance.
    void idle() {
        run_events_until([this] { return controller().settled() && !app().busy(); }, 60'000);
        run_events_for(60);
    }

    QQuickItem* card_part(int card, const char* name) {
        auto* repeater = harness.item(QStringLiteral("groupRepeater"));
        QQuickItem* found = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, found), Q_ARG(int, card));
        if (found == nullptr) return nullptr;
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String(name)) return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* hit = search(child)) return hit;
            return nullptr;
        };
        return search(found);
    }

    // Runs `action` and then the event loop until idle; reports the figures of that one action.
    // `then` runs after the action's own call was timed (waiting for what it set off).
    double stretch_total = 0;  // the longest stretches after the dispatch, summed over iterations
    // The window thread's waits for a processor while it wanted one, summed over iterations.
    double ready_wait_total = 0;
    long preempted_total = 0;
    StretchMeter::Parts longest_parts_total;  // where each iteration's longest stretch went, summed
    double last_took_ms = 0;                  // from the action until the program was idle again

    // Returns the iteration's time: the longer of the dispatch and the longest stretch after it.
    template <class F>
    double measure(benchmark::State& state, F&& action, double& dispatch_total, double& cpu_total,
                   const std::function<void()>& then = {}) {
        meter.reset();
        const tvl::bench::ThreadTimes times0 = tvl::bench::thread_times();
        const double cpu0 = thread_cpu_ms();
        const auto start = Clock::now();
        action();
        const double dispatch = ms_since(start);
        meter.reset();  // from here on: what the action set off
        if (then) then();
        idle();
        const double cpu = thread_cpu_ms() - cpu0;
        last_took_ms = ms_since(start);
        const tvl::bench::ThreadTimes times1 = tvl::bench::thread_times();
        ready_wait_total += times1.ready_wait_ms - times0.ready_wait_ms;
        preempted_total += times1.preempted - times0.preempted;
        dispatch_total += dispatch;
        cpu_total += cpu;
        stretch_total += meter.longest();
        longest_parts_total.on_cpu_ms += meter.longest_parts().on_cpu_ms;
        longest_parts_total.ready_wait_ms += meter.longest_parts().ready_wait_ms;
        longest_parts_total.asleep_ms += meter.longest_parts().asleep_ms;
        state.SetIterationTime(std::max(dispatch, meter.longest()) / 1e3);
        return std::max(dispatch, meter.longest());
    }

    // The longest stretch while the program has nothing to do, for as long as the last action
    // took: what the machine alone gives the window thread over that time. The longest of many
    // waits grows with their number on a busy machine, so a slow action is held against this.
    double idle_control() {
        meter.reset();
        run_events_for(static_cast<int>(last_took_ms));
        return meter.longest();
    }
};

void report(benchmark::State& state, double dispatch_total, double cpu_total, double stretch_total = -1) {
    const double n = static_cast<double>(state.iterations());
    if (stretch_total >= 0) state.counters["after_ms"] = stretch_total / n;
    state.counters["dispatch_ms"] = dispatch_total / n;
    state.counters["cpu_ms"] = cpu_total / n;
}

// With the window thread's waits for a processor: `ready_wait_ms` (runnable, none free for it) and
// `preempted` (times it was taken off one), per iteration.
void report(benchmark::State& state, double dispatch_total, double cpu_total, const Program& program) {
    report(state, dispatch_total, cpu_total, program.stretch_total);
    const double n = static_cast<double>(state.iterations());
    state.counters["ready_wait_ms"] = program.ready_wait_total / n;
    state.counters["preempted"] = static_cast<double>(program.preempted_total) / n;
    // The longest stretch, told apart: the window thread's own work, its waits for a processor,
    // and the rest (asleep: on a lock, a page from disk, or the meter's own 1 ms).
    state.counters["longest_cpu_ms"] = program.longest_parts_total.on_cpu_ms / n;
    state.counters["longest_ready_ms"] = program.longest_parts_total.ready_wait_ms / n;
    state.counters["longest_asleep_ms"] = program.longest_parts_total.asleep_ms / n;
}

// ---- one key in the keyword area of the big group

// Keys typed and taken back in turn with the caret at the group's end, or at its start (where
// every byte of the group's text lies after the key).
void key_in_keyword_area(benchmark::State& state, bool at_start) {
    Program program(static_cast<int>(state.range(0)));
    QQuickItem* area = program.card_part(1, "groupKeywordsArea");
    if (area == nullptr) {
        state.SkipWithError("no keyword area");
        return;
    }
    area->forceActiveFocus(Qt::MouseFocusReason);
    QTest::keyClick(program.harness.window(), at_start ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    program.idle();
    // The memory the loaded group holds, and the most it takes while keys come.
    const double loaded_mb = tvl::bench::resident_mb();
    tvl::bench::reset_peak();
    double dispatch = 0, cpu = 0, took = 0, idle_control = 0;
    bool add = true;
    for (auto _ : state) {
        program.measure(
            state,
            [&] {
                if (add) QTest::keyClick(program.harness.window(), Qt::Key_X);
                else QTest::keyClick(program.harness.window(), Qt::Key_Backspace);
            },
            dispatch, cpu);
        add = !add;
        state.PauseTiming();
        took += program.last_took_ms;
        idle_control += program.idle_control();
        state.ResumeTiming();
    }
    report(state, dispatch, cpu, program);
    const double n = static_cast<double>(state.iterations());
    // How long a key kept the program busy (the result included), and the longest stretch of the
    // window thread over as long a time with nothing to do.
    state.counters["took_ms"] = took / n;
    state.counters["idle_control_ms"] = idle_control / n;
    state.counters["loaded_MB"] = loaded_mb;
    state.counters["typing_peak_MB"] = tvl::bench::peak_resident_mb();
    state.counters["rows"] = program.app().results().count();
    state.counters["typed"] =
        area->property("length").toInt() - static_cast<int>(program.controller().work().groups[1].text.size());
}

int bench_keys() {
    const int keys = qEnvironmentVariableIntValue("TVL_BENCH_KEYS");
    return keys > 0 ? keys : 8;
}

void BM_KeyInKeywordArea(benchmark::State& state) { key_in_keyword_area(state, false); }
void BM_KeyAtStartOfKeywordArea(benchmark::State& state) { key_in_keyword_area(state, true); }
BENCHMARK(BM_KeyInKeywordArea)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyAtStartOfKeywordArea)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);

// ---- whole-text actions in the keyword area of the big group

// The list the paste brings: the group's own text, as copied from another program.
QString pasted_list(int lines) { return QString::fromStdString(big_work(lines).groups[1].text); }

// What a paste of `text` cannot go below: copying its characters and finding its line breaks.
// The least of a few tries: one try swings with the machine's load as much as the paste does.
// Both go into memory already touched, as the paste's blocks do after the first paste (the heap
// keeps what the undone paste gave back): fresh pages would make the floor swing with the cost of
// page faults (tenfold from run to run on a busy machine) and flatter the paste beside it. The
// copy into fresh memory is reported beside it, for comparison only.
struct CopyFloor {
    double warm_ms = 0;
    double fresh_ms = 0;
};
CopyFloor copy_and_find_breaks_ms(const QString& text) {
    const auto copy_and_scan = [&](char16_t* into, std::vector<qsizetype>& breaks) {
        const auto start = Clock::now();
        std::copy_n(text.utf16(), text.size(), into);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (into[i] == u'\n') breaks.push_back(i);
        benchmark::DoNotOptimize(breaks.data());
        return ms_since(start);
    };
    CopyFloor floor{1e9, 1e9};
    std::vector<char16_t> warm(std::size_t(text.size()));
    std::vector<qsizetype> warm_breaks;
    warm_breaks.reserve(std::size_t(text.count(u'\n')));
    for (int attempt = 0; attempt < 5; ++attempt) {
        warm_breaks.clear();
        floor.warm_ms = std::min(floor.warm_ms, copy_and_scan(warm.data(), warm_breaks));
        const auto fresh = std::make_unique_for_overwrite<char16_t[]>(std::size_t(text.size()));
        std::vector<qsizetype> fresh_breaks;
        floor.fresh_ms = std::min(floor.fresh_ms, copy_and_scan(fresh.get(), fresh_breaks));
    }
    return floor;
}

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

enum class WholeText { select_all, delete_all, undo_delete_all, paste };

// One whole-text action on a group of range(0) lines, the caret in its keyword area; what sets the
// action up and what takes it back are not counted.
void whole_text_action(benchmark::State& state, WholeText action) {
    const int lines = static_cast<int>(state.range(0));
    Program program(lines);
    QQuickItem* area = program.card_part(1, "groupKeywordsArea");
    if (area == nullptr) {
        state.SkipWithError("no keyword area");
        return;
    }
    QQuickWindow* window = program.harness.window();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(window, k, mods); };
    area->forceActiveFocus(Qt::MouseFocusReason);
    const QString list = pasted_list(lines);
    if (action == WholeText::paste) QGuiApplication::clipboard()->setText(list);
    program.idle();
    double dispatch = 0, cpu = 0;
    // Each iteration's stretch, the window thread's processor time in the dispatch, and the
    // yardstick measured beside it: on a shared machine the least of each tells the work itself.
    std::vector<double> stretches, dispatch_cpu, floors, fresh_floors;
    for (auto _ : state) {
        state.PauseTiming();
        if (action != WholeText::select_all) key(Qt::Key_A, Qt::ControlModifier);
        if (action == WholeText::undo_delete_all || action == WholeText::paste) key(Qt::Key_Delete);
        program.idle();
        state.ResumeTiming();
        double action_cpu = 0;
        stretches.push_back(program.measure(
            state,
            [&] {
                const double cpu0 = thread_cpu_ms();
                switch (action) {
                    case WholeText::select_all: key(Qt::Key_A, Qt::ControlModifier); break;
                    case WholeText::delete_all: key(Qt::Key_Delete); break;
                    case WholeText::undo_delete_all: key(Qt::Key_Z, Qt::ControlModifier); break;
                    case WholeText::paste: key(Qt::Key_V, Qt::ControlModifier); break;
                }
                action_cpu = thread_cpu_ms() - cpu0;
            },
            dispatch, cpu));
        dispatch_cpu.push_back(action_cpu);
        state.PauseTiming();
        // Back to the whole group with the caret at its end.
        if (action == WholeText::delete_all || action == WholeText::paste) key(Qt::Key_Z, Qt::ControlModifier);
        if (action == WholeText::paste) key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_End, Qt::ControlModifier);
        program.idle();
        if (action == WholeText::paste) {
            const CopyFloor floor = copy_and_find_breaks_ms(list);
            floors.push_back(floor.warm_ms);
            fresh_floors.push_back(floor.fresh_ms);
        }
        state.ResumeTiming();
    }
    report(state, dispatch, cpu, program);
    state.counters["length"] = area->property("length").toInt();
    state.counters["group_bytes"] = static_cast<double>(program.controller().work().groups[1].text.size());
    state.counters["least_ms"] = *std::min_element(stretches.begin(), stretches.end());
    state.counters["median_ms"] = median_of(stretches);
    state.counters["dispatch_cpu_ms"] = *std::min_element(dispatch_cpu.begin(), dispatch_cpu.end());
    if (action == WholeText::paste) {
        const double floor_ms = *std::min_element(floors.begin(), floors.end());
        state.counters["copy_breaks_ms"] = floor_ms;
        state.counters["copy_breaks_fresh_ms"] = *std::min_element(fresh_floors.begin(), fresh_floors.end());
        state.counters["least_to_copy"] = state.counters["least_ms"] / std::max(floor_ms, 1e-3);
        state.counters["median_to_copy"] = median_of(stretches) / std::max(floor_ms, 1e-3);
    }
}

void BM_SelectAllInKeywordArea(benchmark::State& state) { whole_text_action(state, WholeText::select_all); }
void BM_DeleteAllInKeywordArea(benchmark::State& state) { whole_text_action(state, WholeText::delete_all); }
void BM_UndoDeleteAllInKeywordArea(benchmark::State& state) { whole_text_action(state, WholeText::undo_delete_all); }
void BM_PasteListIntoKeywordArea(benchmark::State& state) { whole_text_action(state, WholeText::paste); }
// Each whole-text action at 1,000, 100,000 and 1,000,000 lines, five times (TVL_BENCH_REPEATS).
int whole_text_repeats() {
    const int repeats = qEnvironmentVariableIntValue("TVL_BENCH_REPEATS");
    return repeats > 0 ? repeats : 5;
}
void at_group_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1'000)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->UseManualTime()
        ->Iterations(whole_text_repeats())
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SelectAllInKeywordArea)->Apply(at_group_sizes);
BENCHMARK(BM_DeleteAllInKeywordArea)->Apply(at_group_sizes);
BENCHMARK(BM_UndoDeleteAllInKeywordArea)->Apply(at_group_sizes);
BENCHMARK(BM_PasteListIntoKeywordArea)->Apply(at_group_sizes);

// The controller alone: the window's callback with one typed edit at the end, as the editor
// reports it, typing and taking back a character in turn.
void BM_KeyControllerOnly(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const int id = program.app().groups().rows()[1].id;
    const std::string& base = program.controller().work().groups[1].text;
    const int units = static_cast<int>(QString::fromStdString(base).size());
    const int bytes = static_cast<int>(base.size());
    double dispatch = 0, cpu = 0;
    int round = 0;
    for (auto _ : state) {
        const bool add = ++round % 2 != 0;
        program.measure(
            state,
            [&] {
                if (add) program.app().group_text_changed(id, units, 0, QStringLiteral("x"), bytes, 0);
                else program.app().group_text_changed(id, units, 1, QString(), bytes, 1);
            },
            dispatch, cpu);
    }
    report(state, dispatch, cpu, program);
}
BENCHMARK(BM_KeyControllerOnly)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// ---- whole-work actions at ten million results

void BM_AppendThenDeleteGroup(benchmark::State& state) {
    Program program(100'000);
    double dispatch = 0, cpu = 0;
    const bool append = state.range(0) == 0;
    for (auto _ : state) {
        if (append) {
            program.measure(
                state, [&] { program.app().append_group(); }, dispatch, cpu);
            state.PauseTiming();
            program.app().delete_group(program.app().groups().rows().back().id);
            program.idle();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            program.app().append_group();
            program.idle();
            state.ResumeTiming();
            const int id = program.app().groups().rows().back().id;
            program.measure(
                state, [&] { program.app().delete_group(id); }, dispatch, cpu);
        }
    }
    report(state, dispatch, cpu, program);
}
BENCHMARK(BM_AppendThenDeleteGroup)
    ->ArgName("delete")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

void BM_RenameGroup(benchmark::State& state) {
    Program program(100'000);
    const int id = program.app().groups().rows()[2].id;
    double dispatch = 0, cpu = 0;
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("group ") + QString::number(++round);
        program.measure(
            state, [&] { program.app().rename_group(id, name); }, dispatch, cpu);
    }
    report(state, dispatch, cpu, program);
}
BENCHMARK(BM_RenameGroup)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_OpenWork(benchmark::State& state) {
    Program program(1'000);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("big.json"));
    if (!tvl::save_work(path.toStdString(), big_work(static_cast<int>(state.range(0))), tvl::Language::english).ok()) {
        state.SkipWithError("could not write the work file");
        return;
    }
    double dispatch = 0, cpu = 0;
    for (auto _ : state) {
        program.harness.dialogs().open_answers << path;
        program.app().set_toast_text(QString());
        // A big file is read on its own thread and lands later: its landing counts too.
        program.measure(
            state, [&] { program.app().open_work(); }, dispatch, cpu,
            [&] { run_events_until([&] { return !program.app().toast_text().isEmpty(); }, 60'000); });
    }
    report(state, dispatch, cpu, program);
}
BENCHMARK(BM_OpenWork)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Copy with ten million results: refused (above the clipboard limit) in the one-per-line form.
// Arg 1 copies 2,000,000 results instead (allowed; the text is built and set).
void BM_CopyResults(benchmark::State& state) {
    Program program(state.range(0) == 0 ? 100'000 : 20'000);
    double dispatch = 0, cpu = 0;
    QSignalSpy finished(&program.controller(), &tvl::Controller::copy_finished);
    for (auto _ : state) {
        // An allowed copy lands later (built on the copy thread); its landing is window-thread
        // work too and counts in the stretch.
        program.measure(
            state, [&] { program.app().copy_results(0); }, dispatch, cpu,
            [&] {
                if (finished.isEmpty()) finished.wait(60'000);
            });
        finished.clear();
    }
    report(state, dispatch, cpu, program);
    state.counters["rows"] = program.app().results().count();
    state.counters["copied_chars"] =
        program.harness.clipboard().content ? program.harness.clipboard().content->size() : 0;
}
BENCHMARK(BM_CopyResults)
    ->ArgName("allowed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- the bare keyword area: Qt's text layout without the program

struct BareArea {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* root = nullptr;
    QQuickItem* area = nullptr;

    BareArea() {
        QQmlComponent component(&engine);
        const QByteArray variant = qgetenv("TVL_BARE_AREA_QML");
        if (!variant.isEmpty()) component.setData(variant, QUrl(QStringLiteral("bare_area.qml")));
        else
            component.setData(R"(
import QtQuick
import QtQuick.Controls.Basic
Item {
    width: 190; height: 400
    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: area.width
        contentHeight: area.height
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}
        TextArea {
            id: area
            objectName: "area"
            width: Math.max(flick.width, 400)
            height: Math.max(flick.height, implicitHeight)
            wrapMode: TextEdit.NoWrap; textFormat: TextEdit.PlainText; font.pixelSize: 18; selectByMouse: true
            leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6; background: null
        }
    }
})",
                              QUrl(QStringLiteral("bare_area.qml")));
        root = qobject_cast<QQuickItem*>(component.create());
        if (root == nullptr) std::abort();
        window = std::make_unique<QQuickWindow>();
        window->resize(190, 400);
        root->setParentItem(window->contentItem());
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        area = root->findChild<QQuickItem*>(QStringLiteral("area"));
    }
    void set_text(const QString& text) { area->setProperty("text", text); }
    QQuickItem* input() const { return area; }
    ~BareArea() {
        delete root;
        window.reset();
    }
};

// ---- the bare keywords editor: the card's own item alone, the same sizes and keys

struct BareEditor {
    std::unique_ptr<QQuickWindow> window;
    tvl::KeywordEditor* editor = nullptr;

    BareEditor() {
        window = std::make_unique<QQuickWindow>();
        window->resize(190, 400);
        editor = new tvl::KeywordEditor(window->contentItem());
        editor->setSize(QSizeF(188, 398));
        QFont font = editor->font();
        font.setPixelSize(18);
        editor->setFont(font);
        editor->setLeftPadding(8);
        editor->setRightPadding(8);
        editor->setTopPadding(6);
        editor->setBottomPadding(6);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    void set_text(const QString& text) { editor->setText(text); }
    QQuickItem* input() const { return editor; }
};

// Loading a text into a bare area or editor: the setter's own time or the longest stretch after.
template <class Bare>
void bare_load(benchmark::State& state) {
    const QString text = numbered_lines("plumber near me ", static_cast<int>(state.range(0)));
    Bare bare;
    StretchMeter meter;
    for (auto _ : state) {
        bare.set_text(QString());
        run_events_for(30);
        meter.reset();
        const auto start = Clock::now();
        bare.set_text(text);
        const double set = ms_since(start);
        run_events_for(60);
        state.SetIterationTime(std::max(set, meter.longest()) / 1e3);
    }
}

// One key at the end of the text, typing and taking back a character in turn.
template <class Bare>
void bare_key(benchmark::State& state) {
    Bare bare;
    bare.set_text(numbered_lines("plumber near me ", static_cast<int>(state.range(0))));
    bare.input()->forceActiveFocus();
    QTest::keyClick(bare.window.get(), Qt::Key_End, Qt::ControlModifier);
    run_events_for(60);
    StretchMeter meter;
    bool add = true;
    for (auto _ : state) {
        meter.reset();
        const auto start = Clock::now();
        QTest::keyClick(bare.window.get(), add ? Qt::Key_X : Qt::Key_Backspace);
        const double key = ms_since(start);
        run_events_for(40);
        state.SetIterationTime(std::max(key, meter.longest()) / 1e3);
        add = !add;
    }
}

void BM_BareAreaLoad(benchmark::State& state) { bare_load<BareArea>(state); }
void BM_BareAreaKey(benchmark::State& state) { bare_key<BareArea>(state); }
void BM_BareEditorLoad(benchmark::State& state) { bare_load<BareEditor>(state); }
void BM_BareEditorKey(benchmark::State& state) { bare_key<BareEditor>(state); }
// ---- one long line: a key, an arrow, a paste and the blinking caret

// Keywords joined by spaces into one line of `chars` characters.
QString long_line(qsizetype chars) {
    QString text;
    text.reserve(chars + 32);
    for (int i = 0; text.size() < chars; ++i) text += QStringLiteral("plumber near me %1 ").arg(i);
    text.truncate(chars);
    return text;
}

// One key with the caret in the middle of a line of range(0) characters: `first` and `second` in
// turn (typing and taking back, or right and left).
template <class Bare>
void bare_long_line(benchmark::State& state, Qt::Key first, Qt::Key second) {
    Bare bare;
    bare.set_text(long_line(state.range(0)));
    bare.input()->forceActiveFocus();
    bare.input()->setProperty("cursorPosition", static_cast<int>(state.range(0) / 2));
    run_events_for(200);
    StretchMeter meter;
    bool one = true;
    for (auto _ : state) {
        meter.reset();
        const auto start = Clock::now();
        QTest::keyClick(bare.window.get(), one ? first : second);
        const double key = ms_since(start);
        run_events_for(40);
        state.SetIterationTime(std::max(key, meter.longest()) / 1e3);
        one = !one;
    }
}

// The window thread's processor time per second while the caret blinks in a long line and
// nothing else happens.
template <class Bare>
void bare_long_line_idle(benchmark::State& state) {
    Bare bare;
    bare.set_text(long_line(state.range(0)));
    bare.input()->forceActiveFocus();
    bare.input()->setProperty("cursorPosition", static_cast<int>(state.range(0) / 2));
    run_events_for(500);
    for (auto _ : state) {
        const double cpu0 = thread_cpu_ms();
        // A real wait (run_events_for polls, which would be counted as the program's own work).
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double per_second = (thread_cpu_ms() - cpu0) / 2;
        state.SetIterationTime(per_second / 1e3);
        state.counters["cpu_ms_per_s"] = per_second;
    }
}

// Pasting one line of range(0) characters into an empty editor, until it is drawn.
void BM_BareEditorLongLinePaste(benchmark::State& state) {
    BareEditor bare;
    bare.input()->forceActiveFocus();
    const QString line = long_line(state.range(0));
    StretchMeter meter;
    for (auto _ : state) {
        bare.set_text(QString());
        QGuiApplication::clipboard()->setText(line);
        run_events_for(100);
        meter.reset();
        const auto start = Clock::now();
        QTest::keyClick(bare.window.get(), Qt::Key_V, Qt::ControlModifier);
        const double key = ms_since(start);
        run_events_for(100);
        state.SetIterationTime(std::max(key, meter.longest()) / 1e3);
    }
    state.counters["length"] = bare.editor->length();
}

void BM_BareAreaLongLineKey(benchmark::State& state) { bare_long_line<BareArea>(state, Qt::Key_X, Qt::Key_Backspace); }
void BM_BareEditorLongLineKey(benchmark::State& state) {
    bare_long_line<BareEditor>(state, Qt::Key_X, Qt::Key_Backspace);
}
void BM_BareAreaLongLineArrow(benchmark::State& state) { bare_long_line<BareArea>(state, Qt::Key_Right, Qt::Key_Left); }
void BM_BareEditorLongLineArrow(benchmark::State& state) {
    bare_long_line<BareEditor>(state, Qt::Key_Right, Qt::Key_Left);
}
void BM_BareAreaLongLineIdle(benchmark::State& state) { bare_long_line_idle<BareArea>(state); }
void BM_BareEditorLongLineIdle(benchmark::State& state) { bare_long_line_idle<BareEditor>(state); }
BENCHMARK(BM_BareAreaLongLineKey)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorLongLineKey)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAreaLongLineArrow)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorLongLineArrow)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAreaLongLineIdle)->Arg(1'000'000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorLongLineIdle)->Arg(1'000'000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorLongLinePaste)->Arg(10'000'000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BareAreaLoad)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAreaKey)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorLoad)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorKey)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(bench_keys())
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tvl::use_software_renderer();
    QApplication qt_app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
