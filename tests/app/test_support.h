// Stand-ins for the operating-system services and a harness that runs the real program without
// its window, driving it through the interface object as the window would.
#pragma once

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "app/application.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/services.h"
#include "tests/group_text_edits.h"

namespace tvl::testing {

class FakeDialogs final : public FileDialogs {
public:
    QString open_file(const FileDialogRequest& request) override { return answer(request); }
    QString save_file(const FileDialogRequest& request) override { return answer(request); }

    std::deque<QString> answers;  // next chosen paths; empty text = cancelled
    std::vector<FileDialogRequest> requests;
    std::function<void()> while_open;  // runs while the "dialog" is open

private:
    QString answer(const FileDialogRequest& request) {
        requests.push_back(request);
        if (while_open) while_open();
        if (answers.empty()) return {};
        QString next = answers.front();
        answers.pop_front();
        return next;
    }
};

class FakeClipboard final : public ClipboardService {
public:
    std::optional<QString> text() override { return content; }
    std::optional<ClipboardError> set_text(const QString& text) override {
        if (failure) return failure;
        content = text;
        ++writes;
        return std::nullopt;
    }

    std::optional<QString> content;
    std::optional<ClipboardError> failure;
    int writes = 0;
};

class FakeDesktop final : public DesktopService {
public:
    bool open_url(const QString& url) override {
        urls.append(url);
        return true;
    }
    bool open_folder(const QString& path) override {
        folders.append(path);
        return true;
    }
    QStringList urls;
    QStringList folders;
};

class FakeSystem final : public SystemInfo {
public:
    std::uint64_t process_memory() override { return 0; }
    QStringList preferred_languages() override { return languages; }
    bool system_prefers_dark() override { return dark; }
    QStringList languages{QStringLiteral("ko-KR")};
    bool dark = false;
};

// Writes `bytes` as the whole file; a file that cannot be written fails the running test.
void write_file(const QString& path, const QByteArray& bytes);
// The file's whole content; empty when it cannot be read.
QByteArray read_file(const QString& path);

// Holds computations until the test lets them run; the worker stays blocked meanwhile.
class EngineGate {
public:
    void open();
    void wait();
    int entered() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int entered_ = 0;
};

struct HarnessOptions {
    bool gated_engine = false;              // computations wait for gate.open()
    bool engine_ignores_staleness = false;  // every request gets a result, also stale ones
    QString settings_json;                  // written as settings.json before start-up
    std::optional<QByteArray> autosave;     // written as autosave.json before start-up
    // The settings folder; empty: a fresh temporary one. Given, it outlives the harness, so a test
    // can read what the program left there when it ended.
    QString settings_dir;
    // Stand-in for starting an export's thread; empty: a plain std::thread.
    std::function<std::thread(std::function<void()>)> start_export_thread;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    MainWindow& app() { return application_->app(); }
    Controller& controller() { return application_->controller(); }
    QString settings_dir() const { return settings_path_; }
    QString temp_path(const QString& name) const { return files_.filePath(name); }

    // Waits until the newest request's result is shown.
    bool settle();
    // Groups' texts as the window's rows hold them.
    QStringList group_texts();
    QStringList group_names();
    QStringList results();
    QTimer* timer(const char* name);
    // Runs queued events without waiting.
    static void process_events();

    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    std::shared_ptr<EngineGate> gate = std::make_shared<EngineGate>();

private:
    QTemporaryDir settings_;
    QString settings_path_;
    QTemporaryDir files_;
    std::unique_ptr<Application> application_;
};

}  // namespace tvl::testing
