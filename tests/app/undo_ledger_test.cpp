// The undo ledger without a window: a command leaves an undo, later edits follow, and the undo
// either stays and takes back the command's own change alone (the later edits stay), or is
// withdrawn. With nothing edited since, it brings back the whole work.
#include <QtTest>

#include "app/table_import.h"
#include "app/undo_ledger.h"
#include "core/work_rules.h"

using namespace tvl;

namespace {

// Two groups with keywords, the automatic pattern, a hand-made one and an excluded keyword.
Work fixture() {
    Work work = new_work();
    work.groups.clear();
    work.patterns.clear();
    // Numbering restarts so that the groups get ids 1 and 2, which the command and edit strings
    // below name directly.
    work.next_id = 1;
    add_group(work, std::string("A"), "a\nb");
    add_group(work, std::string("B"), "c\nd");
    work.patterns.push_back(Pattern{});  // the automatic one: every group in turn
    sync_auto_patterns(work);
    // Stands at index 1, behind the automatic pattern, so "delete_pattern:1" removes this one. It
    // names group 2, so "delete_group:2" has a token to strip from it.
    Pattern hand;
    hand.auto_ = false;
    hand.tokens = {Token::group(2), Token::fixed("near")};
    work.patterns.push_back(hand);
    work.excluded = {"x"};
    return work;
}

std::uint32_t id_at(const QString& text) { return static_cast<std::uint32_t>(text.toUInt()); }

// A command as the controller runs it: the work changes, and the undo knows what changed.
UndoAction run_command(Work& work, const QString& command) {
    // A command is a name with an optional argument after a colon: "clear:1" gives "clear" and
    // "1". Commands that read parts[1] must be written with an argument.
    const QStringList parts = command.split(u':');
    UndoAction undo;
    // Copied before anything changes, so the undo carries the complete earlier work.
    undo.work = work;
    UndoScope& scope = undo.scope;
    const QString& name = parts[0];
    if (name == u"clear") {
        scope.kind = UndoScope::Kind::group_text;
        scope.group_id = id_at(parts[1]);
        find_group(work, scope.group_id)->text.clear();
        // Stamped after the clearing, because later edits are judged against the state the command
        // left behind.
        scope.texts_after = text_stamps(work, {scope.group_id});
    } else if (name == u"split") {
        scope.kind = UndoScope::Kind::table_split;
        scope.group_id = id_at(parts[1]);
        // Two columns of two rows: p over r, and q over s. The stamps cover every group the split
        // filled, not just the one pasted into.
        const TableSplit split = split_table_text(work, TableTarget{scope.group_id}, "p\tq\nr\ts");
        scope.texts_after = text_stamps(work, split.filled);
        scope.patterns_after = work.patterns;
    } else if (name == u"delete_group") {
        scope.kind = UndoScope::Kind::deleted_group;
        scope.group_id = id_at(parts[1]);
        const std::uint32_t id = scope.group_id;
        std::erase_if(work.groups, [id](const Group& group) { return group.id == id; });
        // Tokens of the deleted group go too, so that no pattern names a missing id; the hand-made
        // one keeps only "near".
        for (Pattern& pattern : work.patterns)
            std::erase_if(pattern.tokens,
                          [id](const Token& token) { return token.is_group() && token.group_id == id; });
        sync_auto_patterns(work);
        scope.patterns_after = work.patterns;
    } else if (name == u"delete_pattern") {
        scope.kind = UndoScope::Kind::deleted_pattern;
        // The position before the erase, which is where the undo has to put the pattern back.
        scope.index = parts[1].toUInt();
        work.patterns.erase(work.patterns.begin() + parts[1].toInt());
    } else if (name == u"exclude") {
        // The undo takes out this keyword alone: x, y and a later w must become x, w.
        scope.kind = UndoScope::Kind::excluded;
        scope.keyword = parts[1].toStdString();
        work.excluded.push_back(scope.keyword);
    } else if (name == u"restore") {
        // The undo has to put the old keywords before later ones: with w excluded since, the list
        // must become x, w to match the expected work.
        scope.kind = UndoScope::Kind::restored;
        work.excluded.clear();
    } else if (name == u"orders") {
        scope.kind = UndoScope::Kind::patterns;
        work.patterns.clear();
        // Two groups give two orders, 1-2 and 2-1, and these replace both fixture patterns.
        for (const std::vector<std::uint32_t>& order : group_permutations(std::vector<std::uint32_t>{1, 2})) {
            Pattern pattern;
            pattern.auto_ = false;
            for (const std::uint32_t id : order) pattern.tokens.push_back(Token::group(id));
            work.patterns.push_back(pattern);
        }
        scope.patterns_after = work.patterns;
    } else if (name == u"new_work") {
        // The scope stays at its defaults, as there is no single change to take back; any later
        // edit therefore withdraws this undo.
        work = new_work();
    } else {
        // Aborts the run, so a misspelt command in a table row cannot pass as one that changes
        // nothing.
        qFatal("unknown command");
    }
    return undo;
}

// An edit after the command; returns the typed edit when it was typed into a group's editor.
std::optional<TypedEdit> run_edit(Work& work, const QString& edit) {
    const QStringList parts = edit.split(u':');
    const QString& name = parts[0];
    if (name == u"type" || name == u"set") {
        Group* group = find_group(work, id_at(parts[1]));
        // An edit must name a group that still exists after the command, so "type:2:z" cannot
        // follow "delete_group:2".
        if (!group) qFatal("no such group");
        if (name == u"set") {
            // Replaced without a typed edit to report, so the ledger gets a null pointer and has
            // only the work itself to judge by.
            group->text = parts[2].toStdString();
            return std::nullopt;
        }
        // Typing appends at the end of the text and removes nothing. For "type:1:z" on "a\nb" this
        // is group index 0, offset 3, 0 removed and "z" inserted, giving "a\nbz". The index comes
        // from the group's place in the vector, not from its id.
        TypedEdit typed{static_cast<std::size_t>(group - work.groups.data()), group->text.size(), 0,
                        parts[2].toStdString()};
        apply_typed_edits(work, {typed});
        return typed;
    }
    if (name == u"exclude") work.excluded.push_back(parts[1].toStdString());
    else if (name == u"pattern") {
        Pattern pattern;
        pattern.auto_ = false;
        pattern.tokens = {Token::group(1)};
        work.patterns.push_back(pattern);
    } else if (name == u"name") work.name = parts[1].toStdString();
    else qFatal("unknown edit");
    return std::nullopt;
}

// Edits are separated by spaces, so an edit's own text cannot contain one. Skipping empty parts
// makes "" an empty list, meaning no later edits, instead of one blank edit.
QStringList edits_of(const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); }

}  // namespace

class UndoLedgerTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a command, the edits after it and whether the undo survives them. In a row
    // marked false, the last edit must be the one that withdraws it.
    void an_undo_takes_back_its_own_change_or_is_withdrawn_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<bool>("applies");
        QTest::newRow("clear, nothing since") << "clear:1" << edits_of("") << true;
        QTest::newRow("clear, typed elsewhere") << "clear:1" << edits_of("type:2:z") << true;
        QTest::newRow("clear, typed into it") << "clear:1" << edits_of("type:1:z") << false;
        QTest::newRow("clear, its text replaced") << "clear:1" << edits_of("set:1:q") << false;
        QTest::newRow("clear, another text replaced") << "clear:1" << edits_of("set:2:q exclude:w") << true;
        QTest::newRow("clear, patterns changed") << "clear:1" << edits_of("pattern") << true;
        QTest::newRow("split, nothing since") << "split:1" << edits_of("") << true;
        QTest::newRow("split, typed elsewhere") << "split:1" << edits_of("type:2:z") << true;
        QTest::newRow("split, typed into a column") << "split:1" << edits_of("type:1:z") << false;
        // A split's undo depends on the patterns as well as the filled texts, so a new pattern
        // withdraws it, unlike the clearing above.
        QTest::newRow("split, patterns changed") << "split:1" << edits_of("pattern") << false;
        QTest::newRow("delete group, typed elsewhere") << "delete_group:2" << edits_of("type:1:z") << true;
        // A pattern added later does not withdraw this undo, although the command recorded the
        // patterns: the group returns and the new pattern stays.
        QTest::newRow("delete group, patterns changed") << "delete_group:2" << edits_of("pattern") << true;
        // The deleted pattern must return to index 1, ahead of the one added since, for the works
        // to compare equal.
        QTest::newRow("delete pattern, edits since") << "delete_pattern:1" << edits_of("type:1:z pattern") << true;
        QTest::newRow("exclude, another excluded") << "exclude:y" << edits_of("exclude:w") << true;
        QTest::newRow("restore, another excluded") << "restore" << edits_of("exclude:w") << true;
        QTest::newRow("all orders, typed") << "orders" << edits_of("type:1:z") << true;
        QTest::newRow("all orders, patterns changed") << "orders" << edits_of("pattern") << false;
        QTest::newRow("new work, nothing since") << "new_work" << edits_of("") << true;
        QTest::newRow("new work, renamed") << "new_work" << edits_of("name:n") << false;
    }
    void an_undo_takes_back_its_own_change_or_is_withdrawn() {
        QFETCH(QString, command);
        QFETCH(QStringList, later);
        QFETCH(bool, applies);
        Work work = fixture();
        Work expected = work;  // as if the command had not been run, with the later edits
        // An arbitrary starting count. It goes up with each later edit, and run_undo() gets the
        // new value beside the one stored in the undo at the offer.
        std::uint64_t edits = 7;
        UndoLedger ledger;
        PendingAction action;
        action.undo = run_command(work, command);
        ledger.offer(action, edits);
        QCOMPARE(ledger.pending()->undo.edits, edits);
        for (const QString& edit : later) {
            ++edits;
            // The same edit goes into both works, so in the end they may differ only by what the
            // command did.
            const std::optional<TypedEdit> typed = run_edit(work, edit);
            (void)run_edit(expected, edit);
            // after_edit() returns true just for the edit that withdraws the undo. A typed edit is
            // passed along; for other changes the pointer is null.
            QCOMPARE(ledger.after_edit(work, typed ? &*typed : nullptr), !applies && edit == later.back());
        }
        QCOMPARE(ledger.pending().has_value(), applies);
        if (!applies) return;
        std::optional<PendingAction> taken = ledger.take_pending();
        QVERIFY(!ledger.pending());
        const UndoRun run = ledger.run_undo(taken->undo, work, edits);
        // With no later edits the whole earlier work comes back; otherwise only the command's own
        // change is reversed.
        QCOMPARE(run, later.isEmpty() ? UndoRun::whole_work : UndoRun::own_change);
        // Ids are never given twice: groups a split added and its undo took away stay counted.
        if (run == UndoRun::own_change) expected.next_id = work.next_id;
        QVERIFY(work == expected);
    }

    // Only an undo is withdrawn by an edit; the notice's other actions stay for their time.
    void other_actions_outlast_edits() {
        Work work = fixture();
        UndoLedger ledger;
        PendingAction action;
        action.kind = PendingAction::Kind::first_line_to_names;
        action.first_line.group_ids = {1};
        ledger.offer(action, 3);
        const std::optional<TypedEdit> typed = run_edit(work, "type:1:z");
        // Neither a typed edit nor an untyped change may remove this action, even though the
        // typing is in the very group it names.
        QVERIFY(!ledger.after_edit(work, &*typed));
        QVERIFY(!ledger.after_edit(work, nullptr));
        QCOMPARE(ledger.pending()->kind, PendingAction::Kind::first_line_to_names);
        // Offering nothing clears the pending action, whatever its kind.
        ledger.offer(std::nullopt, 4);
        QVERIFY(!ledger.pending());
    }

    // The split's undo answers Ctrl+Z in the group it was pasted into only, and only while it
    // still applies; it is taken once.
    void a_split_undo_answers_its_own_group_data() {
        QTest::addColumn<QStringList>("later");
        // The id of the group in which Ctrl+Z is pressed; the split itself always goes into group
        // 1.
        QTest::addColumn<int>("asked_in");
        QTest::addColumn<bool>("given");
        QTest::newRow("its group") << edits_of("") << 1 << true;
        QTest::newRow("another group") << edits_of("") << 2 << false;
        QTest::newRow("typed elsewhere") << edits_of("type:2:z") << 1 << true;
        QTest::newRow("typed into a column") << edits_of("type:1:z") << 1 << false;
        QTest::newRow("patterns changed") << edits_of("pattern") << 1 << false;
    }
    void a_split_undo_answers_its_own_group() {
        QFETCH(QStringList, later);
        QFETCH(int, asked_in);
        QFETCH(bool, given);
        Work work = fixture();
        UndoLedger ledger;
        UndoAction undo = run_command(work, "split:1");
        // Set by hand, because this undo does not go through offer(), which stamps the count in
        // the test above.
        undo.edits = 1;
        ledger.keep_split_undo(undo);
        for (const QString& edit : later) {
            const std::optional<TypedEdit> typed = run_edit(work, edit);
            // The result is not checked, as no action was offered here; the edit only has to reach
            // the kept split undo.
            ledger.after_edit(work, typed ? &*typed : nullptr);
        }
        // Both the work as it is now and the asking group decide whether the undo is handed out.
        const std::optional<UndoAction> taken = ledger.take_split_undo(work, static_cast<std::uint32_t>(asked_in));
        QCOMPARE(taken.has_value(), given);
        // A second request from the right group must come back empty, so one split cannot be
        // undone twice.
        if (given) QVERIFY(!ledger.take_split_undo(work, static_cast<std::uint32_t>(asked_in)));
        // The copy inside dates from before the split, so it must equal a freshly built fixture
        // even after typing elsewhere.
        if (given) QVERIFY(taken->work == fixture());
    }
};

QTEST_MAIN(UndoLedgerTest)
#include "undo_ledger_test.moc"
