/*
 * Runs one export: chooses between a split series and a single file, hands the rows to the
 * matching writer and turns its result into a notice for the user. A writer's error message
 * becomes the outcome text unchanged, and the folder is filled in whether or not the write
 * succeeded.
 */
#include "files/export_job.h"

#include <string_view>

#include "core/translations.h"
#include "files/export_names.h"
#include "files/export_writers.h"

namespace tvl {
namespace {

// Counts of keywords are shown with thousands separators: 10,000,000.
std::string count_with_separators(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 12345, i = 2
        // leaves 3, giving 12,345. Without the i != 0 test, 123456 would start with a comma.
        if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The first `limit` characters of a valid UTF-8 text, with "…" when something was cut.
std::string shortened(std::string_view text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are not counted, so the cut below lands on the first byte of a
        // character and never inside one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == limit) return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
        ++characters;
    }
    return std::string(text);
}

constexpr std::size_t notice_file_name_chars = 28;

}  // namespace

ExportOutcome run_export_job(const ExportJob& job) {
    ExportOutcome outcome;
    static const CombineResult no_rows;
    const CombineResult& results = job.results ? *job.results : no_rows;

    // A total equal to per_file still fits in one file, so it keeps the chosen name instead of
    // becoming a numbered series of one.
    if (job.per_file > 0 && job.total > job.per_file) {
        const SplitSaveResult saved = save_split_files(results, job.path, job.per_file, job.crlf);
        if (!saved.status.ok()) {
            outcome.failed = true;
            outcome.text = saved.status.message;
        } else {
            outcome.text = fill_placeholders(tr("{}개를 {}개 파일로 나눠 저장했어요"),
                                             {count_with_separators(job.total), std::to_string(saved.files)});
        }
    } else {
        const FileResult saved = save_results_file(results, job.path, job.crlf, job.csv_bom);
        if (!saved.ok()) {
            outcome.failed = true;
            outcome.text = saved.message;
        } else {
            const std::string name = path_to_utf8(job.path.filename());
            outcome.text =
                fill_placeholders(tr_counted("{}개를 '{}'에 저장했어요", {job.total}),
                                  {count_with_separators(job.total), shortened(name, notice_file_name_chars)});
        }
    }

    outcome.folder = export_folder(job.path);
    return outcome;
}

std::optional<std::filesystem::path> export_folder(const std::filesystem::path& path) {
    // A root such as "/" is its own parent, so having a parent path is not enough.
    if (!path.has_parent_path() || path.parent_path() == path) return std::nullopt;
    return path.parent_path();
}

}  // namespace tvl
