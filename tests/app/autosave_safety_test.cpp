// Nothing the user has is lost around the automatic save: typing while a big one is read back, a
// work replaced with automatic save off, a save that fails, a damaged save found at start (also
// by a self-test's run), two copies of the program on one settings folder, and settings chosen
// while a self-test's run had the window.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "core/work_rules.h"
#include "files/replaced_works.h"
#include "files/settings.h"
#include "files/work_json.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// A work whose automatic save is too big to read on the window thread.
Work big_work(const std::string& name) {
    Work work = new_work();
    work.name = name;
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += (i ? "\nplumber near me " : "plumber near me ") + std::to_string(i);
    work.groups[0].text = text;
    return work;
}

std::optional<Work> saved_in(const QString& folder) {
    return read_work_json((folder + "/autosave.json").toStdString());
}

// The names of the works kept in the replaced-works folder.
std::vector<std::string> kept_names(const QString& settings_folder) {
    std::vector<std::string> names;
    for (const auto& path : list_replaced_works(settings_folder.toStdString()))
        if (const std::optional<Work> work = read_work_json(path)) names.push_back(work->name);
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A settings folder that outlives the harnesses of one test.
class Folder {
public:
    Folder() { QVERIFY(dir_.isValid()); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A self-test's run that does nothing by itself: the test hands the window back.
std::unique_ptr<QObject> idle_self_test(const SelfTestContext&) { return std::make_unique<QObject>(); }

}  // namespace

class AutosaveSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // While a big automatic save is read back, the window says so; what the user does meanwhile
    // is kept when the save lands: typed text among the replaced works, an opened file in its
    // file, each brought back by the notice's undo.
    void what_is_done_while_a_big_autosave_is_read_back_is_kept_data() {
        QTest::addColumn<bool>("open_a_file");
        QTest::newRow("typed") << false;
        QTest::newRow("opened a file") << true;
    }
    void what_is_done_while_a_big_autosave_is_read_back_is_kept() {
        QFETCH(bool, open_a_file);
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(big_work("Big")));
        Harness h(options);
        QVERIFY(h.app().toast_visible());
        QCOMPARE(h.app().toast_text(), QStringLiteral("자동 저장된 작업을 불러오는 중…"));
        const std::string meanwhile = open_a_file ? "Opened meanwhile" : "Typed meanwhile";
        if (open_a_file) {
            Work small = new_work();
            small.name = meanwhile;
            const QString path = h.temp_path("small.json");
            QVERIFY(write_work_json(path.toStdString(), small).ok());
            h.dialogs->answers = {path};
            h.app().open_work();
            QCOMPARE(h.controller().work().name, meanwhile);
        } else {
            h.app().work_name_edited(QString::fromStdString(meanwhile));
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.controller().work().name, std::string("Big"), 60000);
        QCOMPARE(h.app().toast_text(), QStringLiteral("자동 저장된 작업을 불러왔어요"));
        if (!open_a_file) QTRY_VERIFY_WITH_TIMEOUT(contains(kept_names(h.settings_dir()), meanwhile), 20000);
        else QVERIFY(kept_names(h.settings_dir()).empty());  // all of it is in its file
        h.app().toast_action_clicked();
        QCOMPARE(h.controller().work().name, meanwhile);
    }

    // Untouched, the restored work simply appears and the note goes.
    void the_restoring_note_goes_when_the_work_lands() {
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(big_work("Big")));
        Harness h(options);
        QCOMPARE(h.app().toast_text(), QStringLiteral("자동 저장된 작업을 불러오는 중…"));
        QTRY_COMPARE_WITH_TIMEOUT(h.controller().work().name, std::string("Big"), 60000);
        QVERIFY(!h.app().toast_visible());
    }

    // The example picker's note holds in both settings: with automatic save off, a work with
    // unsaved changes that an example or a new work replaces is still kept.
    void with_autosave_off_a_replaced_work_is_still_kept_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("example") << "example";
        QTest::newRow("new work") << "new";
    }
    void with_autosave_off_a_replaced_work_is_still_kept() {
        QFETCH(QString, command);
        HarnessOptions options;
        options.settings_json = R"({"autosave": false})";
        Harness h(options);
        QVERIFY(h.settle());
        h.app().work_name_edited("Unsaved");
        set_group_text(h.app(), h.app().groups().rows()[0].id, "kept\nkeywords");
        if (command == "example") h.app().open_example(0);
        else h.app().start_new_work();
        h.app().close_requested();  // waits for what is being kept
        QCOMPARE(kept_names(h.settings_dir()), std::vector<std::string>{"Unsaved"});
        QVERIFY(!QFile::exists(h.settings_dir() + "/autosave.json"));
    }

    // A failing automatic save is told once, in the status line and a notice; a failure right
    // after is not told again by a notice; a save that succeeds clears it.
    void a_failing_autosave_is_told_once_and_cleared_by_a_success() {
        Harness h;
        QVERIFY(h.settle());
        // A folder where the automatic save should be: the move over it fails.
        QVERIFY(QDir(h.settings_dir()).mkpath("autosave.json/inside"));
        QSignalSpy shown(&h.app(), &MainWindow::toast_text_changed);
        const QString failed = QStringLiteral("자동 저장하지 못했어요: ");
        h.app().work_name_edited("First");
        QTRY_VERIFY_WITH_TIMEOUT(h.app().autosave_text().startsWith(failed), 20000);
        QVERIFY(h.app().toast_visible());
        QVERIFY2(h.app().toast_text().startsWith(failed), qPrintable(h.app().toast_text()));
        QCOMPARE(h.app().toast_text(), h.app().autosave_text());
        h.app().set_toast_visible(false);
        const qsizetype notices = shown.count();

        h.app().work_name_edited("Second");
        QCOMPARE(h.app().autosave_text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(h.app().autosave_text().startsWith(failed), 20000);
        QVERIFY(!h.app().toast_visible());
        QCOMPARE(shown.count(), notices);

        QVERIFY(QDir(h.settings_dir() + "/autosave.json").removeRecursively());
        h.app().work_name_edited("Third");
        QTRY_VERIFY_WITH_TIMEOUT(h.app().autosave_text().startsWith(QStringLiteral("자동 저장됨")), 20000);
        QCOMPARE(saved_in(h.settings_dir())->name, std::string("Third"));
    }

    // Every damaged automatic save is kept under a name of its own and the start says where,
    // whether it is read at once or on the opening thread.
    void a_damaged_autosave_is_set_aside_under_a_new_name_and_told_data() {
        QTest::addColumn<bool>("big");
        QTest::newRow("small") << false;
        QTest::newRow("big") << true;
    }
    void a_damaged_autosave_is_set_aside_under_a_new_name_and_told() {
        QFETCH(bool, big);
        Folder folder;
        write_file(folder.file("autosave.broken.json"), "the first damaged one");
        QByteArray damaged = "{ not json";
        if (big) damaged += QByteArray(200'000, ' ');
        write_file(folder.file("autosave.json"), damaged);
        HarnessOptions options;
        options.settings_dir = folder.path();
        Harness h(options);
        const QString second = QDir::toNativeSeparators(folder.file("autosave.broken.2.json"));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(),
                                  QStringLiteral("손상된 자동 저장 파일을 옮겨 두었어요: ") + second, 60000);
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("폴더 열기"));
        QCOMPARE(read_file(folder.file("autosave.broken.json")), QByteArray("the first damaged one"));
        QCOMPARE(read_file(folder.file("autosave.broken.2.json")), damaged);
        h.app().toast_action_clicked();
        QCOMPARE(h.desktop->folders, QStringList{folder.path()});
    }

    // A self-test's run treats a damaged automatic save as any start does, so the user's next
    // save cannot write over it; and a theme picked while the run had the window is saved once
    // the run hands it back.
    void a_self_test_run_sets_a_damaged_autosave_aside_and_saves_what_was_chosen_during_it() {
        Folder folder;
        write_file(folder.file("autosave.json"), "{ damaged");
        write_file(folder.file("settings.json"), R"({"theme":1})");
        ApplicationOptions options;
        options.settings_dir = folder.path();
        options.load_window = false;
        options.services = Services{std::make_shared<FakeDialogs>(), std::make_shared<FakeClipboard>(),
                                    std::make_shared<FakeDesktop>(), std::make_shared<FakeSystem>()};
        options.make_self_test = &idle_self_test;
        qputenv("TVL_SELFTEST", folder.file("report.txt").toLocal8Bit());
        Application app(options);
        const bool started = app.start();
        qunsetenv("TVL_SELFTEST");
        QVERIFY(started);
        QVERIFY(app.self_test() != nullptr);
        QCOMPARE(read_file(folder.file("autosave.broken.json")), QByteArray("{ damaged"));

        app.app().set_theme(2);  // picked while the run has the window
        app.app().settings_changed();
        QCOMPARE(load_settings_from(folder.path().toStdString()).theme, 1u);  // not during the run
        QVERIFY(app.controller().hand_back_to_user());
        QCOMPARE(load_settings_from(folder.path().toStdString()).theme, 2u);

        app.app().work_name_edited("After the run");
        app.app().close_requested();
        QCOMPARE(saved_in(folder.path())->name, std::string("After the run"));
        QCOMPARE(read_file(folder.file("autosave.broken.json")), QByteArray("{ damaged"));
    }

    // Two copies on one settings folder: the second says so and keeps its automatic save apart;
    // each one's settings changes reach the file without taking back the other's.
    void a_second_copy_keeps_its_autosave_apart_and_both_keep_their_settings() {
        Folder folder;
        HarnessOptions options;
        options.settings_dir = folder.path();
        Harness first(options);
        QVERIFY(first.settle());
        QVERIFY(!first.app().toast_visible());
        {
            Harness second(options);
            QVERIFY(second.settle());
            QCOMPARE(
                second.app().toast_text(),
                QStringLiteral("다른 Tavolin 창이 같은 설정 폴더를 쓰고 있어요. 이 창의 작업은 따로 자동 저장해요."));

            first.app().work_name_edited("First's");
            first.app().close_requested();  // saves and waits for it
            second.app().work_name_edited("Second's");
            QTRY_VERIFY_WITH_TIMEOUT(!second.app().autosave_text().isEmpty(), 20000);
            QCOMPARE(saved_in(folder.path())->name, std::string("First's"));

            first.app().set_theme(2);
            first.app().settings_changed();
            second.app().set_accent(4);
            second.app().settings_changed();
            const Settings settings = load_settings_from(folder.path().toStdString());
            QCOMPARE(settings.theme, 2u);
            QCOMPARE(settings.accent, 4u);
            second.app().close_requested();
            QCOMPARE(saved_in(folder.path())->name, std::string("First's"));
        }
        // What the second copy held is offered at the next start with the first one's work.
        QVERIFY(contains(kept_names(folder.path()), "Second's"));
        // Once the second copy is gone, a new one takes its place and its work.
        Harness again(options);
        QTRY_COMPARE_WITH_TIMEOUT(again.controller().work().name, std::string("Second's"), 20000);
    }
};

QTEST_MAIN(AutosaveSafetyTest)
#include "autosave_safety_test.moc"
