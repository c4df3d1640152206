// The file commands' own machinery: reading work files, keyword files and a big automatic save
// (small ones here, big ones on the opening thread), building big copies of the results on the
// copy thread, and writing exports on a thread of their own. Each read, copy and export carries a
// ticket, so that what a newer command overtook never lands. The dialogs and the notices stay
// with the controller; what was read or built comes back through the given continuations, once
// the program's state is free.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/engine.h"
#include "core/translations.h"
#include "files/clipboard_texts.h"
#include "files/export_job.h"
#include "files/file_result.h"

namespace tvl {

class CopyBuilder;
class TaskLane;
struct OpenedWork;
struct ImportedTable;

class FileCommands : public QObject {
public:
    struct Hooks {
        // Runs an action once the program's state is free.
        std::function<void(std::function<void()>)> later;
        // The result the window shows now: a copy built for another one is not what the user
        // would copy any more.
        std::function<std::shared_ptr<const CombineResult>()> shown_result;
        // A copy's text is ready (for `rows` results).
        std::function<void(std::size_t rows, QString text)> copied;
        // An export ended.
        std::function<void(ExportOutcome outcome)> exported;
        // Starts an export's thread (tests stand in one that fails); empty: a plain std::thread.
        std::function<std::thread(std::function<void()>)> start_export_thread;
    };

    explicit FileCommands(Hooks hooks, QObject* parent = nullptr);
    // Ends the threads; nothing comes back afterwards.
    ~FileCommands() override;

    // ---- work files
    // A command replaced the work: a work file still being read is dropped when it arrives.
    void supersede_open() { ++open_ticket_; }
    // How many commands replaced the work so far.
    std::uint64_t open_count() const { return open_ticket_; }
    // Reads the work file at `path` and hands what it held (nothing: no work) to `apply`, unless
    // a command replaced the work meanwhile; with nothing, the refusal that says why when there is
    // one (a text in no clear encoding). A small file is read here, at once.
    void open_work(const std::filesystem::path& path,
                   std::function<void(OpenedWork*, const std::string& refusal)> apply);
    // Reads the automatic save in `folder` on the opening thread and hands it to `apply` (nothing:
    // it could not be read), with where a damaged one was set aside (at every start, so that no
    // save writes over it).
    void read_autosave(
        const std::filesystem::path& folder,
        std::function<void(const std::shared_ptr<OpenedWork>&, const std::optional<std::filesystem::path>& set_aside)>
            apply);

    // ---- keyword files
    enum class ImportStart : std::uint8_t { read_here, too_large, reading };
    // Reads the keyword file at `path` and hands it to `apply` (`prepared`: its texts and counts
    // were made where it was read). A small one is read here, at once; one too large for a keyword
    // list is not read.
    ImportStart import_keyword_file(const std::filesystem::path& path, Language language,
                                    std::function<void(ImportedTable& table, const ImportedTable* prepared)> apply);

    // ---- copies of all results
    // Builds the text of `result` for the clipboard: a small one here, at once, a big one on the
    // copy thread; `copied` gets it. False: too big for the clipboard (nothing is built, and a
    // copy still being built is dropped).
    bool copy_results(std::shared_ptr<const CombineResult> result, const ClipboardTextSizes& sizes, CopyFormat format,
                      bool crlf);

    // ---- exports
    bool export_running() const { return export_running_; }
    // Writes `job` on a thread of its own; `exported` gets the outcome. Nothing: it runs; else
    // why it could not start.
    std::optional<FileResult> start_export(ExportJob job);

private:
    void on_copy_built(std::uint64_t ticket, QString text);
    void on_export_done(ExportOutcome outcome);
    void join_finished_export();

    Hooks hooks_;
    // The newest open command.
    std::uint64_t open_ticket_ = 0;
    // The copy whose text is being built; a newer copy or result supersedes it.
    std::uint64_t copy_ticket_ = 0;
    std::shared_ptr<const CombineResult> copy_result_;
    bool export_running_ = false;
    std::unique_ptr<TaskLane> opener_;  // reads big files
    std::unique_ptr<CopyBuilder> copy_builder_;
    std::thread export_thread_;
};

}  // namespace tvl
