#include "app/controller.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/combine_worker.h"
#include "app/copy_builder.h"
#include "app/display_format.h"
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
#include "core/examples.h"
#include "core/work_edits.h"
#include "core/work_rules.h"
#include "files/atomic_file.h"
#include "files/autosave.h"
#include "files/autosave_ceiling.h"
#include "files/autosave_writer.h"
#include "files/replaced_works.h"
#include "files/settings_merge.h"

namespace tvl {

namespace {

constexpr int toast_ms = 3000;
constexpr int toast_with_action_ms = 6000;
constexpr int autosave_delay_ms = 1500;
constexpr int busy_delay_ms = 150;
constexpr int theme_poll_ms = 2000;
// Keyword texts up to this size are counted on the window thread (well under a millisecond); the
// counts of bigger ones come from the worker.
constexpr std::size_t counted_here_bytes = 64 * 1024;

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
    : QObject(parent), window_(window), options_(std::move(options)),
      latest_generation_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    // Named children, so a test can see which timers run and for how long.
    for (auto [timer, name] : {std::pair{&toast_timer_, "toast_timer"}, std::pair{&autosave_timer_, "autosave_timer"},
                               std::pair{&autosave_limit_timer_, "autosave_limit_timer"},
                               std::pair{&busy_timer_, "busy_timer"}, std::pair{&theme_timer_, "theme_timer"}}) {
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
    }
    toast_timer_.setSingleShot(true);
    autosave_timer_.setSingleShot(true);
    autosave_limit_timer_.setSingleShot(true);
    busy_timer_.setSingleShot(true);
    theme_timer_.setSingleShot(false);
    connect(&toast_timer_, &QTimer::timeout, this, [this] {
        with_state_or_later([this] {
            if (toast_timer_.isActive()) return;
            hide_toast();
            show_next_start_notice();
        });
    });
    for (QTimer* timer : {&autosave_timer_, &autosave_limit_timer_})
        connect(timer, &QTimer::timeout, this, [this, timer] {
            with_state_or_later([this, timer] {
                // Restarted meanwhile, or the other timer saved already.
                if (!timer->isActive() && edited_since_autosave_) autosave_now();
            });
        });
    connect(&busy_timer_, &QTimer::timeout, this, [this] { with_state_or_later([this] { show_busy(); }); });
    connect(&theme_timer_, &QTimer::timeout, this, [this] { with_state([this] { theme_poll_tick(); }); });

    autosave_writer_ = std::make_unique<AutosaveWriter>([this](std::uint64_t ticket, const FileResult& result) {
        QMetaObject::invokeMethod(
            this,
            [this, ticket, failure = result.message] {
                with_state_or_later([this, ticket, failure] { on_autosave_written(ticket, failure); });
            },
            Qt::QueuedConnection);
    });
    opener_ = std::make_unique<TaskLane>("open");
    releaser_ = std::make_unique<TaskLane>("release");
}

Controller::~Controller() {
    // The threads post back to this object: end them before anything else goes. The automatic save
    // still waiting is the newest state of the work: it is written, not dropped.
    autosave_writer_.reset();
    opener_.reset();
    copy_builder_.reset();
    if (worker_) worker_->stop();
    if (export_thread_.joinable()) export_thread_.join();
    worker_.reset();
    releaser_.reset();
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
    autosave_folder_ = instance_slot_->autosave_folder();
    // What saves cut short by a crash or a kill left there; a running copy's own stay.
    if (!options_.keep_user_files) (void)remove_stale_temporaries(settings_folder_);

    window_.set_version(QStringLiteral("4.1.0"));
    window_.set_icon_font(icon_font_family());
    settings_ = load_settings_from(settings_folder_);
    settings_saved_ = settings_;
    if (instance_slot_->shared())
        add_start_notice(
            std::string(tvl::tr("다른 Tavolin 창이 같은 설정 폴더를 쓰고 있어요. 이 창의 작업은 따로 자동 저장해요.")));
    apply_language(settings_.language);
    pushed_theme_ = to_window_int(settings_.theme);
    window_.set_theme(pushed_theme_);
    window_.set_accent(static_cast<int>(std::min<std::uint32_t>(settings_.accent, 5)));
    window_.set_autosave(settings_.autosave);
    window_.set_crlf(settings_.crlf);
    window_.set_csv_bom(settings_.csv_bom);

    std::error_code size_error;
    const std::uintmax_t autosave_size = std::filesystem::file_size(autosave_path(autosave_folder_), size_error);
    if (!settings_.autosave) work_ = new_work();
    // A big automatic save is read on the opening thread once the window is up (restore_big_autosave).
    else if (!size_error && autosave_size > opened_here_bytes) {
        work_ = new_work();
        restoring_autosave_ = true;
    }
    // A damaged automatic save is set aside at every start, a self-test's run's too: the first
    // automatic save after it would write over it.
    else {
        RestoredAutosave restored = restore_autosave(autosave_folder_);
        work_ = std::move(restored.work);
        if (restored.set_aside) note_set_aside(*restored.set_aside);
    }
    if (options_.keep_user_files) users_work_ = work_;

    result_ = std::make_shared<const CombineResult>();
    copy_sizes_ = ClipboardTextSizes{};
    window_.results().set_rows(std::make_shared<CombineResultRows>(result_));

    worker_has_work_ = false;
    worker_ = std::make_unique<CombineWorker>(
        latest_generation_,
        [this](std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes, std::uint64_t generation) {
            // On the worker thread: hand the result to the UI thread's event loop.
            QMetaObject::invokeMethod(
                this,
                [this, result = std::move(result), copy_sizes, generation]() mutable {
                    with_state_or_later(
                        [this, result, copy_sizes, generation] { on_combine_result(result, copy_sizes, generation); });
                },
                Qt::QueuedConnection);
        },
        [this](std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation) {
            QMetaObject::invokeMethod(
                this,
                [this, counts = std::move(counts), generation]() mutable {
                    with_state_or_later([this, counts, generation] { on_word_counts(counts, generation); });
                },
                Qt::QueuedConnection);
        },
        options_.engine);
    copy_builder_ = std::make_unique<CopyBuilder>([this](std::uint64_t ticket, QString text) {
        QMetaObject::invokeMethod(
            this,
            [this, ticket, text = std::move(text)]() mutable {
                with_state_or_later(
                    [this, ticket, text = std::move(text)]() mutable { on_copy_text_built(ticket, std::move(text)); });
            },
            Qt::QueuedConnection);
    });
    request_started_ = std::chrono::steady_clock::now();

    started_ = true;
    with_state([this] {
        apply_theme();
        push_work_to_window();
        offer_kept_works();
        if (restoring_autosave_) restore_big_autosave();
        else show_next_start_notice();
    });
    theme_timer_.start(theme_poll_ms);
    install_handlers();
}

void Controller::on_close_requested() {
    with_state([this] {
        // Closed before the automatic save was read back: it stays as it is, and what was typed
        // meanwhile is kept beside it.
        if (restoring_autosave_) keep_if_unfiled(work_);
        // Another copy's automatic save is the one the next start restores: this copy's work is
        // kept where that start offers it.
        else if (instance_slot_->shared()) keep_if_unfiled(work_);
        autosave_now();
    });
    // The program may end as soon as the window is gone: the save must be on disk by then.
    autosave_writer_->flush();
}

namespace {

std::string restoring_text() { return std::string(tvl::tr("자동 저장된 작업을 불러오는 중…")); }

}  // namespace

void Controller::restore_big_autosave() {
    const std::filesystem::path folder = autosave_folder_;
    const std::uint64_t changes = changes_meanwhile();
    // The window says the work is on its way until it lands.
    show_progress(restoring_text());
    opener_->post([this, folder, changes] {
        auto opened = std::make_shared<OpenedWork>();
        std::optional<std::filesystem::path> set_aside;
        try {
            RestoredAutosave restored = restore_autosave(folder);
            opened->work = std::move(restored.work);
            set_aside = std::move(restored.set_aside);
            prepare_for_window(*opened);
        } catch (const std::exception&) {  // out of memory and the like: the file stays for the next start
            opened.reset();
        }
        QMetaObject::invokeMethod(
            this,
            [this, opened, changes, set_aside] {
                with_state_or_later(
                    [this, opened, changes, set_aside] { on_autosave_restored(opened, changes, set_aside); });
            },
            Qt::QueuedConnection);
    });
}

void Controller::on_autosave_restored(const std::shared_ptr<OpenedWork>& opened, std::uint64_t changes_at_start,
                                      const std::optional<std::filesystem::path>& set_aside) {
    restoring_autosave_ = false;
    if (set_aside) note_set_aside(*set_aside);
    // The progress note goes, unless another notice took its place meanwhile.
    const bool progress_shown =
        !toast_timer_.isActive() && window_.toast_visible() && window_.toast_text() == to_qt(restoring_text());
    if (progress_shown) hide_toast();
    const bool changed = changes_meanwhile() != changes_at_start;
    if (!opened || (options_.keep_user_files && changed)) {
        if (opened && users_work_) users_work_ = opened->work;  // the self-test's run has the window
        if (progress_shown) show_next_start_notice();
        return;
    }
    if (users_work_) users_work_ = opened->work;
    if (!changed) {
        // Nothing done meanwhile: the window shows the work as if it had been read at start.
        work_ = std::move(opened->work);
        push_work_to_window(opened.get());
        window_.set_modified(false);
        if (progress_shown) show_next_start_notice();
        return;
    }
    // Edited meanwhile: the restored work comes in as an opened file would, with an undo that
    // brings back what was typed meanwhile; and that work is kept among the replaced ones, so
    // it outlives the notice.
    PendingAction undo = undo_of(std::move(work_));
    keep_if_unfiled(undo.undo.work);
    ++open_ticket_;
    work_ = std::move(opened->work);
    current_file_.reset();
    push_work_to_window(opened.get());
    ++edit_count_;
    autosave_now(opened->snapshot);
    show_toast(std::string(tvl::tr("자동 저장된 작업을 불러왔어요")), std::move(undo));
}

void Controller::add_start_notice(std::string text, std::optional<PendingAction> action) {
    start_notices_.emplace_back(std::move(text), std::move(action));
}

void Controller::show_next_start_notice() {
    // While the automatic save is still being read, the window goes back to saying so.
    if (restoring_autosave_) {
        show_progress(restoring_text());
        return;
    }
    if (start_notices_.empty()) return;
    auto [text, action] = std::move(start_notices_.front());
    start_notices_.pop_front();
    show_toast(text, std::move(action));
}

void Controller::note_set_aside(const std::filesystem::path& path) {
    PendingAction action;
    action.kind = PendingAction::Kind::open_folder;
    action.open_folder.folder = path.parent_path();
    add_start_notice(
        fill_placeholders(tvl::tr("손상된 자동 저장 파일을 옮겨 두었어요: {}"), {to_utf8(path_to_qt(path))}),
        std::move(action));
}

void Controller::theme_poll_tick() { apply_theme(); }

// ---- replaced works

void Controller::keep_if_unfiled(const Work& work) {
    // Kept whether automatic save is on or off: the window promises it either way.
    if (options_.keep_user_files) return;
    if (current_file_ && !unfiled_changes_) return;  // all of it is in its file
    // Nothing typed: a fresh work or an untouched example comes back by itself.
    if (work == new_work()) return;
    for (const Example& example : examples_of(current_language()))
        if (work == work_from_example(example)) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    last_keep_stamp_ =
        std::max<std::uint64_t>(last_keep_stamp_ + 1, static_cast<std::uint64_t>(std::max<long long>(now, 0)));
    autosave_writer_->keep(settings_folder_, std::make_shared<const Work>(work), last_keep_stamp_);
}

void Controller::offer_kept_works() {
    if (options_.keep_user_files) return;
    const std::vector<std::filesystem::path> kept = list_replaced_works(settings_folder_);
    if (kept.empty()) return;
    // Offered once: the newest kept work's name is noted, and a later start offers again only
    // when a newer one was kept.
    const std::filesystem::path note = replaced_works_folder(settings_folder_) / ".offered";
    const std::string newest = kept.back().filename().string();
    std::string offered;
    if (!read_regular_file(note, offered, 4096).ok() || offered != newest) {
        (void)write_file_atomically(note, newest);
        PendingAction action;
        action.kind = PendingAction::Kind::open_kept;
        add_start_notice(fill_placeholders(tvl::tr("저장하지 않고 바꾼 이전 작업을 보관해 두었어요 ({}개)"),
                                           {std::to_string(kept.size())}),
                         std::move(action));
    }
}

// ---- edit pipeline

void Controller::after_edit(const CombineOrder::TypedEdit* typed) {
    ++edit_count_;
    keep_or_withdraw_undo(typed);
    request_recompute(nullptr, typed);
    window_.set_modified(current_file_.has_value());
    window_.set_autosave_text(QString());
    edited_since_autosave_ = true;
    unfiled_changes_ = true;
    if (settings_.autosave) {
        autosave_timer_.start(autosave_delay_ms);
        // Started by the first edit the automatic save does not hold yet, never restarted by later ones.
        // A big work's save is asked for sooner, so the edit is on disk within the ceiling.
        if (!autosave_limit_timer_.isActive())
            autosave_limit_timer_.start(static_cast<int>(autosave_limit_after(last_autosave_took_).count()));
    }
}

void Controller::request_recompute(std::shared_ptr<const Work> snapshot, const CombineOrder::TypedEdit* typed,
                                   bool same_work) {
    ++generation_;
    latest_generation_->store(generation_, std::memory_order_relaxed);
    request_started_ = std::chrono::steady_clock::now();
    // The word lists, the counts and the combinations are made on the worker from its own copy.
    CombineOrder order{std::move(snapshot), search_, generation_, {}};
    if (!order.work && typed && worker_has_work_) {
        // Nothing else changed since the last request: the worker applies the edit to its copy.
        order.edits.push_back(*typed);
    } else if (!order.work && same_work && worker_has_work_) {
        // The worker's own copy is the work as it is: the order goes without one.
    } else if (!order.work) {
        // Copied whole here anyway: a big text that just came in gets its room for typing now,
        // not on the key that would find it full.
        give_typing_room(work_);
        order.work = std::make_shared<const Work>(work_);
    }
    follow_for_autosave(order.work, order.edits);
    if (worker_->send(std::move(order))) worker_has_work_ = true;
    busy_timer_.start(busy_delay_ms);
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
            word_counts_[group.id] = WordCountEntry{counts[i], group.text.size(), prepared->text_hashes[i]};
        }
    } else {
        counts.reserve(groups);
        for (const Group& group : work_.groups) counts.push_back(word_count_for_rebuild(group));
    }
    // Entries of groups that are gone would only grow.
    if (word_counts_.size() > work_.groups.size()) {
        std::erase_if(word_counts_, [this](const auto& entry) { return find_group(work_, entry.first) == nullptr; });
    }
    if (prepared) rebuild_group_rows(window_.groups(), work_, counts, prepared->texts);
    else if (keep_cards) sync_group_rows(window_.groups(), work_, counts);
    else rebuild_group_rows(window_.groups(), work_, counts);
    rebuild_pattern_rows(window_.patterns(), work_, known_word_counts());
}

void Controller::refresh_group(std::uint32_t id, const QString* text) {
    for (std::size_t i = 0; i < work_.groups.size(); ++i) {
        const Group& group = work_.groups[i];
        if (group.id != id) continue;
        GroupRow row = group_row_from_group(group, word_count_for_edit(group), text);
        GroupListModel& rows = window_.groups();
        // The text the row showed may be held by nothing else by now: a big one (tens of
        // megabytes after every key in a big group) is given back on another thread.
        QString previous;
        if (i < static_cast<std::size_t>(rows.count())) previous = rows.rows()[i].text;
        rows.update_row(static_cast<int>(i), row);
        if (static_cast<std::size_t>(previous.size()) > counted_here_bytes)
            releaser_->post([previous = std::move(previous)] {});
        break;
    }
    update_pattern_rows(window_.patterns(), work_, known_word_counts());
}

// A whole-list refresh follows a command that may have replaced any text (open, undo, paste, tidy):
// a big group's count is reused only when its text is the one counted.
std::size_t Controller::word_count_for_rebuild(const Group& group) {
    if (group.text.size() > counted_here_bytes) {
        const auto found = word_counts_.find(group.id);
        const std::size_t hash = keyword_text_hash(group.text);
        if (found != word_counts_.end() && found->second.text_size == group.text.size() &&
            found->second.text_hash == hash)
            return found->second.words;
        const std::size_t words = unique_word_count(group.text);
        word_counts_[group.id] = WordCountEntry{words, group.text.size(), hash};
        return words;
    }
    const std::size_t words = unique_word_count(group.text);
    word_counts_[group.id] = WordCountEntry{words, group.text.size(), 0};
    return words;
}

// A typed key: a big group keeps the count it shows until the worker's count of the new text
// arrives with the request it is part of (on_word_counts).
std::size_t Controller::word_count_for_edit(const Group& group) {
    const auto found = word_counts_.find(group.id);
    if (group.text.size() > counted_here_bytes && found != word_counts_.end()) return found->second.words;
    return word_count_for_rebuild(group);
}

GroupWordCounts Controller::known_word_counts() const {
    GroupWordCounts counts;
    counts.reserve(word_counts_.size());
    for (const auto& [id, entry] : word_counts_) counts.emplace(id, entry.words);
    return counts;
}

void Controller::on_word_counts(std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation) {
    // Counted for an older text: the newer request's counts are on their way. The newest order's
    // texts are the work's texts: every edit makes a newer order.
    if (!counts || generation != latest_generation_->load(std::memory_order_relaxed)) return;
    for (const Group& group : work_.groups) {
        const auto found = counts->words.find(group.id);
        if (found == counts->words.end()) continue;
        const bool big = group.text.size() > counted_here_bytes;
        const auto hash = counts->text_hashes.find(group.id);
        const std::size_t counted_hash = !big                                ? 0
                                         : hash != counts->text_hashes.end() ? hash->second
                                                                             : keyword_text_hash(group.text);
        word_counts_[group.id] = WordCountEntry{found->second, group.text.size(), counted_hash};
    }
    GroupListModel& rows = window_.groups();
    for (std::size_t i = 0; i < work_.groups.size() && i < static_cast<std::size_t>(rows.count()); ++i)
        rows.update_count(static_cast<int>(i),
                          static_cast<int>(std::min<std::size_t>(word_counts_[work_.groups[i].id].words,
                                                                 std::numeric_limits<int>::max())));
    update_pattern_rows(window_.patterns(), work_, known_word_counts());
    emit word_counts_applied(generation);
}

void Controller::show_busy() {
    if (applied_generation_ != generation_) window_.set_busy(true);
}

void Controller::on_combine_result(std::shared_ptr<const CombineResult> result, ClipboardTextSizes copy_sizes,
                                   std::uint64_t generation) {
    if (!result || generation != latest_generation_->load(std::memory_order_relaxed)) return;
    busy_timer_.stop();
    applied_generation_ = generation;
    const auto elapsed = std::chrono::steady_clock::now() - request_started_;
    latency_ms_ = std::max(0.0, std::chrono::duration<double, std::milli>(elapsed).count());

    window_.set_busy(false);
    window_.set_result_count_text(to_qt(format_count(result->rows.size())));
    window_.set_summary_text(to_qt(summary_text(*result, work_.patterns.size(), search_)));
    window_.set_stats_text(to_qt(stats_text(*result, work_.patterns.size())));
    window_.set_excluded_count(to_window_int(work_.excluded.size()));
    window_.set_no_keywords(has_no_keywords(work_));
    window_.set_error_text(to_qt(error_text(work_, *result)));
    std::shared_ptr<const CombineResult> old_result = std::exchange(result_, std::move(result));
    std::shared_ptr<const ResultRows> old_rows = window_.results().rows();
    copy_sizes_ = copy_sizes;
    window_.results().set_rows(std::make_shared<CombineResultRows>(result_));
    // The replaced result may be the last hold on hundreds of megabytes: they are given back on
    // another thread.
    releaser_->post([old_result = std::move(old_result), old_rows = std::move(old_rows)] {});
    emit result_applied(generation);
}

// ---- notices and undo

void Controller::show_toast(const std::string& text, std::optional<PendingAction> action) {
    window_.set_toast_text(to_qt(text));
    int duration = toast_ms;
    if (action) {
        if (action->kind == PendingAction::Kind::undo) action->undo.edits = edit_count_;
        window_.set_toast_action_text(to_qt(action_label(action->kind)));
        pending_ = std::move(action);
        duration = toast_with_action_ms;
    } else {
        window_.set_toast_action_text(QString());
        pending_.reset();
    }
    window_.set_toast_visible(true);
    toast_timer_.start(duration);
}

void Controller::show_progress(const std::string& text) {
    toast_timer_.stop();
    pending_.reset();
    window_.set_toast_text(to_qt(text));
    window_.set_toast_action_text(QString());
    window_.set_toast_visible(true);
}

void Controller::hide_toast() {
    window_.set_toast_visible(false);
    pending_.reset();
}

PendingAction Controller::undo_action(UndoScope scope) const { return undo_of(work_, std::move(scope)); }

PendingAction Controller::undo_of(Work work, UndoScope scope) const {
    PendingAction action;
    action.kind = PendingAction::Kind::undo;
    action.undo.counts = known_big_counts(work);
    action.undo.work = std::move(work);
    action.undo.file = current_file_;
    action.undo.scope = std::move(scope);
    return action;
}

void Controller::keep_or_withdraw_undo(const CombineOrder::TypedEdit* typed) {
    if (split_undo_ && !undo_still_applies(split_undo_->scope, typed)) split_undo_.reset();
    if (!pending_ || pending_->kind != PendingAction::Kind::undo) return;
    if (undo_still_applies(pending_->undo.scope, typed)) return;
    // The notice stays for its time, without an action that would throw the new edit away.
    pending_.reset();
    window_.set_toast_action_text(QString());
}

std::vector<TextStamp> Controller::text_stamps(const std::vector<std::uint32_t>& ids) const {
    std::vector<TextStamp> stamps;
    stamps.reserve(ids.size());
    for (const std::uint32_t id : ids) {
        const Group* group = find_group(work_, id);
        stamps.push_back(group ? TextStamp{id, group->text.size(), keyword_text_hash(group->text)} : TextStamp{id});
    }
    return stamps;
}

bool Controller::undo_still_applies(const UndoScope& scope, const CombineOrder::TypedEdit* typed) const {
    switch (scope.kind) {
        case UndoScope::Kind::whole_work: return false;
        case UndoScope::Kind::group_text:
        case UndoScope::Kind::table_split: {
            const auto stamped = [&](std::uint32_t id) {
                return std::any_of(scope.texts_after.begin(), scope.texts_after.end(),
                                   [id](const TextStamp& stamp) { return stamp.group_id == id; });
            };
            if (typed) return typed->group >= work_.groups.size() || !stamped(work_.groups[typed->group].id);
            // A split's undo also takes its groups out of the patterns: kept only while nobody
            // changed the patterns since.
            if (scope.kind == UndoScope::Kind::table_split && work_.patterns != scope.patterns_after) return false;
            return std::all_of(scope.texts_after.begin(), scope.texts_after.end(), [this](const TextStamp& stamp) {
                const Group* group = find_group(work_, stamp.group_id);
                return group != nullptr && group->text.size() == stamp.size &&
                       keyword_text_hash(group->text) == stamp.hash;
            });
        }
        case UndoScope::Kind::deleted_group: return find_group(work_, scope.group_id) == nullptr;
        case UndoScope::Kind::patterns: return typed || work_.patterns == scope.patterns_after;
        case UndoScope::Kind::deleted_pattern:
        case UndoScope::Kind::excluded:
        case UndoScope::Kind::restored: return true;
    }
    return false;
}

namespace {

// Tokens of groups the work no longer has are dropped: a pattern brought back must not name them.
void drop_missing_group_tokens(const Work& work, Pattern& pattern) {
    std::erase_if(pattern.tokens,
                  [&](const Token& token) { return token.is_group() && find_group(work, token.group_id) == nullptr; });
}

}  // namespace

void Controller::undo_own_change(UndoAction& undo) {
    const Work& before = undo.work;
    const UndoScope& scope = undo.scope;
    switch (scope.kind) {
        case UndoScope::Kind::whole_work: return;  // withdrawn by the edit; never reached
        case UndoScope::Kind::group_text: {
            Group* group = find_group(work_, scope.group_id);
            const Group* old = find_group(before, scope.group_id);
            if (group && old) group->text = old->text;
            break;
        }
        case UndoScope::Kind::table_split: {
            // The groups that took a column get their texts back; those the split added go.
            for (const TextStamp& stamp : scope.texts_after) {
                if (const Group* old = find_group(before, stamp.group_id)) {
                    if (Group* group = find_group(work_, stamp.group_id)) group->text = old->text;
                } else {
                    std::erase_if(work_.groups, [&](const Group& group) { return group.id == stamp.group_id; });
                }
            }
            work_.patterns = before.patterns;
            for (Pattern& pattern : work_.patterns) drop_missing_group_tokens(work_, pattern);
            sync_auto_patterns(work_);
            break;
        }
        case UndoScope::Kind::deleted_group: {
            const auto old = std::find_if(before.groups.begin(), before.groups.end(),
                                          [&](const Group& g) { return g.id == scope.group_id; });
            if (old == before.groups.end()) break;
            const auto place = static_cast<std::size_t>(old - before.groups.begin());
            work_.groups.insert(
                work_.groups.begin() + static_cast<std::ptrdiff_t>(std::min(place, work_.groups.size())), *old);
            if (work_.patterns == scope.patterns_after) {
                work_.patterns = before.patterns;
            } else {
                // The patterns changed since: the group's tokens go back where they were in the
                // hand-made patterns that are still there; the automatic ones follow the groups.
                for (std::size_t p = 0; p < before.patterns.size() && p < work_.patterns.size(); ++p) {
                    if (work_.patterns[p].auto_) continue;
                    std::vector<Token>& tokens = work_.patterns[p].tokens;
                    const std::vector<Token>& old_tokens = before.patterns[p].tokens;
                    for (std::size_t t = 0; t < old_tokens.size(); ++t)
                        if (old_tokens[t].is_group() && old_tokens[t].group_id == scope.group_id)
                            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(t, tokens.size())),
                                          old_tokens[t]);
                }
            }
            for (Pattern& pattern : work_.patterns) drop_missing_group_tokens(work_, pattern);
            sync_auto_patterns(work_);
            break;
        }
        case UndoScope::Kind::deleted_pattern: {
            if (scope.index >= before.patterns.size()) break;
            Pattern pattern = before.patterns[scope.index];
            drop_missing_group_tokens(work_, pattern);
            work_.patterns.insert(
                work_.patterns.begin() + static_cast<std::ptrdiff_t>(std::min(scope.index, work_.patterns.size())),
                std::move(pattern));
            break;
        }
        case UndoScope::Kind::excluded: {
            const auto found = std::find(work_.excluded.begin(), work_.excluded.end(), scope.keyword);
            if (found != work_.excluded.end()) work_.excluded.erase(found);
            break;
        }
        case UndoScope::Kind::restored: {
            // The restored ones come back first, in their order; those excluded since stay after them.
            std::vector<std::string> excluded = before.excluded;
            for (std::string& keyword : work_.excluded)
                if (std::find(before.excluded.begin(), before.excluded.end(), keyword) == before.excluded.end())
                    excluded.push_back(std::move(keyword));
            work_.excluded = std::move(excluded);
            break;
        }
        case UndoScope::Kind::patterns: {
            work_.patterns = before.patterns;
            for (Pattern& pattern : work_.patterns) drop_missing_group_tokens(work_, pattern);
            sync_auto_patterns(work_);
            break;
        }
    }
    refresh_all_rows(true);
}

std::vector<KnownWordCount> Controller::known_big_counts(const Work& work) const {
    std::vector<KnownWordCount> counts;
    for (const Group& group : work.groups) {
        if (group.text.size() <= counted_here_bytes) continue;
        const auto found = word_counts_.find(group.id);
        if (found == word_counts_.end()) continue;
        counts.push_back(
            KnownWordCount{group.id, found->second.words, found->second.text_size, found->second.text_hash});
    }
    return counts;
}

void Controller::run_pending_action() {
    std::optional<PendingAction> action = std::move(pending_);
    pending_.reset();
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
    if (undo.edits != edit_count_) {
        // Edited since the command: only its own change is taken back.
        undo_own_change(undo);
        after_edit();
        show_toast(std::string(tvl::tr("되돌렸어요")));
        return;
    }
    ++open_ticket_;  // a file still being read would replace the restored work
    work_ = std::move(undo.work);
    // Still checked against the texts by size and hash before they are shown.
    for (const KnownWordCount& known : undo.counts)
        word_counts_[known.id] = WordCountEntry{known.words, known.text_size, known.text_hash};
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
    ++open_ticket_;  // a file still being read would replace this work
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
        ++open_ticket_;
        work_ = std::move(work);
        push_work_to_window();
    });
    return true;
}

bool Controller::hand_back_to_user() {
    if (!state_available() || !options_.keep_user_files) return false;
    with_state([&] {
        options_.keep_user_files = false;
        // What the user chose while the run had the window is saved now, as later choices are.
        if (settings_ != settings_saved_) save_settings_now();
        ++open_ticket_;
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
    const Settings merged = merge_settings_changes(settings_saved_, settings_, load_settings_from(settings_folder_));
    if (save_settings_to(settings_folder_, merged).ok()) settings_saved_ = settings_;
}

bool Controller::autosave_used() const { return settings_.autosave && !options_.keep_user_files; }

void Controller::follow_for_autosave(const std::shared_ptr<const Work>& whole, const std::vector<TypedEdit>& edits) {
    if (!autosave_used()) {
        autosave_follows_ = false;
        autosave_base_.reset();
        autosave_edits_.clear();
    } else if (whole) {
        autosave_follows_ = true;
        autosave_base_ = whole;
        autosave_edits_.clear();
    } else if (autosave_follows_) {
        autosave_edits_.insert(autosave_edits_.end(), edits.begin(), edits.end());
    }
}

void Controller::autosave_now(std::shared_ptr<const Work> snapshot) {
    // The self-test's work is never the user's: it does not replace the user's automatic save;
    // nor does a work typed while the automatic save is still being read back.
    if (!autosave_used() || restoring_autosave_) return;
    // The writer brings its own copy of the work up to date: with the whole work last handed to
    // the worker and the keys typed since, when that makes the work as it is; only otherwise is
    // the work copied here. The JSON text and the disk are the writer's.
    std::vector<TypedEdit> edits;
    if (!snapshot && autosave_follows_) {
        snapshot = std::move(autosave_base_);
        edits = std::move(autosave_edits_);
    } else if (!snapshot) {
        snapshot = std::make_shared<const Work>(work_);
    }
    autosave_base_.reset();
    autosave_edits_.clear();
    autosave_follows_ = true;
    autosave_ticket_ = autosave_writer_->save(autosave_folder_, std::move(snapshot), std::move(edits));
    autosave_asked_at_ = std::chrono::steady_clock::now();
    edited_since_autosave_ = false;
    autosave_timer_.stop();
    autosave_limit_timer_.stop();
}

void Controller::on_autosave_written(std::uint64_t ticket, const std::string& failure) {
    if (!failure.empty()) {
        // The writer's copy of the work may be gone with the failure: the next save takes it whole.
        autosave_follows_ = false;
        autosave_failures_.failed();
        autosave_failure_ = fill_placeholders(tvl::tr("자동 저장하지 못했어요: {}"), {failure});
        // The status line tells what the last save did; the notice tells it once, then at most
        // once a minute, never over a notice whose action the user may still want.
        window_.set_autosave_text(to_qt(autosave_failure_));
        const auto now = FailureReminder::Clock::now();
        if (autosave_failures_.due(now) && !pending_) {
            show_toast(autosave_failure_);
            autosave_failures_.told(now);
        }
        return;
    }
    if (autosave_failures_.succeeded() && window_.toast_visible() && window_.toast_text() == to_qt(autosave_failure_))
        hide_toast();
    if (!autosave_failure_.empty() && window_.autosave_text() == to_qt(autosave_failure_))
        window_.set_autosave_text(QString());
    autosave_failure_.clear();
    if (ticket == autosave_ticket_)
        last_autosave_took_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                    autosave_asked_at_);
    // An older save, or the work changed since: "saved" would claim more than is on disk.
    if (ticket != autosave_ticket_ || edited_since_autosave_) return;
    window_.set_autosave_text(to_qt(autosave_status_text_now()));
}

}  // namespace tvl
