// Words the window shows that must say what is true: the about dialog's platform line, counts
// with their thousands separators, the ten-million count at its full size, the separator entry
// whole, and why a list emptied by crossed length limits is empty; in each language.
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app/list_models.h"
#include "app/main_window.h"
#include "tests/ui/ui_harness.h"

using tvl::testing::FreshProgramTests;
using tvl::testing::UiHarness;

namespace {

// A missing item reads as empty text, so a polling check can ask for an item that has not been
// made yet.
QString text_of(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

// The visible Text items under `root` whose text is `text`.
QQuickItem* text_item(QQuickItem* root, const QString& text) {
    // The search goes depth first and answers the first match; `root` itself is not compared, only
    // what lies below it.
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        // Having a `truncated` property at all, whatever its value, marks a Text item; other items
        // may carry a `text` property too.
        if (child->property("text").toString() == text && child->property("truncated").isValid()) return child;
        if (QQuickItem* found = text_item(child, text)) return found;
    }
    return nullptr;
}

}  // namespace

// Every test here runs once per data row. Languages go by number: 1 Korean, 2 English, 3 Japanese,
// 4 Chinese; theme 1 is light and 2 is dark.
class WordsTests : public FreshProgramTests {
    Q_OBJECT

    void open_example() {
        // Tests that need a filled list start here. More than 20 results must be there first, so
        // that a later count of zero can only come from what the test itself changed.
        app().open_example(0);
        QVERIFY(ui_->wait_until_idle());
        QTRY_VERIFY(app().results().count() > 20);
    }

private slots:
    void the_about_dialog_names_this_build_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Korean") << 1;
        QTest::newRow("English") << 2;
        QTest::newRow("Japanese") << 3;
        QTest::newRow("Chinese") << 4;
    }
    void the_about_dialog_names_this_build() {
        QFETCH(int, language);
        ui_->set_language(language);
        ui_->window()->setProperty("about_open", true);
        QQuickItem* line = nullptr;
        // The dialog's items may appear some time after the property is set, so the look-up is
        // repeated, and `line` keeps the item the last try found.
        QTRY_VERIFY((line = item(QStringLiteral("aboutVersion"))) != nullptr);
        const QString text = text_of(line);
        QVERIFY2(text.contains(app().version()), qPrintable(text));
#ifdef Q_OS_WIN
        QVERIFY2(text.contains(QStringLiteral("Windows")), qPrintable(text));
#else
        // Outside Windows the line may name neither that platform nor its kind of program file.
        QVERIFY2(!text.contains(QStringLiteral("Windows")) && !text.contains(QStringLiteral("EXE")), qPrintable(text));
#endif
        QVERIFY(ui_->save_scene(QStringLiteral("about_light_") + QString::number(language)));
        // The dialog stays open while the theme changes, so the second picture shows the same text
        // in dark colours.
        ui_->set_theme(2);
        QVERIFY(ui_->save_scene(QStringLiteral("about_dark_") + QString::number(language)));
    }

    // Above the limit nothing is made: the line under the count says so, never that nothing was
    // removed.
    void the_refused_summary_says_nothing_was_made_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::newRow("Korean, light") << 1 << 1;
        QTest::newRow("English, dark") << 2 << 2;
        QTest::newRow("Japanese, dark") << 3 << 2;
        QTest::newRow("Chinese, light") << 4 << 1;
    }
    void the_refused_summary_says_nothing_was_made() {
        QFETCH(int, language);
        QFETCH(int, theme);
        ui_->set_language(language);
        ui_->set_theme(theme);
        QStringList lines;
        // The words w0 to w299 all differ, so no group shrinks through repeated lines.
        for (int i = 0; i < 300; ++i) lines << QStringLiteral("w%1").arg(i);
        // Taking one word from each of three groups gives 300 × 300 × 300 = 27,000,000
        // combinations. The loop needs at least three groups in the program as it starts.
        for (int g = 0; g < 3; ++g)
            app().group_text_changed(app().groups().rows()[g].id, 0, 0, lines.join(u'\n'), 0, 0);
        QVERIFY(ui_->wait_until_idle());
        // A count of zero would also fit a list not yet filled, so the error text is waited for
        // first as the sign of a refusal.
        QTRY_VERIFY(!app().error_text().isEmpty());
        QCOMPARE(app().results().count(), 0);
        const QString summary = text_of(item(QStringLiteral("summaryLine")));
        // All four wordings are looked for in every language, so a summary left in another
        // language is caught as well.
        for (const char* untrue : {"빠진 것 없음", "nothing removed", "除去なし", "无移除"})
            QVERIFY2(!summary.contains(QString::fromUtf8(untrue)), qPrintable(summary));
        // An empty summary would pass the loop above; asking for a 1 somewhere in the line rules
        // that out.
        QVERIFY(summary.contains(QStringLiteral("1")));
        QVERIFY(ui_->save_scene(QStringLiteral("refused_summary_%1_%2").arg(language).arg(theme)));
    }

    // A card counts its keywords as every other count is written.
    void card_counts_group_their_digits_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        // The whole label is compared: Korean puts its counting word right after the number,
        // English shows the number alone.
        QTest::newRow("Korean") << 1 << "1,234개";
        QTest::newRow("English") << 2 << "1,234";
    }
    void card_counts_group_their_digits() {
        QFETCH(int, language);
        QFETCH(QString, expected);
        ui_->set_language(language);
        QStringList lines;
        // The lines k0 to k1233 make 1,234 different keywords, enough to need one separator.
        for (int i = 0; i < 1234; ++i) lines << QStringLiteral("k%1").arg(i);
        const int id = app().groups().rows()[0].id;
        app().group_text_changed(id, 0, 0, lines.join(u'\n'), 0, 0);
        QVERIFY(ui_->wait_until_idle());
        // The label is looked up again on each try, so it does not matter if the card is rebuilt
        // while the count settles.
        QTRY_COMPARE(text_of(item(QStringLiteral("groupCountLabel"))), expected);
    }

    // The ten-million count is drawn at 22 px in every language: the header makes room for it.
    void the_ten_million_count_keeps_its_size_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Korean") << 1;
        QTest::newRow("English") << 2;
        QTest::newRow("Japanese") << 3;
        QTest::newRow("Chinese") << 4;
    }
    void the_ten_million_count_keeps_its_size() {
        QFETCH(int, language);
        open_example();
        ui_->set_language(language);
        // The text is set directly over the example's results, so the header can be measured
        // without making ten million rows.
        app().set_result_count_text(QStringLiteral("10,000,000"));
        QQuickItem* number = item(QStringLiteral("keptCount"));
        QQuickItem* unit = item(QStringLiteral("keptCountUnit"));
        QTRY_COMPARE(text_of(number), QStringLiteral("10,000,000"));
        // The font's own pixel size is read, since a header that shrank its digits to fit would
        // still show the right text.
        QTRY_COMPARE(number->property("font").value<QFont>().pixelSize(), 22);
        // Whole, and clear of its unit.
        QVERIFY(number->property("contentWidth").toReal() <= number->width() + 0.5);
        // The two x values can be compared directly only while the number and its unit share one
        // parent item.
        QTRY_VERIFY(unit->x() >= number->x() + number->width());
        QVERIFY(ui_->save_scene(QStringLiteral("count_ten_million_light_") + QString::number(language)));
        ui_->set_theme(2);
        QVERIFY(ui_->save_scene(QStringLiteral("count_ten_million_dark_") + QString::number(language)));
    }

    // Every separator entry shows its name whole, also the long Japanese one.
    void the_separator_entries_show_whole_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Korean") << 1;
        QTest::newRow("English") << 2;
        QTest::newRow("Japanese") << 3;
        QTest::newRow("Chinese") << 4;
    }
    void the_separator_entries_show_whole() {
        QFETCH(int, language);
        ui_->set_language(language);
        QQuickItem* label = item(QStringLiteral("separatorChoiceLabel"));
        QVERIFY(label);
        // Entries 0 to 5 are chosen in turn, and the label must follow each choice.
        for (int entry = 0; entry < 6; ++entry) {
            app().set_separator(entry);
            QString name;
            QTRY_VERIFY(!(name = label->property("text").toString()).isEmpty());
            // A last single character after a space is the separator's sign and is cut off,
            // because the Text looked for below holds the name alone. In "Comma ," the last space
            // is at 5 and the size is 7, so "Comma" remains; in "Line feed" the space is at 4 of
            // 9, so the name stays whole.
            const int sign = name.lastIndexOf(u' ');
            if (sign > 0 && sign == name.size() - 2) name = name.left(sign);
            QQuickItem* shown = nullptr;
            // The Text below the label may change later than the label's own property, so it is
            // searched for until it shows this name.
            QTRY_VERIFY((shown = text_item(label, name)) != nullptr);
            // The box serves only the failure message, which sets its width beside the width the
            // name has and the width it wants.
            QQuickItem* choice = item(QStringLiteral("separatorChoice"));
            QVERIFY2(!shown->property("truncated").toBool(),
                     qPrintable(QStringLiteral("%1: %2 px of %3 px shown in a box of %4 px")
                                    .arg(name)
                                    .arg(shown->width())
                                    .arg(shown->implicitWidth())
                                    .arg(choice->width())));
        }
        QVERIFY(ui_->save_scene(QStringLiteral("separator_whole_light_") + QString::number(language)));
        ui_->set_theme(2);
        QVERIFY(ui_->save_scene(QStringLiteral("separator_whole_dark_") + QString::number(language)));
    }

    // A minimum above the maximum empties the list: the list and the length panel say why.
    void crossed_length_limits_say_why_the_list_is_empty_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::newRow("Korean, light") << 1 << 1;
        QTest::newRow("English, dark") << 2 << 2;
        QTest::newRow("Japanese, light") << 3 << 1;
        QTest::newRow("Chinese, dark") << 4 << 2;
    }
    void crossed_length_limits_say_why_the_list_is_empty() {
        QFETCH(int, language);
        QFETCH(int, theme);
        open_example();
        ui_->set_language(language);
        ui_->set_theme(theme);
        // No length is both at least 9 and at most 3. Both limits are set before options_changed()
        // reports them, so the update sees the crossed pair.
        app().set_min_len(9);
        app().set_max_len(3);
        app().options_changed();
        QVERIFY(ui_->wait_until_idle());
        QTRY_COMPARE(app().results().count(), 0);
        QQuickItem* reason = nullptr;
        // The null test comes first, so visibility is asked only of an item that exists.
        QTRY_VERIFY((reason = item(QStringLiteral("resultsEmptyReason"))) != nullptr && reason->isVisible());
        QVERIFY(!text_of(reason).isEmpty());
        QQuickItem* chip = item(QStringLiteral("lengthButton"));
        // A key press goes to the item with focus, so the button takes it before Space opens its
        // panel.
        chip->forceActiveFocus(Qt::TabFocusReason);
        ui_->press(Qt::Key_Space);
        QQuickItem* note = nullptr;
        QTRY_VERIFY((note = item(QStringLiteral("lengthLimitsCrossed"))) != nullptr && note->isVisible());
        // List and panel must give the same reason; it was found non-empty above, so two blank
        // texts cannot pass as equal.
        QCOMPARE(text_of(note), text_of(reason));
        QVERIFY(ui_->save_scene(QStringLiteral("length_limits_crossed_%1_%2").arg(language).arg(theme)));
        // Limits that can be met take the words away.
        app().set_max_len(30);
        // The minimum is still 9, so the limits now allow lengths from 9 to 30.
        app().options_changed();
        QVERIFY(ui_->wait_until_idle());
        // `note` is still used here, so closing the message must hide the item and not destroy it.
        QTRY_VERIFY(!note->isVisible());
        QTRY_VERIFY(!item(QStringLiteral("resultsEmptyReason"))->isVisible());
    }
};

TVL_UI_TEST_MAIN(WordsTests)
#include "words_tests.moc"
