/*
 * Implements the file helpers, the gate that holds engine runs, and the harness that runs the
 * application without a window. The harness constructor first puts the settings and autosave files
 * in place, then builds the options, and starts the program last, so that start-up finds the
 * files. Tests then drive it through the main window object and the controller, and call settle()
 * before they look at results. The gate is shared with the engine callback, which may be blocked
 * in it, so the destructor opens it before the application is torn down.
 */
#include "tests/app/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/engine.h"
#include "core/translations.h"

namespace tvl::testing {

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // On failure QVERIFY marks the test as failed and returns from this helper only; the caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void EngineGate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    // Notified after the lock is released, so a woken waiter does not run straight into it. The
    // gate never closes again, and later wait() calls pass through.
    opened_.notify_all();
}

void EngineGate::wait() {
    std::unique_lock lock(mutex_);
    // Counted before blocking, so entered() shows a computation that is still being held.
    ++entered_;
    // The condition covers spurious wake-ups and a gate opened before anyone waited.
    opened_.wait(lock, [this] { return open_; });
}

int EngineGate::entered() const {
    std::lock_guard lock(mutex_);
    return entered_;
}

Harness::Harness(HarnessOptions options) {
    set_current_language(Language::korean);
    settings_path_ = options.settings_dir.isEmpty() ? settings_.path() : options.settings_dir;
    const QDir settings(settings_path_);
    if (!options.settings_json.isEmpty()) {
        QFile file(settings.filePath(QStringLiteral("settings.json")));
        file.open(QIODevice::WriteOnly);
        file.write(options.settings_json.toUtf8());
    }
    // An empty byte array still writes an empty file here, whereas empty settings_json means no
    // file at all.
    if (options.autosave) {
        QFile file(settings.filePath(QStringLiteral("autosave.json")));
        file.open(QIODevice::WriteOnly);
        file.write(*options.autosave);
    }
    ApplicationOptions app_options;
    app_options.settings_dir = settings_path_;
    app_options.load_window = false;
    app_options.read_environment = false;
    app_options.services = Services{dialogs, clipboard, desktop, system};
    app_options.start_export_thread = options.start_export_thread;
    if (options.gated_engine || options.engine_ignores_staleness) {
        // The callback holds its own share of the gate and nothing of the harness itself.
        auto gate_ref = options.gated_engine ? gate : nullptr;
        const bool ignore = options.engine_ignores_staleness;
        app_options.engine = [gate_ref, ignore](const CombineRequest& request,
                                                const std::atomic<std::uint64_t>& latest) {
            if (gate_ref) gate_ref->wait();
            if (!ignore) return generate_combinations(request, latest);
            // The request is measured against its own generation: request 3 is compared with 3
            // even when the latest is already 5.
            const std::atomic<std::uint64_t> own{request.generation};
            return generate_combinations(request, own);
        };
    }
    application_ = std::make_unique<Application>(std::move(app_options));
    application_->start();
}

Harness::~Harness() {
    // A worker still blocked in wait() could otherwise hold up the teardown below.
    gate->open();
    application_.reset();
    set_current_language(Language::korean);
}

bool Harness::settle() {
    Controller& c = controller();
    // Events keep running while it waits; false after 20 seconds without the newest result.
    return QTest::qWaitFor([&] { return c.applied_generation() == c.generation(); }, 20000);
}

QStringList Harness::group_texts() {
    QStringList out;
    for (int i = 0; i < app().groups().count(); ++i) out.append(app().groups().text_at(i));
    return out;
}

QStringList Harness::group_names() {
    QStringList out;
    for (const GroupRow& row : app().groups().rows()) out.append(row.name);
    return out;
}

QStringList Harness::results() {
    QStringList out;
    ResultsModel& model = app().results();
    for (int i = 0; i < model.count(); ++i) out.append(model.keyword(i));
    return out;
}

// Looks up the object name among all the controller's descendants; null when no timer has it.
QTimer* Harness::timer(const char* name) { return controller().findChild<QTimer*>(QLatin1String(name)); }

void Harness::process_events() { QCoreApplication::processEvents(); }

}  // namespace tvl::testing
