// The window fills a translated text's placeholders with the same grammar as the C++ messages:
// each case is filled from QML through the real module and compared with the C++ filler.
#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "core/translations.h"

Q_IMPORT_QML_PLUGIN(TavolinPlugin)

class PlaceholdersTests : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

    // The value of `expression` evaluated in a QML object of the Tavolin module.
    QString evaluate(const QString& expression) {
        QQmlComponent component(&engine_);
        component.setData(
            ("import QtQml\nimport Tavolin\nQtObject { property string out: " + expression + " }").toUtf8(),
            QUrl("qrc:/placeholders_test.qml"));
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning() << component.errors();
            return QStringLiteral("<no object>");
        }
        return object->property("out").toString();
    }

private slots:
    void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/")); }

    void fills_like_the_messages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("values");     // QML arguments after the text
        QTest::addColumn<QStringList>("texts");  // the same values as the C++ side receives them
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* text, const char* values, const QStringList& texts,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(values) << texts
                                << QString::fromUtf8(expected);
        };
        row("in turn", "{}~{}자", "3, 10", {"3", "10"}, "3~10자");
        row("numbered", "{1} / {0}", "'a', 'b'", {"a", "b"}, "b / a");
        row("numbered with a sign", "{+1}, {}, {}", "'a', 'b'", {"a", "b"}, "b, a, b");
        row("a value is plain text", "[{}]", "'$& {} {0}'", {"$& {} {0}"}, "[$& {} {0}]");
        row("more placeholders than values", "{} {} {2}", "7", {"7"}, "7 {} {2}");
        row("numbers past the values and other braces", "{9}{x}{", "1", {"1"}, "{9}{x}{");
        row("large count", "{}개", "1234567", {"1234567"}, "1234567개");
        row("fraction", "{}", "2.5", {"2.5"}, "2.5");
        row("missing value", "[{}]", "undefined", {""}, "[]");
    }
    void fills_like_the_messages() {
        QFETCH(QString, text);
        QFETCH(QString, values);
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        std::vector<std::string> args;
        for (const QString& value : texts) args.push_back(value.toStdString());
        QCOMPARE(QString::fromStdString(tvl::fill_placeholders(text.toStdString(), args)), expected);
        QCOMPARE(evaluate("Placeholders.fill(\"" + text + "\", " + values + ")"), expected);
    }
};

QTEST_MAIN(PlaceholdersTests)
#include "placeholders_tests.moc"
