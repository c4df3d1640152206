// The automatic save's follower without a window: what the worker was handed (whole works, typed
// keys) and the saves asked for, in turn. Every save leaves on disk exactly the work as it was when
// it was asked for; the work is copied on the asking thread only when the writer's own copy cannot
// be brought up to it, and "saved" is told only for the newest save with nothing edited since.
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

#include "app/autosave_follower.h"
#include "core/work_rules.h"
#include "files/autosave.h"

using namespace tvl;

namespace {

struct Rig {
    Rig() {
        work.name = "start";
        follower.set_folder(folder.path().toStdString());
        follower.set_on(true);
    }

    // A whole work handed to the worker (a command that replaced texts, an open, an undo).
    void hand_whole() {
        work.name += "+";
        follower.follow(std::make_shared<const Work>(work), {});
        follower.edited();
    }
    // A key typed into the first group, handed to the worker as an edit.
    void type(const std::string& text) {
        const TypedEdit edit{0, work.groups[0].text.size(), 0, text};
        apply_typed_edits(work, {edit});
        follower.follow(nullptr, {edit});
        follower.edited();
    }
    // Asks for a save and waits until it is on disk and its report is in.
    void save() {
        follower.save_now();
        follower.flush();
        QCoreApplication::processEvents();
    }
    std::optional<Work> on_disk() const { return read_autosave(folder.path().toStdString()); }

    QTemporaryDir folder;
    Work work = new_work();
    int copies = 0;        // made on the asking thread
    int saved = 0;         // "saved" told
    QStringList failures;  // each failure reported: its reason, and "!" when the user is to be told
    QStringList recoveries;
    std::atomic<bool> fail_next{false};
    AutosaveFollower follower{
        AutosaveFollower::Hooks{[](std::function<void()> action) { action(); },
                                [this] {
                                    ++copies;
                                    return std::make_shared<const Work>(work);
                                },
                                [this] { ++saved; },
                                [this](const std::string& reason, bool remind) {
                                    failures << QString::fromStdString(reason) + (remind ? "!" : "");
                                    return remind;
                                },
                                [this](const std::string& reason, bool told) {
                                    recoveries << QString::fromStdString(reason) + (told ? "!" : "");
                                }},
        [this](const std::filesystem::path& folder, const Work& work) {
            if (fail_next.exchange(false)) return FileResult::failure("disk full");
            return write_autosave(folder, work);
        }};
};

}  // namespace

class AutosaveFollowerTest : public QObject {
    Q_OBJECT

private slots:
    void every_save_holds_the_work_as_it_is_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("saved");
        // The first save has nothing to follow: it copies the work.
        QTest::newRow("first save") << QStringList{"save"} << 1 << 1;
        QTest::newRow("keys after a save") << QStringList{"save", "type:a", "type:b", "save"} << 1 << 2;
        QTest::newRow("a whole work, then keys") << QStringList{"whole", "type:a", "save", "type:b", "save"} << 0 << 2;
        QTest::newRow("keys, a whole work, keys") << QStringList{"save", "type:a", "whole", "type:b", "save"} << 1 << 2;
        // A failed save may have lost the writer's copy: the next one takes the work whole.
        QTest::newRow("after a failure") << QStringList{"whole", "fail", "type:a", "save", "type:b", "save"} << 1 << 2;
        // Switched off, nothing is followed; switched on again, the next save copies the work.
        QTest::newRow("off and on") << QStringList{"save", "off", "type:a", "on", "type:b", "save"} << 2 << 2;
    }
    void every_save_holds_the_work_as_it_is() {
        QFETCH(QStringList, commands);
        QFETCH(int, copies);
        QFETCH(int, saved);
        Rig rig;
        for (const QString& command : commands) {
            if (command == u"save") {
                rig.save();
                QCOMPARE(rig.on_disk(), std::optional(rig.work));
                QVERIFY(!rig.follower.edited_since_save());
            } else if (command == u"whole") rig.hand_whole();
            else if (command.startsWith(u"type:")) rig.type(command.mid(5).toStdString());
            else if (command == u"fail") {
                rig.fail_next = true;
                rig.save();
                QVERIFY(rig.on_disk() != std::optional(rig.work));
            } else if (command == u"off") rig.follower.set_on(false);
            else if (command == u"on") rig.follower.set_on(true);
            else QFAIL("unknown command");
        }
        QCOMPARE(rig.copies, copies);
        QCOMPARE(rig.saved, saved);
    }

    // Nothing is saved while switched off, while the user's files are only read, or while a big
    // automatic save is being read back; the timers run only while the setting is on.
    void saves_only_when_used_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("read_only");
        QTest::addColumn<bool>("restoring");
        QTest::newRow("used") << true << false << false;
        QTest::newRow("off") << false << false << false;
        QTest::newRow("read only") << true << true << false;
        QTest::newRow("being read back") << true << false << true;
    }
    void saves_only_when_used() {
        QFETCH(bool, on);
        QFETCH(bool, read_only);
        QFETCH(bool, restoring);
        Rig rig;
        rig.follower.set_on(on);
        rig.follower.set_read_only(read_only);
        rig.follower.set_restoring(restoring);
        rig.type("a");
        QCOMPARE(rig.follower.findChild<QTimer*>("autosave_timer")->isActive(), on);
        QCOMPARE(rig.follower.findChild<QTimer*>("autosave_limit_timer")->isActive(), on);
        rig.save();
        const bool used = on && !read_only && !restoring;
        QCOMPARE(rig.on_disk().has_value(), used);
        QCOMPARE(rig.saved, used ? 1 : 0);
        QCOMPARE(rig.follower.edited_since_save(), !used);
    }

    // A save that an edit overtook before its report came is on disk, but "saved" is not told.
    void an_edit_after_the_save_keeps_it_untold() {
        Rig rig;
        rig.type("a");
        rig.follower.save_now();
        rig.type("b");
        rig.follower.flush();
        QCoreApplication::processEvents();
        QCOMPARE(rig.saved, 0);
        QVERIFY(rig.follower.edited_since_save());
        rig.save();
        QCOMPARE(rig.saved, 1);
        QCOMPARE(rig.on_disk(), std::optional(rig.work));
    }

    // Saves that keep failing are told once (within a minute), each reported with its reason; the
    // first save that succeeds clears what told of them, and a later failure is told again.
    void failures_are_told_once_until_a_save_succeeds() {
        Rig rig;
        for (int i = 0; i < 3; ++i) {
            rig.type("a");
            rig.fail_next = true;
            rig.save();
        }
        QCOMPARE(rig.failures, (QStringList{"disk full!", "disk full", "disk full"}));
        QCOMPARE(rig.saved, 0);
        rig.type("b");
        rig.save();
        QCOMPARE(rig.recoveries, QStringList{"disk full!"});
        QCOMPARE(rig.saved, 1);
        QCOMPARE(rig.on_disk(), std::optional(rig.work));
        rig.type("c");
        rig.fail_next = true;
        rig.save();
        QCOMPARE(rig.failures.last(), QStringLiteral("disk full!"));
    }

    // A timer that runs out saves; the limit timer is not restarted by later keys.
    void the_timers_save() {
        Rig rig;
        rig.type("a");
        auto* delay = rig.follower.findChild<QTimer*>("autosave_timer");
        auto* limit = rig.follower.findChild<QTimer*>("autosave_limit_timer");
        rig.type("b");
        QVERIFY(delay->isActive() && limit->isActive());
        delay->start(0);
        QVERIFY(QTest::qWaitFor([&] { return rig.saved == 1; }, 20000));
        QVERIFY(!limit->isActive());
        QCOMPARE(rig.on_disk(), std::optional(rig.work));
    }
};

QTEST_MAIN(AutosaveFollowerTest)
#include "autosave_follower_test.moc"
