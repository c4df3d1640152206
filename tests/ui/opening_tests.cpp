// Opening a big work in the whole program: the file is read off the window thread and lands a
// moment later; its cards show and edit the opened keywords, as after any other open.
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller.h"
#include "app/main_window.h"
#include "core/work_rules.h"
#include "files/work_io.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::FreshProgramTests;

// The test saves a generated work to a temporary file, opens it through a scripted dialog answer,
// waits for the loading and the counting to finish, then compares the cards and the result count
// with what was saved and types one more letter.
class OpeningTests : public FreshProgramTests {
    Q_OBJECT

    QQuickItem* card_part(int index, const char* name) {
        // Cards are made by a repeater, so they are fetched by index through its itemAt; a missing
        // repeater, card or part gives null.
        QObject* repeater = ui_->object(QStringLiteral("groupRepeater"));
        QQuickItem* card = nullptr;
        if (repeater) QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, index));
        return card ? card->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    void a_big_work_lands_in_the_cards_and_is_edited_there() {
        tvl::Work work = tvl::new_work();
        work.name = "Big";
        QStringList lines;
        // The numbers wrap at 15,000, so the 20,000 lines hold 15,000 different keywords.
        for (int i = 0; i < 20'000; ++i) lines << QStringLiteral("plumber near me %1").arg(i % 15'000);
        work.groups[0].text = lines.join('\n').toStdString();
        work.groups[1].text = "seoul\nbusan";
        work.groups[2].optional = true;
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("big.json"));
        QVERIFY(tvl::save_work(path.toStdString(), work, tvl::Language::korean).ok());

        // The answer must be queued before open_work() asks for a file.
        ui_->dialogs().open_answers << path;
        app().open_work();
        // The notice marks the landing of the file; the results are ready only after the idle wait
        // that follows.
        QTRY_COMPARE_WITH_TIMEOUT(app().toast_text(), QStringLiteral("'Big' 작업을 열었어요"), 20000);
        QVERIFY(ui_->wait_until_idle(20000));
        QQuickItem* area = card_part(0, "groupKeywordsArea");
        QVERIFY(area);
        QCOMPARE(area->property("text").toString(), lines.join('\n'));
        QCOMPARE(card_part(0, "groupCountLabel")->property("text").toString(), QStringLiteral("15,000개"));
        QCOMPARE(card_part(1, "groupKeywordsArea")->property("text").toString(), QStringLiteral("seoul\nbusan"));
        // 15,000 different keywords times the 2 of the second group.
        QCOMPARE(app().results().count(), 30'000);

        ui_->click(area);
        ui_->press(Qt::Key_End, Qt::ControlModifier);
        ui_->type(QStringLiteral("x"));
        QCOMPARE(ui_->application().controller().work().groups[0].text, work.groups[0].text + "x");
        QVERIFY(ui_->wait_until_idle(20000));
        // The last line, number 4999, becomes "4999x". Its earlier copy remains, so the group has
        // 15,001 different keywords, and 15,001 × 2 = 30,002.
        QCOMPARE(app().results().count(), 30'002);
    }
};

TVL_UI_TEST_MAIN(OpeningTests)
#include "opening_tests.moc"
