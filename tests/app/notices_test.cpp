// Notices, their actions and timeouts, the one-step undo, work files and exports.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/work_rules.h"
#include "files/work_json.h"
#include "tests/app/test_support.h"

using namespace tvl;
using namespace tvl::testing;

namespace {

// Fills the new work: groups "a b" and "x y", the third optional and empty.
void fill(Harness& h) {
    // Fetch the three ids as plain ints before the first edit, since rows is only a reference into
    // the model that the edits below change.
    const auto& rows = h.app().groups().rows();
    const int first = rows[0].id, second = rows[1].id, third = rows[2].id;
    set_group_text(h.app(), first, "a\nb");
    set_group_text(h.app(), second, "x\ny");
    // The third group stays empty. Being optional, it leaves the other two to combine alone, which
    // gives four results in this order: "a x", "a y", "b x", "b y". Many tests below count on
    // these rows.
    h.app().toggle_group_optional(third);
    // QVERIFY leaves the function it stands in when it fails, so this helper has to return void.
    // Settling here also gives callers an up-to-date result list to address by row.
    QVERIFY(h.settle());
}

// fill, then a work with every undoable kind of content: an excluded keyword, a group with blank
// and repeated lines, a hand-made pattern. Returns the first group's id.
int fill_for_undo(Harness& h) {
    // The list has settled by the time this returns, so row 2 below is surely "b x". Moving the
    // exclusion in front of it would pick a row from a list not yet worked out.
    fill(h);
    const int first = h.app().groups().rows()[0].id;
    h.app().exclude_keyword(2);  // "b x"
    // Five pieces when split at the newlines: b, a, a blank one, b with a leading space, and the
    // empty end. Tidying has both a blank line and a repeat to remove, and an order to change.
    set_group_text(h.app(), first, "b\na\n\n b\n");
    // Lands at index 1, behind the automatic pattern at index 0, which is why run_undoable deletes
    // pattern 1. Nothing settles after this step, so callers do it themselves before reading
    // results.
    h.app().add_pattern();
    return first;
}

// Runs one undoable command by its name in the tables below.
void run_undoable(Harness& h, const QString& command, int first) {
    // Matches by prefix so that "tidy_same", which differs only in what the test types afterwards,
    // runs the same command. The other names must match exactly, and an unknown one runs nothing.
    if (command.startsWith("tidy")) h.app().tidy_group(first);
    else if (command == "clear") h.app().clear_group(first);
    else if (command == "delete_group") h.app().delete_group(first);
    else if (command == "delete_pattern") h.app().delete_pattern(1);
    else if (command == "all_orders") h.app().make_all_orders();
    else if (command == "exclude") h.app().exclude_keyword(0);
    else if (command == "restore") h.app().restore_excluded();
    else if (command == "new_work") h.app().start_new_work();
    else if (command == "example") h.app().open_example(0);
    else if (command == "open") h.app().open_work();
}

}  // namespace

// Drives the application through a Harness and checks what the user would see (notice text,
// action, timer, results) beside the work that the controller holds. Qt Test runs the private
// slots as tests; a slot whose name ends in _data fills a table first, and its partner then runs
// once per row. Tests build their own Harness, so one does not see another's work. Edits reach the
// work at once, but results are computed later, so settle() comes before a check of results.
class NoticesTest : public QObject {
    Q_OBJECT

private slots:
    void undoable_commands_show_their_notice_and_undo_restores_exactly_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("notice");
        // The 2 in the text counts the blank line and the second b, which is a repeat once its
        // leading space is ignored. What remains is a and b, in that order.
        QTest::newRow("tidy") << "tidy"
                              << "빈 줄·중복 2줄을 지우고 정렬했어요";
        QTest::newRow("clear") << "clear"
                               << "그룹 내용을 지웠어요";
        QTest::newRow("delete group") << "delete_group"
                                      << "'그룹 1' 그룹을 지웠어요";
        // Patterns are numbered from one in notices: index 1, the hand-made one, is called pattern
        // 2.
        QTest::newRow("delete pattern") << "delete_pattern"
                                        << "패턴 2을 지웠어요";
        // Two groups hold keywords, so there are 2 x 1 = 2 orders.
        QTest::newRow("all orders") << "all_orders"
                                    << "가능한 순서 2가지를 모두 패턴으로 만들었어요";
        // Row 0 is "a x" only because the test turns sorting on. In the order typed, the first
        // group begins with b.
        QTest::newRow("exclude") << "exclude"
                                 << "'a x' 제외했어요";
        // The one keyword brought back is "b x", excluded in fill_for_undo.
        QTest::newRow("restore") << "restore"
                                 << "제외했던 1개를 되살렸어요";
        QTest::newRow("new work") << "new_work"
                                  << "새 작업을 시작했어요";
        // An empty notice means here that the text is not compared. The notice itself, its action
        // and its timer are still checked.
        QTest::newRow("example") << "example"
                                 << "";
    }
    void undoable_commands_show_their_notice_and_undo_restores_exactly() {
        QFETCH(QString, command);
        QFETCH(QString, notice);
        Harness h;
        QVERIFY(h.settle());
        const int first = fill_for_undo(h);
        h.app().set_sort(true);
        h.app().options_changed();
        // Both snapshots below need the settled list, otherwise the results from before the sort
        // would be compared with the ones after the undo.
        QVERIFY(h.settle());
        // A copy of the whole work, so that the comparison after the undo covers everything Work
        // compares and not only the part the command touched.
        const Work before = h.controller().work();
        const QStringList results_before = h.results();

        run_undoable(h, command, first);

        if (!notice.isEmpty()) QCOMPARE(h.app().toast_text(), notice);
        QVERIFY(h.app().toast_visible());
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("되돌리기"));
        // A notice with an action stays up for 6 seconds, one without for 3, as the check after
        // the undo shows.
        QCOMPARE(h.timer("toast_timer")->interval(), 6000);
        // Guards the test itself: if the command had changed nothing, the comparison after the
        // undo would pass without proving anything.
        QVERIFY(h.controller().work() != before);

        h.app().toast_action_clicked();
        // Compared before settling, since the undo puts the work back within the click. Only the
        // results need the wait that follows.
        QVERIFY(h.controller().work() == before);
        QCOMPARE(h.app().toast_text(), QStringLiteral("되돌렸어요"));
        QCOMPARE(h.app().toast_action_text(), QString());
        QCOMPARE(h.timer("toast_timer")->interval(), 3000);
        QVERIFY(h.settle());
        QCOMPARE(h.results(), results_before);
        // The action ran once; clicking again changes nothing.
        h.app().toast_action_clicked();
        QVERIFY(h.controller().work() == before);
        QCOMPARE(h.app().toast_text(), QStringLiteral("되돌렸어요"));
    }

    // A later edit is never thrown away by a notice's undo: it takes back its command's own change
    // alone, or is withdrawn when it cannot.
    void an_undo_keeps_what_was_typed_after_its_command_data() {
        // undo_stays is true for commands that change a part of the work, which can be taken back
        // beside a later edit in another group. It is false where the whole work was replaced, or
        // where the typing went into the very group that was tidied.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("undo_stays");
        QTest::newRow("tidy") << "tidy" << true;
        QTest::newRow("clear") << "clear" << true;
        QTest::newRow("delete group") << "delete_group" << true;
        QTest::newRow("delete pattern") << "delete_pattern" << true;
        QTest::newRow("all orders") << "all_orders" << true;
        QTest::newRow("exclude") << "exclude" << true;
        QTest::newRow("restore") << "restore" << true;
        QTest::newRow("new work") << "new_work" << false;
        QTest::newRow("example") << "example" << false;
        QTest::newRow("open") << "open" << false;
        QTest::newRow("tidy, then its own group typed into") << "tidy_same" << false;
    }
    void an_undo_keeps_what_was_typed_after_its_command() {
        QFETCH(QString, command);
        QFETCH(bool, undo_stays);
        Harness h;
        QVERIFY(h.settle());
        const int first = fill_for_undo(h);
        QVERIFY(h.settle());
        const Work before = h.controller().work();
        // A valid, fresh work file, needed by the "open" row, where the dialog answers with this
        // path.
        const QString path = h.temp_path("other.json");
        write_file(path, QByteArray::fromStdString(format_work_json(new_work())));
        h.dialogs->answers = {path};

        run_undoable(h, command, first);
        QVERIFY(h.settle());
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("되돌리기"));

        // "Miami" typed into a card while the notice is up.
        const int typed_id = command == "tidy_same" ? first : h.app().groups().rows().back().id;
        set_group_text(h.app(), typed_id, "Miami");
        // Typing alone decides this, before any click: the pending action either survives the edit
        // or is gone together with its button text.
        QCOMPARE(h.controller().has_pending_action(), undo_stays);
        QCOMPARE(h.app().toast_action_text(), undo_stays ? QStringLiteral("되돌리기") : QString());
        const Work edited = h.controller().work();
        h.app().toast_action_clicked();
        QVERIFY(h.settle());
        if (!undo_stays) {
            // With the action withdrawn, the click must leave the typed text alone.
            QVERIFY(h.controller().work() == edited);
            return;
        }
        // The expected work is the one from before the command plus the typed text. For "clear",
        // the first group has its old lines again while the last one keeps "Miami". Going back to
        // the snapshot as a whole would lose the typing and fail here.
        Work expected = before;
        find_group(expected, static_cast<std::uint32_t>(typed_id))->text = "Miami";
        QVERIFY(h.controller().work() == expected);
        QCOMPARE(h.app().toast_text(), QStringLiteral("되돌렸어요"));
        // The group cards must show it too, not just the work behind them.
        QCOMPARE(h.group_texts().last(), QStringLiteral("Miami"));
    }

    void an_undo_after_later_edits_puts_a_deleted_group_back_in_its_place() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        const auto& rows = h.app().groups().rows();
        const int first = rows[0].id, second = rows[1].id;
        h.app().add_pattern();  // a hand-made pattern of both filled groups
        // Takes the group out of the work and its token out of the patterns: the hand-made one
        // goes from first, second to first alone.
        h.app().delete_group(second);
        // The hand-made pattern changes after the command: the group's token still goes back
        // to its place in it.
        h.app().add_text_to_pattern(1, "near me");
        // Changes the list of groups as well. It now holds first, third and a new one, and the
        // undo has to put the second back at index 1 rather than at the end, which makes four.
        h.app().append_group();
        QVERIFY(h.controller().has_pending_action());
        h.app().toast_action_clicked();
        const Work& work = h.controller().work();
        QCOMPARE(work.groups.size(), std::size_t{4});
        QCOMPARE(work.groups[1].id, static_cast<std::uint32_t>(second));
        QCOMPARE(work.groups[1].text, std::string("x\ny"));
        // From first, "near me" the undo makes first, second, "near me": the token returns to its
        // old position and the text added later moves behind it.
        QCOMPARE(work.patterns[1].tokens.size(), std::size_t{3});
        QVERIFY(work.patterns[1].tokens[0] == Token::group(static_cast<std::uint32_t>(first)));
        QVERIFY(work.patterns[1].tokens[1] == Token::group(static_cast<std::uint32_t>(second)));
        QVERIFY(work.patterns[1].tokens[2] == Token::fixed("near me"));
        QCOMPARE(work.patterns[0].tokens.size(), std::size_t{4});  // the automatic one: every group
    }

    void a_notice_hides_by_itself_and_takes_its_action_along() {
        Harness h;
        QVERIFY(h.settle());
        h.app().start_new_work();
        QVERIFY(h.controller().has_pending_action());
        // Brings the results in line with the emptied work, so that the copy below finds none.
        h.app().recompute();
        h.app().copy_results(0);  // nothing to copy: a notice without action replaces it
        QCOMPARE(h.app().toast_text(), QStringLiteral("복사할 결과가 없어요"));
        // Replacing a notice drops the action of the old one, so a new work can no longer be
        // undone after this, even though the undo's own 6 seconds are not over.
        QVERIFY(!h.controller().has_pending_action());
        // Waits for the real timer. A notice without an action takes 3 seconds, and the limit of
        // 10 leaves room for a slow machine.
        QVERIFY(QTest::qWaitFor([&] { return !h.app().toast_visible(); }, 10000));
        h.app().toast_action_clicked();  // nothing pending: nothing happens
        QVERIFY(!h.app().toast_visible());
    }

    void refused_and_ignored_commands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("notice");  // empty: no notice at all
        // Here an empty notice is a real expectation: the test compares the text with it and
        // requires that nothing is visible.
        QTest::newRow("row -1 exclude") << "exclude_-1"
                                        << "";
        QTest::newRow("row past the end copy") << "copy_99"
                                               << "";
        QTest::newRow("example 4") << "example_4"
                                   << "";
        QTest::newRow("only pattern") << "delete_pattern_0"
                                      << "";
        // The test fills one group first, which is below the range of 2 to 5 named in the notice.
        QTest::newRow("all orders of one group") << "all_orders"
                                                 << "키워드가 든 그룹이 2~5개일 때 쓸 수 있어요";
        QTest::newRow("export nothing") << "export"
                                        << "내보낼 결과가 없어요";
        QTest::newRow("copy nothing") << "copy"
                                      << "복사할 결과가 없어요";
        QTest::newRow("paste nothing") << "paste"
                                       << "클립보드에 붙여넣을 텍스트가 없어요";
    }
    void refused_and_ignored_commands() {
        QFETCH(QString, command);
        QFETCH(QString, notice);
        Harness h;
        QVERIFY(h.settle());
        // Only blanks and a line break, so the paste row covers a clipboard that has content but
        // no keyword in it.
        h.clipboard->content = QStringLiteral("  \n ");
        const Work before = h.controller().work();
        if (command == "exclude_-1") h.app().exclude_keyword(-1);
        else if (command == "copy_99") h.app().copy_keyword_checked(99, QStringLiteral("a x"));
        else if (command == "example_4") h.app().open_example(4);
        else if (command == "delete_pattern_0") h.app().delete_pattern(0);
        else if (command == "all_orders") {
            set_group_text(h.app(), h.app().groups().rows()[0].id, "a");
            h.app().make_all_orders();
        } else if (command == "export") h.app().export_results_as(1);
        else if (command == "copy") h.app().copy_results(0);
        else if (command == "paste") h.app().paste_as_new_group();
        QCOMPARE(h.app().toast_text(), notice);
        QCOMPARE(h.app().toast_visible(), !notice.isEmpty());
        // The all_orders row fills a group itself before the command, so its work differs from the
        // snapshot in any case.
        if (command != "all_orders") QVERIFY(h.controller().work() == before);
        // An export with nothing to write has to stop before it asks for a path.
        QVERIFY(h.dialogs->requests.empty());
        QCOMPARE(h.clipboard->writes, 0);
    }

    void copying_results_in_each_format() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        h.app().copy_results(0);
        // Lines are joined by CR LF, with no line break after the last one.
        QCOMPARE(*h.clipboard->content, QStringLiteral("a x\r\na y\r\nb x\r\nb y"));
        QCOMPARE(h.app().toast_text(), QStringLiteral("4개 키워드를 복사했어요"));
        h.app().copy_results(1);
        QCOMPARE(*h.clipboard->content, QStringLiteral("a x, a y, b x, b y"));
        h.app().copy_results(7);  // unknown: one per line
        QCOMPARE(*h.clipboard->content, QStringLiteral("a x\r\na y\r\nb x\r\nb y"));
        h.app().copy_results(2);
        // Format 2 starts with a header row whose cells are parted by tabs; the check stops after
        // the first column.
        QVERIFY(h.clipboard->content->startsWith(QStringLiteral("키워드\t")));
        // Makes the clipboard refuse the next write. The notice then gives the reason after its
        // fixed opening words instead of the number of copied keywords.
        h.clipboard->failure = ClipboardError{ClipboardError::Kind::occupied, {}};
        h.app().copy_results(0);
        QCOMPARE(h.app().toast_text(),
                 QStringLiteral(
                     "복사하지 못했어요: The native clipboard is not accessible due to being held by another party."));
    }

    void row_actions_act_only_on_the_keyword_they_showed() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        // The list can change between showing a row and a click on it, so the caller passes the
        // keyword it showed along with the row. If the two no longer agree, the command does
        // nothing.
        h.app().copy_keyword_checked(1, "b x");  // row 1 shows "a y" now
        QCOMPARE(h.clipboard->writes, 0);
        h.app().exclude_keyword_checked(1, "b x");
        QVERIFY(h.controller().work().excluded.empty());
        h.app().copy_keyword_checked(1, "a y");
        QCOMPARE(*h.clipboard->content, QStringLiteral("a y"));
        QCOMPARE(h.app().toast_text(), QStringLiteral("'a y' 복사했어요"));
        h.app().exclude_keyword_checked(1, "a y");
        // The exclusion is in the work at once, while the count and the results below wait for
        // settle().
        QCOMPARE(h.controller().work().excluded, std::vector<std::string>{"a y"});
        QVERIFY(h.settle());
        QCOMPARE(h.app().excluded_count(), 1);
        QCOMPARE(h.results(), (QStringList{"a x", "b x", "b y"}));
    }

    void long_keywords_are_cut_in_notices_but_copied_whole() {
        Harness h;
        QVERIFY(h.settle());
        const QString keyword = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차");  // 25 characters
        set_group_text(h.app(), h.app().groups().rows()[0].id, keyword);
        // Deletes from the back, because removing row 1 first would leave no row 2. With one group
        // left, result row 0 is the long keyword by itself.
        h.app().delete_group(h.app().groups().rows()[2].id);
        h.app().delete_group(h.app().groups().rows()[1].id);
        QVERIFY(h.settle());
        h.app().copy_keyword_checked(0, keyword);
        QCOMPARE(*h.clipboard->content, keyword);
        // The notice keeps the first 20 characters and puts an ellipsis for the rest, while the
        // clipboard above received the whole keyword.
        QCOMPARE(h.app().toast_text(), "'" + keyword.left(20) + "…' 복사했어요");
    }

    void saving_and_opening_work_files_and_undo_of_an_open() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        h.app().work_name_edited("First");
        const QString first_path = h.temp_path("first");  // no extension: ".txt" is added
        h.dialogs->answers = {first_path};
        h.app().save_work();
        QCOMPARE(h.app().toast_text(), QStringLiteral("작업을 저장했어요"));
        QVERIFY(QFile::exists(first_path + ".txt"));
        QVERIFY(!h.app().modified());
        // An edit after the save, so the open below replaces a work with unsaved changes and the
        // undo has to bring back this name, not the saved one.
        h.app().work_name_edited("First!");
        QVERIFY(h.app().modified());

        Work other = new_work();
        other.name = "Other";
        other.groups[0].text = "o";
        const QString other_path = h.temp_path("other.json");
        write_file(other_path, QByteArray::fromStdString(format_work_json(other)));
        // Kept to prove at the end, byte for byte, that saving after the undo did not write into
        // this file.
        const QByteArray other_bytes = read_file(other_path);
        h.dialogs->answers = {other_path};
        h.app().open_work();
        QCOMPARE(h.app().toast_text(), QStringLiteral("'Other' 작업을 열었어요"));
        QCOMPARE(h.app().work_name(), QStringLiteral("Other"));
        QVERIFY(!h.app().modified());

        // Undo brings back the first work and its own file: saving now must not touch other.json.
        h.app().toast_action_clicked();
        QCOMPARE(h.app().work_name(), QStringLiteral("First!"));
        const std::size_t dialogs_before = h.dialogs->requests.size();
        h.app().save_work();
        // No new dialog: the undo also restored which file the work belongs to, so the save goes
        // straight to first.txt.
        QCOMPARE(h.dialogs->requests.size(), dialogs_before);
        QCOMPARE(read_file(other_path), other_bytes);
        QVERIFY(read_file(first_path + ".txt").contains("First!"));
    }

    void saving_as_text_says_what_the_format_could_not_hold() {
        Work work = new_work();
        work.groups[0].text = "tv";
        // The quotation mark in this fixed text is the first of the two values counted in the
        // notice; the excluded keyword in brackets is the second.
        work.patterns.push_back(Pattern{false, {Token::group(work.groups[0].id), Token::fixed("55\" screen")}});
        work.excluded = {"[패턴]"};
        HarnessOptions options;
        // Starts the application from an automatic save, which places the prepared work directly,
        // without typing it in through commands.
        options.autosave = QByteArray::fromStdString(format_work_json(work));
        Harness h(options);
        QVERIFY(h.settle());
        // The text format has no room for a quotation mark in a fixed text or an excluded keyword
        // that reads as a section header: the notice says so instead of plain success.
        h.dialogs->answers = {h.temp_path("tv.txt")};
        h.app().save_work();
        QCOMPARE(h.app().toast_text(),
                 QStringLiteral("텍스트 형식에 담을 수 없는 2개('55\" screen' 등)를 빼고 저장했어요. "
                                "모두 남기려면 JSON으로 저장해 주세요."));
        const QByteArray saved = read_file(h.temp_path("tv.txt"));
        QVERIFY(!saved.contains("\xE2\x80\x9D"));
        // The save counts as done even though two values were left out, so the notice is what
        // tells the user about them.
        QVERIFY(!h.app().modified());
    }

    void after_a_text_save_that_dropped_values_the_notice_saves_as_json() {
        Work work = new_work();
        work.groups[0].text = "tv";
        work.patterns.push_back(Pattern{false, {Token::group(work.groups[0].id), Token::fixed("55\" screen")}});
        HarnessOptions options;
        options.autosave = QByteArray::fromStdString(format_work_json(work));
        Harness h(options);
        QVERIFY(h.settle());
        h.dialogs->answers = {h.temp_path("tv.txt")};
        h.app().save_work();
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("JSON으로 저장"));
        // The action opens a save dialog of its own and therefore needs a fresh answer.
        h.dialogs->answers = {h.temp_path("tv.json")};
        h.app().toast_action_clicked();
        // The suggested name is the name of the work with the extension of the new format.
        QCOMPARE(h.dialogs->requests.back().file_name, QStringLiteral("새 작업.json"));
        QCOMPARE(h.app().toast_text(), QStringLiteral("작업을 저장했어요"));
        const std::optional<Work> saved = read_work_json(h.temp_path("tv.json").toStdString());
        // Read back from disk, the patterns equal those in memory, so the fixed text that the text
        // format dropped is in the JSON file.
        QVERIFY(saved && saved->patterns == h.controller().work().patterns);
        // Later saves go to the JSON file, no longer to the text file that lacks a value.
        QCOMPARE(h.controller().current_file(),
                 std::optional(std::filesystem::path(h.temp_path("tv.json").toStdString())));
    }

    // A work replaced while it held unsaved keywords stays recoverable after its notice is gone:
    // kept beside the automatic save, offered once at the next start, and opened from there
    // without becoming a file that a save would write over.
    void replaced_works_with_unsaved_changes_are_kept_and_offered_at_the_next_start() {
        // The process id keeps test runs at the same time out of each other's folder, and the
        // removal below clears what an earlier run may have left.
        const QString folder =
            QDir::temp().filePath(QStringLiteral("tvl_kept_%1").arg(QCoreApplication::applicationPid()));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        HarnessOptions options;
        // One settings folder for every Harness in this test, so that a later start finds what an
        // earlier one kept.
        options.settings_dir = folder;
        {
            Harness h(options);
            QVERIFY(h.settle());
            h.app().start_new_work();  // nothing typed yet: nothing to keep
            h.app().work_name_edited("Typed");
            set_group_text(h.app(), h.app().groups().rows()[0].id, "Miami");
            // Five works with unsaved edits get replaced: "Miami" by the first example, "edit 0"
            // to "edit 2" by the next three, and "edit 3" by the new work after the loop. The
            // three newest, "edit 1" to "edit 3", are the ones to remain.
            for (int i = 0; i < 4; ++i) {
                h.app().open_example(0);  // the example is untouched each time but the first
                set_group_text(h.app(), h.app().groups().rows()[0].id, QStringLiteral("edit %1").arg(i));
            }
            h.app().start_new_work();
            h.app().close_requested();
        }
        // Sorted by name, the newest kept work comes last; the check for "edit 3" below relies on
        // it.
        const QStringList kept = QDir(folder + "/replaced works").entryList({"*.json"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 3);  // the newest three of five
        // The first start shows the offer and takes it, the second must show no notice at all.
        for (int start = 0; start < 2; ++start) {
            Harness h(options);
            QVERIFY(h.settle());
            if (start == 1) {  // offered once
                QVERIFY(!h.app().toast_visible());
                break;
            }
            QCOMPARE(h.app().toast_text(), QStringLiteral("저장하지 않고 바꾼 이전 작업을 보관해 두었어요 (3개)"));
            QCOMPARE(h.app().toast_action_text(), QStringLiteral("열기"));
            h.dialogs->answers = {folder + "/replaced works/" + kept.last()};
            h.app().toast_action_clicked();
            QCOMPARE(h.dialogs->requests.back().folder, folder + "/replaced works");
            QCOMPARE(h.group_texts().first(), QStringLiteral("edit 3"));
            // Without a current file the next save asks for a path, so the kept copy is not
            // written over.
            QVERIFY(!h.controller().current_file());
        }
        QDir(folder).removeRecursively();
    }

    void a_foreign_list_of_groups_is_opened_but_never_overwritten() {
        Harness h;
        QVERIFY(h.settle());
        const QString path = h.temp_path("lists.json");
        const QByteArray foreign =
            R"({"groups": [{"name": "A", "items": ["x", 1, "y"]}, {"keywords": "p"}], "other": 1})";
        write_file(path, foreign);
        h.dialogs->answers = {path};
        h.app().open_work();
        // The second entry has no name and gets one from its position. The first is accepted
        // although its items mix a number with texts.
        QCOMPARE(h.group_names(), (QStringList{"A", "그룹 2"}));
        // The list carries no work name, so the file name without its extension serves as one.
        QCOMPARE(h.app().work_name(), QStringLiteral("lists"));
        QVERIFY(!h.controller().current_file());
        h.app().save_work();  // asks where to save; cancelled
        QCOMPARE(h.dialogs->requests.back().title, QStringLiteral("작업 저장"));
        QCOMPARE(read_file(path), foreign);
    }

    void an_unknown_file_changes_nothing() {
        Harness h;
        QVERIFY(h.settle());
        const QString path = h.temp_path("junk.txt");
        write_file(path, "just some text\n");
        const Work before = h.controller().work();
        h.dialogs->answers = {path};
        h.app().open_work();
        QCOMPARE(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"));
        QVERIFY(h.controller().work() == before);
        // No answer left in the list stands for a cancelled dialog.
        h.dialogs->answers = {};
        h.app().open_work();  // cancelled: no notice change
        QCOMPARE(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"));
    }

    // A text whose encoding cannot be told for sure is told as such, whether it is read on the
    // window thread or, big, on the opening thread; nothing changes.
    void a_text_in_no_clear_encoding_is_told_so_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray legacy("\xC7\xD1\xB1\xB9\xBE\xEE\r\n");  // 한국어 in CP949, 茄惫绢 in GBK
        QTest::newRow("small") << legacy;
        QByteArray big;
        while (big.size() < 200'000) big += "Tavolin seoul interior\r\n";
        // The doubtful bytes come after more than 200,000 bytes of plain ASCII, so reading only
        // the start of the file would not reveal the problem.
        QTest::newRow("big") << big + legacy;
    }
    void a_text_in_no_clear_encoding_is_told_so() {
        QFETCH(QByteArray, bytes);
        Harness h;
        QVERIFY(h.settle());
        const QString path = h.temp_path("legacy.txt");
        write_file(path, bytes);
        const Work before = h.controller().work();
        h.dialogs->answers = {path};
        h.app().open_work();
        // Polls instead of comparing once, because the big file is read on another thread and its
        // notice comes later than the return of open_work().
        QTRY_COMPARE_WITH_TIMEOUT(
            h.app().toast_text(),
            QStringLiteral("'legacy.txt' 파일의 문자 인코딩을 알아볼 수 없어 읽지 않았어요. UTF-8로 저장한 뒤 다시 "
                           "시도해 주세요"),
            20000);
        QVERIFY(h.controller().work() == before);
        QVERIFY(!h.controller().current_file());
    }

    void a_path_that_cannot_be_read_is_an_unknown_file() {
        Harness h;
        QVERIFY(h.settle());
        // A folder opens as a stream but fails on the first read.
        const QString folder = h.temp_path("a folder.txt");
        QVERIFY(QDir().mkpath(folder));
        const Work before = h.controller().work();
        h.dialogs->answers = {folder};
        h.app().open_work();
        QCOMPARE(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"));
        QVERIFY(h.controller().work() == before);
        QVERIFY(!h.controller().current_file());
        h.app().start_new_work();  // the state was handed back
        QCOMPARE(h.app().toast_text(), QStringLiteral("새 작업을 시작했어요"));
    }

    void a_pipe_or_a_device_is_an_unknown_file_at_once() {
        Harness h;
        QVERIFY(h.settle());
        const QString pipe = h.temp_path("work.txt");
        // Nobody opens the pipe for writing, so an ordinary open for reading would block.
        // /dev/zero is the opposite case: it opens at once but never ends.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
            // A reader that waits for the pipe's writer is let go after two seconds, and fails.
            std::atomic<bool> returned{false};
            std::thread release([&] {
                for (int i = 0; i < 200 && !returned; ++i) QThread::msleep(10);
                if (returned) return;
                // Opening the write end wakes a reader blocked in open(), and closing it gives
                // that reader an end of file. With O_NONBLOCK the call fails at once when nobody
                // reads, so this thread cannot get stuck itself.
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            });
            const Work before = h.controller().work();
            QElapsedTimer clock;
            clock.start();
            h.dialogs->answers = {path};
            h.app().open_work();
            // Set before the join, or the helper would sit out its full 200 x 10 ms. No check
            // stands between starting the thread and joining it: a failing one would return and
            // destroy a running std::thread, which ends the program.
            returned = true;
            release.join();
            // The limit lies below the helper's two seconds, so an open that came back only
            // because it was let go still fails.
            QVERIFY2(clock.elapsed() < 1500, qPrintable(path + ": " + QString::number(clock.elapsed())));
            QCOMPARE(h.app().toast_text(), QStringLiteral("작업 파일 형식을 알 수 없어요"));
            QVERIFY(h.controller().work() == before);
            QVERIFY(!h.controller().current_file());
        }
    }

    void saving_into_a_missing_place_reports_the_error_and_keeps_asking() {
        Harness h;
        QVERIFY(h.settle());
        const QString blocker = h.temp_path("file");
        write_file(blocker, "x");
        // The parent of this path is a plain file, so the system refuses to create anything below
        // it.
        h.dialogs->answers = {blocker + "/work.txt"};
        h.app().save_work();
        QVERIFY(h.app().toast_text().startsWith(QStringLiteral("저장하지 못했어요: ")));
        QVERIFY(h.app().toast_text().contains(QStringLiteral("(os error ")));
        // A failed save must not make the path the work's file, so the next save asks again.
        QVERIFY(!h.controller().current_file());
    }

    void an_export_reports_its_outcome_and_opens_the_folder() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        const QString path = h.temp_path("list.csv");  // the TXT kind makes it list.txt
        h.dialogs->answers = {path};
        // Connected before the export starts, so that its end cannot be missed.
        QSignalSpy finished(&h.controller(), &Controller::export_finished);
        h.app().export_results_as(0);
        QCOMPARE(h.dialogs->requests.back().title, QStringLiteral("결과 내보내기"));
        QCOMPARE(h.dialogs->requests.back().file_name, QStringLiteral("새 작업.txt"));
        QCOMPARE(h.app().toast_text(), QStringLiteral("4개 저장 중…"));
        // The progress notice has no running timer: it stays until the outcome replaces it.
        QVERIFY(!h.timer("toast_timer")->isActive());

        // A second export while the first is still writing gets a notice, not a dialog.
        const std::size_t dialogs = h.dialogs->requests.size();
        h.app().save_results();
        QCOMPARE(h.dialogs->requests.size(), dialogs);
        QVERIFY(h.app().toast_text().contains(QStringLiteral("내보내기")));

        // wait() sees only a signal that arrives during the call. The count covers one that came
        // earlier.
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QCOMPARE(read_file(h.temp_path("list.txt")), QByteArray("a x\r\na y\r\nb x\r\nb y"));
        QCOMPARE(h.app().toast_text(), QStringLiteral("4개를 'list.txt'에 저장했어요"));
        QCOMPARE(h.app().toast_action_text(), QStringLiteral("폴더 열기"));
        h.app().toast_action_clicked();
        QCOMPARE(h.desktop->folders, QStringList{QDir(h.temp_path("")).path()});
        // Opening the folder uses up the notice, whereas an undo puts another one in its place.
        QVERIFY(!h.app().toast_visible());
    }

    void a_failed_export_says_why() {
        Harness h;
        QVERIFY(h.settle());
        fill(h);
        const QString blocker = h.temp_path("file");
        write_file(blocker, "x");
        h.dialogs->answers = {blocker + "/list.txt"};
        QSignalSpy finished(&h.controller(), &Controller::export_finished);
        h.app().export_results_as(0);
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QVERIFY(h.app().toast_text().startsWith(QStringLiteral("저장하지 못했어요: ")));
        // There is no finished file to show, so the folder action is absent and the notice has the
        // short interval.
        QCOMPARE(h.app().toast_action_text(), QString());
        QCOMPARE(h.timer("toast_timer")->interval(), 3000);
    }

    void an_export_whose_thread_cannot_start_fails_and_the_next_one_works() {
        // Declared before the Harness and so destroyed after it, because the start function holds
        // a reference to it.
        int starts = 0;
        HarnessOptions options;
        options.start_export_thread = [&starts](std::function<void()> body) {
            // Throws what std::thread throws when the system has no room for another thread; the
            // second call starts a real one.
            if (++starts == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(body));
        };
        Harness h(options);
        QVERIFY(h.settle());
        fill(h);
        // One answer per export, used in order: the failed first export consumes first.txt, the
        // next one gets second.txt.
        h.dialogs->answers = {h.temp_path("first.txt"), h.temp_path("second.txt")};
        h.app().export_results_as(0);
        QCOMPARE(h.app().toast_text(),
                 QStringLiteral("저장하지 못했어요: Resource temporarily unavailable (os error 11)"));
        QCOMPARE(h.app().toast_action_text(), QString());
        QVERIFY(h.timer("toast_timer")->isActive());  // the failure hides by itself, as any notice
        // If the failed start left the export marked as running, the second export below would be
        // turned away.
        QVERIFY(!h.controller().export_running());
        QVERIFY(!QFile::exists(h.temp_path("first.txt")));

        // Created after the failed attempt, so the count covers the second export alone.
        QSignalSpy finished(&h.controller(), &Controller::export_finished);
        h.app().export_results_as(0);
        QCOMPARE(h.app().toast_text(), QStringLiteral("4개 저장 중…"));
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QCOMPARE(h.app().toast_text(), QStringLiteral("4개를 'second.txt'에 저장했어요"));
        QCOMPARE(read_file(h.temp_path("second.txt")), QByteArray("a x\r\na y\r\nb x\r\nb y"));
    }

    void links_open_in_the_browser() {
        Harness h;
        QVERIFY(h.settle());
        h.app().open_url("https://ornsby.example/");
        // The address reaches the desktop unchanged, and exactly once.
        QCOMPARE(h.desktop->urls, QStringList{"https://ornsby.example/"});
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(NoticesTest)
#include "notices_test.moc"
