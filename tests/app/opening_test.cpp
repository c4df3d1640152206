// Opening a work file that is too big to read on the window thread: it lands a moment later, as if
// read at once; a command that replaces the work meanwhile wins over it; and the automatic save the
// open writes (off the window thread) is on disk whole, the newest of them, also when the program
// ends right after.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app/work_opening.h"
#include "core/work_rules.h"
#include "files/autosave.h"
#include "files/work_io.h"
#include "files/work_json.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// A work whose file is well beyond what is read on the window thread.
Work big_work(const std::string& name) {
    Work work = new_work();
    work.name = name;
    std::string text;
    for (int i = 0; i < 20'000; ++i)
        text += (i ? "\nplumber near me " : "plumber near me ") + std::to_string(i % 15'000);
    work.groups[0].text = text;
    work.groups[1].text = "seoul\nbusan";
    work.groups[2].optional = true;
    return work;
}

// The work saved under `name` (its extension picks the format).
QString written(Harness& h, const QString& name, const Work& work) {
    const QString path = h.temp_path(name);
    if (!save_work(path.toStdString(), work, Language::korean).ok()) return {};
    return path;
}

// A file too big to be read on the window thread that holds no work.
QString written_junk(Harness& h, const QString& name) {
    const QString path = h.temp_path(name);
    write_file(path, QByteArray(256 * 1024, 'x'));
    return path;
}

std::optional<Work> autosaved(const QString& folder) {
    return read_work_json((folder + "/autosave.json").toStdString());
}

QString opened_notice(const std::string& name) {
    return QStringLiteral("'%1' 작업을 열었어요").arg(QString::fromStdString(name));
}

}  // namespace

class OpeningTest : public QObject {
    Q_OBJECT

private slots:
    // A big automatic save is read on the opening thread: the window shows at once, and nothing
    // typed before the work arrives is saved over it.
    void a_big_autosave_is_read_after_the_window_is_up_data() {
        QTest::addColumn<bool>("typed_meanwhile");
        QTest::newRow("untouched") << false;
        QTest::newRow("typed meanwhile") << true;
    }
    void a_big_autosave_is_read_after_the_window_is_up() {
        QFETCH(bool, typed_meanwhile);
        const Work big = big_work("Big");
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(big));
        QVERIFY(options.autosave->size() > static_cast<qint64>(opened_here_bytes));
        Harness h(options);
        QCOMPARE(h.controller().work().name, new_work().name);  // still being read
        if (typed_meanwhile) {
            h.app().work_name_edited("Typed meanwhile");
            h.app().close_requested();  // saves nothing over the file being read
            QCOMPARE(autosaved(h.settings_dir()), std::optional(big));
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.controller().work().name, std::string("Big"), 60000);
        QCOMPARE(h.app().groups().rows()[0].count, 15'000);  // counted where the file was read
        if (!typed_meanwhile) {
            QVERIFY(h.controller().work() == big);
            return;
        }
        QCOMPARE(h.app().toast_text(), QStringLiteral("자동 저장된 작업을 불러왔어요"));
        h.app().toast_action_clicked();  // the undo brings back what was typed meanwhile
        QCOMPARE(h.controller().work().name, std::string("Typed meanwhile"));
    }

    void a_big_file_lands_later_with_its_rows_counts_and_undo_data() {
        QTest::addColumn<QString>("file_name");
        QTest::newRow("json") << "big.json";
        QTest::newRow("work text") << "big.txt";
    }
    void a_big_file_lands_later_with_its_rows_counts_and_undo() {
        QFETCH(QString, file_name);
        Harness h;
        QVERIFY(h.settle());
        h.app().work_name_edited("Before");
        const Work big = big_work("Big");
        const QString path = written(h, file_name, big);
        QVERIFY(QFileInfo(path).size() > static_cast<qint64>(opened_here_bytes));

        h.dialogs->answers = {path};
        h.app().open_work();
        // Still being read: the window thread went back to its events at once.
        QCOMPARE(h.controller().work().name, std::string("Before"));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), opened_notice("Big"), 20000);
        QCOMPARE(h.group_texts(), (QStringList{QString::fromStdString(big.groups[0].text), "seoul\nbusan", ""}));
        QCOMPARE(h.app().groups().rows()[0].count, 15'000);  // counted where the file was read
        QCOMPARE(h.app().groups().rows()[1].count, 2);
        QCOMPARE(h.controller().current_file(), std::optional(std::filesystem::path(path.toStdString())));
        QVERIFY(!h.app().modified());
        QVERIFY(h.settle());
        QCOMPARE(h.app().results().count(), 30'000);  // 15,000 x 2, the optional third group empty
        // The open's automatic save is written off the window thread, whole.
        QTRY_VERIFY_WITH_TIMEOUT(autosaved(h.settings_dir()) && autosaved(h.settings_dir())->name == "Big", 20000);
        QCOMPARE(autosaved(h.settings_dir())->groups, h.controller().work().groups);

        QCOMPARE(h.app().work_name(), QStringLiteral("Big"));
        h.app().toast_action_clicked();
        QCOMPARE(h.controller().work().name, std::string("Before"));
        QVERIFY(!h.controller().current_file());
    }

    // Undoing the open brings back the big work with its own keyword count, not the opened one's.
    void undoing_the_open_restores_the_counts_of_the_work_before() {
        Harness h;
        QVERIFY(h.settle());
        QString before;
        for (int i = 0; i < 20'000; ++i) before += QStringLiteral("%1word %2").arg(i ? "\n" : "").arg(i % 12'000);
        set_group_text(h.app(), h.app().groups().rows()[0].id, before);
        QVERIFY(h.settle());
        QTRY_COMPARE(h.app().groups().rows()[0].count, 12'000);
        h.dialogs->answers = {written(h, "big.json", big_work("Big"))};
        h.app().open_work();
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), opened_notice("Big"), 20000);
        QCOMPARE(h.app().groups().rows()[0].count, 15'000);
        h.app().toast_action_clicked();
        QCOMPARE(h.group_texts().first(), before);
        QCOMPARE(h.app().groups().rows()[0].count, 12'000);
        QVERIFY(h.settle());
        QCOMPARE(h.app().groups().rows()[0].count, 12'000);
    }

    void a_big_unknown_file_is_told_and_changes_nothing() {
        Harness h;
        QVERIFY(h.settle());
        const QString path = h.temp_path("noise.json");
        write_file(path, QByteArray(200'000, 'x'));
        const Work before = h.controller().work();
        h.dialogs->answers = {path};
        h.app().open_work();
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"), 20000);
        QVERIFY(h.controller().work() == before);
        QVERIFY(!h.controller().current_file());
    }

    // The user opened a big file and, before it arrived, asked for another work: the later command
    // is what stays, whatever the file holds.
    void a_later_command_wins_over_a_file_still_being_read_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("new work") << 0;
        QTest::newRow("example") << 1;
        QTest::newRow("small file") << 2;
    }
    void a_later_command_wins_over_a_file_still_being_read() {
        QFETCH(int, command);
        Harness h;
        QVERIFY(h.settle());
        Work small = new_work();
        small.name = "Small";
        small.groups[0].text = "a\nb";
        const QString small_path = written(h, "small.json", small);
        h.dialogs->answers = {written(h, "big.json", big_work("Big")), small_path};
        h.app().open_work();
        if (command == 0) h.app().start_new_work();
        if (command == 1) h.app().open_example(0);
        if (command == 2) h.app().open_work();
        const Work chosen = h.controller().work();
        QVERIFY(chosen.name != "Big");
        // A big file that holds no work, opened after: the opening thread reads its files in turn,
        // so once this one is refused the big work was read and dropped.
        h.dialogs->answers = {written_junk(h, "junk.json")};
        h.app().open_work();
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"), 20000);
        QVERIFY(h.settle());
        QVERIFY(h.controller().work() == chosen);
        if (command == 2)
            QCOMPARE(h.controller().current_file(), std::optional(std::filesystem::path(small_path.toStdString())));
    }

    // The program ends right after the open landed, before the writer's thread could have
    // finished: the automatic save still holds the opened work, whole.
    void ending_right_after_opening_leaves_the_opened_work_saved_data() {
        QTest::addColumn<bool>("close_first");
        QTest::newRow("window closed") << true;
        QTest::newRow("program ended") << false;
    }
    void ending_right_after_opening_leaves_the_opened_work_saved() {
        QFETCH(bool, close_first);
        QTemporaryDir settings;
        Work opened;
        {
            HarnessOptions options;
            options.settings_dir = settings.path();
            Harness h(options);
            QVERIFY(h.settle());
            h.dialogs->answers = {written(h, "big.json", big_work("Kept"))};
            h.app().open_work();
            QVERIFY(QTest::qWaitFor([&] { return h.app().toast_text() == opened_notice("Kept"); }, 20000));
            opened = h.controller().work();
            if (close_first) {
                h.app().close_requested();
                // Closing returns once the save is on disk.
                QCOMPARE(autosaved(settings.path()), std::optional(opened));
            }
        }
        QCOMPARE(autosaved(settings.path()), std::optional(opened));
        QCOMPARE(QDir(settings.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"autosave.json"});
    }

    // "Autosaved" is shown once the save is on disk, and not for a save that an edit overtook.
    void the_status_text_claims_only_what_is_on_disk() {
        Harness h;
        QVERIFY(h.settle());
        Work small = new_work();
        small.name = "Small";
        h.dialogs->answers = {written(h, "small.json", small)};
        h.app().open_work();
        QCOMPARE(h.app().toast_text(), opened_notice("Small"));
        h.app().work_name_edited("Edited at once");
        QTimer* timer = h.timer("autosave_timer");
        timer->stop();  // held until the open's save was seen
        QVERIFY(QTest::qWaitFor([&] { return autosaved(h.settings_dir()).has_value(); }, 10000));
        QCOMPARE(autosaved(h.settings_dir())->name, std::string("Small"));
        QTest::qWait(100);
        QCOMPARE(h.app().autosave_text(), QString());
        // The edit's own save is announced.
        timer->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(!h.app().autosave_text().isEmpty(), 10000);
        QCOMPARE(autosaved(h.settings_dir())->name, std::string("Edited at once"));
    }
    // A work that replaces the whole work starts with no search: a search kept from the work
    // before would hide every row of a work that lacks its text.
    void the_search_starts_empty_in_a_replacing_work_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("new work") << "new";
        QTest::newRow("small file") << "small.json";
        QTest::newRow("big file") << "big.json";
        QTest::newRow("example") << "example";
    }
    void the_search_starts_empty_in_a_replacing_work() {
        QFETCH(QString, how);
        Harness h;
        QVERIFY(h.settle());
        h.app().set_search_text("zzz");
        h.app().search_changed("zzz");
        QVERIFY(h.settle());
        QCOMPARE(h.app().results().count(), 0);
        Work opened = how == "big.json" ? big_work("Opened") : new_work();
        if (how != "big.json") {
            opened.name = "Opened";
            opened.groups[0].text = "a\nb";
            opened.groups[1].text = "x";
            opened.groups[2].optional = true;
        }
        if (how == "new") {
            h.app().start_new_work();
        } else if (how == "example") {
            h.app().open_example(0);
        } else {
            h.dialogs->answers = {written(h, how, opened)};
            h.app().open_work();
            QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), opened_notice("Opened"), 20000);
        }
        QCOMPARE(h.app().search_text(), QString());
        QVERIFY(h.settle());
        if (how != "new") QVERIFY(h.app().results().count() > 0);
        QVERIFY(!h.app().summary_text().contains(QStringLiteral("zzz")));
    }
};

QTEST_MAIN(OpeningTest)
#include "opening_test.moc"
