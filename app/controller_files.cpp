// The handlers that reach outside the program: the clipboard, work files, keyword files and
// result exports. File dialogs run before the state is taken, so nothing that arrives while a
// dialog is open is lost.
#include <QMetaObject>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#include "app/autosave_follower.h"
#include "app/combine_requests.h"
#include "app/controller.h"
#include "app/file_commands.h"
#include "app/file_filters.h"
#include "app/keyword_import.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/table_import.h"
#include "app/task_lane.h"
#include "app/window_rows.h"
#include "app/work_opening.h"
#include "core/display_format.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/clipboard_texts.h"
#include "files/export_kind.h"
#include "files/export_names.h"
#include "files/file_result.h"
#include "files/replaced_works.h"
#include "files/work_io.h"

namespace tvl {

namespace {

// The export that is still writing must finish before another one starts.
constexpr std::string_view export_busy_message = "앞의 내보내기를 아직 저장하고 있어요. 끝난 뒤에 다시 해 주세요.";

std::string clipboard_error_text(const ClipboardError& error) {
    switch (error.kind) {
        case ClipboardError::Kind::empty_or_format:
            return "The clipboard contents were not available in the requested format or the clipboard is empty.";
        case ClipboardError::Kind::unsupported:
            return "The selected clipboard is not supported with the current system configuration.";
        case ClipboardError::Kind::occupied:
            return "The native clipboard is not accessible due to being held by another party.";
        case ClipboardError::Kind::conversion:
            return "The image or the text that was about the be transferred to/from the clipboard could not be "
                   "converted to the appropriate format.";
        case ClipboardError::Kind::unknown:
        default:
            return fill_placeholders("Unknown error while interacting with the clipboard: {}", {to_utf8(error.detail)});
    }
}

// The window's ids of the groups a table filled, whose cards show their texts from before it.
std::vector<int> window_ids(const std::vector<std::uint32_t>& ids) {
    std::vector<int> out;
    out.reserve(ids.size());
    for (const std::uint32_t id : ids) out.push_back(window_group_id(id));
    return out;
}

PendingAction first_line_action(std::vector<std::uint32_t> ids) {
    PendingAction action;
    action.kind = PendingAction::Kind::first_line_to_names;
    action.first_line.group_ids = std::move(ids);
    return action;
}

}  // namespace

// ---- clipboard

void Controller::on_copy_keyword(int row, const std::optional<QString>& shown) {
    with_state([&] {
        std::optional<std::string> keyword = result_keyword(row, shown);
        if (!keyword) return;
        if (options_.services.clipboard->set_text(to_qt(*keyword))) return;  // failed: silent
        show_toast(fill_placeholders(tvl::tr("'{}' 복사했어요"), {truncate_chars(*keyword, 20)}));
    });
}

void Controller::on_copy_results(int format) {
    with_state([&] {
        const std::shared_ptr<const CombineResult> result = requests_->result();
        if (!result || result->rows.empty()) {
            show_toast(std::string(tvl::tr("복사할 결과가 없어요")));
            return;
        }
        const CopyFormat copy_format = format == 1   ? CopyFormat::comma_joined
                                       : format == 2 ? CopyFormat::table
                                                     : CopyFormat::lines;
        // Refused from the sizes the worker measured with the result, before any text is built.
        if (!files_->copy_results(result, requests_->copy_sizes(), copy_format, settings_.crlf)) {
            show_toast(std::string(tvl::tr("너무 커서 클립보드 대신 파일로 저장해 주세요 (Ctrl+S)")));
            emit copy_finished();
        }
    });
}

void Controller::on_results_copied(std::size_t rows, const QString& text) {
    if (std::optional<ClipboardError> error = options_.services.clipboard->set_text(text)) {
        show_toast(fill_placeholders(tvl::tr("복사하지 못했어요: {}"), {clipboard_error_text(*error)}));
    } else {
        show_toast(fill_placeholders(tvl::tr_counted("{}개 키워드를 복사했어요", {rows}), {format_count(rows)}));
    }
    emit copy_finished();
}

void Controller::on_paste_as_new_group() {
    with_state([&] {
        const std::optional<QString> text = options_.services.clipboard->text();
        const std::string utf8 = text ? to_utf8(*text) : std::string();
        if (trim_white_space(utf8).empty()) {
            show_toast(std::string(tvl::tr("클립보드에 붙여넣을 텍스트가 없어요")));
            return;
        }
        const TableSplit split = split_table_text(work_, paste_target(work_), utf8);
        // The cards already shown stay as they are: the one being typed in keeps its caret. Those
        // that took a column show it.
        window_.groups().texts_replaced(window_ids(split.filled));
        refresh_all_rows(true);
        after_edit();
        show_toast(split.columns <= 1
                       ? std::string(tvl::tr("새 그룹에 붙여넣었어요"))
                       : fill_placeholders(tvl::tr_counted("표를 {}개 그룹으로 나눴어요", {split.columns}),
                                           {std::to_string(split.columns)}),
                   first_line_action(split.filled));
    });
}

// ---- keyword files

void Controller::on_import_keyword_file() {
    if (!started_ || in_use_) return;
    FileDialogRequest request;
    request.title = to_qt(tvl::tr("키워드 파일 가져오기"));
    request.filters = {file_filter(tvl::tr("텍스트·표 (*.txt, *.csv, *.tsv)"), {"txt", "csv", "tsv"})};
    const QString chosen = options_.services.dialogs->open_file(request);
    if (chosen.isEmpty()) return;

    const std::filesystem::path path = to_path(chosen);
    with_state([&] {
        const std::string file_name = to_utf8(path_to_qt(path.filename()));
        const auto started = files_->import_keyword_file(
            path, current_language(), [this, path](ImportedTable& table, const ImportedTable* prepared) {
                apply_imported_table(path, table, prepared);
            });
        if (started == FileCommands::ImportStart::too_large) show_toast(too_large_import_message(file_name));
        // A big one is read, decoded, split and made ready for the window on the opening thread;
        // the window stays live meanwhile.
        if (started == FileCommands::ImportStart::reading)
            show_progress(fill_placeholders(tvl::tr("'{}' 읽는 중…"), {truncate_chars(file_name, 24)}));
    });
}

void Controller::apply_imported_table(const std::filesystem::path& path, ImportedTable& table,
                                      const ImportedTable* prepared) {
    if (!table.refusal.empty()) {
        show_toast(table.refusal);
        return;
    }
    const std::string file_name = to_utf8(path_to_qt(path.filename()));
    const std::size_t groups_before = work_.groups.size();
    const TableSplit split = fill_table_columns(work_, paste_target(work_), std::move(table.columns));
    const std::string_view stem = import_stem(file_name);
    if (split.columns == 1 && !stem.empty() && !split.filled.empty()) {
        if (Group* group = find_group(work_, split.filled.front())) group->name = std::string(stem);
    }
    if (prepared && prepared->texts.size() == split.filled.size()) {
        // Counted and converted where the file was read: only the cards that took a column are
        // made anew, from the texts made there.
        for (std::size_t c = 0; c < split.filled.size(); ++c)
            if (const Group* group = find_group(work_, split.filled[c]))
                counts_.remember(group->id, prepared->word_counts[c], group->text.size(), prepared->text_hashes[c]);
        std::vector<std::size_t> counts;
        std::vector<QString> texts;
        const auto& rows = window_.groups().rows();
        for (std::size_t i = 0; i < work_.groups.size(); ++i) {
            const Group& group = work_.groups[i];
            const auto filled = std::find(split.filled.begin(), split.filled.end(), group.id);
            if (filled != split.filled.end()) {
                texts.push_back(prepared->texts[static_cast<std::size_t>(filled - split.filled.begin())]);
                counts.push_back(counts_.words(group.id));
            } else {
                texts.push_back(i < groups_before && i < rows.size() && rows[i].id == window_group_id(group.id)
                                    ? rows[i].text
                                    : to_qt(group.text));
                counts.push_back(counts_.for_edit(group));
            }
        }
        rebuild_group_rows(window_.groups(), work_, counts, texts);
        rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
    } else {
        // The cards that were there stay, so the focus and the caret stay where they were; those
        // that took a column show it.
        window_.groups().texts_replaced(window_ids(split.filled));
        refresh_all_rows(true);
    }
    after_edit();
    show_toast(fill_placeholders(tvl::tr_counted("'{}'에서 {}개 그룹을 가져왔어요", {split.columns}),
                                 {truncate_chars(file_name, 24), std::to_string(split.columns)}),
               first_line_action(split.filled));
}

// ---- work files

void Controller::on_open_work() {
    if (!started_ || in_use_) return;
    FileDialogRequest request;
    request.title = to_qt(tvl::tr("작업 열기"));
    request.filters = {file_filter(tvl::tr("Tavolin 작업 (*.txt, *.json)"), {"txt", "json"})};
    const QString chosen = options_.services.dialogs->open_file(request);
    if (chosen.isEmpty()) return;
    open_work_at(to_path(chosen));
}

void Controller::open_work_at(const std::filesystem::path& path) {
    with_state([&] {
        files_->open_work(path, [this, path](OpenedWork* opened, const std::string& refusal) {
            apply_opened_work(path, opened, refusal);
        });
    });
}

void Controller::apply_opened_work(const std::filesystem::path& path, OpenedWork* opened, const std::string& refusal) {
    if (!opened) {
        show_toast(refusal.empty() ? std::string(tvl::tr("작업 파일 형식을 알 수 없어요")) : refusal);
        return;
    }
    // The undo keeps the replaced work itself rather than a copy of it.
    PendingAction undo = undo_of(std::move(work_));
    keep_if_unfiled(undo.undo.work);
    work_ = std::move(opened->work);
    // A search kept from the work before would hide the opened work's rows.
    search_.clear();
    window_.set_search_text(QString());
    // A foreign list of groups is only read: saving the work over it would drop the rest of
    // that file, so the next save asks where to write. A kept replaced work is not saved over
    // either: newer kept works push it out of its folder.
    std::error_code error;
    const bool kept = std::filesystem::equivalent(path.parent_path(), replaced_works_folder(settings_folder_), error);
    if (opened->foreign || kept) current_file_.reset();
    else current_file_ = path;
    unfiled_changes_ = !current_file_;
    push_work_to_window(opened);
    window_.set_modified(false);
    autosave_->save_now(opened->snapshot);
    show_toast(fill_placeholders(tvl::tr("'{}' 작업을 열었어요"), {truncate_chars(work_.name, 20)}), std::move(undo));
}

void Controller::on_save_work() {
    if (!started_ || in_use_) return;
    if (current_file_) save_work_to(*current_file_);
    else save_work_as(false);
}

void Controller::save_work_as(bool json) {
    FileDialogRequest request;
    request.title = to_qt(tvl::tr("작업 저장"));
    request.file_name = to_qt(safe_file_name(work_.name) + (json ? ".json" : ".txt"));
    request.filters = {file_filter(tvl::tr("작업 파일 - 메모장으로 열림 (*.txt)"), {"txt"}),
                       file_filter(tvl::tr("작업 파일 - JSON (*.json)"), {"json"})};
    if (json) std::swap(request.filters[0], request.filters[1]);
    const QString chosen = options_.services.dialogs->save_file(request);
    if (chosen.isEmpty()) return;
    save_work_to(with_work_extension(to_path(chosen)));
}

void Controller::open_kept_work() {
    FileDialogRequest request;
    request.title = to_qt(tvl::tr("보관한 작업 열기"));
    request.folder = path_to_qt(replaced_works_folder(settings_folder_));
    request.filters = {file_filter(tvl::tr("Tavolin 작업 (*.txt, *.json)"), {"txt", "json"})};
    const QString chosen = options_.services.dialogs->open_file(request);
    if (chosen.isEmpty()) return;
    open_work_at(to_path(chosen));
}

void Controller::on_toast_action_clicked() {
    if (!started_ || in_use_) return;
    // The actions that ask for a file run their dialog before the state is taken.
    const std::optional<PendingAction>& pending = ledger_.pending();
    if (pending &&
        (pending->kind == PendingAction::Kind::save_as_json || pending->kind == PendingAction::Kind::open_kept)) {
        const PendingAction::Kind kind = pending->kind;
        with_state([&] {
            toast_timer_.stop();
            hide_toast();
        });
        if (kind == PendingAction::Kind::save_as_json) save_work_as(true);
        else open_kept_work();
        return;
    }
    with_state([&] { run_pending_action(); });
}

void Controller::save_work_to(const std::filesystem::path& target) {
    with_state([&] {
        WorkTextLoss loss;
        const FileResult written = save_work(target, work_, current_language(), &loss);
        if (!written.ok()) {
            show_toast(fill_placeholders(tvl::tr("저장하지 못했어요: {}"), {written.message}));
            return;
        }
        current_file_ = target;
        window_.set_modified(false);
        if (loss.count > 0) {
            // Not plain success: the file will not give back everything it was saved from, and
            // the notice offers the format that does.
            unfiled_changes_ = true;
            PendingAction action;
            action.kind = PendingAction::Kind::save_as_json;
            show_toast(fill_placeholders(tvl::tr_counted("텍스트 형식에 담을 수 없는 {}개('{}' 등)를 빼고 저장했어요. "
                                                         "모두 남기려면 JSON으로 저장해 주세요.",
                                                         {loss.count}),
                                         {std::to_string(loss.count), truncate_chars(loss.first, 20)}),
                       std::move(action));
            return;
        }
        unfiled_changes_ = false;
        show_toast(std::string(tvl::tr("작업을 저장했어요")));
    });
}

// ---- exports

void Controller::on_export_results(int kind) {
    if (!started_ || in_use_) return;
    const std::shared_ptr<const CombineResult> result = requests_->result();
    if (!result || result->rows.empty()) {
        with_state([&] { show_toast(std::string(tvl::tr("내보낼 결과가 없어요"))); });
        return;
    }
    if (files_->export_running()) {
        with_state([&] { show_toast(std::string(tvl::tr(export_busy_message))); });
        return;
    }
    const ExportKindInfo info = export_kind_info(kind);
    FileDialogRequest request;
    request.title = to_qt(tvl::tr(info.title));
    request.file_name = to_qt(safe_file_name(work_.name) + "." + std::string(info.extension));
    const std::string extension(info.extension);
    request.filters = {file_filter(tvl::tr(info.filter_label), {extension.c_str()})};
    const QString chosen = options_.services.dialogs->save_file(request);
    if (chosen.isEmpty()) return;

    with_state([&] {
        if (files_->export_running()) {  // another one started while the dialog was open
            show_toast(std::string(tvl::tr(export_busy_message)));
            return;
        }
        ExportJob job;
        job.path = apply_extension_rule(to_path(chosen), info.extension);
        job.results = result;
        job.per_file = info.per_file;
        job.total = result->rows.size();
        job.crlf = settings_.crlf;
        job.csv_bom = settings_.csv_bom;
        show_progress(fill_placeholders(tvl::tr("{}개 저장 중…"), {format_count(job.total)}));
        if (const std::optional<FileResult> failure = files_->start_export(std::move(job))) {
            // No thread, no outcome to wait for: the export failed here and now, and the next
            // one may try again.
            show_toast(fill_placeholders(tvl::tr("저장하지 못했어요: {}"), {failure->message}));
            emit export_finished(true);
        }
    });
}

bool Controller::export_running() const { return files_->export_running(); }

void Controller::on_exported(const ExportOutcome& outcome) {
    if (outcome.failed) {
        show_toast(fill_placeholders(tvl::tr("저장하지 못했어요: {}"), {outcome.text}));
    } else if (outcome.folder) {
        PendingAction action;
        action.kind = PendingAction::Kind::open_folder;
        action.open_folder.folder = *outcome.folder;
        show_toast(outcome.text, std::move(action));
    } else {
        show_toast(outcome.text);
    }
    emit export_finished(outcome.failed);
}

}  // namespace tvl
