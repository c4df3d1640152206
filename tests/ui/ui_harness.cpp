/*
 * Drives the program in-process for the UI tests. The harness and the Application share the fake
 * services through shared pointers, so a test can queue answers and read records while the program
 * runs. The constructor only prepares the fakes; start() must succeed before the program is used.
 * After that, items are looked up by name, their positions are mapped to window coordinates, and
 * events are sent to the window, each followed by settle() so that handlers have run before the
 * test looks. Where a result comes from the worker, wait_until_idle() is needed as well.
 */
#include "tests/ui/ui_harness.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QtTest>

#include "app/controller.h"
#include "app/main_window.h"
#include "platform/window_backend/window_setup.h"

// Pulls the statically linked QML plugin into the executable. The macro has to stand at global
// scope, outside the namespace below.
Q_IMPORT_QML_PLUGIN(TavolinPlugin)

namespace tvl::testing {

// The request is recorded before on_show runs, and the answer is taken after it, so the callback
// can inspect the request and even queue the answer. An exhausted queue gives a null string, which
// reads as cancelled.
QString FakeFileDialogs::open_file(const FileDialogRequest& request) {
    requests.push_back(request);
    if (on_show) on_show();
    return open_answers.isEmpty() ? QString() : open_answers.takeFirst();
}

// Has its own answer queue but records into the same list as open_file, so `requests` keeps the
// order of mixed dialogs.
QString FakeFileDialogs::save_file(const FileDialogRequest& request) {
    requests.push_back(request);
    if (on_show) on_show();
    return save_answers.isEmpty() ? QString() : save_answers.takeFirst();
}

// A failed write leaves the old content in place. The failure persists, so later writes fail too
// until the test clears it.
std::optional<ClipboardError> FakeClipboard::set_text(const QString& text) {
    if (failure) return failure;
    content = text;
    return std::nullopt;
}

bool FakeDesktop::open_url(const QString& url) {
    urls << url;
    return true;
}

bool FakeDesktop::open_folder(const QString& path) {
    folders << path;
    return true;
}

UiHarness::UiHarness(HarnessOptions options)
    : options_(std::move(options)), dialogs_(std::make_shared<FakeFileDialogs>()),
      clipboard_(std::make_shared<FakeClipboard>()), desktop_(std::make_shared<FakeDesktop>()),
      system_(std::make_shared<FakeSystemInfo>()) {
    // Reads options_, not the parameter, which has been moved from by now.
    system_->languages = options_.languages;
    system_->prefers_dark = options_.system_prefers_dark;
}

// The program goes first, while the temporary settings folder and the fakes still exist, since
// members are destroyed only after this body. The last settle runs events that the teardown left
// queued.
UiHarness::~UiHarness() {
    if (QQuickWindow* w = window()) w->hide();
    application_.reset();
    settle(0);
}

bool UiHarness::start() {
    if (!settings_.isValid()) {
        qWarning("ui harness: no temporary settings folder");
        return false;
    }
    if (!options_.settings_json.isEmpty()) {
        // The enclosing block closes the file, and so flushes it, before the program is built and
        // can read it.
        QFile file(QDir(settings_.path()).filePath(QStringLiteral("settings.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(options_.settings_json) < 0) return false;
    }
    ApplicationOptions app_options;
    app_options.settings_dir = settings_.path();
    app_options.services.dialogs = dialogs_;
    app_options.services.clipboard = clipboard_;
    app_options.services.desktop = desktop_;
    app_options.services.system = system_;
    app_options.read_environment = false;
    application_ = std::make_unique<Application>(std::move(app_options));
    if (!application_->start()) {
        qWarning("ui harness: the program did not start: %s", qPrintable(application_->error()));
        return false;
    }
    QQuickWindow* w = window();
    if (w == nullptr) return false;
    // The size is set before before_show and show, so both the callback and the first frame see
    // the requested dimensions.
    w->resize(options_.width, options_.height);
    if (options_.before_show) options_.before_show(w);
    w->show();
    // show() only asks for the window; pointer events and grabbed pictures need it to be exposed.
    if (!QTest::qWaitForWindowExposed(w)) {
        qWarning("ui harness: the window was not exposed");
        return false;
    }
    // Park the pointer where nothing reacts to hover.
    QTest::mouseMove(w, QPoint(w->width() - 2, w->height() / 2));
    return wait_until_idle();
}

// Dereferences the program, so it is valid only once start() has built it; window() returns null
// before that.
MainWindow& UiHarness::app() { return application_->app(); }

QQuickWindow* UiHarness::window() { return application_ ? application_->window() : nullptr; }

namespace {

// Depth-first, with the root itself tested before its descendants, so among equal names an
// ancestor wins over what it contains.
QObject* find_object(QObject* root, const QString& name) {
    if (root == nullptr) return nullptr;
    if (root->objectName() == name) return root;
    // Visual children first (they are what the user sees), then plain QObject children.
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        // Visual parentage and QObject ownership can differ, for instance for reparented items, so
        // both trees are walked. An object reachable through both is harmless, as the first match
        // ends the search.
        for (QQuickItem* child : item->childItems())
            if (QObject* found = find_object(child, name)) return found;
    }
    for (QObject* child : root->children())
        if (QObject* found = find_object(child, name)) return found;
    return nullptr;
}

}  // namespace

// Tries the window, then its visual content, then everything the window owns, which also reaches
// non-visual objects outside the content item.
QObject* UiHarness::object(const QString& object_name) const {
    if (!application_ || application_->window() == nullptr) return nullptr;
    QQuickWindow* w = application_->window();
    if (w->objectName() == object_name) return w;
    if (QObject* found = find_object(w->contentItem(), object_name)) return found;
    return find_object(w, object_name);
}

// Also null when the name belongs to something that is not an item, such as the window itself.
QQuickItem* UiHarness::item(const QString& object_name) const { return qobject_cast<QQuickItem*>(object(object_name)); }

QRectF UiHarness::window_rect(const QQuickItem* item) {
    if (item == nullptr) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

namespace {

// Without `at`, an item of 100 × 30 is hit at (50, 15). The scene position is rounded to whole
// pixels. The item must not be null; the callers check that first.
QPoint window_point(const QQuickItem* item, std::optional<QPointF> at) {
    const QPointF local = at.value_or(QPointF(item->width() / 2, item->height() / 2));
    return item->mapToScene(local).toPoint();
}

}  // namespace

void UiHarness::click(QQuickItem* item, std::optional<QPointF> at, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers) {
    // On failure QVERIFY2 marks the test as failed but returns only from this helper; the calling
    // test function carries on.
    QVERIFY2(item != nullptr, "click on a missing item");
    const QPoint p = window_point(item, at);
    // Moves the pointer first, so hover state is in place before the press, as with a real mouse.
    QTest::mouseMove(window(), p);
    QTest::mouseClick(window(), button, modifiers, p);
    settle(0);
}

void UiHarness::double_click(QQuickItem* item, std::optional<QPointF> at) {
    QVERIFY2(item != nullptr, "double click on a missing item");
    const QPoint p = window_point(item, at);
    QTest::mouseMove(window(), p);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, p);
    settle(0);
}

void UiHarness::hover(QQuickItem* item, std::optional<QPointF> at) {
    QVERIFY2(item != nullptr, "hover over a missing item");
    QTest::mouseMove(window(), window_point(item, at));
    settle(0);
}

void UiHarness::type(const QString& text) {
    // QTest::keyClicks serves widgets only; send one press and release per character.
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters and digits equal their upper-case character codes: 'a'
        // gives 65, Key_A. Other characters, such as '-' or Hangul, go out as Key_unknown, and the
        // text sent along carries the character.
        const Qt::Key code = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode())
                             : c == QLatin1Char(' ')                   ? Qt::Key_Space
                                                                       : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, window(), code, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window(), code, QString(c), Qt::NoModifier);
    }
    settle(0);
}

void UiHarness::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window(), key, modifiers);
    settle(0);
}

void UiHarness::resize(int width, int height) {
    window()->resize(width, height);
    // A window does not go below its minimum: with a minimum of 980, asking for 600 waits for 980.
    // Only the width is awaited.
    QTRY_COMPARE(window()->width(), std::max(width, window()->minimumWidth()));
    settle(0);
}

void UiHarness::set_language(int choice) {
    app().set_language_choice(choice);
    app().settings_changed();
    settle(0);
    // Another language makes the results anew (their texts are in it): a test that then sets a
    // text of its own must not have it replaced by that result arriving late.
    if (!wait_until_idle()) qWarning("the results in the new language did not come");
}

// Applied like the language, setter first and then settings_changed(), but without waiting for new
// results.
void UiHarness::set_theme(int theme) {
    app().set_theme(theme);
    app().settings_changed();
    settle(0);
}

void UiHarness::set_accent(int accent) {
    app().set_accent(accent);
    app().settings_changed();
    settle(0);
}

// Even with 0 there are two passes, so events posted by handlers in the first are handled in the
// second.
void UiHarness::settle(int milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (milliseconds > 0) QTest::qWait(milliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool UiHarness::wait_until_idle(int timeout_ms) {
    // Idle is the newest request's result applied, not the busy flag: that one shows only after
    // a delay, so a busy machine can look idle before the worker has answered.
    const Controller& controller = application().controller();
    // qWaitFor runs the event loop between checks, which is what lets the worker's result arrive;
    // at the timeout it returns false.
    return QTest::qWaitFor([&] { return controller.settled() && !app().busy(); }, timeout_ms);
}

bool UiHarness::save_scene(const QString& name) {
    const QString dir = qEnvironmentVariable("TVL_REVIEW_DIR");
    // Counts as success, so tests can verify every call and still pass when no pictures are
    // wanted.
    if (dir.isEmpty()) return true;
    if (!QDir().mkpath(dir)) return false;
    settle(250);  // let fades and colour transitions finish
    const QImage image = window()->grabWindow();
    return !image.isNull() && image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

int run_ui_tests(QObject& test, int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin on construction. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    use_software_renderer();
    QApplication qt_app(argc, argv);
    // The test object already exists before the QApplication, so its constructor must not create
    // windows. The return value becomes the exit code, zero when all tests pass.
    return QTest::qExec(&test, argc, argv);
}

MainWindow& FreshProgramTests::app() { return ui_->app(); }

// If a check fails here, Qt Test does not run the test function, so tests can rely on a started
// program in ui_.
void FreshProgramTests::init() {
    ui_ = std::make_unique<UiHarness>();
    QVERIFY(ui_->start());
    QVERIFY(ui_->wait_until_idle());
}

}  // namespace tvl::testing
