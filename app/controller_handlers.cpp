// The handlers of the window's callbacks: the work and its groups, patterns, options, settings,
// result rows and notices.
#include <QRegularExpression>
#include <algorithm>
#include <climits>

#include "app/autosave_follower.h"
#include "app/combine_requests.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/table_import.h"
#include "app/text_hash.h"
#include "app/window_rows.h"
#include "core/display_format.h"
#include "core/examples.h"
#include "core/unicode_text.h"
#include "core/work_edits.h"
#include "core/work_rules.h"
#include "ui/editors/big_text.h"

namespace tvl {

namespace {

// Insertions up to this many characters are converted here at once; longer ones straight into
// the group's text, and again by the threads that read the edit.
constexpr qsizetype converted_here_chars = 64 * 1024;

// Lines of a text as the tidy-up counts them: pieces between line feeds; a final line feed opens
// no further line.
std::size_t line_count(std::string_view text) {
    // Leaves before `text.back()`, which must not be called on an empty view. Otherwise "a\nb" has
    // one line feed and counts as 2, while "a\nb\n" has two and also counts as 2.
    if (text.empty()) return 0;
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (text.back() != '\n') ++lines;
    return lines;
}

// Choices outside 1 to 4, including 0 and negative ones, fall back to "auto". The code is compared
// with settings_.language and stored there, so changing a string here also changes what saved
// settings are matched against.
std::string language_code_for(int choice) {
    switch (choice) {
        case 1: return "ko";
        case 2: return "en";
        case 3: return "ja";
        case 4: return "zh";
        default: return "auto";
    }
}

// Fields a kind has no use for keep their defaults. Callers fill in what is known only later, such
// as texts_after, patterns_after or index, on the scope inside the undo they get back.
UndoScope scope_of(UndoScope::Kind kind, std::uint32_t group_id = 0, std::string keyword = {}) {
    UndoScope scope;
    scope.kind = kind;
    scope.group_id = group_id;
    scope.keyword = std::move(keyword);
    return scope;
}

}  // namespace

// The lambdas hold a bare `this`, so the controller has to outlive any call the window makes
// through them. Apart from the text source, which looks the group up itself, they only forward to
// a method.
void Controller::install_handlers() {
    MainWindowHandlers& h = window_.handlers();
    h.tidy_group.install([this](int id) { on_tidy_group(id); });
    h.clear_group.install([this](int id) { on_clear_group(id); });
    h.export_results_as.install([this](int kind) { on_export_results(kind); });
    h.group_text_changed.install([this](int id, GroupTextEdit edit) { on_group_text_changed(id, edit); });
    h.undo_in_group.install([this](int id) { on_undo_in_group(id); });
    // A row whose card was typed into reads its text from the work when it needs it.
    window_.groups().set_text_source([this](int id) {
        // The group is looked up anew on each request, so a card whose group has gone from the
        // work gets an empty text instead of a stale pointer.
        const Group* group = find_group(work_, work_group_id(id));
        return group ? to_qt(group->text) : QString();
    });
    h.rename_group.install([this](int id, QString name) { on_rename_group(id, name); });
    h.toggle_group_optional.install([this](int id) { on_toggle_group_optional(id); });
    h.delete_group.install([this](int id) { on_delete_group(id); });
    h.append_group.install([this] { on_append_group(); });
    h.add_pattern.install([this] { on_add_pattern(); });
    h.delete_pattern.install([this](int pattern) { on_delete_pattern(pattern); });
    h.edit_pattern_token.install(
        [this](int pattern, int token, int action) { on_edit_pattern_token(pattern, token, action); });
    h.add_group_to_pattern.install([this](int pattern, int id) { on_add_group_to_pattern(pattern, id); });
    h.add_text_to_pattern.install([this](int pattern, QString text) { on_add_text_to_pattern(pattern, text); });
    h.make_all_orders.install([this] { on_make_all_orders(); });
    h.options_changed.install([this] { on_options_changed(); });
    h.search_changed.install([this](QString text) { on_search_changed(text); });
    // Without a shown text the row number alone decides; the checked variant below also passes
    // what the user saw, so that result_keyword can refuse a row that has changed since.
    h.exclude_keyword.install([this](int row) { on_exclude_keyword(row, std::nullopt); });
    h.exclude_keyword_checked.install([this](int row, QString shown) { on_exclude_keyword(row, shown); });
    h.copy_keyword_checked.install([this](int row, QString shown) { on_copy_keyword(row, shown); });
    h.restore_excluded.install([this] { on_restore_excluded(); });
    h.copy_results.install([this](int format) { on_copy_results(format); });
    h.save_results.install([this] { on_export_results(0); });
    h.start_new_work.install([this] { on_start_new_work(); });
    h.open_work.install([this] { on_open_work(); });
    h.save_work.install([this] { on_save_work(); });
    h.import_keyword_file.install([this] { on_import_keyword_file(); });
    h.paste_as_new_group.install([this] { on_paste_as_new_group(); });
    h.open_example.install([this](int index) { on_open_example(index); });
    h.toast_action_clicked.install([this] { on_toast_action_clicked(); });
    h.settings_changed.install([this] { on_settings_changed(); });
    h.open_url.install([this](QString url) { on_open_url(url); });
    h.recompute.install([this] { on_recompute(); });
    h.work_name_edited.install([this](QString name) { on_work_name_edited(name); });
}

// ---- the work and its groups

void Controller::on_open_url(const QString& url) { options_.services.desktop->open_url(url); }

void Controller::on_work_name_edited(const QString& name) {
    with_state([&] {
        work_.name = to_utf8(name);
        after_edit();
    });
}

// Turns a row number into its keyword, or into nothing when there is no result yet, the row is
// negative or it lies past the end. The sign is tested before the cast, since -1 as a size_t would
// be a huge index. The string returned is the caller's own and does not depend on the result
// staying in place.
std::optional<std::string> Controller::result_keyword(int row, const std::optional<QString>& shown) const {
    const std::shared_ptr<const CombineResult>& result = requests_->result();
    if (!result || row < 0 || static_cast<std::size_t>(row) >= result->rows.size()) return std::nullopt;
    std::string keyword(keyword_at(*result, static_cast<std::size_t>(row)));
    // The row the user acted on may show another keyword by now: a newer result landed between.
    if (shown && to_utf8(*shown) != keyword) return std::nullopt;
    return keyword;
}

void Controller::on_exclude_keyword(int row, const std::optional<QString>& shown) {
    with_state([&] {
        std::optional<std::string> keyword = result_keyword(row, shown);
        if (!keyword) return;
        // A second click before the new result is shown names the same keyword: excluded once,
        // so the restore count and the first notice's undo stay true.
        if (std::find(work_.excluded.begin(), work_.excluded.end(), *keyword) != work_.excluded.end()) return;
        // Made while the work is still unedited; the handlers here that call undo_action all do so
        // before touching work_. Moving it below the push_back would make the undo start from a
        // list that already holds the keyword.
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::excluded, 0, *keyword));
        work_.excluded.push_back(*keyword);
        after_edit();
        // Only the notice gets the keyword cut to 18 characters; the scope of the undo carries it
        // whole.
        show_toast(fill_placeholders(tvl::tr("'{}' 제외했어요"), {truncate_chars(*keyword, 18)}), std::move(undo));
    });
}

void Controller::on_restore_excluded() {
    with_state([&] {
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::restored));
        // Read before the list is emptied, as the notice has to name the number of keywords
        // brought back.
        const std::size_t restored = work_.excluded.size();
        work_.excluded.clear();
        after_edit();
        show_toast(
            fill_placeholders(tvl::tr_counted("제외했던 {}개를 되살렸어요", {restored}), {std::to_string(restored)}),
            std::move(undo));
    });
}

// Rewrites the group as its unique words, sorted, one per line and with no line feed at the end.
// For "b\na\n\nb\n" line_count gives 4; with the two words a and b left, the text becomes "a\nb"
// and the notice reports 2 lines removed.
void Controller::on_tidy_group(int group_id) {
    with_state([&] {
        const std::uint32_t id = work_group_id(group_id);
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::group_text, id));
        std::size_t removed = 0;
        if (Group* group = find_group(work_, id)) {
            std::vector<std::string> words = unique_words(group->text);
            const std::size_t lines = line_count(group->text);
            // The sizes are unsigned, so a plain subtraction would wrap to a huge number whenever
            // there are more words than lines.
            removed = lines > words.size() ? lines - words.size() : 0;
            // Strings compare byte by byte, which for UTF-8 is code point order; that puts Hangul
            // syllables in the dictionary order the notice speaks of.
            std::sort(words.begin(), words.end());
            std::string text;
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (i > 0) text.push_back('\n');
                text += words[i];
            }
            group->text = std::move(text);
        }
        // The stamps describe the text as the tidy-up left it, so they are taken only once the new
        // text is in the group.
        undo.undo.scope.texts_after = text_stamps(work_, {id});
        refresh_all_rows();
        after_edit();
        show_toast(removed > 0 ? fill_placeholders(tvl::tr_counted("빈 줄·중복 {}줄을 지우고 정렬했어요", {removed}),
                                                   {std::to_string(removed)})
                               : std::string(tvl::tr("가나다순으로 정렬했어요")),
                   std::move(undo));
    });
}

// Only the text goes. The group keeps its id, name and place, so pattern tokens that refer to it
// stay valid.
void Controller::on_clear_group(int group_id) {
    with_state([&] {
        const std::uint32_t id = work_group_id(group_id);
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::group_text, id));
        if (Group* group = find_group(work_, id)) group->text.clear();
        undo.undo.scope.texts_after = text_stamps(work_, {id});
        refresh_all_rows();
        after_edit();
        show_toast(std::string(tvl::tr("그룹 내용을 지웠어요")), std::move(undo));
    });
}

void Controller::on_delete_group(int group_id) {
    with_state([&] {
        const std::uint32_t id = work_group_id(group_id);
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::deleted_group, id));
        std::string name;
        // Copied out now because the notice needs the name after the group has been erased.
        if (const Group* group = find_group(work_, id)) name = group->name;
        std::erase_if(work_.groups, [id](const Group& group) { return group.id == id; });
        // Tokens hold group ids, so they are taken out of each pattern, hand-made ones too, or
        // they would refer to a group that no longer exists. With B deleted, a pattern A B C
        // becomes A C; a pattern of B alone is left with no tokens by this loop.
        for (Pattern& pattern : work_.patterns)
            std::erase_if(pattern.tokens,
                          [id](const Token& token) { return token.is_group() && token.group_id == id; });
        sync_auto_patterns(work_);
        // Copied after both the token removal and the sync, so the undo's record of the patterns
        // is the state this deletion really left behind.
        undo.undo.scope.patterns_after = work_.patterns;
        refresh_all_rows(true);
        after_edit();
        show_toast(fill_placeholders(tvl::tr("'{}' 그룹을 지웠어요"), {truncate_chars(name, 16)}), std::move(undo));
    });
}

void Controller::on_rename_group(int group_id, const QString& name) {
    with_state([&] {
        const std::uint32_t id = work_group_id(group_id);
        if (Group* group = find_group(work_, id)) group->name = to_utf8(name);
        // The card's row follows too, so everything that shows the group's name agrees.
        if (const Group* group = find_group(work_, id))
            update_group_row(window_.groups(), work_, id, counts_.for_edit(*group));
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
    });
}

// Edits are queued and applied strictly in the order typed, because each position refers to the
// text left by the edit before. Inserting "abc" at 0 and then removing one byte at 2 gives "ab";
// the other way round, the removal would find nothing and leave "abc". Only the edit that finds
// the queue empty asks for the state; the loop it starts also takes those that joined while it
// waited.
void Controller::on_group_text_changed(int group_id, const GroupTextEdit& edit) {
    if (!started_) return;
    typed_waiting_.emplace_back(group_id, edit);
    if (typed_waiting_.size() > 1) return;  // those before it are waiting for the state
    with_state_or_later([this] {
        while (!typed_waiting_.empty()) {
            // Moved out before pop_front destroys the element. The entry leaves the queue before
            // it is applied, so a loop that finds the queue empty simply does nothing.
            const auto [id, waiting] = std::move(typed_waiting_.front());
            typed_waiting_.pop_front();
            apply_typed_edit(id, waiting);
        }
    });
}

// Applied to the group's text where the editor says, without reading the rest of it (the bytes
// after it only move along): no key reads, counts or copies a big group here.
void Controller::apply_typed_edit(int group_id, const GroupTextEdit& edit) {
    // An edit may have waited, so its group is looked up only now. When the group is gone the
    // typed text is dropped, but after_edit still runs.
    const std::uint32_t id = work_group_id(group_id);
    Group* group = find_group(work_, id);
    if (!group) {
        after_edit();
        return;
    }
    std::string& text = group->text;
    // Position and length are forced into the text, the length after the position since it depends
    // on it. For a text of 10 bytes, position 8 with 5 removed becomes 8 with 2; a negative value
    // counts as 0.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(edit.utf8_position, 0)), text.size());
    const std::size_t removed = std::min(static_cast<std::size_t>(std::max(edit.utf8_removed, 0)), text.size() - at);
    // A big insertion is counted for its UTF-8 form on all processors, looking for a TAB on the way.
    const bool big = edit.inserted.size() > converted_here_chars;
    // Counted only for a big insertion, where the one pass also answers the TAB question. Exactly
    // 65536 UTF-16 units still take the small path, as the comparison is strict.
    const Utf8Parts parts = big ? count_utf8_shared_out(edit.inserted) : Utf8Parts{};
    if (big ? parts.holds_tab : edit.inserted.contains(u'\t')) {
        // A pasted table: the work before the paste is kept for the editor's undo.
        std::string table = text;
        // The paste goes into a copy, so work_ is still as it was before the paste when the split
        // makes its undo.
        table.replace(at, removed, to_utf8(edit.inserted));
        // Gets the id and the copied text, not `group` or `text`: adding groups can move the
        // elements of work_.groups, which would leave both dangling. Nothing may use them after
        // this call.
        split_table_into_groups(id, table);
        return;
    }
    InsertedBytes inserted;
    if (!big) {
        // Small insertions are converted once; the same bytes change the group's text and then
        // move into the edit handed to after_edit.
        std::string bytes = to_utf8(edit.inserted);
        apply_text_edit(text, at, removed, bytes);
        inserted = std::move(bytes);
    } else {
        // A big insertion (a paste, an undo of a whole list) is converted straight into the
        // group's text; the combine and automatic save threads convert it again for themselves
        // from the shared text, on their own time (the first to read it, once for both).
        if (at + removed == text.size()) {
            // The edit reaches the end of the text, so no bytes behind it have to be kept: cutting
            // at `at` drops the removed part and the insertion can be appended in place.
            text.resize(at);
            // A lower bound: each UTF-16 unit takes at least one byte in UTF-8, while a Hangul
            // syllable takes three. 100,000 syllables count here as 100,000 bytes and end up as
            // 300,000.
            const std::size_t least = at + static_cast<std::size_t>(edit.inserted.size());
            if (least > text.capacity()) reserve_with_room(text, least);
            // The plain append is the fallback when the shared-out one returns false. It relies on
            // a false return leaving the text as it was, or part of the insertion would appear
            // twice.
            if (!append_utf8_shared_out(text, edit.inserted, parts)) append_utf8(text, edit.inserted);
        } else {
            // Bytes follow the insertion here, so the converted form has to be complete before
            // they can be moved along.
            apply_text_edit(text, at, removed, to_utf8(edit.inserted));
        }
        // The lambda keeps its own QString, so it can be read after `edit` is gone; Qt shares the
        // characters, so capturing it does not copy them.
        inserted = InsertedBytes::made_on_reading([source = edit.inserted] { return to_utf8(source); });
    }
    // Pointer arithmetic is valid because the groups lie next to each other and none was added or
    // removed since find_group. The same index addresses the card's row, so rows and groups must
    // stay in the same order.
    const std::size_t index = static_cast<std::size_t>(group - work_.groups.data());
    GroupListModel& rows = window_.groups();
    rows.text_moved_on(static_cast<int>(index));
    rows.update_count(static_cast<int>(index),
                      static_cast<int>(std::min<std::size_t>(counts_.for_edit(*group), INT_MAX)));
    update_pattern_rows(window_.patterns(), work_, counts_.known());
    // Carries the clamped position and length, not the editor's own, so whoever repeats the edit
    // on another copy of the text gets the same result.
    TypedEdit typed{index, at, removed, std::move(inserted)};
    after_edit(&typed);
}

// Leaves two separate offers behind. The undo goes to the ledger, where on_undo_in_group fetches
// it for the editor's own undo, while the notice's button offers to turn the first line of the
// filled groups into their names.
void Controller::split_table_into_groups(std::uint32_t group_id, const std::string& text) {
    PendingAction undo = undo_action(scope_of(UndoScope::Kind::table_split, group_id));
    const TableSplit split = split_table_text(work_, TableTarget{group_id}, text);
    refresh_all_rows();
    after_edit();
    // These three records are read after after_edit, so that they describe the work and the edit
    // count as the finished split left them. They must be set before the undo is moved into the
    // ledger.
    undo.undo.scope.texts_after = text_stamps(work_, split.filled);
    undo.undo.scope.patterns_after = work_.patterns;
    undo.undo.edits = edit_count_;
    ledger_.keep_split_undo(std::move(undo.undo));
    PendingAction action;
    action.kind = PendingAction::Kind::first_line_to_names;
    action.first_line.group_ids = split.filled;
    show_toast(fill_placeholders(tvl::tr_counted("표를 {}개 그룹으로 나눴어요", {split.columns}),
                                 {std::to_string(split.columns)}),
               std::move(action));
}

void Controller::on_undo_in_group(int group_id) {
    // After the edits typed before it, which may be waiting for the state.
    with_state_or_later([this, group_id] {
        // When the ledger has no split undo to give for this group, the request ends here without
        // touching the work.
        std::optional<UndoAction> undo = ledger_.take_split_undo(work_, work_group_id(group_id));
        if (undo) run_undo(*undo);
    });
}

void Controller::on_toggle_group_optional(int group_id) {
    with_state([&] {
        const std::uint32_t id = work_group_id(group_id);
        if (Group* group = find_group(work_, id)) group->optional = !group->optional;
        refresh_group(id);
        after_edit();
    });
}

void Controller::on_append_group() {
    with_state([&] {
        add_group(work_, std::nullopt, std::string());
        refresh_all_rows(true);
        after_edit();
    });
}

void Controller::on_start_new_work() {
    with_state([&] { replace_work_with_undo(new_work(), std::string(tvl::tr("새 작업을 시작했어요"))); });
}

void Controller::on_open_example(int index) {
    with_state([&] {
        // Tested before the cast, which would turn -1 into a huge index. An index that matches no
        // example gives null below and leaves the current work alone.
        if (index < 0) return;
        const Example* example = find_example(static_cast<std::size_t>(index));
        if (example == nullptr) return;
        replace_work_with_undo(work_from_example(*example),
                               fill_placeholders(tvl::tr("'{}' 예제를 열었어요"), {example->name}));
    });
}

// ---- patterns

void Controller::on_add_pattern() {
    // The new pattern starts with the groups that hold keywords, in the order of the groups, and
    // with no tokens if none do. auto_ is cleared here as in the other handlers through which the
    // user shapes a pattern by hand.
    with_state([&] {
        Pattern pattern;
        pattern.auto_ = false;
        for (const Group& group : work_.groups)
            if (has_keywords(group.text)) pattern.tokens.push_back(Token::group(group.id));
        work_.patterns.push_back(std::move(pattern));
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
    });
}

void Controller::on_add_group_to_pattern(int pattern, int group_id) {
    with_state([&] {
        // An index out of range adds nothing, though the rows are still rebuilt and after_edit
        // still runs. There is no test for duplicates, so a group can stand in a pattern more than
        // once.
        if (pattern >= 0 && static_cast<std::size_t>(pattern) < work_.patterns.size()) {
            Pattern& target = work_.patterns[static_cast<std::size_t>(pattern)];
            target.auto_ = false;
            target.tokens.push_back(Token::group(work_group_id(group_id)));
        }
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
    });
}

void Controller::on_add_text_to_pattern(int pattern, const QString& text) {
    with_state([&] {
        const std::string utf8 = to_utf8(text);
        // `trimmed` is a view into `utf8`, which therefore has to stay alive until the token has
        // made its own string. Input of nothing but white space is ignored.
        const std::string_view trimmed = trim_white_space(utf8);
        if (trimmed.empty()) return;
        if (pattern >= 0 && static_cast<std::size_t>(pattern) < work_.patterns.size()) {
            Pattern& target = work_.patterns[static_cast<std::size_t>(pattern)];
            target.auto_ = false;
            target.tokens.push_back(Token::fixed(std::string(trimmed)));
        }
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
    });
}

void Controller::on_edit_pattern_token(int pattern, int token, int action) {
    with_state([&] {
        if (pattern < 0 || static_cast<std::size_t>(pattern) >= work_.patterns.size()) return;
        Pattern& target = work_.patterns[static_cast<std::size_t>(pattern)];
        if (token < 0 || static_cast<std::size_t>(token) >= target.tokens.size()) return;
        const std::size_t at = static_cast<std::size_t>(token);
        // Cleared for a valid token even when the action then changes nothing, such as moving the
        // first token left.
        target.auto_ = false;
        // With tokens A B C and token 1, action 0 gives B A C, action 1 gives A C B and action 2
        // gives A C. The bounds in the conditions keep the first token from moving left and the
        // last from moving right; other action numbers leave the order alone.
        if (action == 0 && at > 0) std::swap(target.tokens[at], target.tokens[at - 1]);
        else if (action == 1 && at + 1 < target.tokens.size()) std::swap(target.tokens[at], target.tokens[at + 1]);
        else if (action == 2) target.tokens.erase(target.tokens.begin() + static_cast<std::ptrdiff_t>(at));
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
    });
}

void Controller::on_delete_pattern(int pattern) {
    with_state([&] {
        // The last remaining pattern cannot be deleted this way: with fewer than two, the request
        // is ignored.
        if (pattern < 0 || static_cast<std::size_t>(pattern) >= work_.patterns.size() || work_.patterns.size() < 2)
            return;
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::deleted_pattern));
        // The position goes with the undo because the deleted pattern's place cannot be told from
        // the remaining ones. The notice below adds 1, as it counts patterns from 1.
        undo.undo.scope.index = static_cast<std::size_t>(pattern);
        work_.patterns.erase(work_.patterns.begin() + pattern);
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
        show_toast(fill_placeholders(tvl::tr("패턴 {}을 지웠어요"), {std::to_string(pattern + 1)}), std::move(undo));
    });
}

void Controller::on_make_all_orders() {
    with_state([&] {
        std::vector<std::uint32_t> ids;
        for (const Group& group : work_.groups)
            if (has_keywords(group.text)) ids.push_back(group.id);
        // The number of orders is the factorial of the number of groups: 5 groups make 120
        // patterns and 6 would make 720, while a single group has just one order. Refusing comes
        // before the undo is made and before the patterns are cleared.
        if (ids.size() < 2 || ids.size() > 5) {
            show_toast(std::string(tvl::tr("키워드가 든 그룹이 2~5개일 때 쓸 수 있어요")));
            return;
        }
        PendingAction undo = undo_action(scope_of(UndoScope::Kind::patterns));
        // The existing patterns all go, hand-made ones included, and one is added per order: three
        // groups give six.
        work_.patterns.clear();
        for (const std::vector<std::uint32_t>& order : group_permutations(ids)) {
            Pattern pattern;
            pattern.auto_ = false;
            for (const std::uint32_t id : order) pattern.tokens.push_back(Token::group(id));
            work_.patterns.push_back(std::move(pattern));
        }
        undo.undo.scope.patterns_after = work_.patterns;
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
        after_edit();
        show_toast(fill_placeholders(tvl::tr("가능한 순서 {}가지를 모두 패턴으로 만들었어요"),
                                     {std::to_string(work_.patterns.size())}),
                   std::move(undo));
    });
}

// ---- options, settings, search

void Controller::on_options_changed() {
    with_state([&] {
        Options& options = work_.options;
        // Negative numbers from the window become 0, here and for both lengths below; cast
        // directly, -1 would turn into 4294967295.
        options.separator = window_.separator() < 0 ? 0u : static_cast<std::uint32_t>(window_.separator());
        options.custom_separator = to_utf8(window_.custom_separator());
        options.prefix = to_utf8(window_.prefix());
        options.suffix = to_utf8(window_.suffix());
        options.dedup = window_.dedup();
        options.sort = window_.sort();
        options.min_len = window_.min_len() < 0 ? 0u : static_cast<std::uint32_t>(window_.min_len());
        options.max_len = window_.max_len() < 0 ? 0u : static_cast<std::uint32_t>(window_.max_len());
        options.include = to_utf8(window_.include_words());
        options.exclude = to_utf8(window_.exclude_words());
        after_edit();
    });
}

void Controller::on_settings_changed() {
    with_state([&] {
        const int theme = std::max(0, window_.theme());
        // A value the window cannot hold (read from the file) stays while the choice is unchanged.
        if (theme != pushed_theme_) {
            // The comparison is with the theme last pushed to the window, not with the stored one.
            // If the stored value is 9 and pushed_theme_ is 0, changing the accent leaves 9 in
            // place, while picking theme 2 stores 2 and remembers it as pushed.
            settings_.theme = static_cast<std::uint32_t>(theme);
            pushed_theme_ = theme;
        }
        settings_.accent = static_cast<std::uint32_t>(std::max(0, window_.accent()));
        settings_.autosave = window_.autosave();
        autosave_->set_on(settings_.autosave);
        settings_.crlf = window_.crlf();
        settings_.csv_bom = window_.csv_bom();
        const std::string code = language_code_for(window_.language_choice());
        // Changing another setting must not reload the language and refill the window. When the
        // language did change, it is applied first, so that the work pushed afterwards gets its
        // texts in the new one.
        if (code != settings_.language) {
            settings_.language = code;
            apply_language(code);
            push_work_to_window();
        }
        apply_theme();
        // Last, so that the saved settings include each value taken over above.
        save_settings_now();
    });
}

void Controller::on_search_changed(const QString& text) {
    with_state([&] {
        // The search text lives outside work_, so this asks for a new result without after_edit:
        // searching does not count as an edit of the work.
        search_ = to_utf8(text);
        request_recompute(nullptr, nullptr, true);
    });
}

void Controller::on_recompute() {
    // Makes the same request as a search, with the search text and the work left as they are.
    with_state([&] { request_recompute(nullptr, nullptr, true); });
}

}  // namespace tvl
