// The window's list models and the texts shown about a result.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "app/list_models.h"
#include "app/result_rows.h"
#include "app/result_texts.h"
#include "app/results_model.h"
#include "app/window_rows.h"
#include "core/display_format.h"
#include "core/translations.h"
#include "core/work_rules.h"
#include "selftest/script_helpers.h"

using namespace tvl;

namespace {

// Ten million rows made up from their index: the model must serve them without copying any.
class GeneratedRows final : public ResultRows {
public:
    // Takes only the number of rows; their contents are computed on request.
    explicit GeneratedRows(std::size_t size) : size_(size) {}
    std::size_t size() const override { return size_; }
    // The view points into last_, so it holds only until the next call. last_ is mutable because
    // the method is const.
    std::string_view keyword(std::size_t row) const override {
        last_ = "kw" + std::to_string(row);
        return last_;
    }
    // Two letters plus the digits of the row number: row 9,999,999 has length 2 + 7 = 9.
    int length(std::size_t row) const override { return static_cast<int>(2 + std::to_string(row).size()); }
    int pattern(std::size_t row) const override { return static_cast<int>(row % 3); }

private:
    std::size_t size_;
    mutable std::string last_;
};

// Builds a result as the rows store it: all keywords lie back to back in one text, and each row
// points into it by byte offset and byte length. "a x" gets offset 0 and length 3; "가 y" gets
// offset 3 and length 5, since 가 takes three bytes in UTF-8. Both have 3 characters.
CombineResult small_result() {
    CombineResult result;
    for (const char* keyword : {"a x", "가 y"}) {
        ResultRow row;
        // Offset and pattern number are taken from the sizes before this keyword is added; after
        // the append they would point past it.
        row.offset = static_cast<std::uint32_t>(result.text.size());
        row.len = static_cast<std::uint32_t>(std::strlen(keyword));
        row.chars = 3;
        row.pattern = static_cast<std::uint16_t>(result.rows.size());
        result.text += keyword;
        result.rows.push_back(row);
    }
    result.total = 2;
    return result;
}

}  // namespace

// The tests build a Work or a CombineResult by hand, turn it into rows or texts, and compare what
// the models and text functions give back. Signal spies check how a model announces a change,
// because views keep or rebuild their items by that. A model tester attached to most models checks
// that their signals and indexes agree.
class ModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a row that switches to
    // English does not affect the next one.
    void init() { set_current_language(Language::korean); }

    void the_results_model_reads_rows_on_demand() {
        ResultsModel model;
        // Attached while the model is still empty, so it watches the changes that follow. In this
        // mode a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy changed(&model, &ResultsModel::result_changed);
        // The row source shares ownership of the result, so the result lives as long as the model
        // uses it.
        model.set_rows(std::make_shared<CombineResultRows>(std::make_shared<const CombineResult>(small_result())));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex second = model.index(1);
        QCOMPARE(model.data(second, ResultsModel::keyword_role).toString(), QStringLiteral("가 y"));
        QCOMPARE(model.data(second, ResultsModel::length_role).toInt(), 3);
        QCOMPARE(model.data(second, ResultsModel::pattern_role).toInt(), 1);
        // There is no row 2, so index() returns an invalid index, and data() must answer it with
        // an empty variant.
        QVERIFY(!model.data(model.index(2), ResultsModel::keyword_role).isValid());
        // The list is read-only: a write is refused.
        QVERIFY(!model.setData(second, QStringLiteral("x"), ResultsModel::keyword_role));
        // keyword() takes a bare row number, so it has to check the range itself.
        QCOMPARE(model.keyword(5), QString());
        QCOMPARE(model.roleNames().value(ResultsModel::keyword_role), QByteArray("keyword"));
        // Null is allowed and means an empty list.
        model.set_rows(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    // The stored count of 65,535 is ambiguous: it stands for exactly that length and for every
    // greater one. For such a row the length has to come from the text itself.
    void lengths_above_the_stored_cap_are_shown_in_full() {
        // The row stores at most 65,535; the list shows the keyword's real length.
        CombineResult result;
        // One length above the cap, one exactly at it and one well below.
        for (const std::size_t n : {std::size_t{70000}, std::size_t{65535}, std::size_t{3}}) {
            std::string keyword;
            // Three bytes for each character: 70,000 characters make 210,000 bytes, so a byte
            // length shown by mistake would not match.
            for (std::size_t i = 0; i < n; ++i) keyword += "\xEA\xB0\x80";  // 가
            ResultRow row;
            row.offset = static_cast<std::uint32_t>(result.text.size());
            row.len = static_cast<std::uint32_t>(keyword.size());
            row.chars = static_cast<std::uint16_t>(std::min<std::size_t>(n, 65535));
            result.text += keyword;
            result.rows.push_back(row);
        }
        ResultsModel model;
        model.set_rows(std::make_shared<CombineResultRows>(std::make_shared<const CombineResult>(std::move(result))));
        QCOMPARE(model.data(model.index(0), ResultsModel::length_role).toInt(), 70000);
        QCOMPARE(model.data(model.index(1), ResultsModel::length_role).toInt(), 65535);
        QCOMPARE(model.data(model.index(2), ResultsModel::length_role).toInt(), 3);
    }

    void the_results_model_serves_ten_million_rows() {
        ResultsModel model;
        model.set_rows(std::make_shared<GeneratedRows>(10'000'000));
        QCOMPARE(model.count(), 10'000'000);
        // The last row is fetched directly; its text comes into being only with this request.
        QCOMPARE(model.keyword(9'999'999), QStringLiteral("kw9999999"));
        QCOMPARE(model.data(model.index(9'999'999), ResultsModel::pattern_role).toInt(), 9'999'999 % 3);
        // The first row number past the end gives an empty text.
        QCOMPARE(model.keyword(10'000'000), QString());
    }

    void group_rows_update_in_place_only_when_they_differ() {
        Work work = new_work();
        // Four lines but two words: " a" is trimmed and then equals the first "a", and the empty
        // line does not count.
        work.groups[0].text = "a\n a\nb\n\n";
        GroupListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rebuild_group_rows(model, work);
        // A new work starts with three groups, one row for each.
        QCOMPARE(model.count(), 3);
        QCOMPARE(model.rows()[0].count, 2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        update_group_row(model, work, work.groups[0].id);  // unchanged
        update_group_row(model, work, 999);                // unknown id
        // An update that changes nothing must stay silent, or the view would refresh a card for no
        // reason.
        QCOMPARE(changed.count(), 0);
        work.groups[1].name = "Renamed";
        update_group_row(model, work, work.groups[1].id);
        QCOMPARE(changed.count(), 1);
        // The signal's first argument is the top left index of the changed range, so this shows
        // that it was the renamed row that was reported.
        QCOMPARE(changed.first().first().toModelIndex().row(), 1);
        QCOMPARE(model.data(model.index(1), GroupListModel::name_role).toString(), QStringLiteral("Renamed"));
        // A reset would make the view build all its cards anew.
        QCOMPARE(reset.count(), 0);
    }

    // Adding or deleting a group keeps the rows (and so the cards) of the others; a row whose text
    // changed is made anew; the rows always end up equal to the new list.
    void group_rows_sync_with_the_fewest_changes() {
        // Rows made here differ only in the id, the string made from it, and the text; their other
        // fields are equal, so those alone decide whether two rows match.
        const auto row = [](int id, const char* text) {
            return GroupRow{QString::number(id), QString::fromUtf8(text), 0, 1, id, false};
        };
        // The three numbers count signals, not rows: neighbouring rows that are inserted together
        // can share one signal.
        struct Case {
            const char* what;
            std::vector<GroupRow> before, after;
            int removed, inserted, resets;
        };
        // In "moved", rows 1 and 2 keep their order and stay, while row 3 is taken out at the end
        // and put in at the front: one removal and one insertion. In "all new" no row survives, so
        // a single reset replaces the list.
        const std::vector<Case> cases{
            {"append", {row(1, "a"), row(2, "b")}, {row(1, "a"), row(2, "b"), row(3, "")}, 0, 1, 0},
            {"delete in the middle", {row(1, "a"), row(2, "b"), row(3, "c")}, {row(1, "a"), row(3, "c")}, 1, 0, 0},
            {"text replaced", {row(1, "a"), row(2, "b")}, {row(1, "a"), row(2, "B")}, 1, 1, 0},
            {"moved", {row(1, "a"), row(2, "b"), row(3, "c")}, {row(3, "c"), row(1, "a"), row(2, "b")}, 1, 1, 0},
            {"duplicate ids", {row(1, "a"), row(1, "a")}, {row(1, "a"), row(2, "x"), row(1, "a")}, 1, 1, 0},
            {"all new", {row(1, "a")}, {row(5, "e"), row(6, "f")}, 0, 0, 1},
        };
        for (const Case& c : cases) {
            GroupListModel model;
            // The starting rows go in before the spies exist, so this reset is not counted.
            model.reset_rows(c.before);
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
            QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
            QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
            model.sync_rows(c.after);
            QVERIFY2(model.rows() == c.after, c.what);
            QCOMPARE(removed.count(), c.removed);
            QCOMPARE(inserted.count(), c.inserted);
            QCOMPARE(reset.count(), c.resets);
        }
    }

    void pattern_rows_show_counts_and_chips() {
        Work work = new_work();
        work.groups[0].text = "a\nb";
        work.groups[1].text = "x";
        work.groups[2].optional = true;
        Pattern fixed_only;
        fixed_only.auto_ = false;
        fixed_only.tokens = {Token::fixed("deal"), Token::fixed("now")};
        Pattern with_missing;
        with_missing.auto_ = false;
        // No group has the id 77: the pattern refers to a group that does not exist.
        with_missing.tokens = {Token::group(work.groups[0].id), Token::group(77), Token::fixed("!")};
        work.patterns.push_back(fixed_only);
        work.patterns.push_back(with_missing);

        PatternListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rebuild_pattern_rows(model, work);
        QCOMPARE(model.count(), 3);
        QCOMPARE(model.rows()[0].count_text, QStringLiteral("2"));  // 2 × 1 × (0 + 1)
        QVERIFY(model.rows()[0].auto_);
        // A pattern of fixed texts alone has no group to combine, so it counts 0 although it shows
        // two chips.
        QCOMPARE(model.rows()[1].count_text, QStringLiteral("0"));
        QCOMPARE(model.rows()[1].chips->count(), 2);
        // The two words of the first group give 2; the missing group is passed over and does not
        // turn the product into 0.
        QCOMPARE(model.rows()[2].count_text, QStringLiteral("2"));
        QCOMPARE(model.rows()[2].chips->count(), 2);  // the missing group has no chip
        ChipListModel* chips = model.rows()[2].chips;
        QAbstractItemModelTester chip_tester(chips, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(chips->data(chips->index(0), ChipListModel::is_group_role).toBool(), true);
        // The missing group shifts the chips: "!" is the third token but the second chip, so a
        // chip's row is not its token's position.
        QCOMPARE(chips->data(chips->index(1), ChipListModel::label_role).toString(), QStringLiteral("!"));
        QVERIFY(model.data(model.index(0), PatternListModel::chips_role).value<QObject*>() != nullptr);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The first pattern now gives 2 × 3 × (0 + 1) = 6. The third does not use this group and
        // keeps its count.
        work.groups[1].text = "x\ny\nz";
        update_pattern_rows(model, work);
        QCOMPARE(changed.count(), 1);  // only the first pattern's count changed
        QCOMPARE(model.rows()[0].count_text, QStringLiteral("6"));
        // With one pattern fewer the rows no longer correspond one to one, so the update falls
        // back to a reset.
        work.patterns.pop_back();
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        update_pattern_rows(model, work);
        QCOMPARE(reset.count(), 1);
    }

    // Five groups of 10,000 words make 10^20 combinations, more than the 2^64 - 1 (about 1.8 ×
    // 10^19) that fit in the counter. The count must stop at that maximum; plain multiplication
    // would wrap round to a smaller number that looks valid.
    void a_huge_pattern_count_saturates() {
        Work work = new_work();
        work.groups.clear();
        std::string many;
        // The words are numbered so that they differ, as equal words in a group count once.
        for (int i = 0; i < 10'000; ++i) many += "w" + std::to_string(i) + "\n";
        for (int g = 0; g < 5; ++g) add_group(work, std::nullopt, many);
        QCOMPARE(pattern_count(work, work.patterns[0]), std::numeric_limits<std::uint64_t>::max());
        QCOMPARE(pattern_row(work, work.patterns[0], group_word_counts(work.groups)).count_text,
                 QStringLiteral("18,446,744,073,709,551,615"));
    }

    void counts_and_shortened_texts() {
        // The pairs around 1,000 and 999,999 check that a comma appears only once a full group of
        // three digits has more digits before it.
        QCOMPARE(format_count(0), std::string("0"));
        QCOMPARE(format_count(999), std::string("999"));
        QCOMPARE(format_count(1000), std::string("1,000"));
        QCOMPARE(format_count(999'999), std::string("999,999"));
        QCOMPARE(format_count(1'234'567), std::string("1,234,567"));
        // Twenty syllables are 60 bytes, so a limit applied to bytes would already cut this text.
        const std::string twenty = "가나다라마바사아자차카타파하가나다라마바";
        QCOMPARE(truncate_chars(twenty, 20), twenty);
        // The ellipsis comes on top of the limit: 20 characters are kept and the result has 21.
        QCOMPARE(truncate_chars(twenty + "사", 20), twenty + "…");
        QCOMPARE(truncate_chars("", 3), std::string());
        // A limit of 0 leaves just the ellipsis, whereas the empty text above has nothing to cut
        // and stays empty.
        QCOMPARE(truncate_chars("abcd", 0), std::string("…"));
    }

    // Qt Test calls this first and then runs result_texts() once for each row. The number picks
    // the case in the switch there, so a new row needs a matching case.
    void result_texts_data() {
        QTest::addColumn<int>("which");  // 0 summary, 1 stats, 2 error
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing removed") << 0 << "패턴 2개로 만든 조합 · 빠진 것 없음";
        // Only the reasons that removed something are listed: duplicates and filter here, but no
        // search.
        QTest::newRow("removed pieces") << 10 << "조합 1,234개 중 · 중복 12 · 필터 3 빠짐";
        // The search text is given as "  0123456789ab "; it is trimmed and then cut to ten
        // characters plus an ellipsis.
        QTest::newRow("search") << 11 << "조합 5개 중 · '0123456789…' 검색 빠짐";
        QTest::newRow("empty work") << 12 << "그룹에 키워드를 넣으면 바로 조합돼요";
        // 0.05 ms would round to a meaningless figure, so a lower bound is shown. Unlike the
        // summary, the statistics also list the zero counts.
        QTest::newRow("stats below 0.1 ms")
            << 1 << "생성 0.1ms 미만 · 패턴 2개 · 조합 1,234 · 중복 제거 12 · 필터 3 · 제외 0";
        // 1234.56 is rounded to one decimal and, unlike the counts, gets no thousands separator.
        QTest::newRow("stats rounded") << 13 << "생성 1234.6ms · 패턴 2개 · 조합 0 · 중복 제거 0 · 필터 0 · 제외 0";
        QTest::newRow("too many") << 2
                                  << "조합이 너무 많아요 (약 20,000,000개)\n한 번에 최대 10,000,000개까지 만들 수 "
                                     "있어요.\n그룹이나 패턴을 줄여 주세요.";
        // One million combinations are well within the limit of ten million, so the message must
        // blame the size of the text.
        QTest::newRow("too large names its own cause") << 3
                                                       << "결과가 너무 커요 (조합 약 1,000,000개)\n결과 글자가 4GB를 "
                                                          "넘어요.\n키워드나 앞에 붙이기·뒤에 붙이기를 줄여 주세요.";
        QTest::newRow("too large in English")
            << 4
            << "The results are too large (about 1,000,000 combinations)\nTheir text would pass 4 GB.\nPlease shorten "
               "the keywords, the prefix or the suffix.";
        QTest::newRow("empty groups named once, sorted")
            << 20
            << "비어 있는 그룹이 패턴에 들어 있어요: B, C\n키워드를 넣거나, 카드 아래 '옵션 그룹'을 켜면\n그 그룹 "
               "없이도 조합돼요.";
        QTest::newRow("no group in any pattern") << 21 << "패턴에 그룹이 없어요. 패턴 줄의 + 로 그룹을 넣어 주세요.";
        // A refused computation made nothing: its summary must not say that nothing was removed.
        QTest::newRow("refused summary") << 30 << "패턴 2개로 만든 조합 · 한도를 넘어 만들지 않음";
        QTest::newRow("refused summary in English") << 31 << "From 2 patterns · over the limit, none generated";
        // English needs the singular for one pattern.
        QTest::newRow("refused summary, one pattern") << 32 << "From 1 pattern · over the limit, none generated";
        QTest::newRow("too large summary") << 33 << "패턴 2개로 만든 조합 · 한도를 넘어 만들지 않음";
    }
    void result_texts() {
        QFETCH(int, which);
        QFETCH(QString, expected);
        Work work = new_work();
        // Only A gets a word. The two empty groups are named C and B in that order, so the
        // expected "B, C" shows that the names are sorted.
        work.groups[0].name = "A";
        work.groups[0].text = "k";
        work.groups[1].name = "C";
        work.groups[2].name = "B";
        CombineResult result;
        result.total = 1234;
        result.duplicates = 12;
        result.filtered = 3;
        result.elapsed_ms = 0.05;
        std::string text;
        switch (which) {
            case 0: {
                // Only the total is set, so there is no removal to report.
                CombineResult plain;
                plain.total = 7;
                text = summary_text(plain, 2, "");
                break;
            }
            case 10: text = summary_text(result, 2, ""); break;
            case 11: {
                CombineResult searched;
                searched.total = 5;
                searched.search_hidden = 5;
                text = summary_text(searched, 1, "  0123456789ab ");
                break;
            }
            case 12: text = summary_text(CombineResult{}, 1, ""); break;
            case 1: text = stats_text(result, 2); break;
            case 13: {
                CombineResult slow;
                slow.elapsed_ms = 1234.56;
                text = stats_text(slow, 2);
                break;
            }
            case 3:
            case 4: {
                // The language has to change before the text is made, because the message is put
                // together in the language current at that moment.
                if (which == 4) set_current_language(Language::english);
                CombineResult refused;
                refused.total = 1'000'000;
                refused.too_large = true;
                text = error_text(work, refused);
                // Refused for more patterns than a row can number: not a matter of long keywords.
                Work many = work;
                // Pattern numbers start at 0, so max_pattern_index + 1 patterns can still be
                // numbered and one more is the first count that cannot.
                many.patterns.resize(max_pattern_index + 2, Pattern{false, {}});
                // rfind() with position 0 looks only at the start of the message. On a mismatch
                // the text is replaced, so the comparison at the end fails and shows why.
                if (error_text(many, refused).rfind(which == 4 ? "Too many combinations" : "조합이 너무 많아요", 0) !=
                    0)
                    text = "wrong message for too many patterns";
                break;
            }
            case 2: {
                CombineResult refused;
                refused.total = 20'000'000;
                refused.too_many = true;
                text = error_text(work, refused);
                break;
            }
            case 30:
            case 31:
            case 32:
            case 33: {
                // Rows 31 and 32 expect English; 30 and 33 stay with the Korean set by init().
                if (which == 31 || which == 32) set_current_language(Language::english);
                CombineResult refused;
                refused.total = 20'000'000;
                (which == 33 ? refused.too_large : refused.too_many) = true;
                text = summary_text(refused, which == 32 ? 1 : 2, "");
                break;
            }
            case 20: {
                // B is used twice: its name appears once.
                work.patterns[0].tokens.push_back(Token::group(work.groups[2].id));
                // A default result has no combinations and was not refused, so the cause has to be
                // found in the work itself.
                text = error_text(work, CombineResult{});
                break;
            }
            case 21: {
                // With all tokens gone no pattern holds a group, so there is no empty group to
                // name and the other message is due.
                for (Pattern& pattern : work.patterns) pattern.tokens.clear();
                text = error_text(work, CombineResult{});
                break;
            }
        }
        QCOMPARE(QString::fromStdString(text), expected);
    }

    void report_values_stay_on_one_line() {
        QCOMPARE(self_test_quote("a\"b\\c"), std::string("\"a\\\"b\\\\c\""));
        QCOMPARE(self_test_quote("x\ny\r\t"), std::string("\"x\\ny\\r\\t\""));
        // The length is given because the string starts with a zero byte, at which a plain C
        // string would end.
        QCOMPARE(self_test_quote(std::string("\0z", 2)), std::string("\"\\0z\""));
        // The two bytes CC 81 are one character, U+0301. It is written as its code because printed
        // raw it would merge with the character before it.
        QCOMPARE(self_test_quote("\x01\xCC\x81"), std::string("\"\\u{1}\\u{301}\""));  // control, combining mark
        QCOMPARE(self_test_quote("서울"), std::string("\"서울\""));
        // Numbering starts at 0, and no line break follows the last line, so a count of 0 gives an
        // empty text.
        QCOMPARE(numbered_lines(3, "k"), std::string("k0\nk1\nk2"));
        QCOMPARE(numbered_lines(0, "k"), std::string());
    }

    void examples_model_holds_its_rows() {
        ExampleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset_rows({ExampleItem{"n", "s", "p"}});
        // The second field of the item comes back under the subtitle role.
        QCOMPARE(model.data(model.index(0), ExampleListModel::subtitle_role).toString(), QStringLiteral("s"));
        // One role for each of the item's three fields; a further field would need its role and a
        // new number here.
        QCOMPARE(model.roleNames().size(), 3);
    }
};

QTEST_MAIN(ModelsTest)
#include "models_test.moc"
