// Tables into groups: pasted, typed with TABs, imported from TXT, TSV and CSV files.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/table_import.h"
#include "core/work_rules.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

Q_DECLARE_METATYPE(std::string)

namespace {

// Drops the groups new_work() starts with and resets next_id, so that the result holds just the
// given texts, in order, with ids that don't depend on the dropped groups. An empty list gives a
// work without groups.
Work work_with_texts(std::initializer_list<const char*> texts) {
    Work work = new_work();
    work.groups.clear();
    work.next_id = 1;
    for (const char* text : texts) add_group(work, std::nullopt, text);
    return work;
}

std::vector<std::string> texts_of(const Work& work) {
    std::vector<std::string> out;
    for (const Group& group : work.groups) out.push_back(group.text);
    return out;
}

}  // namespace

// The first tests call the table functions directly on a bare Work. The later ones drive the whole
// application through a Harness: they put text on its clipboard or a path into its file dialog,
// run a command, and compare group texts, names and the toast. The class has no fields, so what a
// test needs it builds itself.
class TablesTest : public QObject {
    Q_OBJECT

private slots:
    // The first column goes into the target group and replaces its text. Further columns fill the
    // blank groups that follow directly; from the first filled group on, the rest are appended. So
    // "a\tb\tc" into the first of {"x", " \n", "z", ""} puts a over x and b into the blank group,
    // stops at z, and adds a new group for c, although the last group is empty.
    void splitting_a_table_fills_groups_by_column() {
        struct Case {
            const char* name;
            std::vector<const char*> groups;
            std::optional<std::size_t> from;  // position of the target group; none: append
            const char* table;
            std::vector<std::string> texts;
            std::size_t columns;
        };
        // Cells are trimmed and blank ones leave no line behind, so rows don't stay aligned
        // between groups: in "a\tb\tc\n\t\td\n e \n" the second row adds d to the third column
        // alone, and the third row adds e to the first. A column counts as soon as one row has a
        // TAB for it, which is why "a\nb\t" has two columns.
        const Case cases[] = {
            {"three columns into three empty groups",
             {"", "", ""},
             0,
             "a\tb\tc\r\nd\te\tf\r\n",
             {"a\nd", "b\ne", "c\nf"},
             3},
            {"appended after filled groups", {"k", "", ""}, std::nullopt, "a\tb\n", {"k", "", "", "a", "b"}, 2},
            {"ragged rows and blank cells", {""}, 0, "a\tb\tc\n\t\td\n e \n", {"a\ne", "b", "c\nd"}, 3},
            {"a blank column still makes a group", {""}, 0, "a\t \tb\n", {"a", "", "b"}, 3},
            // Groups after the target that hold keywords are never written over: the columns
            // that would land on them go into new groups at the end.
            {"typed into the second group", {"x", "y", "z"}, 1, "p\tq\tr", {"x", "p", "z", "q", "r"}, 3},
            {"into the first of three filled groups", {"x", "y", "z"}, 0, "a\tb\n", {"a", "y", "z", "b"}, 2},
            {"into the last group", {"x", "y", "z"}, 2, "a\tb", {"x", "y", "a", "b"}, 2},
            {"a stray trailing TAB", {"x", "y", "z"}, 0, "a\nb\t", {"a\nb", "y", "z", ""}, 2},
            {"a lone TAB", {"x", "y"}, 0, "\t", {"", "y", ""}, 2},
            {"empty groups after the target are used until a filled one",
             {"x", " \n", "z", ""},
             0,
             "a\tb\tc",
             {"a", "b", "z", "", "c"},
             3},
            {"repeats stay", {""}, 0, "a\na\n", {"a\na"}, 1},
            {"no lines at all", {"x"}, 0, "", {"x"}, 0},
        };
        for (const Case& c : cases) {
            Work work = new_work();
            work.groups.clear();
            for (const char* text : c.groups) add_group(work, std::nullopt, text);
            // The case names a position, but the target wants an id. next_id isn't reset here, so
            // the id has to be read from the group itself.
            const TableTarget target{c.from ? std::optional<std::uint32_t>(work.groups[*c.from].id) : std::nullopt};
            const TableSplit split = split_table_text(work, target, c.table);
            QVERIFY2(texts_of(work) == c.texts, c.name);
            QVERIFY2(split.columns == c.columns, c.name);
            // filled has one entry per column, whether its group was reused or added, and is empty
            // when the text has no lines.
            QVERIFY2(split.filled.size() == c.columns, c.name);
            // Automatic patterns list every group.
            QVERIFY2(work.patterns.front().tokens.size() == work.groups.size(), c.name);
        }
    }

    // A work is fresh when it has groups and all of them are blank; a group of spaces still counts
    // as blank. One keyword in the last group, or no groups at all, leaves the target empty, which
    // makes split_table_text append.
    void the_paste_target_reuses_only_a_fresh_work() {
        QVERIFY(paste_target(work_with_texts({"", " ", ""})).group_id.has_value());
        QVERIFY(!paste_target(work_with_texts({"", "", "k"})).group_id.has_value());
        QVERIFY(!paste_target(work_with_texts({})).group_id.has_value());
    }

    void csv_becomes_tab_separated_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("tsv");
        QTest::newRow("plain") << "a,b\nc,d"
                               << "a\tb\nc\td";
        QTest::newRow("quoted comma") << "\"a,b\",c"
                                      << "a,b\tc";
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x"
                                       << "say \"hi\"\tx";
        // A line break inside quotes becomes a space: kept as it is, it would start a new row in
        // the tab-separated text.
        QTest::newRow("quoted line break") << "\"a\nb\",c\nd"
                                           << "a b\tc\nd";
        // A quote in the middle of a field opens a quoted stretch too: the comma between the two
        // quotes stays as text, and both quotes are dropped.
        QTest::newRow("quote inside a field") << "ab\"c,d\"e"
                                              << "abc,de";
        // Without a closing quote the rest of the text belongs to the field, so the comma and the
        // line break no longer separate anything.
        QTest::newRow("unclosed quote") << "\"a,b\nc"
                                        << "a,b c";
        // A TAB in the input isn't escaped, so this line of two CSV fields comes out as three
        // columns.
        QTest::newRow("tab stays") << "a\tb,c"
                                   << "a\tb\tc";
        // The comma has already begun a second field, so an empty one follows the TAB even though
        // the quote holds nothing.
        QTest::newRow("quote at the end") << "a,\""
                                          << "a\t";
    }
    void csv_becomes_tab_separated() {
        QFETCH(QString, csv);
        QFETCH(QString, tsv);
        QCOMPARE(QString::fromStdString(csv_to_tsv(csv.toStdString())), tsv);
    }

    void the_first_line_becomes_the_name() {
        // The four texts stand for a padded first line with CRLF endings, a blank first line, no
        // text at all, and a single line.
        Work work = work_with_texts({" Brand \r\nA\r\nB\r\n", "\nx", "", "only"});
        const std::uint32_t missing = 99;
        // The unknown id stands before the last one on purpose: it must be passed over without
        // ending the loop, so that "only" is still moved.
        first_line_to_names(work,
                            {work.groups[0].id, work.groups[1].id, work.groups[2].id, missing, work.groups[3].id});
        QCOMPARE(work.groups[0].name, std::string("Brand"));
        // The text is rewritten as well as shortened: CRLF becomes LF and the last line break
        // goes.
        QCOMPARE(work.groups[0].text, std::string("A\nB"));
        QCOMPARE(work.groups[1].name, fill_placeholders(tvl::tr("그룹 {}"), {"2"}));  // blank first line: name kept
        // The blank first line is taken out of the text even though it gave no name.
        QCOMPARE(work.groups[1].text, std::string("x"));
        QCOMPARE(work.groups[2].text, std::string());
        QCOMPARE(work.groups[3].name, std::string("only"));
        // The single line moves to the name, which leaves the group without keywords.
        QCOMPARE(work.groups[3].text, std::string());
    }

    // The last dot divides stem and extension, so "a.b.c" has the stem "a.b". A dot at the very
    // start divides nothing: ".hidden" is all stem. The extension keeps its case, so callers have
    // to compare it without regard to case.
    void file_names() {
        QCOMPARE(import_extension("data.CSV").value_or("-"), std::string_view("CSV"));
        QVERIFY(!import_extension(".hidden"));
        QVERIFY(!import_extension("plain"));
        QCOMPARE(import_stem("keywords.txt"), std::string_view("keywords"));
        QCOMPARE(import_stem(".hidden"), std::string_view(".hidden"));
        QCOMPARE(import_stem("a.b.c"), std::string_view("a.b"));
    }

    void pasting_a_table_offers_the_first_row_as_names() {
        Harness h;
        QVERIFY(h.settle());
        h.clipboard->content = QStringLiteral("Brand\tItem\tPlace\r\nnike\tshoes\tseoul\r\nadidas\tcap\tbusan\r\n");
        h.app().paste_as_new_group();
        QCOMPARE(h.app().toast_text(), QStringLiteral("표를 3개 그룹으로 나눴어요"));
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("첫 줄을 이름으로"));
        QCOMPARE(h.group_texts(), (QStringList{"Brand\nnike\nadidas", "Item\nshoes\ncap", "Place\nseoul\nbusan"}));
        // Runs the action the toast offers; it works on the groups that the paste has just filled.
        h.app().toast_action_clicked();
        QCOMPARE(h.app().toast_text(), QStringLiteral("첫 줄을 그룹 이름으로 옮겼어요"));
        QCOMPARE(h.group_names(), (QStringList{"Brand", "Item", "Place"}));
        QCOMPARE(h.group_texts(), (QStringList{"nike\nadidas", "shoes\ncap", "seoul\nbusan"}));
        QVERIFY(h.settle());
        // With the first row gone each group has two keywords, so the pattern gives 2 x 2 x 2 = 8
        // results; with it there would have been 27.
        QCOMPARE(h.app().result_count_text(), QStringLiteral("8"));
        QCOMPARE(h.app().patterns().rows()[0].chips->chips()[0].label, QStringLiteral("Brand"));
    }

    // One column is no table: the toast speaks of a paste, not of a split, and the other two blank
    // groups stay as they were.
    void pasting_one_column_fills_the_first_group() {
        Harness h;
        QVERIFY(h.settle());
        h.clipboard->content = QStringLiteral("a\nb\n");
        h.app().paste_as_new_group();
        QCOMPARE(h.app().toast_text(), QStringLiteral("새 그룹에 붙여넣었어요"));
        QCOMPARE(h.group_texts(), (QStringList{"a\nb", "", ""}));
    }

    void typing_a_tab_splits_the_text_from_that_group_on() {
        Harness h;
        QVERIFY(h.settle());
        const int second = h.app().groups().rows()[1].id;
        // The work starts with three blank groups. p goes into the second and q into the third; r
        // finds no group left and is appended as the fourth.
        set_group_text(h.app(), second, "p\tq\tr");
        QCOMPARE(h.group_texts(), (QStringList{"", "p", "q", "r"}));
        QCOMPARE(h.app().toast_text(), QStringLiteral("표를 3개 그룹으로 나눴어요"));
        // The automatic pattern has to take in the appended group: one chip for each of the four.
        QCOMPARE(h.app().patterns().rows()[0].chips->count(), 4);
    }

    void a_table_typed_into_a_filled_work_keeps_every_other_group() {
        // Spreadsheet columns pasted into the first of three filled groups, and a text that ends
        // in one stray TAB: the other groups keep their keywords, the extra columns are appended,
        // and the first row can still become the names.
        Harness h;
        QVERIFY(h.settle());
        // A copy, not a reference: the ids are used again after the split has changed the list of
        // groups.
        const std::vector<GroupRow> rows = h.app().groups().rows();
        for (int i = 0; i < 3; ++i) set_group_text(h.app(), rows[i].id, QStringLiteral("k%1").arg(i));
        set_group_text(h.app(), rows[0].id, QStringLiteral("Brand\tItem\nnike\tshoes\n"));
        QCOMPARE(h.group_texts(), (QStringList{"Brand\nnike", "k1", "k2", "Item\nshoes"}));
        QCOMPARE(h.app().toast_text(), QStringLiteral("표를 2개 그룹으로 나눴어요"));
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("첫 줄을 이름으로"));
        h.app().toast_action_clicked();
        // The second and third groups keep their names, because the action covers the groups this
        // table filled and no others.
        QCOMPARE(h.group_names(), (QStringList{"Brand", "그룹 2", "그룹 3", "Item"}));
        QCOMPARE(h.group_texts(), (QStringList{"nike", "k1", "k2", "shoes"}));

        set_group_text(h.app(), rows[1].id, QStringLiteral("k1\t"));
        // The stray TAB makes a second, blank column. The next group holds k2, so that column is
        // appended as an empty group.
        QCOMPARE(h.group_texts(), (QStringList{"nike", "k1", "k2", "shoes", ""}));
    }

    // A table pasted into a group's keywords: Ctrl+Z in that editor takes the whole split back,
    // the groups it filled or added included, and only while that throws no later edit away.
    void undo_in_the_pasted_group_takes_the_split_back() {
        // The paste lands right after "k0", so the first column is k0, Brand, nike. Item and shoes
        // go into the blank second group; the third holds k2, so Size and 270 are appended as a
        // fourth.
        const QStringList split{"k0\nBrand\nnike", "Item\nshoes", "k2", "Size\n270"};
        struct Case {
            const char* name;
            std::function<void(Harness&, const std::vector<GroupRow>&)> since;  // after the paste
            int undo_from;                                                      // the group's place
            QStringList texts;                                                  // after the undo
        };
        // The undo works when asked in the pasted group, and an edit to the untouched third group
        // survives it. It is refused when asked elsewhere, or once the pasted group, a filled
        // group, the names or the patterns have changed; those cases expect the four groups as
        // they stand after the later edit.
        const Case cases[] = {
            {"right after the paste", [](Harness&, const std::vector<GroupRow>&) {}, 0, {"k0", "", "k2"}},
            {"asked in another group", [](Harness&, const std::vector<GroupRow>&) {}, 2, split},
            {"a group the split left alone typed into since",
             [](Harness& h, const std::vector<GroupRow>& rows) { set_group_text(h.app(), rows[2].id, "k2\nz"); },
             0,
             {"k0", "", "k2\nz"}},
            {"the pasted group typed into since",
             [](Harness& h, const std::vector<GroupRow>& rows) {
                 // "k0\nBrand\nnike" is 2 + 1 + 5 + 1 + 4 = 13 characters long, so the x goes in
                 // at its end.
                 h.app().group_text_changed(rows[0].id, 13, 0, "x", 13, 0);
             },
             0,
             {"k0\nBrand\nnikex", "Item\nshoes", "k2", "Size\n270"}},
            {"a group the split filled typed into since",
             [](Harness& h, const std::vector<GroupRow>& rows) { set_group_text(h.app(), rows[1].id, "Item"); },
             0,
             {"k0\nBrand\nnike", "Item", "k2", "Size\n270"}},
            {"the first row made the names",
             [](Harness& h, const std::vector<GroupRow>&) { h.app().toast_action_clicked(); },
             0,
             {"Brand\nnike", "shoes", "k2", "270"}},
            {"a pattern added since", [](Harness& h, const std::vector<GroupRow>&) { h.app().add_pattern(); }, 0,
             split},
        };
        for (const Case& c : cases) {
            Harness h;
            QVERIFY(h.settle());
            const std::vector<GroupRow> rows = h.app().groups().rows();
            set_group_text(h.app(), rows[0].id, "k0");
            set_group_text(h.app(), rows[2].id, "k2");
            const Work before = h.controller().work();
            // Pasted after the group's text, as the editor reports it.
            h.app().group_text_changed(rows[0].id, 2, 0, "\nBrand\tItem\tSize\nnike\tshoes\t270", 2, 0);
            QVERIFY2(h.group_texts() == split, c.name);
            c.since(h, rows);
            // Taken after the later edit, so that a refused undo can be shown to leave that edit
            // alone too.
            const Work edited = h.controller().work();
            // undo_from counts in the rows copied before the paste; their ids still name the same
            // groups.
            h.app().undo_in_group(rows[c.undo_from].id);
            QVERIFY(h.settle());
            QVERIFY2(h.group_texts() == c.texts, c.name);
            // The split has four groups and a work with the split taken back has three, so the
            // number of expected texts tells whether this case undoes.
            const bool undone = c.texts.size() < split.size();
            QVERIFY2(undone || h.controller().work() == edited, c.name);
            if (!undone) continue;
            // The added group is gone from the work and from its automatic pattern; right after
            // the paste the whole work is as it was.
            QVERIFY2(h.controller().work().patterns == before.patterns, c.name);
            // The whole work can be compared in the first case alone: the other case that undoes
            // keeps its later edit to the third group, so it differs from the start.
            QVERIFY2(std::string(c.name) != "right after the paste" || h.controller().work() == before, c.name);
            QCOMPARE(h.app().toast_text(), QStringLiteral("되돌렸어요"));
            QCOMPARE(h.app().toast_action_text(), QString());
            // Once: a second undo finds nothing more to take back.
            h.app().undo_in_group(rows[0].id);
            QVERIFY2(h.group_texts() == c.texts, c.name);
        }
    }

    void a_korean_spreadsheet_file_imports_readably() {
        Harness h;
        QVERIFY(h.settle());
        // 서울,인테리어 / 강남,피부과 / 부산,치과 / 대구,맛집 / 인천,카페 in CP949.
        write_file(
            h.temp_path("지역.csv"),
            QByteArray(
                "\xBC\xAD\xBF\xEF,\xC0\xCE\xC5\xD7\xB8\xAE\xBE\xEE\r\n\xB0\xAD\xB3\xB2,\xC7\xC7\xBA\xCE\xB0\xFA\r\n"
                "\xBA\xCE\xBB\xEA,\xC4\xA1\xB0\xFA\r\n\xB4\xEB\xB1\xB8,\xB8\xC0\xC1\xFD\r\n\xC0\xCE\xC3\xB5,"
                "\xC4\xAB\xC6\xE4\r\n"));
        h.dialogs->answers = {h.temp_path("지역.csv")};
        // The language choices run from 1 to 4, hence the + 1 below.
        for (const int language : {0, 1, 2, 3}) {  // the same under every UI language
            h.app().set_language_choice(language + 1);
            h.app().settings_changed();
            // Begins each round with blank groups; otherwise the texts of the round before would
            // still be there.
            h.app().start_new_work();
            QVERIFY(h.settle());
            // An import uses up its answer, and one without an answer counts as cancelled, so each
            // round has to supply the path again.
            h.dialogs->answers = {h.temp_path("지역.csv")};
            h.app().import_keyword_file();
            QCOMPARE(h.group_texts(),
                     (QStringList{"서울\n강남\n부산\n대구\n인천", "인테리어\n피부과\n치과\n맛집\n카페", ""}));
        }
    }

    // A few legacy words read as more than one code page (한국어 in CP949 is 茄惫绢 in GBK): no UI
    // language makes that guess; the file is refused by name, with what to do, and nothing changes.
    void a_file_in_no_clear_encoding_is_refused_and_changes_nothing_data() {
        QTest::addColumn<int>("language_choice");
        QTest::addColumn<QString>("notice");
        QTest::newRow("korean")
            << 1
            << "'짧은.csv' 파일의 문자 인코딩을 알아볼 수 없어 읽지 않았어요. UTF-8로 저장한 뒤 다시 "
               "시도해 주세요";
        QTest::newRow("chinese") << 4 << "无法识别 '짧은.csv' 的文字编码，未读取。请将其另存为 UTF-8 后重试";
    }
    void a_file_in_no_clear_encoding_is_refused_and_changes_nothing() {
        QFETCH(int, language_choice);
        QFETCH(QString, notice);
        Harness h;
        QVERIFY(h.settle());
        h.app().set_language_choice(language_choice);
        h.app().settings_changed();
        write_file(h.temp_path("짧은.csv"), QByteArray("\xC7\xD1\xB1\xB9\xBE\xEE,\xBC\xAD\xBF\xEF\r\n"));
        // Taken after the language change, so the comparison at the end sees what the import did
        // and nothing else.
        const Work before = h.controller().work();
        h.dialogs->answers = {h.temp_path("짧은.csv")};
        h.app().import_keyword_file();
        QCOMPARE(h.app().toast_text(), notice);
        QCOMPARE(h.app().toast_action_text(), QString());
        QVERIFY(h.controller().work() == before);
    }

    void importing_files_data() {
        QTest::addColumn<QString>("name");
        // Raw bytes, because the rows differ in encoding. Those with zero bytes in them pass their
        // length: without it QByteArray would stop at the first zero.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("notice");
        // A file with a single column names its group after the file's stem. With two or more
        // columns the stem would fit none of them, so the groups keep their numbered names, as the
        // rows below show.
        QTest::newRow("one column names the group")
            << "keywords.txt" << QByteArray("red\nblue\n") << QStringList{"red\nblue", "", ""}
            << QStringList{"keywords", "그룹 2", "그룹 3"} << "'keywords.txt'에서 1개 그룹을 가져왔어요";
        // The extension counts in capitals too, and the byte order mark must not end up in the
        // first keyword. The quoted CRLF turns into one space, not two: "l1 l2".
        QTest::newRow("csv with bom, quotes and CRLF")
            << "data.CSV" << QByteArray("\xEF\xBB\xBF\"a,1\",b\r\n\"say \"\"x\"\"\",\"l1\r\nl2\"\r\n")
            << QStringList{"a,1\nsay \"x\"", "b\nl1 l2", ""} << QStringList{"그룹 1", "그룹 2", "그룹 3"}
            << "'data.CSV'에서 2개 그룹을 가져왔어요";
        // Three blank groups take the first three columns; the fourth gets a new group with the
        // next numbered name.
        QTest::newRow("tsv") << "t.tsv" << QByteArray("a\tb\tc\td\n") << QStringList{"a", "b", "c", "d"}
                             << QStringList{"그룹 1", "그룹 2", "그룹 3", "그룹 4"}
                             << "'t.tsv'에서 4개 그룹을 가져왔어요";
        // An empty file isn't refused: it is reported as zero groups, and the first group isn't
        // given the file's name.
        QTest::newRow("empty file") << "empty.txt" << QByteArray() << QStringList{"", "", ""}
                                    << QStringList{"그룹 1", "그룹 2", "그룹 3"}
                                    << "'empty.txt'에서 0개 그룹을 가져왔어요";
        // A spreadsheet's "Unicode text": UTF-16 LE with a byte order mark.
        QTest::newRow("utf-16 with bom") << "unicode.txt"
                                         << QByteArray("\xFF\xFE\x1C\xC1\xB8\xC6\t\0\x80\xBD\xB0\xC0\r\0\n\0", 16)
                                         << QStringList{"서울", "부산", ""} << QStringList{"그룹 1", "그룹 2", "그룹 3"}
                                         << "'unicode.txt'에서 2개 그룹을 가져왔어요";
        // No text at all: refused, the work untouched.
        QTest::newRow("control characters")
            << "bytes.txt" << QByteArray("a\0b\0\x01", 5) << QStringList{"", "", ""}
            << QStringList{"그룹 1", "그룹 2", "그룹 3"} << "'bytes.txt'에 텍스트가 아닌 문자가 있어 가져오지 않았어요";
    }
    void importing_files() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, names);
        QFETCH(QString, notice);
        Harness h;
        QVERIFY(h.settle());
        write_file(h.temp_path(name), bytes);
        h.dialogs->answers = {h.temp_path(name)};
        h.app().import_keyword_file();
        QCOMPARE(h.dialogs->requests.front().title, QStringLiteral("키워드 파일 가져오기"));
        QCOMPARE(h.dialogs->requests.front().filters.front().patterns, (QStringList{"*.txt", "*.csv", "*.tsv"}));
        QCOMPARE(h.group_texts(), texts);
        QCOMPARE(h.group_names(), names);
        QCOMPARE(h.app().toast_text(), notice);
        // A refused file offers nothing to do with groups it never filled.
        const bool refused = texts == QStringList{"", "", ""} && !notice.contains(QStringLiteral("0개"));
        QCOMPARE(h.app().toast_action_text(), refused ? QString() : QStringLiteral("첫 줄을 이름으로"));
    }

    // English counts one group as one; the other languages have no plural.
    void the_import_notice_counts_one_group_as_one() {
        Harness h;
        QVERIFY(h.settle());
        h.app().set_language_choice(2);
        h.app().settings_changed();
        write_file(h.temp_path("one.txt"), QByteArray("red\nblue\n"));
        write_file(h.temp_path("two.tsv"), QByteArray("a\tb\n"));
        h.dialogs->answers = {h.temp_path("one.txt")};
        h.app().import_keyword_file();
        QCOMPARE(h.app().toast_text(), QStringLiteral("Imported 1 group from 'one.txt'"));
        h.dialogs->answers = {h.temp_path("two.tsv")};
        h.app().import_keyword_file();
        // The count is of the groups this file filled, not of those in the work: the one from the
        // first import isn't included.
        QCOMPARE(h.app().toast_text(), QStringLiteral("Imported 2 groups from 'two.tsv'"));
    }

    void a_huge_import_is_refused_before_it_fills_the_memory() {
        Harness h;
        QVERIFY(h.settle());
        QFile huge(h.temp_path("huge.txt"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64{300} << 20));  // sparse: costs no disk
        huge.close();
        const Work before = h.controller().work();
        h.dialogs->answers = {huge.fileName()};
        h.app().import_keyword_file();
        // The toast is read straight after the command, without waiting, so the refusal has to
        // come from the size, before any reading in the background. 300 << 20 is 300 MB, over the
        // limit of 256.
        QCOMPARE(h.app().toast_text(),
                 QStringLiteral("'huge.txt' 파일은 키워드 목록으로 보기에 너무 커요 (파일은 256MB, 한 줄은 1MB까지)"));
        QVERIFY(h.controller().work() == before);
    }

    void a_file_with_a_megabyte_line_is_no_keyword_list() {
        Harness h;
        QVERIFY(h.settle());
        // The second line is 1,048,577 bytes, one more than 1 << 20. The file as a whole is far
        // below 256 MB, and its first line is short, so it is the limit for a line that refuses
        // it.
        write_file(h.temp_path("one line.txt"), QByteArray("ok\n") + QByteArray((1 << 20) + 1, 'k'));
        const Work before = h.controller().work();
        h.dialogs->answers = {h.temp_path("one line.txt")};
        h.app().import_keyword_file();
        // Unlike the file's size, the length of a line shows only on reading, which may go on
        // after the command has returned; hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(
            h.app().toast_text(),
            QStringLiteral("'one line.txt' 파일은 키워드 목록으로 보기에 너무 커요 (파일은 256MB, 한 줄은 1MB까지)"),
            60000);
        QVERIFY(h.controller().work() == before);
    }

    void a_big_import_is_read_while_the_window_goes_on() {
        Harness h;
        QVERIFY(h.settle());
        QByteArray table;
        // The first column has 20000 different keywords, the second repeats x0 to x6.
        for (int i = 0; i < 20000; ++i)
            table += "kw" + QByteArray::number(i) + "\tx" + QByteArray::number(i % 7) + "\n";
        write_file(h.temp_path("big.tsv"), table);
        h.dialogs->answers = {h.temp_path("big.tsv")};
        h.app().import_keyword_file();
        // The command returns before the file is in the work: the window takes events meanwhile.
        QCOMPARE(h.app().toast_text(), QStringLiteral("'big.tsv' 읽는 중…"));
        // No events are handled between the command and these checks, so the groups must still be
        // blank here.
        QCOMPARE(h.group_texts(), (QStringList{"", "", ""}));
        h.app().work_name_edited("Typed meanwhile");
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toast_text(), QStringLiteral("'big.tsv'에서 2개 그룹을 가져왔어요"), 60000);
        // The work was edited while the file was being read. The import has to go into the work as
        // it is by then; putting back a copy from its start would lose this name.
        QCOMPARE(h.controller().work().name, std::string("Typed meanwhile"));
        QVERIFY(h.group_texts()[1].startsWith(QStringLiteral("x0\nx1\nx2\nx3\nx4\nx5\nx6\nx0\n")));
        QVERIFY(h.group_texts()[0].startsWith(QStringLiteral("kw0\nkw1\n")));
        // The count is of different keywords: 20000 lines hold seven. The text keeps the repeats,
        // as the second x0 above shows.
        QCOMPARE(h.app().groups().rows()[1].count, 7);
        QCOMPARE(h.app().groups().rows()[0].count, 20000);
        QVERIFY(h.settle());
    }

    void an_unreadable_import_says_why_and_changes_nothing() {
        Harness h;
        QVERIFY(h.settle());
        const Work before = h.controller().work();
        // No file of this name is ever written, so opening it has to fail.
        h.dialogs->answers = {h.temp_path("missing.txt")};
        h.app().import_keyword_file();
        QVERIFY(h.app().toast_text().startsWith(QStringLiteral("파일을 열 수 없어요: ")));
        // Ends in the system's words, not in an error number.
        QVERIFY2(h.app().toast_text().endsWith(QStringLiteral(": No such file or directory")),
                 qPrintable(h.app().toast_text()));
        QVERIFY(h.controller().work() == before);
        h.app().import_keyword_file();  // cancelled: nothing at all
        QVERIFY(h.controller().work() == before);
    }

    void what_is_no_file_is_refused_before_it_is_read_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("code");
        // "pipe" and "folder" are kinds the test creates under a temporary path; "/dev/zero" is
        // used as the path itself.
        QTest::newRow("named pipe") << "pipe"
                                    << ": Invalid argument";
        QTest::newRow("device") << "/dev/zero"
                                << ": Invalid argument";
        QTest::newRow("folder") << "folder"
                                << ": Is a directory";
    }

    // Opening a pipe for reading can wait for a writer without end, and reading /dev/zero never
    // reaches an end. So the import has to look at what the path is before it reads, and it has to
    // answer within the command itself, since the toast is checked without waiting.
    void what_is_no_file_is_refused_before_it_is_read() {
        QFETCH(QString, what);
        QFETCH(QString, code);
        Harness h;
        QVERIFY(h.settle());
        QString path = what;
        if (what == "pipe") {
            // The pipe, like the folder below, has a name that fits the import, so the extension
            // can't be what refuses it.
            path = h.temp_path("keywords.txt");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == "folder") {
            path = h.temp_path("keywords.csv");
            QVERIFY(QDir().mkpath(path));
        }
        // A reader that waits for the pipe's writer is let go after two seconds, and fails.
        std::atomic<bool> returned{false};
        // Nothing between here and join() may leave the function: a failing QVERIFY returns, and
        // destroying a std::thread that is still joinable ends the program.
        std::thread release([&] {
            // 200 rounds of 10 ms make the two seconds; the flag ends the wait early once the
            // import is back.
            for (int i = 0; i < 200 && !returned; ++i) QThread::msleep(10);
            if (returned || what != "pipe") return;
            // With O_NONBLOCK this open fails at once if nobody is reading, instead of hanging in
            // its turn. If a reader is waiting, the open lets it go on, and the close gives it the
            // end of the file.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        const Work before = h.controller().work();
        QElapsedTimer clock;
        clock.start();
        h.dialogs->answers = {path};
        h.app().import_keyword_file();
        // Set before join(), or the helper would sleep out its two seconds and the time check
        // below would fail.
        returned = true;
        release.join();
        // The limit lies below the two seconds after which the helper steps in, so an import that
        // got away only with its help fails here.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(h.app().toast_text().startsWith(QStringLiteral("파일을 열 수 없어요: ")),
                 qPrintable(h.app().toast_text()));
        QVERIFY2(h.app().toast_text().endsWith(code), qPrintable(h.app().toast_text()));
        QVERIFY(h.controller().work() == before);
    }
};

QTEST_MAIN(TablesTest)
#include "tables_test.moc"
