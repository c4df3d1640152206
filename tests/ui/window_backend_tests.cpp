// The window set-up and the key log: the Ctrl+letter rule, log lines, and the log file that
// appears only while TVL_KEYLOG is set.
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/window_backend/ctrl_letter_rule.h"
#include "platform/window_backend/key_log.h"
#include "platform/window_backend/window_setup.h"
#include "ui/globals/style_palette.h"
#include "ui/globals/theme.h"

class WindowBackendTests : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;

    QString log_path() const { return QDir(QDir::tempPath()).filePath(QStringLiteral("tvl_keys.log")); }

private slots:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(temp_.path()).canonicalPath());
    }

    void init() {
        qunsetenv("TVL_KEYLOG");
        QFile::remove(log_path());
    }

    // The rule as the key router applies it: the letter is the key's position on a US layout
    // (read from its scan code), or none for a key that holds no letter there.
    void ctrl_letter_rule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("position");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        const QChar none(u'\0');
        QTest::newRow("input method, empty text") << "" << QChar(u's') << ctrl << "s";
        QTest::newRow("input method, Hangul text") << QStringLiteral("ㄴ") << QChar(u's') << ctrl << "s";
        QTest::newRow("Caps Lock") << "S" << QChar(u's') << ctrl << "s";
        QTest::newRow("Caps Lock with Shift") << "S" << QChar(u's') << (ctrl | shift) << "S";
        QTest::newRow("digit") << "1" << none << ctrl << "1";
        QTest::newRow("AltGr keeps its text")
            << QStringLiteral("€") << QChar(u'e') << (ctrl | alt) << QStringLiteral("€");
        QTest::newRow("function key") << "" << none << ctrl << "";
        QTest::newRow("Hangul text on a key without a letter")
            << QStringLiteral("ㄴ") << none << ctrl << QStringLiteral("ㄴ");
        QTest::newRow("no Control") << QStringLiteral("ㄴ") << QChar(u's') << 0 << QStringLiteral("ㄴ");
        QTest::newRow("Ctrl+Alt without text") << "" << QChar(u's') << (ctrl | alt) << "";
    }
    void ctrl_letter_rule() {
        QFETCH(QString, text);
        QFETCH(QChar, position);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        QCOMPARE(tvl::apply_ctrl_letter_rule(text, position.unicode(), Qt::KeyboardModifiers(modifiers)), expected);
    }

    void log_line_reports_the_shortcut_text() {
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        const QString line = tvl::key_log_line(press);
        QVERIFY2(line.startsWith(QStringLiteral("Pressed logical=")), qPrintable(line));
        QVERIFY(line.contains(QStringLiteral(" physical=")));
        QVERIFY(line.contains(QStringLiteral(" text=\"\\u{13}\"")));
        QVERIFY2(line.endsWith(QStringLiteral(" -> \"s\"\n")), qPrintable(line));
        const QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString());
        const QString released = tvl::key_log_line(release);
        QVERIFY(released.startsWith(QStringLiteral("Released ")));
        QVERIFY(released.contains(QStringLiteral(" text=absent")));
        QVERIFY(released.endsWith(QStringLiteral(" -> \"\"\n")));
    }

    // The log's forms: named keys by name with their fixed codes, control characters escaped,
    // key positions by their US names, the Ctrl+letter rule read from the position.
    void log_line_forms_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scan");  // X key code (evdev + 8)
        QTest::addColumn<QString>("expected");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        QTest::newRow("Escape")
            << int(Qt::Key_Escape) << 0 << "\x1b" << 9u
            << "Pressed logical=Named(Escape) physical=Code(Escape) text=\"\\u{1b}\" -> \"\\u{1b}\"\n";
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "\r" << 36u
                                << "Pressed logical=Named(Enter) physical=Code(Enter) text=\"\\r\" -> \"\\n\"\n";
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "" << 71u
                            << "Pressed logical=Named(F5) physical=Code(F5) text=absent -> \"\\u{f708}\"\n";
        QTest::newRow("right Control")
            << int(Qt::Key_Control) << ctrl << "" << 105u
            << "Pressed logical=Named(Control) physical=Code(ControlRight) text=absent -> \"\\u{16}\"\n";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "\x04" << 40u
                                << "Pressed logical=Character(\"d\") physical=Code(KeyD) text=\"\\u{4}\" -> \"d\"\n";
        QTest::newRow("Ctrl+Cyrillic ve on the D key")
            << 0x0412 << ctrl << QStringLiteral("в") << 40u
            << QStringLiteral("Pressed logical=Character(\"в\") physical=Code(KeyD) text=\"в\" -> \"d\"\n");
        QTest::newRow("Ctrl+Alt+S keeps the control character")
            << int(Qt::Key_S) << (ctrl | alt) << "\x13" << 39u
            << "Pressed logical=Character(\"s\") physical=Code(KeyS) text=\"\\u{13}\" -> \"\\u{13}\"\n";
        // Caps Lock with Shift types a small letter; under Control, Shift keeps the capital.
        QTest::newRow("Caps Lock+Ctrl+Shift+A")
            << int(Qt::Key_A) << (ctrl | shift) << "\x01" << 38u
            << "Pressed logical=Character(\"A\") physical=Code(KeyA) text=\"\\u{1}\" -> \"A\"\n";
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << (ctrl | shift) << "\x1a" << 52u
            << "Pressed logical=Character(\"Z\") physical=Code(KeyZ) text=\"\\u{1a}\" -> \"Z\"\n";
        QTest::newRow("Linefeed")
            << 0 << 0 << "\n"
            << 0u << "Pressed logical=Unidentified(0x0) physical=Unidentified(0x0) text=\"\\n\" -> \"\\n\"\n";
        QTest::newRow("dead acute")
            << int(Qt::Key_Dead_Acute) << 0 << "" << 48u
            << QStringLiteral("Pressed logical=Dead(\"\u00B4\") physical=Code(Quote) text=absent -> \"\"\n");
        QTest::newRow("a rarer dead key") << int(Qt::Key_Dead_Hook) << 0 << "" << 48u
                                          << "Pressed logical=Dead(None) physical=Code(Quote) text=absent -> \"\"\n";
        QTest::newRow("unknown position")
            << int(Qt::Key_A) << 0 << "a" << 300u
            << "Pressed logical=Character(\"a\") physical=Unidentified(0x12c) text=\"a\" -> \"a\"\n";
    }
    void log_line_forms() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(quint32, scan);
        QFETCH(QString, expected);
        const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scan, 0, 0, text);
        QCOMPARE(tvl::key_log_line(press), expected);
    }

    // A press the input method took (a dead key, the letter it accents) is logged from the X
    // server's note: the key it was from a later event of the same key, the text the input method
    // composed from it.
    void unreceived_presses() {
        const QKeyEvent dead_release(QEvent::KeyRelease, Qt::Key_Dead_Acute, Qt::NoModifier, 48, 0, 0, QString());
        QCOMPARE(tvl::unreceived_press_line(48, QString(), &dead_release),
                 QStringLiteral("Pressed logical=Dead(\"\u00B4\") physical=Code(Quote) text=absent -> \"\"\n"));
        QCOMPARE(tvl::unreceived_press_line(26, QStringLiteral("\u00E9"), nullptr),
                 QStringLiteral(
                     "Pressed logical=Character(\"\u00E9\") physical=Code(KeyE) text=\"\u00E9\" -> \"\u00E9\"\n"));
        QCOMPARE(tvl::unreceived_press_line(26, QString(), nullptr),
                 QStringLiteral("Pressed logical=Unidentified(None) physical=Code(KeyE) text=absent -> \"\"\n"));
    }

    void the_window_logs_keys_only_while_asked() {
        QQuickWindow window;
        // The first frame is drawn in the theme's background, never white.
        tvl::StylePalette::instance().set_color_scheme(tvl::StylePalette::dark);
        tvl::set_up_main_window(window, tvl::Theme::instance().window_background());
        QCOMPARE(window.color().rgb(), QColor(0x16, 0x17, 0x19).rgb());
        QCOMPARE(window.minimumSize(), QSize(980, 620));
        QCOMPARE(window.size(), QSize(1320, 820));
        QVERIFY(!window.icon().isNull());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(!QFile::exists(log_path()));  // unset: no file is touched

        qputenv("TVL_KEYLOG", "");  // set, even empty: log
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QFile file(log_path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Control down, S down, S up, Control up; each line ends with a line feed.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(0).startsWith("Pressed "));
        QVERIFY2(lines.at(1).startsWith("Pressed ") && lines.at(1).endsWith(" -> \"s\""), lines.at(1).constData());
        QVERIFY(lines.at(2).startsWith("Released "));
        QVERIFY(lines.at(3).startsWith("Released "));
        QVERIFY(lines.at(4).isEmpty());
    }

    void an_unwritable_log_is_ignored() {
        qputenv("TVL_KEYLOG", "1");
        QVERIFY(QDir(temp_.path()).mkdir(QStringLiteral("tvl_keys.log")));  // a folder in the way
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"));
        tvl::log_key_event(press);  // no crash, nothing written
        QVERIFY(QFileInfo(log_path()).isDir());
        QVERIFY(QDir(temp_.path()).rmdir(QStringLiteral("tvl_keys.log")));
    }
};

QTEST_MAIN(WindowBackendTests)
#include "window_backend_tests.moc"
