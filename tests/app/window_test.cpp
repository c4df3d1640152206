// The whole start-up with the real window: the QML reaches the interface object, the first result
// is shown, and closing the window saves the work once more.
#include <QFile>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "files/work_json.h"
#include "tests/app/test_support.h"

Q_IMPORT_QML_PLUGIN(TavolinPlugin)

using namespace tvl;
using namespace tvl::testing;

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void closing_the_window_saves_once_more() {
        QTemporaryDir settings;
        ApplicationOptions options;
        options.settings_dir = settings.path();
        options.read_environment = false;
        options.services = Services{std::make_shared<FakeDialogs>(), std::make_shared<FakeClipboard>(),
                                    std::make_shared<FakeDesktop>(), std::make_shared<FakeSystem>()};
        Application app(options);
        QVERIFY2(app.start(), qPrintable(app.error()));
        QVERIFY(app.window() != nullptr);
        app.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QVERIFY(QTest::qWaitFor([&] { return app.controller().applied_generation() == app.controller().generation(); }, 20000));

        app.app().work_name_edited(QStringLiteral("Before closing"));
        app.window()->close();
        QVERIFY(!app.window()->isVisible());
        const std::optional<Work> saved = read_work_json((settings.path() + "/autosave.json").toStdString());
        QVERIFY(saved);
        QCOMPARE(saved->name, std::string("Before closing"));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
