// The results column on the real program, offscreen: the real QML window and the real interface
// object `App`, driven by real mouse and key events. The column's callbacks are recorded by
// handlers installed over the controller's, and its inputs are set through `App`'s properties, so
// each test sees exactly what the column reports for what it shows.
#include <QtQml/qqmlextensionplugin.h>
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/key_router.h"
#include "app/main_window.h"
#include "app/results_model.h"
#include "core/translations.h"
#include "ui/editors/one_line_text.h"
#include "ui/globals/style_palette.h"
#include "ui/results/length_limit.h"
#include "ui/results/results_text.h"
#include "ui/results/results_viewport.h"

// Checks what a results column displays and what it reports back when it is used. Around each
// test, init() builds a fresh program, QML engine and window, and cleanup() takes them down. A
// test feeds rows or options in through App, finds items by object name, acts on them by mouse,
// keys, wheel or accessibility calls, and compares item properties and the shared call log with
// what it expects. Positions must be read after a frame has been drawn, and popups are waited for
// because they open and close with a delay. Some tests leave the window alone and check plain
// functions, the translation table or the viewport model directly.
Q_IMPORT_QML_PLUGIN(TavolinPlugin)

namespace {

// Rows made on demand: "keyword N" of pattern N % 11, so any row can be checked without storing it.
class GeneratedRows final : public tvl::ResultRows {
public:
    explicit GeneratedRows(std::size_t count) : count_(count) {}
    std::size_t size() const override { return count_; }
    std::string_view keyword(std::size_t row) const override {
        // The returned view points into this one buffer per thread, so the next keyword() call on
        // the same thread overwrites it. A caller that needs two keywords at once must copy the
        // first.
        thread_local std::string text;
        text = "keyword " + std::to_string(row);
        return text;
    }
    // Byte count and character count agree because the text is plain ASCII: "keyword 7" gives 9.
    // This goes through keyword(), so it also overwrites the buffer behind a view fetched earlier
    // on this thread.
    int length(std::size_t row) const override { return static_cast<int>(keyword(row).size()); }
    // Patterns repeat in a cycle: row 10 gives 10, row 11 gives 0 again.
    int pattern(std::size_t row) const override { return static_cast<int>(row % 11); }

private:
    std::size_t count_;
};

// A short fixed list for tests that name their keywords. The strings live in the object, so a view
// from keyword() stays valid as long as the rows do. The row number must be below size(); it is
// not checked.
class ListedRows final : public tvl::ResultRows {
public:
    explicit ListedRows(std::vector<std::string> keywords) : keywords_(std::move(keywords)) {}
    std::size_t size() const override { return keywords_.size(); }
    std::string_view keyword(std::size_t row) const override { return keywords_[row]; }
    int length(std::size_t row) const override {
        // Counts code points, not UTF-8 bytes or UTF-16 units: one Hangul syllable is three bytes
        // but counts as 1, and so does a character that needs two UTF-16 units.
        return static_cast<int>(QString::fromStdString(keywords_[row]).toUcs4().size());
    }
    int pattern(std::size_t row) const override { return static_cast<int>(row); }

private:
    std::vector<std::string> keywords_;
};

// A system whose preferred language is Korean, so the texts are the source texts.
class KoreanSystem final : public tvl::SystemInfo {
public:
    std::uint64_t process_memory() override { return 0; }
    QStringList preferred_languages() override { return {QStringLiteral("ko-KR")}; }
    bool system_prefers_dark() override { return false; }
};

// Entries are kept in the order of the calls. Tests compare the whole list or its size, so a
// callback that fires twice or out of turn fails them just as a missing one does.
struct Calls {
    QStringList log;
    void add(const QString& entry) { log << entry; }
};

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data table. One object serves the whole run, so members that init() does not
// replace carry over from test to test.
class ResultsColumnTests : public QObject {
    Q_OBJECT

    QTemporaryDir settings_dir_;
    // Declared before the engine and the window, so that if cleanup() has not run, the reverse
    // order of member destruction still takes the window first and the program last.
    std::unique_ptr<tvl::Application> program_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    Calls calls_;

    tvl::MainWindow& app() { return program_->app(); }
    QQuickWindow* window() { return window_.get(); }

    // Looks for a visual item first, then for a plain object. A popup object is not itself an
    // item, so the visual search cannot see it; the second search follows QObject parents, which
    // reach the column because init() sets its parent under the window.
    QObject* find_object(const QString& name) {
        if (QQuickItem* item = find(name)) return item;
        return window()->findChild<QObject*>(name);
    }
    // Every item of the window's visual tree with that name, popups (under the overlay) included;
    // items on their way out (Loader and popup tear-down) are left out.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
        // An item without a _dying property gives an invalid value, which reads as false, so
        // ordinary items are counted.
        if (item->objectName() == name && !item->property("_dying").toBool()) found << item;
        // The children are visited even when the item itself was left out, and each is judged by
        // its own flag.
        for (QQuickItem* child : item->childItems()) collect(child, name, found);
    }
    QList<QQuickItem*> find_all(const QString& name) {
        QList<QQuickItem*> found;
        collect(window()->contentItem(), name, found);
        return found;
    }
    // Prefers a visible item but falls back to a hidden one with the same name. A non-null result
    // therefore does not mean the item can be seen: use shown() for that. In turn, a test that
    // expects find() to give null demands that the item is gone, not merely hidden.
    QQuickItem* find(const QString& name) {
        const QList<QQuickItem*> found = find_all(name);
        for (QQuickItem* item : found)
            if (item->isVisible()) return item;
        return found.isEmpty() ? nullptr : found.first();
    }
    // Scene coordinates are the window's own, which is what the QTest mouse functions take.
    static QPoint centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Lets the window lay out and draw what changed, so positions read afterwards are final.
    void settle() {
        // The spy has to exist before the update is requested, or a quick frame could be missed.
        // The wait ends at the first frame, or after two seconds without one, and the test then
        // goes on.
        QSignalSpy frame(window(), &QQuickWindow::frameSwapped);
        window()->requestUpdate();
        frame.wait(2000);
    }
    // A failed QVERIFY in here returns from this helper only. The test is marked as failed, but
    // the caller carries on with its next line.
    void click(QQuickItem* item) {
        QVERIFY(item);
        // The centre is worked out after this frame. Taken earlier, it could be the place where
        // the item stood before the last layout, and the click would land elsewhere.
        settle();
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item));
    }
    // For items whose centre is not the place to press. The point is in the item's own coordinates
    // and is mapped after the layout has settled.
    void click_at(QQuickItem* item, QPointF local) {
        settle();
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }
    void type_text(const QString& text) {
        // Each character is a separate press and release, so a field sees one edit per character.
        // toLatin1() turns a character outside Latin-1 into 0, so this cannot type Hangul; tests
        // put such text in through properties instead.
        for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
    }
    // A missing item gives a marker text rather than an empty one, so a comparison with an empty
    // string cannot pass just because the item is absent, and the failure message names it.
    QString text_of(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    bool shown(const QString& name) {
        QQuickItem* item = find(name);
        // isVisible() already takes hidden parents into account, while opacity() is the item's own
        // value alone. An item that has faded to 0 can still be visible to Qt, hence the second
        // check.
        return item != nullptr && item->isVisible() && item->opacity() > 0;
    }
    // What assistive technology learns of an item.
    static QAccessibleInterface* accessible(QQuickItem* item) {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }

    // Puts the column into its normal state with these rows. The error text and the no-keywords
    // flag are cleared first, because either of them makes the column show something else in the
    // list's place.
    void set_rows(std::shared_ptr<const tvl::ResultRows> rows) {
        app().set_error_text({});
        app().set_no_keywords(false);
        app().results().set_rows(std::move(rows));
        // The count label is a text of its own and does not follow the model, so it is set here.
        // It is a plain number without separators: 1234 rows give "1234".
        app().set_result_count_text(QString::number(app().results().count()));
    }
    void set_keywords(std::vector<std::string> keywords) {
        set_rows(std::make_shared<ListedRows>(std::move(keywords)));
    }

    // The column's callbacks, recorded with their arguments. Option callbacks read the options
    // back, as the controller does.
    void record_callbacks() {
        // These handlers record the request and do not copy, export or exclude anything, so a test
        // sees that the column asked, with which arguments, and nothing more.
        auto& h = app().handlers();
        h.copy_results.install([this](int f) { calls_.add(QStringLiteral("copy_results %1").arg(f)); });
        h.export_results_as.install([this](int k) { calls_.add(QStringLiteral("export_results_as %1").arg(k)); });
        h.copy_keyword_checked.install(
            [this](int r, QString k) { calls_.add(QStringLiteral("copy_keyword %1 %2").arg(r).arg(k)); });
        h.exclude_keyword_checked.install(
            [this](int r, QString k) { calls_.add(QStringLiteral("exclude_keyword %1 %2").arg(r).arg(k)); });
        h.restore_excluded.install([this] { calls_.add(QStringLiteral("restore_excluded")); });
        h.open_example.install([this](int i) { calls_.add(QStringLiteral("open_example %1").arg(i)); });
        h.search_changed.install([this](QString t) {
            // The text is stored in App before it is logged, so the column also receives its own
            // edit back as a property change. That echo must not produce a second report, which
            // the exact logs in the search test would show.
            app().set_search_text(t);
            calls_.add(QStringLiteral("search_changed %1").arg(t));
        });
        h.options_changed.install([this] {
            // The values are read from App at the moment of the call, so an entry is right only if
            // the column has written the option before calling. The two word lists go into one
            // arg() call together: chained, a "%6" typed in the first list would be taken as the
            // place for the second.
            calls_.add(QStringLiteral("options_changed dedup=%1 sort=%2 min=%3 max=%4 include=%5 exclude=%6")
                           .arg(app().dedup())
                           .arg(app().sort())
                           .arg(app().min_len())
                           .arg(app().max_len())
                           .arg(app().include_words(), app().exclude_words()));
        });
    }

    // Saves a picture only when the environment variable names a folder, and otherwise does
    // nothing, so a normal run writes no files here. The name "copy_menu" becomes
    // results_copy_menu.png; a picture from an earlier run is overwritten.
    void save_scene(const QString& name) {
        const QString dir = qEnvironmentVariable("TVL_REVIEW_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        window()->grabWindow().save(dir + QStringLiteral("/results_") + name + QStringLiteral(".png"));
    }
    void set_dark(bool dark) {
        // The palette is one object for the whole process and outlives the program of a single
        // test, which is why init() sets it back to light.
        tvl::StylePalette::instance().set_color_scheme(dark ? tvl::StylePalette::dark : tvl::StylePalette::light);
    }

private slots:
    // Builds everything anew for each test and each data row. If a check fails in here, Qt Test
    // skips the test function that was to follow.
    void init() {
        QVERIFY(settings_dir_.isValid());
        tvl::ApplicationOptions options;
        // The folder belongs to the test object, so each program of the run starts on the same
        // one. Tests that depend on certain option values set them first instead of relying on
        // defaults.
        options.settings_dir = settings_dir_.path();
        options.read_environment = false;
        // Fixes the language whatever the machine is set to; the labels compared in the tests are
        // the Korean ones.
        options.services.system = std::make_shared<KoreanSystem>();
        // The real program without its window; the column alone in a window of its own, at the
        // size the window gives it.
        options.load_window = false;
        program_ = std::make_unique<tvl::Application>(options);
        QVERIFY2(program_->start(), qPrintable(program_->error()));
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine_.get());
        // The import of Tavolin is met by the plugin linked in at the top of the file. The URL
        // gives this inline source a base for relative names and a name in error messages.
        component.setData(
            "import QtQuick\nimport Tavolin\nResultsColumn { objectName: \"resultsColumn\"; "
            "width: 420; height: 702 }",
            QUrl(QStringLiteral("qrc:/results_column_test.qml")));
        QObject* column = component.create();
        QVERIFY2(column, qPrintable(component.errorString()));
        window_ = std::make_unique<QQuickWindow>();
        // The popups take no focus; as in the program, the window's key router sends them Escape.
        new tvl::KeyRouter(*window_);
        // The same size as the column, so no part of it lies outside the window where mouse events
        // could not reach it.
        window_->resize(420, 702);
        // Keeps the QML engine from ever collecting the column as garbage. Its lifetime then rests
        // on the parent set in the next line, which deletes it together with the window.
        QQmlEngine::setObjectOwnership(column, QQmlEngine::CppOwnership);
        column->setParent(window_->contentItem());
        // Two parents are needed: the QObject parent above gives ownership and lets findChild()
        // reach the column, while this visual parent puts it into the scene, where it is drawn and
        // where collect() finds it.
        qobject_cast<QQuickItem*>(column)->setParentItem(window_->contentItem());
        window_->show();
        // Frames and mouse events need a window that is really up; settle() would otherwise run
        // into its time limit.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The log belongs to the test object, so entries from the previous test have to go before
        // this one starts.
        calls_ = {};
        record_callbacks();
        set_dark(false);
        QVERIFY(find(QStringLiteral("resultsColumn")));
    }
    // Takes things down in the reverse order of their making: the window with the column while the
    // engine still lives, then the engine, and last the program, whose App object the column
    // reads. Qt Test calls this after a failed test as well.
    void cleanup() {
        window_.reset();
        engine_.reset();
        program_.reset();
    }

    void count_font_size_follows_its_length_data();
    void count_font_size_follows_its_length();
    void length_limit_reading_data();
    void length_limit_reading();
    void pasted_line_breaks_keep_one_line_data();
    void pasted_line_breaks_keep_one_line();
    void every_fixed_text_has_its_translations();
    void viewport_slots_show_the_visible_rows();
    void result_buttons_need_results();
    void busy_text_takes_the_summary_line();
    void copy_in_three_formats();
    void every_export_kind_from_the_save_menu();
    void search_reports_every_edit();
    void toggles_flip_their_options();
    void length_limits_typed_by_chip_and_cleared();
    void word_filters_with_the_button_state();
    void assistive_values_count_as_typing();
    void error_banner_replaces_the_list();
    void example_cards_open_an_example();
    void row_actions_send_the_keyword_they_show();
    void restore_excluded_button();
    void ten_million_rows_scroll_to_the_exact_last_row();
    void scroll_thumb_dragged_to_the_bottom_shows_the_last_row();
    void accessibility_of_the_column();
};

// The table fixes the steps of the font size: 32 px up to five characters, 28 for six and seven,
// 24 for nine, 22 for ten. The column names and types must match the QFETCH lines of the test.
void ResultsColumnTests::count_font_size_follows_its_length_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << QString() << 32;
    QTest::newRow("5 characters") << QStringLiteral("12,34") << 32;
    // Five syllables take fifteen bytes in UTF-8, so a size chosen by bytes would come out too
    // small here.
    QTest::newRow("5 Hangul syllables") << QStringLiteral("가나다라마") << 32;
    // Six UTF-16 units but five characters as a reader sees them: the accent joins the e. Counting
    // units would give 28 instead of 32.
    QTest::newRow("combining mark counts once") << QStringLiteral("1234e\u0301") << 32;
    QTest::newRow("6 characters") << QStringLiteral("12,345") << 28;
    QTest::newRow("7 characters") << QStringLiteral("123,456") << 28;
    QTest::newRow("9 characters") << QStringLiteral("1,234,567") << 24;
    QTest::newRow("10 characters") << QStringLiteral("10,000,000") << 22;
}
void ResultsColumnTests::count_font_size_follows_its_length() {
    QFETCH(QString, count);
    QFETCH(int, size);
    // The label takes the text as it is given, so no rows are needed to try a long number.
    app().set_result_count_text(count);
    QQuickItem* text = find(QStringLiteral("keptCount"));
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), count);
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), size);
}

// The table is the contract for a typed limit. 0 stands for no limit and is also the result for
// text that cannot be read as a whole; negative numbers give 0, and numbers too large give
// 2147483647, the largest int.
void ResultsColumnTests::length_limit_reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::newRow("plain") << "25" << 25;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("leading space") << " 5" << 0;
    QTest::newRow("trailing space") << "5 " << 0;
    QTest::newRow("thousands separator") << "1,000" << 0;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 0;
    // The number has to fill the whole text: digits at the front are not taken on their own, so
    // this is 0 and not 12.
    QTest::newRow("trailing unit") << "12px" << 0;
    // The fraction is dropped, not rounded, so 12.9 gives 12 and not 13.
    QTest::newRow("fraction cut") << "12.9" << 12;
    QTest::newRow("leading point") << ".5" << 0;
    QTest::newRow("trailing point") << "5." << 5;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("sign alone") << "+" << 0;
    // An absurd exponent ends at the upper bound like other numbers that are too large, and does
    // not count as unreadable.
    QTest::newRow("huge exponent") << "1e999999999999" << 2147483647;
    QTest::newRow("exponent") << "1e3" << 1000;
    QTest::newRow("exponent without digits") << "1e" << 0;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("minus sign") << "-7" << 0;
    QTest::newRow("inf") << "inf" << 2147483647;
    QTest::newRow("Infinity") << "Infinity" << 2147483647;
    QTest::newRow("minus inf") << "-inf" << 0;
    QTest::newRow("nan") << "NaN" << 0;
    QTest::newRow("nan with payload") << "nan(1)" << 0;
    // 12345678901 does not fit an int. It has to stop at the bound and not wrap round to some
    // other number.
    QTest::newRow("eleven digits") << "12345678901" << 2147483647;
    // The largest float is about 3.4e38, so this value is already beyond the type before it is cut
    // to an int.
    QTest::newRow("beyond float range") << "1e40" << 2147483647;
    QTest::newRow("below float range") << "1e-50" << 0;
    // Floats just below 2^31 are 128 apart, and 2147483520 is 2^31 - 128. It fits an int exactly
    // and must come through without being raised to the bound.
    QTest::newRow("largest float below 2^31") << "2147483520" << 2147483520;
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it rounds to the even
    // neighbour 16777216. The row fixes that limits have float precision.
    QTest::newRow("rounded to a float") << "16777217" << 16777216;
}
void ResultsColumnTests::length_limit_reading() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QCOMPARE(tvl::parse_length_limit(text.toStdString()), limit);
}

// Each line break becomes one separator, whichever of the three forms it has: LF, CR LF or CR.
void ResultsColumnTests::pasted_line_breaks_keep_one_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("line");
    // Word lists keep their lines as separate words; other fields join them with a space.
    QTest::newRow("word list") << "best\nnear me\r\ncheap\rnew"
                               << ", "
                               << "best, near me, cheap, new";
    QTest::newRow("one line") << "one"
                              << ", "
                              << "one";
    // Two CR LF pairs give two spaces. Replacing each character by itself would give four.
    QTest::newRow("CR LF is one break") << "a\r\n\r\nb"
                                        << " "
                                        << "a  b";
    // Only CR followed by LF is a pair, so the reverse order counts as two breaks.
    QTest::newRow("LF CR is two") << "a\n\rb"
                                  << " "
                                  << "a  b";
    // Breaks at the ends are replaced like the others; nothing is trimmed.
    QTest::newRow("break at the ends") << "\na\r"
                                       << " "
                                       << " a ";
    QTest::newRow("empty") << ""
                           << " "
                           << "";
}
void ResultsColumnTests::pasted_line_breaks_keep_one_line() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, line);
    QCOMPARE(tvl::line_breaks_replaced(text, separator), line);
}

void ResultsColumnTests::every_fixed_text_has_its_translations() {
    // Every qsTr text of the column is a key of the translation table, so no label stays Korean in
    // another language.
    QDir dir(QStringLiteral(TVL_RESULTS_QML_DIR));
    // Reads the QML sources themselves, from a folder fixed when the test is built, so a newly
    // added text is checked without being listed here.
    const QStringList files = dir.entryList({QStringLiteral("*.qml")}, QDir::Files);
    // Without this and the count at the end, an empty or wrong folder would let the test pass with
    // nothing checked.
    QVERIFY(files.size() > 10);
    // Captures the double-quoted text right after the opening bracket of qsTr, stepping over
    // backslash escapes so that an escaped quote does not end it. The text is taken as written in
    // the source; escapes are not decoded.
    static const QRegularExpression call(QStringLiteral("qsTr\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)"));
    int texts = 0;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(source); it.hasNext();) {
            const std::string korean = it.next().captured(1).toStdString();
            ++texts;
            // A result equal to the Korean source counts as missing. A translation that happened
            // to be the same as its source would therefore fail here too.
            for (tvl::Language language : {tvl::Language::english, tvl::Language::japanese, tvl::Language::chinese})
                QVERIFY2(tvl::tr_in(language, korean) != korean,
                         qPrintable(name + QStringLiteral(": ") + QString::fromStdString(korean)));
        }
    }
    QVERIFY(texts > 40);
}

// Tests the model behind the list without the window. The viewport has a fixed pool of slots;
// scrolling hands rows to slots, so the number of slots does not depend on the number of rows.
void ResultsColumnTests::viewport_slots_show_the_visible_rows() {
    tvl::ResultsModel source;
    source.set_rows(std::make_shared<GeneratedRows>(1000));
    tvl::ResultsViewport viewport;
    // Watches the viewport's signals and indexes through every change below and reports a broken
    // model rule as a test failure.
    QAbstractItemModelTester tester(&viewport, QAbstractItemModelTester::FailureReportingMode::QtTest);
    viewport.set_source(&source);
    viewport.set_pool_size(10);
    QCOMPARE(viewport.rowCount(), 10);
    QCOMPARE(viewport.total(), 1000);
    const int row_role = viewport.roleNames().key("row");
    const int keyword_role = viewport.roleNames().key("keyword");
    // key() gives 0 for a name it does not find, so a missing role shows up here instead of as odd
    // data later.
    QVERIFY(row_role != 0 && keyword_role != 0);

    // Every slot shows one row of the visible range, with that row's keyword.
    const auto shown_rows = [&] {
        QList<int> rows;
        for (int slot = 0; slot < viewport.rowCount(); ++slot) {
            const QModelIndex index = viewport.index(slot);
            const int row = index.data(row_role).toInt();
            // A slot past the last row has no keyword to compare. The inner lambda is there
            // because QCOMPARE leaves with a bare return, which is not allowed in a function that
            // returns a list.
            if (row < viewport.total())
                [&] { QCOMPARE(index.data(keyword_role).toString(), QStringLiteral("keyword %1").arg(row)); }();
            rows << row;
        }
        // Slots keep their row while it stays in range, so slot order is not row order after a
        // scroll. Sorting leaves just the question of which rows are shown, each once.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const auto range = [](int first, int count) {
        QList<int> rows;
        for (int i = 0; i < count; ++i) rows << first + i;
        return rows;
    };

    // Scrolling by a few rows changes only the slots whose row left the range.
    QSignalSpy changed(&viewport, &QAbstractItemModel::dataChanged);
    // From 0 to 3: rows 0, 1 and 2 leave, and their three slots take rows 10, 11 and 12. The other
    // seven slots must not be announced as changed.
    viewport.set_first(3);
    QCOMPARE(changed.size(), 3);
    QCOMPARE(shown_rows(), range(3, 10));
    changed.clear();
    // Back from 3 to 1: rows 11 and 12 leave and rows 1 and 2 return, so two slots change.
    viewport.set_first(1);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(shown_rows(), range(1, 10));
    // A jump refreshes every slot at once.
    changed.clear();
    // None of the old rows stays in view, so one signal for the whole pool takes the place of ten.
    viewport.set_first(500);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(shown_rows(), range(500, 10));
    // Past the end, slots stay but show nothing.
    viewport.set_first(995);
    // The range runs from 995 to 1004, so five slots hold row numbers at or above the total of
    // 1000.
    QCOMPARE(shown_rows(), range(995, 10));
    // Which slot holds which row is left open, so the last slot may be one of those past the end,
    // without a keyword, or one that still shows a real row.
    QVERIFY(!viewport.index(viewport.rowCount() - 1).data(keyword_role).isValid() ||
            viewport.index(viewport.rowCount() - 1).data(row_role).toInt() < 1000);
    // A new, shorter result shrinks the total; a resized pool keeps the range.
    source.set_rows(std::make_shared<GeneratedRows>(5));
    QCOMPARE(viewport.total(), 5);
    viewport.set_first(0);
    viewport.set_pool_size(4);
    QCOMPARE(shown_rows(), range(0, 4));
    viewport.set_pool_size(12);
    // Twelve slots over five rows: rows 0 to 4 are real, and 5 to 11 lie past the total.
    QCOMPARE(shown_rows(), range(0, 12));
    // A source that goes away leaves an empty viewport, not a dangling one.
    {
        tvl::ResultsModel temporary;
        temporary.set_rows(std::make_shared<GeneratedRows>(3));
        // The model is destroyed at the end of this block while it is still the viewport's source;
        // the checks after the block show that the viewport noticed.
        viewport.set_source(&temporary);
        QCOMPARE(viewport.total(), 3);
    }
    QCOMPARE(viewport.total(), 0);
    QVERIFY(!viewport.index(0).data(keyword_role).isValid());
}

void ResultsColumnTests::busy_text_takes_the_summary_line() {
    app().set_result_count_text(QStringLiteral("1,234"));
    app().set_busy(false);
    QVERIFY(!shown(QStringLiteral("busyIndicator")));
    app().set_busy(true);
    // The positions compared below are valid only after the busy text has been laid out.
    settle();
    QQuickItem* busy = find(QStringLiteral("busyIndicator"));
    QVERIFY(shown(QStringLiteral("busyIndicator")));
    QCOMPARE(busy->property("text").toString(), QStringLiteral("계산 중…"));
    QQuickItem* unit = find(QStringLiteral("keptCountUnit"));
    QQuickItem* count = find(QStringLiteral("keptCount"));
    // The summary is hidden by now. find() still returns it, as it falls back to hidden items, so
    // its place can be compared.
    QQuickItem* summary = find(QStringLiteral("summaryLine"));
    // In the summary's place, the summary hidden meanwhile; the unit's text box stands 5 px
    // above the count's.
    QCOMPARE(busy->mapToScene({0, 0}), summary->mapToScene({0, 0}));
    QVERIFY(!shown(QStringLiteral("summaryLine")));
    QCOMPARE(unit->mapToScene({0, 0}).y(), count->mapToScene({0, 0}).y() - 5);
    app().set_busy(false);
    QVERIFY(!shown(QStringLiteral("busyIndicator")));
    QVERIFY(shown(QStringLiteral("summaryLine")));
}

// With no rows, the buttons must react neither to the mouse nor to an assistive press. Both are
// tried on each button before the empty log and the absent menus are checked.
void ResultsColumnTests::result_buttons_need_results() {
    set_keywords({});
    for (const char* name : {"copyButton", "copyFormatButton", "exportButton"}) {
        QQuickItem* button = find(QString::fromLatin1(name));
        QVERIFY2(button, name);
        click(button);
        QVERIFY(!button->isEnabled());
        // The dimming may be on the button or on its parent; the product is what the user sees.
        QCOMPARE(button->opacity() * button->parentItem()->opacity(), 0.4);
        QAccessibleInterface* access = accessible(button);
        QVERIFY(access);
        // A disabled button may offer no actions at all, which is fine here; if it does offer
        // them, a press must have no effect.
        if (QAccessibleActionInterface* actions = access->actionInterface())
            actions->doAction(QAccessibleActionInterface::pressAction());
    }
    QCOMPARE(calls_.log, QStringList());
    QVERIFY(!find_object(QStringLiteral("copyMenu")));
    QVERIFY(!find_object(QStringLiteral("saveMenu")));

    set_keywords({"a b"});
    QQuickItem* copy = find(QStringLiteral("copyButton"));
    QVERIFY(copy->isEnabled());
    QCOMPARE(copy->parentItem()->opacity(), 1.0);
    click(copy);
    QCOMPARE(calls_.log, QStringList{QStringLiteral("copy_results 0")});
}

void ResultsColumnTests::copy_in_three_formats() {
    set_keywords({"seoul cafe", "busan cafe"});
    // The number in the entry's name is also the format number that the callback receives: 0, 1, 2
    // from the first entry on.
    for (int entry = 0; entry < 3; ++entry) {
        click(find(QStringLiteral("copyFormatButton")));
        QTRY_VERIFY(shown(QStringLiteral("copyMenuEntry%1").arg(entry)));
        if (entry == 0) save_scene(QStringLiteral("copy_menu"));
        click(find(QStringLiteral("copyMenuEntry%1").arg(entry)));
        // Waits until the menu is really gone. Otherwise the next round could find an entry of the
        // old menu, or its click could just close it.
        QTRY_VERIFY(!find_object(QStringLiteral("copyMenu")));
    }
    QCOMPARE(calls_.log, (QStringList{QStringLiteral("copy_results 0"), QStringLiteral("copy_results 1"),
                                      QStringLiteral("copy_results 2")}));

    // A click outside closes the menu without copying; opening twice leaves one menu.
    click(find(QStringLiteral("copyFormatButton")));
    QTRY_VERIFY(find_object(QStringLiteral("copyMenu")));
    click(find(QStringLiteral("summaryLine")));
    QTRY_VERIFY(!find_object(QStringLiteral("copyMenu")));
    click(find(QStringLiteral("copyFormatButton")));
    click(find(QStringLiteral("copyFormatButton")));
    // Counts the menu objects and not what is visible, so a second menu lying hidden or underneath
    // would be noticed.
    QTRY_COMPARE(window()->findChildren<QObject*>(QStringLiteral("copyMenu")).size(), 1);
    // Still the three entries from the loop: neither the click outside nor the double opening has
    // copied anything.
    QCOMPARE(calls_.log.size(), 3);

    // An entry's accessible default action copies in its format and closes the menu too.
    QTRY_VERIFY(shown(QStringLiteral("copyMenuEntry1")));
    QAccessibleInterface* entry = accessible(find(QStringLiteral("copyMenuEntry1")));
    QCOMPARE(entry->role(), QAccessible::Button);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("쉼표로 이어서 복사"));
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Checked without waiting: the report has to be made during the press itself, even though the
    // menu takes a moment to go.
    QCOMPARE(calls_.log.last(), QStringLiteral("copy_results 1"));
    QTRY_VERIFY(!find_object(QStringLiteral("copyMenu")));

    // Escape closes the menu without copying.
    click(find(QStringLiteral("copyFormatButton")));
    QTRY_VERIFY(shown(QStringLiteral("copyMenuEntry0")));
    // The key goes to the window, and the router made in init() passes it on to the popup.
    QTest::keyClick(window(), Qt::Key_Escape);
    QTRY_VERIFY(!find_object(QStringLiteral("copyMenu")));
    // Three copies from the loop and one from the assistive press; Escape adds none.
    QCOMPARE(calls_.log.size(), 4);
}

void ResultsColumnTests::every_export_kind_from_the_save_menu() {
    set_keywords({"seoul cafe"});
    // The kind numbers do not follow the order of this list: Xlsx reports 2 and Csv reports 1.
    // Each name is paired with its number, so a mix-up of the two shows.
    const QList<QPair<QString, int>> entries{{QStringLiteral("saveMenuEntryTxt"), 0},
                                             {QStringLiteral("saveMenuEntryXlsx"), 2},
                                             {QStringLiteral("saveMenuEntryCsv"), 1},
                                             {QStringLiteral("saveMenuEntrySplit1000"), 3},
                                             {QStringLiteral("saveMenuEntrySplit10000"), 4}};
    QStringList expected;
    for (const auto& [name, kind] : entries) {
        click(find(QStringLiteral("exportButton")));
        QTRY_VERIFY(shown(name));
        if (kind == 0) save_scene(QStringLiteral("save_menu"));
        click(find(name));
        QTRY_VERIFY(!find_object(QStringLiteral("saveMenu")));
        // The whole log is compared after the loop, so each entry must report once and in turn.
        expected << QStringLiteral("export_results_as %1").arg(kind);
    }
    QCOMPARE(calls_.log, expected);

    // The heading only closes the menu.
    click(find(QStringLiteral("exportButton")));
    QTRY_VERIFY(shown(QStringLiteral("saveMenuHeading")));
    click(find(QStringLiteral("saveMenuHeading")));
    QTRY_VERIFY(!find_object(QStringLiteral("saveMenu")));
    QCOMPARE(calls_.log, expected);
}

void ResultsColumnTests::search_reports_every_edit() {
    QVERIFY(shown(QStringLiteral("searchPlaceholder")));
    click(find(QStringLiteral("searchField")));
    type_text(QStringLiteral("ab"));
    // Two keystrokes, two reports, each with the full text so far and not just the new letter.
    QCOMPARE(calls_.log, (QStringList{QStringLiteral("search_changed a"), QStringLiteral("search_changed ab")}));
    QVERIFY(!shown(QStringLiteral("searchPlaceholder")));
    QTest::keyClick(window(), Qt::Key_Backspace);
    QTest::keyClick(window(), Qt::Key_Backspace);
    // The blank at the end is not a slip: the empty search text follows it in the recorded entry.
    QCOMPARE(calls_.log.last(), QStringLiteral("search_changed "));
    QVERIFY(shown(QStringLiteral("searchPlaceholder")));

    // The controller clearing the search is shown without being reported back.
    app().set_search_text(QStringLiteral("x"));
    QCOMPARE(text_of(QStringLiteral("searchInput")), QStringLiteral("x"));
    // The count is taken so that the next checks can show that a change coming from App adds no
    // entry.
    const int reported = calls_.log.size();
    app().set_search_text({});
    QCOMPARE(text_of(QStringLiteral("searchInput")), QString());
    QCOMPARE(calls_.log.size(), reported);

    // An accessibility client setting the value reports it like typing.
    QAccessibleInterface* input = accessible(find(QStringLiteral("searchInput")));
    QCOMPARE(input->role(), QAccessible::EditableText);
    input->setText(QAccessible::Value, QStringLiteral("cafe"));
    QCOMPARE(calls_.log.last(), QStringLiteral("search_changed cafe"));
    // One report for the whole word, since the value is set in one step and not letter by letter.
    QCOMPARE(calls_.log.size(), reported + 1);
}

void ResultsColumnTests::toggles_flip_their_options() {
    // Start values are set so that the two chips begin in opposite states and each is seen to
    // change.
    app().set_dedup(false);
    app().set_sort(true);
    QVERIFY(!shown(QStringLiteral("dedupChipCheck")));
    QVERIFY(shown(QStringLiteral("sortChipCheck")));
    QQuickItem* dedup = find(QStringLiteral("dedupChip"));
    // The width is taken before the click: the check mark that appears must widen the chip, not
    // squeeze its label.
    const qreal narrow = dedup->width();
    click(dedup);
    QVERIFY(app().dedup());
    QVERIFY(shown(QStringLiteral("dedupChipCheck")));
    QVERIFY(dedup->width() > narrow);
    click(find(QStringLiteral("sortChip")));
    QVERIFY(!app().sort());
    QVERIFY(!shown(QStringLiteral("sortChipCheck")));
    // The first entry has the new dedup value and the old sort value; the second has both new.
    // This shows that each click writes its own option before it reports.
    QCOMPARE(calls_.log, (QStringList{QStringLiteral("options_changed dedup=1 sort=1 min=0 max=0 include= exclude="),
                                      QStringLiteral("options_changed dedup=1 sort=0 min=0 max=0 include= exclude=")}));
    QAccessibleInterface* access = accessible(dedup);
    QCOMPARE(access->role(), QAccessible::CheckBox);
    QVERIFY(access->state().checkable);
    QVERIFY(access->state().checked);
}

void ResultsColumnTests::length_limits_typed_by_chip_and_cleared() {
    // With both limits at 0 the button shows its plain name and is not checked; the labels below
    // follow from the limits one by one.
    app().set_min_len(0);
    app().set_max_len(0);
    QQuickItem* button = find(QStringLiteral("lengthButton"));
    QCOMPARE(button->property("label").toString(), QStringLiteral("글자수"));
    QVERIFY(!button->property("checked").toBool());

    click(button);
    QTRY_VERIFY(shown(QStringLiteral("minLengthField")));
    save_scene(QStringLiteral("length_panel"));
    click(find(QStringLiteral("minLengthField")));
    type_text(QStringLiteral("5"));
    QCOMPARE(app().min_len(), 5);
    QCOMPARE(button->property("label").toString(), QStringLiteral("5자 이상"));
    QVERIFY(button->property("checked").toBool());

    click(find(QStringLiteral("maxLengthField")));
    type_text(QStringLiteral("25"));
    QCOMPARE(app().max_len(), 25);
    QCOMPARE(button->property("label").toString(), QStringLiteral("5~25자"));
    QCOMPARE(calls_.log.size(), 3);  // one per keystroke: "5", "2", "25"
    // The blank after "max=2" matters: without it the check would also accept "max=25".
    QVERIFY(calls_.log.at(1).contains(QStringLiteral("min=5 max=2 ")));

    // An unreadable number is no limit, and the field keeps what was typed.
    click(find(QStringLiteral("minLengthField")));
    // Selects the old "5" so that the letter replaces it and the field holds just "x".
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    type_text(QStringLiteral("x"));
    QCOMPARE(app().min_len(), 0);
    QCOMPARE(find(QStringLiteral("minLengthField"))->property("text").toString(), QStringLiteral("x"));

    // A chip sets the maximum, clears the minimum and the Min field, and keeps the panel open.
    click(find(QStringLiteral("lengthChip20")));
    QCOMPARE(app().min_len(), 0);
    QCOMPARE(app().max_len(), 20);
    QCOMPARE(find(QStringLiteral("minLengthField"))->property("text").toString(), QString());
    QCOMPARE(find(QStringLiteral("maxLengthField"))->property("text").toString(), QStringLiteral("20"));
    QVERIFY(find(QStringLiteral("lengthChip20"))->property("selected").toBool());
    QVERIFY(!find(QStringLiteral("lengthChip25"))->property("selected").toBool());
    QCOMPARE(button->property("label").toString(), QStringLiteral("20자 이하"));
    QVERIFY(find_object(QStringLiteral("lengthFilterPanel")));

    // Enter changes nothing.
    const int before_enter = calls_.log.size();
    click(find(QStringLiteral("maxLengthField")));
    QTest::keyClick(window(), Qt::Key_Return);
    QCOMPARE(calls_.log.size(), before_enter);

    // No limit clears both, reports once and closes the panel.
    click(find(QStringLiteral("noLimitButton")));
    QCOMPARE(app().min_len(), 0);
    QCOMPARE(app().max_len(), 0);
    // This test does not set the two toggles, so their values are read from App instead of being
    // assumed.
    QCOMPARE(calls_.log.last(), QStringLiteral("options_changed dedup=%1 sort=%2 min=0 max=0 include= exclude=")
                                    .arg(app().dedup())
                                    .arg(app().sort()));
    QTRY_VERIFY(!find_object(QStringLiteral("lengthFilterPanel")));
    QCOMPARE(button->property("label").toString(), QStringLiteral("글자수"));
    QVERIFY(!button->property("checked").toBool());

    // Reopening shows the window's limits.
    app().set_max_len(30);
    click(button);
    QTRY_VERIFY(shown(QStringLiteral("maxLengthField")));
    QCOMPARE(find(QStringLiteral("maxLengthField"))->property("text").toString(), QStringLiteral("30"));
    // A limit of 0 is shown as an empty field, not as "0".
    QCOMPARE(find(QStringLiteral("minLengthField"))->property("text").toString(), QString());
    QVERIFY(find(QStringLiteral("lengthChip30"))->property("selected").toBool());
}

void ResultsColumnTests::word_filters_with_the_button_state() {
    app().set_include_words(QStringLiteral("best, near me"));
    app().set_exclude_words({});
    QQuickItem* button = find(QStringLiteral("wordFilterButton"));
    // One list with text in it is enough to turn the button on; the exclude list is still empty
    // here.
    QCOMPARE(button->property("label").toString(), QStringLiteral("단어 필터 켜짐"));
    QVERIFY(button->property("checked").toBool());
    click(button);
    QTRY_VERIFY(shown(QStringLiteral("includeWordsField")));
    save_scene(QStringLiteral("word_filter_panel"));
    // A picture in the dark colours is taken as well, and the light ones come back before the test
    // goes on.
    set_dark(true);
    QTest::qWait(300);  // lets the 120 ms colour fades finish before the picture
    save_scene(QStringLiteral("word_filter_panel_dark"));
    set_dark(false);
    QCOMPARE(find(QStringLiteral("includeWordsField"))->property("text").toString(), QStringLiteral("best, near me"));

    click(find(QStringLiteral("excludeWordsField")));
    type_text(QStringLiteral("fr"));
    QCOMPARE(app().exclude_words(), QStringLiteral("fr"));
    // One report for each of the two letters; setting the lists through App at the start added
    // none.
    QCOMPARE(calls_.log.size(), 2);
    QVERIFY(calls_.log.last().endsWith(QStringLiteral("include=best, near me exclude=fr")));

    // Pasted lines stay separate words: each line break becomes ", " in one edit.
    QGuiApplication::clipboard()->setText(QStringLiteral("free\nused"));
    // Selects "fr" first, so the paste replaces it. The replacement counts as one edit, which
    // takes the log from two entries to three.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(app().exclude_words(), QStringLiteral("free, used"));
    QCOMPARE(find(QStringLiteral("excludeWordsField"))->property("text").toString(), QStringLiteral("free, used"));
    QCOMPARE(calls_.log.size(), 3);

    // Clear all empties both fields, reports once and leaves the panel open.
    click(find(QStringLiteral("clearAllButton")));
    QCOMPARE(app().include_words(), QString());
    QCOMPARE(app().exclude_words(), QString());
    QCOMPARE(calls_.log.size(), 4);
    QCOMPARE(find(QStringLiteral("includeWordsField"))->property("text").toString(), QString());
    QCOMPARE(find(QStringLiteral("excludeWordsField"))->property("text").toString(), QString());
    QVERIFY(find_object(QStringLiteral("filterPanel")));
    QCOMPARE(button->property("label").toString(), QStringLiteral("포함·제외"));
    QVERIFY(!button->property("checked").toBool());

    // A list of one space counts as a filter.
    app().set_include_words(QStringLiteral(" "));
    QVERIFY(button->property("checked").toBool());
    QCOMPARE(find(QStringLiteral("includeWordsField"))->property("text").toString(), QStringLiteral(" "));

    // A press outside closes the panel.
    click(find(QStringLiteral("summaryLine")));
    QTRY_VERIFY(!find_object(QStringLiteral("filterPanel")));
}

// A screen reader or other assistive tool sets a field's whole value at once, without key events;
// the filter fields treat it as typing, and the panel's own writes still count as no edit.
void ResultsColumnTests::assistive_values_count_as_typing() {
    // Starts from no limits and empty lists, so that each count of reports below comes from the
    // test's own actions.
    app().set_min_len(0);
    app().set_max_len(0);
    app().set_include_words({});
    app().set_exclude_words({});
    // The names passed in end in "Input": they mean the text input inside a field, which carries
    // the accessible value, not the field around it.
    auto set_value = [this](const char* input, const QString& value) {
        QAccessibleInterface* access = accessible(find(QString::fromLatin1(input)));
        QVERIFY2(access, input);
        QCOMPARE(access->role(), QAccessible::EditableText);
        access->setText(QAccessible::Value, value);
    };

    click(find(QStringLiteral("lengthButton")));
    QTRY_VERIFY(shown(QStringLiteral("maxLengthField")));
    set_value("maxLengthFieldInput", QStringLiteral("30"));
    QCOMPARE(app().max_len(), 30);
    // "30" arrives in one step and gives one report; typed by key it would give two.
    QCOMPARE(calls_.log.size(), 1);
    QVERIFY(find(QStringLiteral("lengthChip30"))->property("selected").toBool());
    set_value("minLengthFieldInput", QStringLiteral("5"));
    QCOMPARE(app().min_len(), 5);
    QCOMPARE(calls_.log.size(), 2);
    // A chip writes both fields itself: one report, not three.
    click(find(QStringLiteral("lengthChip20")));
    QCOMPARE(calls_.log.size(), 3);
    QCOMPARE(text_of(QStringLiteral("minLengthField")), QString());
    // Back to the text the field showed before is still an edit.
    set_value("minLengthFieldInput", QStringLiteral("7"));
    set_value("minLengthFieldInput", QString());
    QCOMPARE(app().min_len(), 0);
    // Three reports up to the chip, then one for "7" and one for the empty text. The field was
    // empty before "7", so comparing with an older text would lose the second.
    QCOMPARE(calls_.log.size(), 5);
    click(find(QStringLiteral("noLimitButton")));
    QCOMPARE(calls_.log.size(), 6);
    QTRY_VERIFY(!find_object(QStringLiteral("lengthFilterPanel")));

    click(find(QStringLiteral("wordFilterButton")));
    QTRY_VERIFY(shown(QStringLiteral("includeWordsField")));
    // A line break in a value set this way is replaced just as in a paste.
    set_value("includeWordsFieldInput", QStringLiteral("best\nnear me"));
    QCOMPARE(app().include_words(), QStringLiteral("best, near me"));
    QCOMPARE(text_of(QStringLiteral("includeWordsField")), QStringLiteral("best, near me"));
    QCOMPARE(calls_.log.size(), 7);
    set_value("excludeWordsFieldInput", QStringLiteral("free"));
    QCOMPARE(app().exclude_words(), QStringLiteral("free"));
    QCOMPARE(calls_.log.size(), 8);
    // A list changed elsewhere shows in its field without a report.
    app().set_exclude_words(QStringLiteral("used"));
    QCOMPARE(text_of(QStringLiteral("excludeWordsField")), QStringLiteral("used"));
    QCOMPARE(calls_.log.size(), 8);
}

void ResultsColumnTests::error_banner_replaces_the_list() {
    set_keywords({"a"});
    QVERIFY(shown(QStringLiteral("resultsList")));
    const QString too_many = QStringLiteral("조합이 너무 많아요 (10,000,000개 초과)");
    app().set_error_text(too_many);
    QTRY_VERIFY(shown(QStringLiteral("errorBanner")));
    // The list must be gone from the visual tree, not just covered; find() would still return a
    // hidden one.
    QTRY_VERIFY(!find(QStringLiteral("resultsList")));
    QVERIFY(!find(QStringLiteral("emptyState")));
    QCOMPARE(text_of(QStringLiteral("errorBannerText")), too_many);
    save_scene(QStringLiteral("error_banner"));

    // An error wins over empty groups too.
    app().set_no_keywords(true);
    const QString empty_group = QStringLiteral("패턴에 빈 그룹이 있어요");
    app().set_error_text(empty_group);
    QCOMPARE(text_of(QStringLiteral("errorBannerText")), empty_group);
    QVERIFY(!find(QStringLiteral("emptyState")));
    QAccessibleInterface* access = accessible(find(QStringLiteral("errorBannerText")));
    QCOMPARE(access->role(), QAccessible::StaticText);
    QCOMPARE(access->text(QAccessible::Name), empty_group);

    // The banner and the list share one place.
    app().set_error_text({});
    app().set_no_keywords(false);
    QTRY_VERIFY(shown(QStringLiteral("resultsList")));
    QTRY_VERIFY(!find(QStringLiteral("errorBanner")));
    QCOMPARE(find(QStringLiteral("resultsList"))->mapToScene({0, 0}),
             find(QStringLiteral("resultsArea"))->mapToScene({0, 0}));
}

void ResultsColumnTests::example_cards_open_an_example() {
    std::vector<tvl::ExampleItem> examples;
    for (int i = 0; i < 4; ++i)
        examples.push_back({QStringLiteral("예제 %1").arg(i), QStringLiteral("도시 × 업종"),
                            QStringLiteral("예: 서울 카페 · 부산 카페")});
    app().examples().reset_rows(examples);
    app().set_error_text({});
    // This flag brings up the empty state with its cards, but only while there is no error text,
    // hence the line before it.
    app().set_no_keywords(true);
    QTRY_VERIFY(shown(QStringLiteral("emptyState")));
    QTRY_VERIFY(shown(QStringLiteral("exampleCard1")));
    save_scene(QStringLiteral("empty_state"));
    // Exactly one card with the last index: the fourth example has its card, and none is there
    // twice.
    QCOMPARE(find_all(QStringLiteral("exampleCard3")).size(), 1);
    click(find(QStringLiteral("exampleCard1")));
    // The number is the position in the list of examples, counted from 0, so it is the second
    // card.
    QCOMPARE(calls_.log, QStringList{QStringLiteral("open_example 1")});
    QAccessibleInterface* card = accessible(find(QStringLiteral("exampleCard2")));
    QCOMPARE(card->role(), QAccessible::Button);
    QCOMPARE(card->text(QAccessible::Name), QStringLiteral("예제 2"));
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(calls_.log.last(), QStringLiteral("open_example 2"));
}

void ResultsColumnTests::row_actions_send_the_keyword_they_show() {
    set_keywords({"seoul cafe", "busan cafe", "daegu cafe"});
    QTRY_VERIFY(shown(QStringLiteral("resultsList")));
    QQuickItem* second = nullptr;
    // The row is looked up by the index it shows, not by its place among the items, because row
    // items are reused and may come in any order.
    for (QQuickItem* row : find_all(QStringLiteral("resultsRow")))
        if (row->isVisible() && row->property("index_in_results").toInt() == 1) second = row;
    QVERIFY(second);
    QCOMPARE(second->property("keyword").toString(), QStringLiteral("busan cafe"));

    // The mouse events below go straight to the window without click(), so the layout has to be
    // settled here first.
    settle();
    // 16 is half of a row's 32 px height. The double click must give one copy report, not one for
    // each press.
    QTest::mouseDClick(window(), Qt::LeftButton, {}, second->mapToScene({100, 16}).toPoint());
    QCOMPARE(calls_.log, QStringList{QStringLiteral("copy_keyword 1 busan cafe")});

    // Searches under this row only, since other rows have a remove button of the same name.
    QQuickItem* remove = second->findChild<QQuickItem*>(QStringLiteral("resultsRowRemove"));
    QVERIFY(remove);
    // Hovering comes first, because the row tracks the pointer over its remove button; the click
    // then follows in that state.
    QTest::mouseMove(window(), centre(remove));
    QTRY_VERIFY(second->property("remove_hovered").toBool());
    save_scene(QStringLiteral("results_hover"));
    click(remove);
    QCOMPARE(calls_.log.last(), QStringLiteral("exclude_keyword 1 busan cafe"));
    QCOMPARE(calls_.log.size(), 2);
}

void ResultsColumnTests::restore_excluded_button() {
    set_keywords({"a"});
    app().set_excluded_count(0);
    // With nothing excluded the button does not exist at all, instead of being disabled.
    QVERIFY(!find(QStringLiteral("restoreExcludedButton")));
    app().set_excluded_count(1234);
    QTRY_VERIFY(shown(QStringLiteral("restoreExcludedButton")));
    // The number appears without a thousands separator.
    QCOMPARE(text_of(QStringLiteral("restoreExcludedButton")), QStringLiteral("제외 1234개 되살리기"));
    save_scene(QStringLiteral("results"));
    click(find(QStringLiteral("restoreExcludedButton")));
    QCOMPARE(calls_.log, QStringList{QStringLiteral("restore_excluded")});
    app().set_excluded_count(0);
    QTRY_VERIFY(!find(QStringLiteral("restoreExcludedButton")));
}

void ResultsColumnTests::ten_million_rows_scroll_to_the_exact_last_row() {
    // The size matters: at 32 px a row the list is 320,000,000 px high, where a single-precision
    // float can hold only multiples of 32. Scroll positions kept at that precision would miss the
    // pixel checks below.
    constexpr int total = 10'000'000;
    set_rows(std::make_shared<GeneratedRows>(total));
    // A list an earlier case hid may still wait for its deferred deletion; only the live one counts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QQuickItem* list = nullptr;
    // Waits for the list that already shows the new total, so a list with other rows is not picked
    // up.
    QTRY_VERIFY((list = find(QStringLiteral("resultsList"))) != nullptr && list->property("total").toInt() == total);
    const int items = list->property("row_item_count").toInt();
    QVERIFY(items > 0);
    // Enough items for the full rows and one more cut off at each edge: a height of 320 px allows
    // at most 12. Items must be made for what is visible, not for ten million rows.
    QVERIFY(items <= int(list->height() / 32) + 2);

    // Keyboard: End goes to the last row; the rows keep their number of items.
    click_at(list, {100, 10});
    QTest::keyClick(window(), Qt::Key_End);
    // The first row is the one that may be cut off at the top: at a height of 330 px, 11 rows are
    // in view and the first is 9,999,989.
    QCOMPARE(list->property("first_row").toInt(), total - int(std::ceil(list->height() / 32.0)));
    QQuickItem* last = nullptr;
    for (QQuickItem* row : find_all(QStringLiteral("resultsRow")))
        if (row->isVisible() && row->property("index_in_results").toInt() == total - 1) last = row;
    QVERIFY(last);
    QCOMPARE(last->property("keyword").toString(), QStringLiteral("keyword 9999999"));
    // Exactly in place: its bottom is the list's bottom, to the pixel.
    const QPointF bottom = last->mapToItem(list, QPointF(0, 32));
    QCOMPARE(bottom.y(), list->height());
    QCOMPARE(list->property("row_item_count").toInt(), items);
    save_scene(QStringLiteral("ten_million_end"));

    // Scrolling across the whole list neither creates nor drops row items.
    for (int step = 0; step <= 200; ++step) {
        // Moves in 200 equal steps from the top to the very end, setting the position directly.
        // The number of items is checked at each step, not just at the end.
        list->setProperty("position", list->property("max_position").toDouble() * step / 200);
        QCOMPARE(list->property("row_item_count").toInt(), items);
    }
    QCOMPARE(find_all(QStringLiteral("resultsRow")).size(), items);

    // The scroll bar's thumb dragged to the top reaches row 0.
    QQuickItem* thumb = find(QStringLiteral("resultsScrollThumb"));
    QVERIFY(thumb);
    const QPoint grab = centre(thumb);
    QTest::mousePress(window(), Qt::LeftButton, {}, grab);
    // Goes up by more than the list's height, so the pointer ends above the bar. The position has
    // to stop at 0 and not turn negative.
    QTest::mouseMove(window(), grab - QPoint(0, int(list->height()) + 50));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab - QPoint(0, int(list->height()) + 50));
    QCOMPARE(list->property("position").toDouble(), 0.0);

    // Wheel steps move by whole pixels anywhere in the list, and rows stay 32 px apart.
    list->setProperty("position", double(total) * 32 / 2 + 7);
    QQuickItem* a = nullptr;
    QQuickItem* b = nullptr;
    for (QQuickItem* row : find_all(QStringLiteral("resultsRow"))) {
        if (!row->isVisible()) continue;
        const int index = row->property("index_in_results").toInt();
        if (index == total / 2) a = row;
        if (index == total / 2 + 1) b = row;
    }
    QVERIFY(a && b);
    QCOMPARE(a->mapToItem(list, QPointF(0, 0)).y(), -7.0);
    QCOMPARE(b->mapToItem(list, QPointF(0, 0)).y(), 25.0);
    QCOMPARE(b->property("keyword").toString(), QStringLiteral("keyword 5000001"));
    // -120 is one notch of a common mouse wheel, turned down. The pixel distance is left empty, so
    // the list has to work from the angle.
    QWheelEvent wheel(list->mapToScene({100, 100}), window()->mapToGlobal(list->mapToScene({100, 100})), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window(), &wheel);
    // One notch moves the list by 96 px, which is three rows of 32 px, and the 7 px offset is
    // kept.
    QCOMPARE(list->property("position").toDouble(), double(total) * 32 / 2 + 7 + 96);
    QCOMPARE(list->property("row_item_count").toInt(), items);
}

void ResultsColumnTests::scroll_thumb_dragged_to_the_bottom_shows_the_last_row() {
    // The thumb is grabbed at its middle and moved, in small steps as a hand does, until its
    // bottom meets the track's bottom, then a few pixels further (the pointer may leave the bar).
    constexpr int total = 10'000'000;
    // The first pass ends the drag exactly at the bottom, the second 40 px beyond it. Both have to
    // give the same final position.
    for (const int overshoot : {0, 40}) {
        set_rows(std::make_shared<GeneratedRows>(total));
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = find(QStringLiteral("resultsList"))) != nullptr);
        // Puts the thumb back at the top, which the second pass needs because the first one left
        // it at the bottom.
        list->setProperty("position", 0.0);
        settle();
        QQuickItem* bar = find(QStringLiteral("resultsScrollBar"));
        QQuickItem* thumb = find(QStringLiteral("resultsScrollThumb"));
        QVERIFY(bar && thumb);
        const QPoint grab = centre(thumb);
        const int thumb_bottom = int(thumb->mapToScene(QPointF(0, thumb->height())).y());
        const int track_bottom = int(bar->mapToScene(QPointF(0, bar->height())).y());
        // The pointer travels as far as the thumb's bottom is from the track's bottom. With a grab
        // at 100, a thumb bottom at 120 and a track bottom at 600, it ends at 580, or at 620 with
        // the overshoot.
        const int end_y = grab.y() + (track_bottom - thumb_bottom) + overshoot;
        QTest::mousePress(window(), Qt::LeftButton, {}, grab);
        for (int y = grab.y(); y < end_y; y += 7) QTest::mouseMove(window(), QPoint(grab.x(), y));
        // The steps of 7 px stop short of the end, so this last move brings the pointer exactly
        // there.
        QTest::mouseMove(window(), QPoint(grab.x(), end_y));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(grab.x(), end_y));
        settle();

        // Exactly the maximum, with no rounding allowance: being one thumb pixel short would mean
        // many thousands of rows here.
        QCOMPARE(list->property("position").toDouble(), list->property("max_position").toDouble());
        QQuickItem* last = nullptr;
        for (QQuickItem* row : find_all(QStringLiteral("resultsRow")))
            if (row->isVisible() && row->property("index_in_results").toInt() == total - 1) last = row;
        // The message tells which pass failed and where the list stopped, as a null pointer alone
        // would not.
        QVERIFY2(last, qPrintable(QStringLiteral("overshoot %1: first row shown %2")
                                      .arg(overshoot)
                                      .arg(list->property("first_row").toInt())));
        QCOMPARE(last->property("keyword").toString(), QStringLiteral("keyword 9999999"));
        QCOMPARE(last->mapToItem(list, QPointF(0, 32)).y(), list->height());
        // The thumb sits at the bottom of its track.
        QCOMPARE(thumb->mapToItem(bar, QPointF(0, thumb->height())).y(), bar->height());
    }
}

void ResultsColumnTests::accessibility_of_the_column() {
    set_keywords({"seoul cafe"});
    struct Expectation {
        const char* name;
        QAccessible::Role role;
        QString label;
    };
    // A null label means that only the role is checked, as for the search input. The last two
    // entries follow from the one row set above: "seoul cafe" has 10 characters.
    const std::vector<Expectation> expected{
        {"copyButton", QAccessible::Button, QStringLiteral("복사")},
        {"copyFormatButton", QAccessible::Button, QStringLiteral("복사 형식")},
        {"exportButton", QAccessible::Button, QStringLiteral("내보내기")},
        {"dedupChip", QAccessible::CheckBox, QStringLiteral("중복 제거")},
        {"sortChip", QAccessible::CheckBox, QStringLiteral("가나다순")},
        {"lengthButton", QAccessible::CheckBox, QStringLiteral("글자수")},
        {"wordFilterButton", QAccessible::CheckBox, QStringLiteral("포함·제외")},
        {"searchInput", QAccessible::EditableText, QString()},
        {"searchPlaceholder", QAccessible::StaticText, QStringLiteral("결과에서 찾기   Ctrl+F")},
        {"keptCount", QAccessible::StaticText, QStringLiteral("1")},
        {"resultsList", QAccessible::List, QStringLiteral("결과 목록")},
        {"resultsRowKeyword", QAccessible::StaticText, QStringLiteral("seoul cafe")},
        {"resultsRowLength", QAccessible::StaticText, QStringLiteral("10")},
    };
    // The labels of the length and word filter buttons change with the options, so the options are
    // cleared before the names are compared.
    app().set_min_len(0);
    app().set_max_len(0);
    app().set_include_words({});
    app().set_exclude_words({});
    for (const Expectation& e : expected) {
        QQuickItem* item = find(QString::fromLatin1(e.name));
        QVERIFY2(item, e.name);
        QAccessibleInterface* access = accessible(item);
        QVERIFY2(access, e.name);
        QCOMPARE(access->role(), e.role);
        // isNull() and not isEmpty(): an expected name that is empty but not null would still be
        // compared.
        if (!e.label.isNull()) QCOMPARE(access->text(QAccessible::Name), e.label);
    }
    // Default actions: the length button opens its panel, a chip's toggles its option.
    accessible(find(QStringLiteral("lengthButton")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(find_object(QStringLiteral("lengthFilterPanel")));
    QAccessibleInterface* chip = accessible(find(QStringLiteral("lengthChip15")));
    QCOMPARE(chip->role(), QAccessible::CheckBox);
    QVERIFY(!chip->state().checked);
    chip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(app().max_len(), 15);
    // The same interface is asked again and must give the new state, so an assistive tool that
    // holds on to it learns of the change.
    QVERIFY(chip->state().checked);
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ResultsColumnTests tests;
    // Command line arguments can pick single tests. The result is the number of failures, so the
    // process ends with 0 when none failed.
    return QTest::qExec(&tests, argc, argv);
}

#include "results_column_tests.moc"
