#include "app/file_commands.h"

#include <QMetaObject>
#include <exception>
#include <system_error>
#include <utility>

#include "app/copy_builder.h"
#include "app/keyword_import.h"
#include "app/qt_text.h"
#include "app/task_lane.h"
#include "app/work_opening.h"
#include "core/work_rules.h"
#include "files/autosave.h"

namespace tvl {

namespace {

constexpr std::size_t clipboard_limit_bytes = 209'715'200;
// Copies up to this size are built on the spot (a few milliseconds); bigger ones on the copy thread.
constexpr std::size_t copied_here_bytes = 2 * 1024 * 1024;

}  // namespace

FileCommands::FileCommands(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), opener_(std::make_unique<TaskLane>("open")) {
    copy_builder_ = std::make_unique<CopyBuilder>([this](std::uint64_t ticket, QString text) {
        QMetaObject::invokeMethod(
            this,
            [this, ticket, text = std::move(text)]() mutable {
                hooks_.later(
                    [this, ticket, text = std::move(text)]() mutable { on_copy_built(ticket, std::move(text)); });
            },
            Qt::QueuedConnection);
    });
}

FileCommands::~FileCommands() {
    // The threads post back to this object: they end before anything else goes.
    opener_.reset();
    copy_builder_.reset();
    if (export_thread_.joinable()) export_thread_.join();
}

// ---- work files

void FileCommands::open_work(const std::filesystem::path& path,
                             std::function<void(OpenedWork*, const std::string& refusal)> apply) {
    const std::uint64_t ticket = ++open_ticket_;  // an open still being read is superseded
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A small file, or no regular file at all (refused at once by the reader): read here.
    if (error || size <= opened_here_bytes) {
        std::string refusal;
        std::optional<OpenedWork> opened = open_work_file_at(path, &refusal);
        if (opened) prepare_for_window(*opened);
        apply(opened ? &*opened : nullptr, refusal);
        return;
    }
    // A big one is read, parsed and made ready for the window on the opening thread. The window
    // stays live meanwhile; a command that replaces the work before the file arrives (another
    // open, a new work, an example, an undo) wins over it.
    opener_->post([this, path, ticket, apply = std::move(apply)] {
        auto opened = std::make_shared<std::optional<OpenedWork>>();
        auto refusal = std::make_shared<std::string>();
        try {
            *opened = open_work_file_at(path, refusal.get());
            if (*opened) prepare_for_window(**opened);
        } catch (const std::exception&) {  // out of memory and the like: no work from this file
            opened->reset();
        }
        QMetaObject::invokeMethod(
            this,
            [this, ticket, opened, refusal, apply] {
                hooks_.later([this, ticket, opened, refusal, apply] {
                    if (ticket != open_ticket_) return;
                    apply(opened->has_value() ? &**opened : nullptr, *refusal);
                });
            },
            Qt::QueuedConnection);
    });
}

void FileCommands::read_autosave(
    const std::filesystem::path& folder,
    std::function<void(const std::shared_ptr<OpenedWork>&, const std::optional<std::filesystem::path>& set_aside)>
        apply) {
    opener_->post([this, folder, apply = std::move(apply)] {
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
            [this, opened, set_aside, apply] {
                hooks_.later([opened, set_aside, apply] { apply(opened, set_aside); });
            },
            Qt::QueuedConnection);
    });
}

// ---- keyword files

FileCommands::ImportStart FileCommands::import_keyword_file(
    const std::filesystem::path& path, Language language,
    std::function<void(ImportedTable& table, const ImportedTable* prepared)> apply) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A small file, or no regular file at all (refused at once by the reader): read here.
    if (error || size <= imported_here_bytes) {
        ImportedTable table = read_keyword_file(path, language);
        apply(table, nullptr);
        return ImportStart::read_here;
    }
    if (size > import_limit_bytes) return ImportStart::too_large;
    // A big one is read, decoded, split and made ready for the window on the opening thread; the
    // window stays live meanwhile.
    opener_->post([this, path, language, apply = std::move(apply)] {
        auto table = std::make_shared<ImportedTable>();
        try {
            *table = read_keyword_file(path, language);
            prepare_columns(*table);
        } catch (const std::exception& error) {  // out of memory and the like: nothing imported
            *table = ImportedTable{};
            table->refusal = fill_placeholders(tvl::tr("파일을 열 수 없어요: {}"), {error.what()});
        }
        QMetaObject::invokeMethod(
            this, [this, table, apply] { hooks_.later([table, apply] { apply(*table, table.get()); }); },
            Qt::QueuedConnection);
    });
    return ImportStart::reading;
}

// ---- copies

bool FileCommands::copy_results(std::shared_ptr<const CombineResult> result, const ClipboardTextSizes& sizes,
                                CopyFormat format, bool crlf) {
    // Refused from the sizes the worker measured with the result, before any text is built.
    const std::uint64_t size = clipboard_text_size(sizes, format, crlf);
    if (size > clipboard_limit_bytes) {
        copy_builder_->cancel();
        copy_result_.reset();
        return false;
    }
    copy_result_ = result;
    ++copy_ticket_;
    if (size <= copied_here_bytes) {
        copy_builder_->cancel();
        on_copy_built(copy_ticket_, to_qt(results_clipboard_text(*result, format, crlf)));
        return true;
    }
    copy_builder_->start(CopyBuilder::Job{std::move(result), format, crlf, copy_ticket_});
    return true;
}

void FileCommands::on_copy_built(std::uint64_t ticket, QString text) {
    // A newer copy was asked for, or the list shows a newer result by now: this text is not what
    // the user would copy any more.
    if (ticket != copy_ticket_ || !copy_result_ || copy_result_ != hooks_.shown_result()) return;
    const std::size_t rows = copy_result_->rows.size();
    copy_result_.reset();
    hooks_.copied(rows, std::move(text));
}

// ---- exports

std::optional<FileResult> FileCommands::start_export(ExportJob job) {
    join_finished_export();
    export_running_ = true;
    std::function<void()> body = [this, job = std::move(job)]() mutable {
        ExportOutcome outcome;
        try {
            outcome = run_export_job(job);
        } catch (const std::exception& error) {  // out of memory and the like: a failed export
            outcome.failed = true;
            outcome.text = error.what();
        }
        job = ExportJob{};  // the thread's share of the result goes now
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome)]() mutable {
                hooks_.later([this, outcome] { on_export_done(outcome); });
            },
            Qt::QueuedConnection);
    };
    try {
        export_thread_ =
            hooks_.start_export_thread ? hooks_.start_export_thread(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error& error) {
        // No thread, no outcome to wait for: the export failed here and now, and the next one may
        // try again.
        export_running_ = false;
        return FileResult::from_errno(error.code().value());
    }
    return std::nullopt;
}

void FileCommands::join_finished_export() {
    if (export_thread_.joinable()) export_thread_.join();
}

void FileCommands::on_export_done(ExportOutcome outcome) {
    join_finished_export();
    export_running_ = false;
    hooks_.exported(std::move(outcome));
}

}  // namespace tvl
