// Runs the real program offscreen for UI tests: the whole start-up through tvl::Application with a
// fresh settings folder and stand-in system services (no real dialog, clipboard or browser), the
// window shown offscreen, items found by objectName, real mouse and key events, and PNG pictures
// of named scenes when TVL_REVIEW_DIR is set.
#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/application.h"
#include "app/services.h"
#include "tests/group_text_edits.h"

class QQuickWindow;

namespace tvl {
class MainWindow;
}

namespace tvl::testing {

// File dialogs that answer from a queue: each call takes the next path ("" = cancelled).
class FakeFileDialogs final : public FileDialogs {
public:
    QStringList open_answers;
    QStringList save_answers;
    std::vector<FileDialogRequest> requests;
    // Called as each dialog would show, before it answers.
    std::function<void()> on_show;
    QString open_file(const FileDialogRequest& request) override;
    QString save_file(const FileDialogRequest& request) override;
};

// An in-memory clipboard; `failure` makes every write fail with that error.
class FakeClipboard final : public ClipboardService {
public:
    std::optional<QString> content;
    std::optional<ClipboardError> failure;
    std::optional<QString> text() override { return content; }
    std::optional<ClipboardError> set_text(const QString& text) override;
};

// Records what would have been opened.
class FakeDesktop final : public DesktopService {
public:
    QStringList urls;
    QStringList folders;
    bool open_url(const QString& url) override;
    bool open_folder(const QString& path) override;
};

class FakeSystemInfo final : public SystemInfo {
public:
    QStringList languages{QStringLiteral("ko-KR")};
    bool prefers_dark = false;
    std::uint64_t process_memory() override { return 0; }
    QStringList preferred_languages() override { return languages; }
    bool system_prefers_dark() override { return prefers_dark; }
};

struct HarnessOptions {
    // The system's preferred UI languages (language "auto" follows them).
    QStringList languages{QStringLiteral("ko-KR")};
    bool system_prefers_dark = false;
    // Written as settings.json into the fresh settings folder before start-up, when not empty.
    QByteArray settings_json;
    int width = 1320;
    int height = 820;
    // Called with the built window just before it is first shown (what its first frame will be).
    std::function<void(QQuickWindow*)> before_show;
};

class UiHarness {
public:
    explicit UiHarness(HarnessOptions options = {});
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // Builds the program and shows its window offscreen; false (with a warning) on failure.
    bool start();

    Application& application() { return *application_; }
    MainWindow& app();
    QQuickWindow* window();
    const QString settings_dir() const { return settings_.path(); }

    FakeFileDialogs& dialogs() { return *dialogs_; }
    FakeClipboard& clipboard() { return *clipboard_; }
    FakeDesktop& desktop() { return *desktop_; }
    FakeSystemInfo& system() { return *system_; }

    // The first visual item or object with that objectName (depth-first), or null.
    QQuickItem* item(const QString& object_name) const;
    QObject* object(const QString& object_name) const;
    // An item's rectangle in window coordinates.
    static QRectF window_rect(const QQuickItem* item);

    // Real pointer and key events, sent to the window. `at` is in the item's coordinates
    // (default: its centre).
    void click(QQuickItem* item, std::optional<QPointF> at = {}, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    void double_click(QQuickItem* item, std::optional<QPointF> at = {});
    void hover(QQuickItem* item, std::optional<QPointF> at = {});
    void type(const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    void resize(int width, int height);
    // Language through the settings, as the settings dialog does: 0 automatic, 1 Korean,
    // 2 English, 3 Japanese, 4 Chinese. Theme likewise: 0 system, 1 light, 2 dark.
    void set_language(int choice);
    void set_theme(int theme);
    void set_accent(int accent);

    // Lets queued work (results from the worker, layout, animations) run for a moment.
    static void settle(int milliseconds = 50);
    // Waits until the newest request's result is applied and the window no longer shows busy.
    // The timeout only bounds a failing test: a loaded machine may take long.
    bool wait_until_idle(int timeout_ms = 30000);

    // Saves the window as TVL_REVIEW_DIR/<name>.png when that variable is set; true if saved
    // or not asked for.
    bool save_scene(const QString& name);

private:
    HarnessOptions options_;
    QTemporaryDir settings_;
    std::shared_ptr<FakeFileDialogs> dialogs_;
    std::shared_ptr<FakeClipboard> clipboard_;
    std::shared_ptr<FakeDesktop> desktop_;
    std::shared_ptr<FakeSystemInfo> system_;
    std::unique_ptr<Application> application_;
};

// Base of a test class whose every test starts on a fresh program, idle after start-up, in `ui_`.
class FreshProgramTests : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<UiHarness> ui_;

    MainWindow& app();
    QQuickItem* item(const QString& name) { return ui_->item(name); }

private slots:
    void init();
    void cleanup() { ui_.reset(); }
};

// The main of a UI test executable: offscreen platform unless one is given, the software
// renderer, a QApplication, then the Qt Test run of `test`.
int run_ui_tests(QObject& test, int argc, char** argv);

}  // namespace tvl::testing

#define TVL_UI_TEST_MAIN(TestClass)                          \
    int main(int argc, char** argv) {                        \
        TestClass test;                                      \
        return tvl::testing::run_ui_tests(test, argc, argv); \
    }
