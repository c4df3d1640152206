// The program's behaviour: keeps the work and the settings, answers every callback of the window
// and routes each to the collaborator whose job it is: the requests to the worker and the shown
// result (CombineRequests), the groups' keyword counts (WordCountCache), the notice's action and
// scoped undo (UndoLedger), the automatic save (AutosaveFollower), and reading, copying and
// exporting files (FileCommands). Lives on the UI thread; the state is reached only through
// with_state, and every collaborator's deliveries come back through with_state_or_later.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "app/group_text_edit.h"
#include "app/pending_action.h"
#include "app/self_test_host.h"
#include "app/services.h"
#include "app/undo_ledger.h"
#include "app/word_count_cache.h"
#include "core/combine_request.h"
#include "core/engine.h"
#include "core/translations.h"
#include "core/work.h"
#include "files/clipboard_texts.h"
#include "files/export_job.h"
#include "files/settings.h"

namespace tvl {

class AutosaveFollower;
class FileCommands;
class InstanceSlot;
struct OrderWordCounts;
class CombineRequests;
class MainWindow;
struct OpenedWork;
struct ImportedTable;

struct ControllerOptions {
    QString settings_dir;  // empty: the user's settings folder
    Services services;     // all members set
    // Puts the language into the window's own texts (Qt translators, QML retranslation).
    std::function<void(Language)> retranslate;
    // Stand-in for the engine on the worker thread (tests); empty: the real one.
    std::function<std::optional<CombineResult>(const CombineRequest&, const std::atomic<std::uint64_t>&)> engine;
    // Starts an export's thread (tests stand in one that fails); empty: a plain std::thread.
    std::function<std::thread(std::function<void()>)> start_export_thread;
    // Read the settings and the automatic save but never write either (the self-test's runs); a
    // damaged automatic save is still set aside, as at every start.
    bool keep_user_files = false;
};

class Controller : public QObject, public SelfTestHost {
    Q_OBJECT

public:
    Controller(MainWindow& window, ControllerOptions options, QObject* parent = nullptr);
    // Ends and joins the worker and any export thread; an automatic save still waiting is written
    // first.
    ~Controller() override;

    // Loads the settings and the work, fills the window, sends the first request and installs the
    // window's handlers.
    void start();
    // The window is closing: stop the automatic-save timer and save once more, returning once the
    // save is on disk.
    void on_close_requested();

    // What the scripted self-test uses (SelfTestHost). Each acts only while the state is free and
    // says whether it did.
    bool state_available() const override { return started_ && !in_use_; }
    bool settled() const override;
    bool replace_work(Work work) override;
    bool run_pending_action_now() override;
    bool hand_back_to_user() override;

    // Read-only views for the self-test, tests, the benchmark and the start-up report.
    const Work& work() const override { return work_; }
    const Settings& settings() const { return settings_; }
    const std::optional<std::filesystem::path>& current_file() const { return current_file_; }
    const std::shared_ptr<const CombineResult>& current_result() const override;
    std::uint64_t generation() const;
    std::uint64_t applied_generation() const;
    double latency_ms() const override;
    bool has_pending_action() const { return ledger_.pending().has_value(); }
    bool export_running() const;

signals:
    // A result became the one the window shows (after its texts and rows were updated).
    void result_applied(std::uint64_t generation);
    // An export's outcome was shown.
    void export_finished(bool failed);
    // The keyword counts of the newest request were shown.
    void word_counts_applied(std::uint64_t generation);
    // The outcome of copying all results was shown.
    void copy_finished();

private:
    // ---- the state frame
    // Runs `action` with the state taken; an entry point that finds it taken does nothing.
    template <class F>
    void with_state(F&& action) {
        if (!started_ || in_use_) return;
        in_use_ = true;
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{in_use_};
        action();
    }
    // The same for results, timer ticks and export outcomes: they run once the state is free.
    void with_state_or_later(std::function<void()> action);

    // ---- edit pipeline
    // `typed`: the one edit typed since the last request (into the group at its place in the
    // work's groups): the worker applies it to its own copy of the work, no copy is made here.
    // Its inserted text is moved on to the worker (a pasted list can be tens of megabytes).
    void after_edit(TypedEdit* typed = nullptr);
    // `snapshot`: a copy of the work as it is now, when one is at hand; otherwise one is made,
    // unless `same_work`: the work is as the worker last got it (only the search changed).
    void request_recompute(std::shared_ptr<const Work> snapshot = nullptr, TypedEdit* typed = nullptr,
                           bool same_work = false);
    // `prepared`: the rows of a work just read, made off this thread (texts and counts).
    void push_work_to_window(const OpenedWork* prepared = nullptr);
    void on_counts(const OrderWordCounts& counts, std::uint64_t generation);
    // `replaced`: the result shown until now.
    void on_result_shown(std::shared_ptr<const CombineResult> replaced, std::uint64_t generation);
    // Every group card is made anew, unless `keep_cards`: then only the cards of groups that came
    // or went (or whose text changed) are, so adding or deleting a group beside a big one does not
    // load the big one's text again.
    void refresh_all_rows(bool keep_cards = false, const OpenedWork* prepared = nullptr);
    // `text`: the group's text as the window reported it, when at hand (saves converting it back).
    void refresh_group(std::uint32_t id, const QString* text = nullptr);

    // ---- notices and undo
    void show_toast(const std::string& text, std::optional<PendingAction> action = std::nullopt);
    void show_progress(const std::string& text);
    void hide_toast();
    void run_pending_action();
    void replace_work_with_undo(Work work, const std::string& message);
    // The undo of a command about to change `scope` of the work (a copy of the work as it is now).
    PendingAction undo_action(UndoScope scope = {}) const;
    // The undo that brings back `work` (the current one, copied or moved in) and its file.
    PendingAction undo_of(Work work, UndoScope scope = {}) const;
    // After an edit: the notice's undo (and a pasted table's) stays only while it can still take
    // back its own change alone. `typed`: the edit was typed into that group.
    void keep_or_withdraw_undo(const TypedEdit* typed);
    // Runs the undo and shows what it brought back.
    void run_undo(UndoAction& undo);

    // ---- replaced works, the restore at start, start notices (controller_restore.cpp)
    // A work about to be replaced is kept among the replaced works when it holds anything its
    // file (if any) does not, whether automatic save is on or off.
    void keep_if_unfiled(const Work& work);
    // At start: reads a big automatic save on the opening thread and shows it when it arrives;
    // the window says it is on its way meanwhile.
    void restore_big_autosave();
    // `set_aside`: where a damaged automatic save went. `changes_at_start`: changes_meanwhile()
    // when the read began.
    void on_autosave_restored(const std::shared_ptr<OpenedWork>& opened, std::uint64_t changes_at_start,
                              const std::optional<std::filesystem::path>& set_aside);
    // Counts every edit and every work opened: a change since the automatic save began to be read.
    std::uint64_t changes_meanwhile() const;
    // What start-up has to tell: shown one after the other once the work is in the window.
    void add_start_notice(std::string text, std::optional<PendingAction> action = std::nullopt);
    void show_next_start_notice();
    // The notice of a damaged automatic save set aside at `path`, with the folder to open.
    void note_set_aside(const std::filesystem::path& path);
    // At start: the works an earlier run kept, once.
    void offer_kept_works();
    // An automatic save failed for `reason`: the status line says so, and a notice too when
    // `remind` (never over a notice whose action the user may still want). Returns whether the
    // notice was shown.
    bool on_autosave_failed(const std::string& reason, bool remind);
    // A save succeeded after failures for `reason`: what still tells of them goes.
    void on_autosave_recovered(const std::string& reason);
    // Asks where to save the work and saves it there; `json`: a JSON name is proposed.
    void save_work_as(bool json);
    void save_work_to(const std::filesystem::path& target);
    void open_kept_work();
    // Reads the work file (a big one on the opening thread) and makes it the current work.
    void open_work_at(const std::filesystem::path& path);

    // ---- settings, theme, language
    void apply_theme();
    void apply_language(const std::string& code);
    void rebuild_examples();
    void save_settings_now();
    void theme_poll_tick();

    // ---- handlers of the window's callbacks
    void install_handlers();
    void on_open_url(const QString& url);
    void on_work_name_edited(const QString& name);
    void on_copy_keyword(int row, const std::optional<QString>& shown);
    void on_exclude_keyword(int row, const std::optional<QString>& shown);
    void on_restore_excluded();
    void on_copy_results(int format);
    void on_export_results(int kind);
    void on_tidy_group(int group_id);
    void on_clear_group(int group_id);
    void on_delete_group(int group_id);
    void on_rename_group(int group_id, const QString& name);
    void on_group_text_changed(int group_id, const GroupTextEdit& edit);
    void apply_typed_edit(int group_id, const GroupTextEdit& edit);
    void on_undo_in_group(int group_id);
    void on_toggle_group_optional(int group_id);
    void on_append_group();
    void on_start_new_work();
    void on_open_example(int index);
    void on_open_work();
    void on_save_work();
    void on_toast_action_clicked();
    void on_add_pattern();
    void on_add_group_to_pattern(int pattern, int group_id);
    void on_add_text_to_pattern(int pattern, const QString& text);
    void on_edit_pattern_token(int pattern, int token, int action);
    void on_delete_pattern(int pattern);
    void on_make_all_orders();
    void on_options_changed();
    void on_settings_changed();
    void on_search_changed(const QString& text);
    void on_recompute();
    void on_paste_as_new_group();
    void on_import_keyword_file();

    // Pieces of the handlers above.
    std::optional<std::string> result_keyword(int row, const std::optional<QString>& shown) const;
    // A copy of all results is ready for the clipboard.
    void on_results_copied(std::size_t rows, const QString& text);
    void split_table_into_groups(std::uint32_t group_id, const std::string& text);
    void on_exported(const ExportOutcome& outcome);
    // The work read from `path` becomes the current one; nothing: the file was no work, told by
    // `refusal` when there is one (a text in no clear encoding), else as a file of no known format.
    void apply_opened_work(const std::filesystem::path& path, OpenedWork* opened, const std::string& refusal);
    // The columns of a keyword file go into the work; `prepared`: their texts and counts were
    // made where the file was read.
    void apply_imported_table(const std::filesystem::path& path, ImportedTable& table, const ImportedTable* prepared);

    MainWindow& window_;
    ControllerOptions options_;
    // Shared by every copy running on it: the settings and the replaced works.
    std::filesystem::path settings_folder_;
    // This copy's place among those running on the settings folder: the lock, and the folder of
    // its own automatic save.
    std::unique_ptr<InstanceSlot> instance_slot_;
    // The settings as last read or written here: a save writes only what changed since (another
    // copy may have saved its own changes meanwhile).
    Settings settings_saved_;
    std::deque<std::pair<std::string, std::optional<PendingAction>>> start_notices_;

    // The user's work as read at start, while a self-test run uses the window.
    std::optional<Work> users_work_;

    // ---- the application state
    bool in_use_ = false;
    bool started_ = false;
    Work work_;
    Settings settings_;
    std::string search_;
    std::optional<std::filesystem::path> current_file_;
    // The notice's action and a pasted table's undo.
    UndoLedger ledger_;
    // Edits so far (after_edit): an undo made at the same count brings back its whole work.
    std::uint64_t edit_count_ = 0;
    // The work was edited since it was opened or saved (or, without a file, at all).
    bool unfiled_changes_ = true;
    // The keyword count of each group as the rows show it.
    WordCountCache counts_;
    std::optional<bool> applied_dark_;
    int pushed_theme_ = 0;

    QTimer toast_timer_;
    QTimer theme_timer_;

    // Typed edits not yet applied: each builds on the one before, so one that finds the state
    // taken waits, and the ones after it wait behind it.
    std::deque<std::pair<int, GroupTextEdit>> typed_waiting_;

    // The automatic save: its copy of the work, the typed edits, its timers and its writer.
    std::unique_ptr<AutosaveFollower> autosave_;
    // The requests to the worker and the result the window shows.
    std::unique_ptr<CombineRequests> requests_;
    // Opening, importing, exporting and copying: their tickets and threads.
    std::unique_ptr<FileCommands> files_;
};

}  // namespace tvl
