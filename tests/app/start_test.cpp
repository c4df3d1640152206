// Start-up finds the settings folder as a crash or a kill left it: the temporaries of saves cut
// short go, everything else stays.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "files/atomic_file.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

class StartTest : public QObject {
    Q_OBJECT

private slots:
    void starting_removes_the_temporaries_of_saves_cut_short() {
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        const QDir folder(settings.path());
        write_file(folder.filePath(QStringLiteral(".autosave.json.1a2b3c4d.tmp")), QByteArray(4096, 'x'));
        write_file(folder.filePath(QStringLiteral(".settings.json.0badf00d.tmp")), "{");
        write_file(folder.filePath(QStringLiteral("notes.tmp")), "the user's");
        // Another copy of the program saving right now: its temporary stays.
        AtomicFile other;
        QVERIFY(other.open(folder.filePath(QStringLiteral("autosave.json")).toStdString()).ok());
        const QString others = QString::fromStdString(other.temp_path().filename().string());

        HarnessOptions options;
        options.settings_dir = settings.path();
        Harness h(options);
        QVERIFY(h.settle());
        QVERIFY(!folder.exists(QStringLiteral(".autosave.json.1a2b3c4d.tmp")));
        QVERIFY(!folder.exists(QStringLiteral(".settings.json.0badf00d.tmp")));
        QVERIFY(folder.exists(others));
        QCOMPARE(read_file(folder.filePath(QStringLiteral("notes.tmp"))), QByteArray("the user's"));
        other.discard();
    }
};

QTEST_MAIN(StartTest)
#include "start_test.moc"
