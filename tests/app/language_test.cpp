// The language switch, the settings dialog's handler and the theme.
#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include "core/translations.h"
#include "files/settings.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// Reads the settings back from the harness's directory, so a test compares what was really stored
// and not what the window object holds in memory.
Settings saved_settings(Harness& h) { return load_settings_from(h.settings_dir().toStdString()); }

QStringList previews(Harness& h) {
    QStringList out;
    for (const ExampleItem& item : h.app().examples().rows()) out.append(item.preview);
    return out;
}

}  // namespace

// Each test builds its own harness, waits until it settles and then changes an option in two
// steps: the setter, then settings_changed(). Effects are checked only after the second step.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void switching_the_language_rerenders_every_text() {
        Harness h;
        QVERIFY(h.settle());
        const int first = h.app().groups().rows()[0].id;
        // One word in the first group leaves other groups of the pattern empty, which is what
        // produces the error text compared below.
        set_group_text(h.app(), first, "a");
        QVERIFY(h.settle());
        const QString korean_error = h.app().error_text();
        QVERIFY(!korean_error.isEmpty());
        const QStringList korean_examples = previews(h);

        // Choices lie one above the language numbers because 0 stands for automatic: choice 2
        // gives language() 1, and choice 4 further down gives 3.
        h.app().set_language_choice(2);
        h.app().settings_changed();
        QCOMPARE(current_language(), Language::english);
        QCOMPARE(h.app().language(), 1);
        QCOMPARE(h.app().language_choice(), 2);
        QCOMPARE(h.app().ui_font(), QStringLiteral("Pretendard"));
        // The language itself is in place when settings_changed() returns, but the error,
        // statistics and summary texts are read only after the work has settled again.
        QVERIFY(h.settle());
        QVERIFY(h.app().error_text().startsWith(QStringLiteral("A pattern contains an empty group")));
        QVERIFY(h.app().stats_text().startsWith(QStringLiteral("Built in ")));
        QVERIFY(h.app().summary_text().startsWith(QStringLiteral("of 0 combinations")) ||
                h.app().summary_text().startsWith(QStringLiteral("Add keywords")));
        for (const QString& preview : previews(h))
            QVERIFY2(preview.startsWith(QStringLiteral("e.g. ")), qPrintable(preview));
        QVERIFY(previews(h) != korean_examples);
        QCOMPARE(saved_settings(h).language, std::string("en"));

        // Notices follow at once.
        h.app().copy_results(0);
        // The empty group left no results to copy, and the message is read without settling first.
        QCOMPARE(h.app().toast_text(), QStringLiteral("Nothing to copy"));

        h.app().set_language_choice(4);
        h.app().settings_changed();
        QCOMPARE(h.app().language(), 3);
        // Only the first two characters of the translated template are compared, since the
        // example's own content takes the place of the braces.
        QVERIFY(previews(h).first().startsWith(QString::fromUtf8(tvl::tr("예: {}")).left(2)));
    }

    void qt_standard_texts_follow_the_language() {
        Harness h;
        QVERIFY(h.settle());
        // translate() hands back the source text when no translator knows it, so anything other
        // than "Cancel" proves that a translation of Qt's own texts is loaded.
        const QString korean_cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QVERIFY2(korean_cancel != QStringLiteral("Cancel"), qPrintable(korean_cancel));
        h.app().set_language_choice(2);
        h.app().settings_changed();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        h.app().set_language_choice(3);
        h.app().settings_changed();
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != korean_cancel);
    }

    void automatic_language_follows_the_system() {
        HarnessOptions options;
        // "fr" is not among the languages offered, so it is read as choice 0, automatic.
        options.settings_json = R"({"language": "fr"})";
        Harness h(options);
        QVERIFY(h.settle());
        QCOMPARE(h.app().language_choice(), 0);
        QCOMPARE(current_language(), Language::korean);  // the stand-in system prefers Korean

        // The list is in order of preference: Japanese wins although English is in it too.
        h.system->languages = {QStringLiteral("ja-JP"), QStringLiteral("en-US")};
        h.app().set_language_choice(0);
        h.app().settings_changed();  // "auto" differs from "fr": applied again
        QCOMPARE(current_language(), Language::japanese);
        QCOMPARE(h.app().language_choice(), 0);
        h.system->languages = {QStringLiteral("de_DE")};
        // 9 is outside the valid choices and counts as automatic. Japanese staying in place shows
        // that the new system list was not applied.
        h.app().set_language_choice(9);
        h.app().settings_changed();  // still "auto": not applied again
        QCOMPARE(current_language(), Language::japanese);
    }

    void settings_are_saved_and_unknown_theme_values_survive() {
        HarnessOptions options;
        options.settings_json = R"({"theme": 7, "accent": 9, "recent": ["r"]})";
        Harness h(options);
        QVERIFY(h.settle());
        // The unknown theme is kept as it is, while the accent is brought down from 9 to 5.
        QCOMPARE(h.app().theme(), 7);
        QCOMPARE(h.app().accent(), 5);
        // Changing an unrelated option causes a save, which must carry theme 7 and the recent
        // entry along.
        h.app().set_crlf(false);
        h.app().settings_changed();
        Settings saved = saved_settings(h);
        QCOMPARE(saved.theme, 7u);
        QCOMPARE(saved.accent, 5u);
        QVERIFY(!saved.crlf);
        QCOMPARE(saved.recent, std::vector<std::string>{"r"});
        h.app().set_theme(2);
        h.app().settings_changed();
        QCOMPARE(saved_settings(h).theme, 2u);
        // Theme and scheme numbers run crosswise: theme 2 gives scheme 1, the one a dark system
        // gives, and theme 1 gives scheme 2.
        QCOMPARE(h.app().color_scheme(), 1);
    }

    void the_theme_follows_the_system_while_set_to_follow() {
        Harness h;
        QVERIFY(h.settle());
        QCOMPARE(h.app().color_scheme(), 2);
        QCOMPARE(h.timer("theme_timer")->interval(), 2000);
        h.system->dark = true;
        // The timer looks every 2,000 ms, so the change shows at a later tick; ten seconds leave
        // room for several.
        QVERIFY(QTest::qWaitFor([&] { return h.app().color_scheme() == 1; }, 10000));
        h.app().set_theme(1);
        h.app().settings_changed();
        // A fixed theme wins over the system, which is still dark here.
        QCOMPARE(h.app().color_scheme(), 2);
        // A theme value of a later version acts like "follow the system", also while it runs.
        h.app().set_theme(7);
        h.app().settings_changed();
        QCOMPARE(h.app().color_scheme(), 1);
        h.system->dark = false;
        QVERIFY(QTest::qWaitFor([&] { return h.app().color_scheme() == 2; }, 10000));
    }

    void turning_autosave_off_stops_saving() {
        Harness h;
        QVERIFY(h.settle());
        h.app().set_autosave(false);
        h.app().settings_changed();
        h.app().work_name_edited("x");
        QVERIFY(!h.timer("autosave_timer")->isActive());
        // Closing is a second occasion to save, so the file is looked for only after it.
        h.app().close_requested();
        QVERIFY(!QFile::exists(h.settings_dir() + "/autosave.json"));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
