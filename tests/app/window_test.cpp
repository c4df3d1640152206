// The whole start-up with the real window: the QML reaches the interface object, the first result
// is shown, and closing the window saves the work once more.
#include <QtQml/qqmlextensionplugin.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include "core/work_rules.h"
#include "files/settings.h"
#include "files/work_json.h"
#include "selftest/self_test.h"
#include "tests/app/test_support.h"

Q_IMPORT_QML_PLUGIN(TavolinPlugin)

using namespace tvl;
using namespace tvl::testing;

namespace {

// Options of a start that may run the self-test script: the real clipboard, which the script
// uses like the text areas do.
ApplicationOptions self_test_options(const QTemporaryDir& settings) {
    ApplicationOptions options;
    options.settings_dir = settings.path();
    options.services = Services{std::make_shared<FakeDialogs>(), nullptr, std::make_shared<FakeDesktop>(),
                                std::make_shared<FakeSystem>()};
    options.make_self_test = &make_self_test;
    return options;
}

// Starts the program as TVL_SELFTEST=<report> would, leaving the environment as it was.
bool start_with_self_test(Application& app, const QString& report) {
    qputenv("TVL_SELFTEST", report.toLocal8Bit());
    const bool started = app.start();
    qunsetenv("TVL_SELFTEST");
    return started;
}

}  // namespace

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
        QVERIFY(QTest::qWaitFor([&] { return app.controller().applied_generation() == app.controller().generation(); },
                                20000));

        app.app().work_name_edited(QStringLiteral("Before closing"));
        app.window()->close();
        QVERIFY(!app.window()->isVisible());
        const std::optional<Work> saved = read_work_json((settings.path() + "/autosave.json").toStdString());
        QVERIFY(saved);
        QCOMPARE(saved->name, std::string("Before closing"));
    }

    void the_self_test_runs_the_whole_script_and_writes_its_report() {
        QTemporaryDir settings;
        const QString report = settings.filePath("report.txt");
        // The user's own files, which the run may read but never change.
        Work users = new_work();
        users.name = "The user's work";
        users.groups[0].text = "kept\nas it was";
        const QByteArray autosave = QByteArray::fromStdString(format_work_json(users));
        const QByteArray settings_json = R"({"theme":1,"accent":3,"autosave":true,"crlf":false})";
        write_file(settings.filePath("autosave.json"), autosave);
        write_file(settings.filePath("settings.json"), settings_json);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Application app(self_test_options(settings));
        QVERIFY(start_with_self_test(app, report));
        QCOMPARE(app.controller().work().name, users.name);  // read as at any start
        app.window()->show();
        auto* run = qobject_cast<SelfTest*>(app.self_test());
        QVERIFY(run != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return run->finished(); }, 240000));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 40);  // 39 lines, each ended by a line feed
        QVERIFY(lines.last().isEmpty());
        QVERIFY2(lines[7].startsWith(QStringLiteral("[붙여넣기] 엑셀 3열 표를 첫 그룹에 Ctrl+V → ")),
                 qPrintable(lines[7]));
        QCOMPARE(lines[8], QStringLiteral("[붙여넣기] '첫 줄을 이름으로' → 그룹 이름: 지역, 서비스, 수식어"));
        // The shown counts agree with the engine's own.
        const QRegularExpression check(QStringLiteral(": (\\d+)개 \\(기대 (\\d+)\\)$"));
        for (int i : {9, 10}) {
            const QRegularExpressionMatch match = check.match(lines[i]);
            QVERIFY2(match.hasMatch() && match.captured(1) == match.captured(2), qPrintable(lines[i]));
        }
        QCOMPARE(lines[13], QStringLiteral("[기능] 정리하기: \"가평\\n부산\\n서울\""));
        QVERIFY2(lines.filter(QStringLiteral("[속도] 2000만 조합")).first().contains(QStringLiteral("결과 0개")),
                 qPrintable(text));
        QVERIFY2(lines[38].endsWith(QStringLiteral("Ok(100)개 파일")), qPrintable(lines[38]));
        QCOMPARE(lines[2], QStringLiteral("[입력] Ctrl+A, Ctrl+V: \"붙여넣기테스트\""));
        QCOMPARE(lines[3], QStringLiteral("[입력] Ctrl+Z 두 번 → 원래대로: true"));
        QCOMPARE(lines[4], QStringLiteral("[입력] 전체 선택 후 입력: \"가나다\""));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));  // restored

        // The test's work is never the user's automatic save: not during the run (the automatic
        // save's delay has passed many times over); the settings stay too.
        QCOMPARE(read_file(settings.filePath("autosave.json")), autosave);
        QCOMPARE(read_file(settings.filePath("settings.json")), settings_json);
        QCOMPARE(QDir(settings.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"autosave.json", "report.txt", "settings.json"}));
        // Once the report is written, the window holds the user's work again and what the user
        // changes is saved as always: a theme picked, a new work started.
        QVERIFY(app.controller().work() == users);
        app.app().set_theme(2);
        app.app().settings_changed();
        QCOMPARE(load_settings_from(settings.path().toStdString()).theme, 2u);
        app.app().start_new_work();
        app.window()->close();
        QCoreApplication::processEvents();
        const std::optional<Work> saved = read_work_json((settings.path() + "/autosave.json").toStdString());
        QVERIFY(saved && saved->name != users.name && saved->groups[0].text.empty());
    }

    void closing_the_window_mid_run_puts_the_clipboard_back() {
        QTemporaryDir settings;
        const QByteArray broken = "{ not a work";  // set aside as at any start, never written over
        write_file(settings.filePath("autosave.json"), broken);
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's"));
        {
            Application app(self_test_options(settings));
            QVERIFY(start_with_self_test(app, settings.filePath("report.txt")));
            app.window()->show();
            // The second step puts its own texts on the clipboard.
            QVERIFY(QTest::qWaitFor([] { return QGuiApplication::clipboard()->text() != QStringLiteral("the user's"); },
                                    20000));
            app.window()->close();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's"));
            auto* run = qobject_cast<SelfTest*>(app.self_test());
            QVERIFY(run->ended() && !run->finished());
            QTest::qWait(1000);  // no step runs any more
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's"));
        }
        QVERIFY(!QFile::exists(settings.filePath("report.txt")));
        QCOMPARE(read_file(settings.filePath("autosave.broken.json")), broken);
        QCOMPARE(QDir(settings.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"autosave.broken.json"});
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
