#include "app/controller.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/autosave_follower.h"
#include "app/combine_requests.h"
#include "app/file_commands.h"
#include "app/instance_slot.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/result_rows.h"
#include "app/result_texts.h"
#include "app/system_theme.h"
#include "app/table_import.h"
#include "app/task_lane.h"
#include "app/text_hash.h"
#include "app/window_rows.h"
#include "app/work_opening.h"
#include "core/combine_request.h"
#include "core/display_format.h"
#include "core/examples.h"
#include "core/work_edits.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/autosave.h"
#include "files/replaced_works.h"
#include "files/settings_merge.h"

namespace tvl {

namespace {

constexpr int toast_ms = 3000;
constexpr int toast_with_action_ms = 6000;
constexpr int theme_poll_ms = 2000;

int to_window_int(std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
}

// The family of the UI text per language: the embedded Latin/Korean font, and the system's CJK
// UI fonts for Japanese and Chinese.
QString ui_font_for(Language language) {
    switch (language) {
#if defined(_WIN32)
        case Language::japanese: return QStringLiteral("Yu Gothic UI");
        case Language::chinese: return QStringLiteral("Microsoft YaHei UI");
#else
        case Language::japanese: return QStringLiteral("Noto Sans CJK JP");
        case Language::chinese: return QStringLiteral("Noto Sans CJK SC");
#endif
        default: return QStringLiteral("Pretendard");
    }
}

// The system's icon font where it has one; the window draws its own icons when the family is
// not installed.
QString icon_font_family() {
#if defined(_WIN32)
    std::error_code error;
    if (std::filesystem::exists("C:\\Windows\\Fonts\\SegoeIcons.ttf", error))
        return QStringLiteral("Segoe Fluent Icons");
#endif
    return QStringLiteral("Segoe MDL2 Assets");
}

int language_choice_for(const std::string& code) {
    if (code == "ko") return 1;
    if (code == "en") return 2;
    if (code == "ja") return 3;
    if (code == "zh") return 4;
    return 0;
}

// The system's language: the primary part of the most preferred UI language.
Language system_language(const QStringList& preferred) {
    if (preferred.isEmpty()) return Language::english;
    const QString primary = preferred.first().section(QRegularExpression(QStringLiteral("[-_@]")), 0, 0).toLower();
    if (primary == u"ko") return Language::korean;
    if (primary == u"ja") return Language::japanese;
    if (primary == u"zh") return Language::chinese;
    return Language::english;
}

std::string action_label(PendingAction::Kind kind) {
    switch (kind) {
        case PendingAction::Kind::undo: return std::string(tvl::tr("되돌리기"));
        case PendingAction::Kind::first_line_to_names: return std::string(tvl::tr("첫 줄을 이름으로"));
        case PendingAction::Kind::open_folder: return std::string(tvl::tr("폴더 열기"));
        case PendingAction::Kind::save_as_json: return std::string(tvl::tr("JSON으로 저장"));
        case PendingAction::Kind::open_kept: return std::string(tvl::tr("열기"));
    }
    return {};
}

}  // namespace

Controller::Controller(MainWindow& window, ControllerOptions options, QObject* parent)
    : QObject(parent), window_(window), options_(std::move(options)) {
    // Named children, so a test can see which timers run and for how long.
    for (auto [timer, name] : {std::pair{&toast_timer_, "toast_timer"}, std::pair{&theme_timer_, "theme_timer"}}) {
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
    }
    toast_timer_.setSingleShot(true);
    theme_timer_.setSingleShot(false);
    connect(&toast_timer_, &QTimer::timeout, this, [this] {
        with_state_or_later([this] {
            if (toast_timer_.isActive()) return;
            hide_toast();
            show_next_start_notice();
        });
    });
    connect(&theme_timer_, &QTimer::timeout, this, [this] { with_state([this] { theme_poll_tick(); }); });

    autosave_ = std::make_unique<AutosaveFollower>(
        AutosaveFollower::Hooks{
            [this](std::function<void()> action) { with_state_or_later(std::move(action)); },
            [this] { return std::make_shared<const Work>(work_); },
            [this] { window_.set_autosave_text(to_qt(autosave_status_text_now())); },
            [this](const std::string& reason, bool remind) { return on_autosave_failed(reason, remind); },
            [this](const std::string& reason, bool) { on_autosave_recovered(reason); }},
        AutosaveWriter::Write{}, this);
    files_ = std::make_unique<FileCommands>(
        FileCommands::Hooks{[this](std::function<void()> action) { with_state_or_later(std::move(action)); },
                            [this] { return requests_->result(); },
                            [this](std::size_t rows, QString text) { on_results_copied(rows, text); },
                            [this](ExportOutcome outcome) { on_exported(outcome); }, options_.start_export_thread},
        this);
    requests_ = std::make_unique<CombineRequests>(
        CombineRequests::Hooks{
            [this](std::function<void()> action) { with_state_or_later(std::move(action)); },
            [this](const CombineOrder& order) { autosave_->follow(order.work, order.edits); },
            [this](const OrderWordCounts& counts, std::uint64_t generation) { on_counts(counts, generation); },
            [this](std::shared_ptr<const CombineResult> replaced, std::uint64_t generation) {
                on_result_shown(std::move(replaced), generation);
            },
            [this] { window_.set_busy(true); }},
        options_.engine, this);
}

Controller::~Controller() {
    // The threads post back to this object: end them before anything else goes. The automatic save
    // still waiting is the newest state of the work: it is written, not dropped.
    autosave_.reset();
    files_.reset();
    requests_.reset();
}

// ---- the state frame

void Controller::with_state_or_later(std::function<void()> action) {
    if (!started_) return;
    if (in_use_) {
        // Taken by an entry point further up the stack: run once it is free instead of losing it.
        QMetaObject::invokeMethod(
            this, [this, action = std::move(action)]() mutable { with_state_or_later(std::move(action)); },
            Qt::QueuedConnection);
        return;
    }
    with_state(action);
}

// ---- start-up and shut-down

void Controller::start() {
    if (started_) return;
    settings_folder_ = options_.settings_dir.isEmpty() ? settings_dir() : to_path(options_.settings_dir);
    instance_slot_ = std::make_unique<InstanceSlot>(settings_folder_);
    const std::filesystem::path& autosave_folder = instance_slot_->autosave_folder();
    // What saves cut short by a crash or a kill left there; a running copy's own stay.
    if (!options_.keep_user_files) (void)remove_stale_temporaries(settings_folder_);

    window_.set_version(QStringLiteral("4.1.0"));
    window_.set_icon_font(icon_font_family());
    settings_ = load_settings_from(settings_folder_);
    settings_saved_ = settings_;
    if (instance_slot_->shared())
        add_start_notice(
            std::string(tvl::tr("다른 Tavolin 창이 같은 설정 폴더를 쓰고 있어요. 이 창의 작업은 따로 자동 저장해요.")));
    // This copy's automatic save is its own; the works it replaces are kept where every start
    // offers them.
    autosave_->set_folder(autosave_folder);
    autosave_->set_keep_folder(settings_folder_);
    autosave_->set_on(settings_.autosave);
    autosave_->set_read_only(options_.keep_user_files);
    apply_language(settings_.language);
    pushed_theme_ = to_window_int(settings_.theme);
    window_.set_theme(pushed_theme_);
    window_.set_accent(static_cast<int>(std::min<std::uint32_t>(settings_.accent, 5)));
    window_.set_autosave(settings_.autosave);
    window_.set_crlf(settings_.crlf);
    window_.set_csv_bom(settings_.csv_bom);

    std::error_code size_error;
    const std::uintmax_t autosave_size = std::filesystem::file_size(autosave_path(autosave_folder), size_error);
    if (!settings_.autosave) work_ = new_work();
    // A big automatic save is read on the opening thread once the window is up (restore_big_autosave).
    else if (!size_error && autosave_size > opened_here_bytes) {
        work_ = new_work();
        autosave_->set_restoring(true);
    }
    // A damaged automatic save is set aside at every start, a self-test's run's too: the first
    // automatic save after it would write over it.
    else {
        RestoredAutosave restored = restore_autosave(autosave_folder);
        work_ = std::move(restored.work);
        if (restored.set_aside) note_set_aside(*restored.set_aside);
    }
    if (options_.keep_user_files) users_work_ = work_;

    requests_->start();
    window_.results().set_rows(std::make_shared<CombineResultRows>(requests_->result()));

    started_ = true;
    with_state([this] {
        apply_theme();
        push_work_to_window();
        offer_kept_works();
        if (autosave_->restoring()) restore_big_autosave();
        else show_next_start_notice();
    });
    theme_timer_.start(theme_poll_ms);
    install_handlers();
}

void Controller::on_close_requested() {
    with_state([this] {
        // Closed before the automatic save was read back: it stays as it is, and what was typed
        // meanwhile is kept beside it.
        if (autosave_->restoring()) keep_if_unfiled(work_);
        // Another copy's automatic save is the one the next start restores: this copy's work is
        // kept where that start offers it.
        else if (instance_slot_->shared()) keep_if_unfiled(work_);
        autosave_->save_now();
    });
    // The program may end as soon as the window is gone: the save must be on disk by then.
    autosave_->flush();
}

void Controller::theme_poll_tick() { apply_theme(); }

// ---- edit pipeline

void Controller::after_edit(TypedEdit* typed) {
    ++edit_count_;
    keep_or_withdraw_undo(typed);
    request_recompute(nullptr, typed);
    window_.set_modified(current_file_.has_value());
    window_.set_autosave_text(QString());
    autosave_->edited();
    unfiled_changes_ = true;
}

void Controller::request_recompute(std::shared_ptr<const Work> snapshot, TypedEdit* typed, bool same_work) {
    requests_->request(work_, search_, std::move(snapshot), typed, same_work);
}

void Controller::push_work_to_window(const OpenedWork* prepared) {
    const Options& options = work_.options;
    window_.set_work_name(to_qt(work_.name));
    // A separator above 5 is a custom one: the window has one custom choice.
    window_.set_separator(static_cast<int>(std::min<std::uint32_t>(options.separator, 5)));
    window_.set_custom_separator(to_qt(options.custom_separator));
    window_.set_prefix(to_qt(options.prefix));
    window_.set_suffix(to_qt(options.suffix));
    window_.set_dedup(options.dedup);
    window_.set_sort(options.sort);
    window_.set_min_len(to_window_int(options.min_len));
    window_.set_max_len(to_window_int(options.max_len));
    window_.set_include_words(to_qt(options.include));
    window_.set_exclude_words(to_qt(options.exclude));
    refresh_all_rows(false, prepared);
    request_recompute(prepared ? prepared->snapshot : nullptr);
}

void Controller::refresh_all_rows(bool keep_cards, const OpenedWork* prepared) {
    const std::size_t groups = work_.groups.size();
    if (prepared && (prepared->texts.size() != groups || prepared->word_counts.size() != groups ||
                     prepared->text_hashes.size() != groups))
        prepared = nullptr;
    std::vector<std::size_t> counts;
    if (prepared) {
        // Counted where the file was read: nothing of the texts is read here.
        counts = prepared->word_counts;
        for (std::size_t i = 0; i < groups; ++i) {
            const Group& group = work_.groups[i];
            counts_.remember(group.id, counts[i], group.text.size(), prepared->text_hashes[i]);
        }
    } else {
        counts.reserve(groups);
        for (const Group& group : work_.groups) counts.push_back(counts_.for_rebuild(group));
    }
    counts_.forget_missing(work_);
    if (prepared) rebuild_group_rows(window_.groups(), work_, counts, prepared->texts);
    else if (keep_cards) sync_group_rows(window_.groups(), work_, counts);
    else rebuild_group_rows(window_.groups(), work_, counts);
    rebuild_pattern_rows(window_.patterns(), work_, counts_.known());
}

void Controller::refresh_group(std::uint32_t id, const QString* text) {
    for (std::size_t i = 0; i < work_.groups.size(); ++i) {
        const Group& group = work_.groups[i];
        if (group.id != id) continue;
        GroupRow row = group_row_from_group(group, counts_.for_edit(group), text);
        GroupListModel& rows = window_.groups();
        // The text the row showed may be held by nothing else by now: a big one (tens of
        // megabytes after every key in a big group) is given back on another thread.
        QString previous;
        if (i < static_cast<std::size_t>(rows.count())) previous = rows.rows()[i].text;
        rows.update_row(static_cast<int>(i), row);
        if (static_cast<std::size_t>(previous.size()) > counted_here_bytes)
            requests_->let_go([previous = std::move(previous)] {});
        break;
    }
    update_pattern_rows(window_.patterns(), work_, counts_.known());
}

void Controller::on_counts(const OrderWordCounts& counts, std::uint64_t generation) {
    counts_.take_counted(work_, counts);
    GroupListModel& rows = window_.groups();
    for (std::size_t i = 0; i < work_.groups.size() && i < static_cast<std::size_t>(rows.count()); ++i)
        rows.update_count(static_cast<int>(i),
                          static_cast<int>(std::min<std::size_t>(counts_.words(work_.groups[i].id),
                                                                 std::numeric_limits<int>::max())));
    update_pattern_rows(window_.patterns(), work_, counts_.known());
    emit word_counts_applied(generation);
}

void Controller::on_result_shown(std::shared_ptr<const CombineResult> replaced, std::uint64_t generation) {
    const CombineResult& result = *requests_->result();
    window_.set_busy(false);
    window_.set_result_count_text(to_qt(format_count(result.rows.size())));
    window_.set_summary_text(to_qt(summary_text(result, work_.patterns.size(), search_)));
    window_.set_stats_text(to_qt(stats_text(result, work_.patterns.size())));
    window_.set_excluded_count(to_window_int(work_.excluded.size()));
    window_.set_no_keywords(has_no_keywords(work_));
    window_.set_error_text(to_qt(error_text(work_, result)));
    std::shared_ptr<const ResultRows> replaced_rows = window_.results().rows();
    window_.results().set_rows(std::make_shared<CombineResultRows>(requests_->result()));
    // The replaced result may be the last hold on hundreds of megabytes: they are given back on
    // another thread.
    requests_->let_go([replaced = std::move(replaced), replaced_rows = std::move(replaced_rows)] {});
    emit result_applied(generation);
}

bool Controller::settled() const { return state_available() && requests_->settled(); }
const std::shared_ptr<const CombineResult>& Controller::current_result() const { return requests_->result(); }
std::uint64_t Controller::generation() const { return requests_->generation(); }
std::uint64_t Controller::applied_generation() const { return requests_->applied_generation(); }
double Controller::latency_ms() const { return requests_->latency_ms(); }

// ---- notices and undo

void Controller::show_toast(const std::string& text, std::optional<PendingAction> action) {
    window_.set_toast_text(to_qt(text));
    int duration = toast_ms;
    if (action) {
        window_.set_toast_action_text(to_qt(action_label(action->kind)));
        duration = toast_with_action_ms;
    } else {
        window_.set_toast_action_text(QString());
    }
    ledger_.offer(std::move(action), edit_count_);
    window_.set_toast_visible(true);
    toast_timer_.start(duration);
}

void Controller::show_progress(const std::string& text) {
    toast_timer_.stop();
    ledger_.withdraw();
    window_.set_toast_text(to_qt(text));
    window_.set_toast_action_text(QString());
    window_.set_toast_visible(true);
}

void Controller::hide_toast() {
    window_.set_toast_visible(false);
    ledger_.withdraw();
}

PendingAction Controller::undo_action(UndoScope scope) const { return undo_of(work_, std::move(scope)); }

PendingAction Controller::undo_of(Work work, UndoScope scope) const {
    PendingAction action;
    action.kind = PendingAction::Kind::undo;
    action.undo.counts = counts_.known_big(work);
    action.undo.work = std::move(work);
    action.undo.file = current_file_;
    action.undo.scope = std::move(scope);
    return action;
}

void Controller::keep_or_withdraw_undo(const TypedEdit* typed) {
    // The notice stays for its time, without an action that would throw the new edit away.
    if (ledger_.after_edit(work_, typed)) window_.set_toast_action_text(QString());
}

void Controller::run_pending_action() {
    std::optional<PendingAction> action = ledger_.take_pending();
    if (!action) return;
    switch (action->kind) {
        case PendingAction::Kind::undo: run_undo(action->undo); break;
        case PendingAction::Kind::first_line_to_names:
            first_line_to_names(work_, action->first_line.group_ids);
            sync_auto_patterns(work_);
            refresh_all_rows();
            after_edit();
            show_toast(std::string(tvl::tr("첫 줄을 그룹 이름으로 옮겼어요")));
            break;
        case PendingAction::Kind::open_folder:
            options_.services.desktop->open_folder(path_to_qt(action->open_folder.folder));
            toast_timer_.stop();
            window_.set_toast_visible(false);
            break;
        case PendingAction::Kind::save_as_json:
        case PendingAction::Kind::open_kept:
            break;  // they ask for a file: run by on_toast_action_clicked outside the state
    }
}

void Controller::run_undo(UndoAction& undo) {
    if (ledger_.run_undo(undo, work_, edit_count_) == UndoRun::own_change) {
        // Edited since the command: only its own change was taken back.
        if (undo.scope.kind != UndoScope::Kind::whole_work) refresh_all_rows(true);
        after_edit();
        show_toast(std::string(tvl::tr("되돌렸어요")));
        return;
    }
    files_->supersede_open();  // a file still being read would replace the restored work
    // Still checked against the texts by size and hash before they are shown.
    counts_.restore(undo.counts);
    // The restored work belongs to the file it had: a save must not write it over a file opened
    // since.
    current_file_ = std::move(undo.file);
    push_work_to_window();
    after_edit();
    show_toast(std::string(tvl::tr("되돌렸어요")));
}

void Controller::replace_work_with_undo(Work work, const std::string& message) {
    PendingAction undo = undo_of(std::move(work_));
    keep_if_unfiled(undo.undo.work);
    files_->supersede_open();  // a file still being read would replace this work
    work_ = std::move(work);
    current_file_.reset();
    search_.clear();
    window_.set_search_text(QString());
    push_work_to_window();
    after_edit();
    show_toast(message, std::move(undo));
}

bool Controller::replace_work(Work work) {
    if (!state_available()) return false;
    with_state([&] {
        files_->supersede_open();
        work_ = std::move(work);
        push_work_to_window();
    });
    return true;
}

bool Controller::hand_back_to_user() {
    if (!state_available() || !options_.keep_user_files) return false;
    with_state([&] {
        options_.keep_user_files = false;
        autosave_->set_read_only(false);
        // What the user chose while the run had the window is saved now, as later choices are.
        if (settings_ != settings_saved_) save_settings_now();
        files_->supersede_open();
        work_ = users_work_ ? std::move(*users_work_) : new_work();
        users_work_.reset();
        current_file_.reset();
        search_.clear();
        window_.set_search_text(QString());
        toast_timer_.stop();
        hide_toast();  // an undo would bring back the run's work
        push_work_to_window();
        window_.set_modified(false);
    });
    return true;
}

bool Controller::run_pending_action_now() {
    if (!state_available()) return false;
    with_state([&] { run_pending_action(); });
    return true;
}

// ---- settings, theme, language

void Controller::apply_theme() {
    const bool dark =
        theme_is_dark(settings_.theme, [this] { return options_.services.system->system_prefers_dark(); });
    if (applied_dark_ && *applied_dark_ == dark) return;
    applied_dark_ = dark;
    window_.set_color_scheme(dark ? 1 : 2);
}

void Controller::apply_language(const std::string& code) {
    Language language;
    if (code == "ko") language = Language::korean;
    else if (code == "en") language = Language::english;
    else if (code == "ja") language = Language::japanese;
    else if (code == "zh") language = Language::chinese;
    else language = system_language(options_.services.system->preferred_languages());

    set_current_language(language);
    window_.set_language(static_cast<int>(language));
    if (options_.retranslate) options_.retranslate(language);
    window_.retranslate_defaults();
    window_.set_ui_font(ui_font_for(language));
    window_.set_language_choice(language_choice_for(code));
    rebuild_examples();
}

void Controller::rebuild_examples() {
    std::vector<ExampleItem> rows;
    const std::atomic<std::uint64_t> never_stale{1};
    for (const Example& example : examples_of(current_language())) {
        const Work work = work_from_example(example);
        const std::optional<CombineResult> result =
            generate_combinations(build_combine_request(work, 1, ""), never_stale);
        std::string joined;
        if (result) {
            const std::size_t shown = std::min<std::size_t>(2, result->rows.size());
            for (std::size_t i = 0; i < shown; ++i) {
                if (i > 0) joined += " \u00B7 ";
                joined += keyword_at(*result, i);
            }
        }
        rows.push_back(ExampleItem{to_qt(example.name), to_qt(example.subtitle),
                                   to_qt(fill_placeholders(tvl::tr("예: {}"), {joined}))});
    }
    window_.examples().reset_rows(std::move(rows));
}

void Controller::save_settings_now() {
    if (options_.keep_user_files) return;
    // Another copy may have saved its own choices since: only this copy's changes go over them.
    const Settings merged = merge_settings_changes(settings_saved_, settings_, read_settings_from(settings_folder_));
    if (save_settings_to(settings_folder_, merged).ok()) settings_saved_ = settings_;
}

}  // namespace tvl
