#include "files/xlsx_export.h"

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/translations.h"
#include "core/unicode_text.h"
#include "files/atomic_file.h"
#include "files/deflate_pieces.h"
#include "files/xlsx_package.h"
#include "files/xlsx_sheet_xml.h"
#include "files/zip_archive.h"

namespace tvl {
namespace {

constexpr const char* over_long_cell_text = "String exceeds Excel's limit of 32,767 characters.";

// A sheet is written in pieces of at most this many rows, each turned into XML and compressed on
// its own thread; a piece also ends once its keywords reach piece_text_bytes, so that a few
// enormous keywords cannot make one piece huge.
constexpr std::size_t piece_rows = 8'192;
constexpr std::size_t piece_text_bytes = std::size_t{1} << 20;
// The sheets are nearly all of the file. On their repetitive markup the fastest level takes about
// a third of the default level's time for a file about 30% larger; the small parts use the default.
constexpr int sheet_level = 1;
constexpr int part_level = 6;

struct Piece {
    std::size_t sheet = 0;  // from 0
    std::size_t first = 0;  // result rows [first, last)
    std::size_t last = 0;
    std::size_t line = 0;  // the sheet row of `first`
    bool opens = false;    // the sheet's first piece: the opening and the header row come first
    bool closes = false;   // the sheet's last piece: the closing follows
    DeflatedPiece data;
};

struct Sheet {
    std::string name;
    std::size_t rows = 0;
};

std::string sheet_name(std::size_t number) {
    if (number == 1) return std::string(tr("키워드"));
    return fill_placeholders(tr("키워드{}"), {std::to_string(number)});
}

std::vector<Piece> plan_pieces(const CombineResult& results, std::size_t rows_per_sheet, std::vector<Sheet>& sheets) {
    std::vector<Piece> pieces;
    const std::size_t rows = results.rows.size();
    for (std::size_t first_of_sheet = 0; first_of_sheet < rows; first_of_sheet += rows_per_sheet) {
        const std::size_t end = std::min(rows, first_of_sheet + rows_per_sheet);
        sheets.push_back({sheet_name(sheets.size() + 1), end - first_of_sheet});
        for (std::size_t first = first_of_sheet; first < end;) {
            std::size_t last = first;
            std::size_t bytes = 0;
            while (last < end && last - first < piece_rows && bytes < piece_text_bytes)
                bytes += results.rows[last++].len;
            Piece piece;
            piece.sheet = sheets.size() - 1;
            piece.first = first;
            piece.last = last;
            piece.line = first - first_of_sheet + 2;
            piece.opens = first == first_of_sheet;
            piece.closes = last == end;
            pieces.push_back(std::move(piece));
            first = last;
        }
    }
    return pieces;
}

struct PieceWorker {
    std::unique_ptr<PieceDeflater> deflater = std::make_unique<PieceDeflater>(sheet_level);
    std::string xml;
};

// Turns the pieces into XML and compresses them on the TBB threads, and adds each sheet to the
// archive in order as soon as its last piece is done: only one sheet's compressed data waits in
// memory at a time. Runs at low priority, so a recomputation of the result in the window keeps
// the threads it needs.
FileResult write_sheets(ZipArchive& zip, const CombineResult& results, std::vector<Piece>& pieces,
                        const std::vector<Sheet>& sheets) {
    const std::string header_keyword(tr("키워드"));
    const std::string header_length(tr("글자수"));
    const std::string header_pattern(tr("패턴"));
    const SheetHeader header{header_keyword, header_length, header_pattern};

    tbb::task_arena arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::low);
    tbb::enumerable_thread_specific<PieceWorker> workers;
    std::atomic<bool> failed{false};
    FileResult failure;
    std::size_t next = 0;
    DeflatedStream member;

    // In order: hands out the next piece, or stops after the last one or a failed write.
    const auto next_piece = [&](tbb::flow_control& control) -> Piece* {
        if (next == pieces.size() || failed.load()) {
            control.stop();
            return nullptr;
        }
        return &pieces[next++];
    };
    // On any thread: the piece's XML, compressed.
    const auto compress_piece = [&](Piece* piece) {
        if (failed.load()) return piece;
        PieceWorker& worker = workers.local();
        worker.xml.clear();
        if (piece->opens) append_sheet_opening(worker.xml, piece->sheet == 0, sheets[piece->sheet].rows, header);
        append_sheet_rows(worker.xml, results, piece->first, piece->last, piece->line);
        if (piece->closes) append_sheet_closing(worker.xml);
        worker.deflater->deflate(worker.xml, piece->closes, piece->data);
        return piece;
    };
    // In order: gathers the sheet's pieces and writes the sheet once its last piece is there.
    const auto store_piece = [&](Piece* piece) {
        if (failed.load()) return;
        member.append(std::move(piece->data));
        piece->data = DeflatedPiece{};
        if (!piece->closes) return;
        FileResult added = zip.add(sheet_part_name(piece->sheet + 1), member);
        member = DeflatedStream{};
        if (!added.ok()) {
            failure = std::move(added);
            failed.store(true);
        }
    };
    arena.execute([&] {
        tbb::parallel_pipeline(static_cast<std::size_t>(2 * arena.max_concurrency()),
                               tbb::make_filter<void, Piece*>(tbb::filter_mode::serial_in_order, next_piece) &
                                   tbb::make_filter<Piece*, Piece*>(tbb::filter_mode::parallel, compress_piece) &
                                   tbb::make_filter<Piece*, void>(tbb::filter_mode::serial_in_order, store_piece));
    });
    return failure;
}

FileResult add_part(ZipArchive& zip, std::string_view name, std::string_view xml) {
    return zip.add(name, deflate_whole(xml, part_level));
}

FileResult write_workbook(AtomicFile& file, const CombineResult& results, std::size_t rows_per_sheet) {
    std::vector<Sheet> sheets;
    std::vector<Piece> pieces = plan_pieces(results, rows_per_sheet, sheets);
    // A workbook without rows still needs one sheet: an empty one under the name spreadsheet
    // programs give a new sheet.
    const bool empty = sheets.empty();
    if (empty) sheets.push_back({"Sheet1", 0});
    std::vector<std::string> names;
    for (const Sheet& sheet : sheets) names.push_back(sheet.name);

    ZipArchive zip(file);
    FileResult r = add_part(zip, "[Content_Types].xml", content_types_xml(sheets.size()));
    if (r.ok()) r = add_part(zip, "_rels/.rels", package_relationships_xml());
    if (r.ok()) r = add_part(zip, "xl/_rels/workbook.xml.rels", workbook_relationships_xml(sheets.size()));
    if (r.ok())
        r = empty ? add_part(zip, sheet_part_name(1), empty_sheet_xml()) : write_sheets(zip, results, pieces, sheets);
    if (r.ok()) r = add_part(zip, "xl/workbook.xml", workbook_xml(names));
    if (r.ok()) r = add_part(zip, "xl/theme/theme1.xml", theme_xml());
    if (r.ok()) r = add_part(zip, "xl/styles.xml", styles_xml(!empty));
    if (r.ok()) {
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
        r = add_part(zip, "docProps/core.xml", core_properties_xml(now.count()));
    }
    if (r.ok()) r = add_part(zip, "docProps/app.xml", app_properties_xml(names));
    if (r.ok()) r = zip.finish();
    return r;
}

}  // namespace

FileResult save_results_xlsx(const CombineResult& results, const std::filesystem::path& path) {
    return save_results_xlsx(results, path, xlsx_rows_per_sheet);
}

FileResult save_results_xlsx(const CombineResult& results, const std::filesystem::path& path,
                             std::size_t rows_per_sheet) {
    rows_per_sheet = std::clamp<std::size_t>(rows_per_sheet, 1, xlsx_rows_per_sheet);
    // Refused before anything is written. A keyword of more than half the limit in characters
    // may hold enough characters beyond the Basic Multilingual Plane, each two UTF-16 units, to
    // pass it: only those are counted again. The row's count is capped at 65,535, well above.
    for (std::size_t i = 0; i < results.rows.size(); ++i)
        if (results.rows[i].chars > xlsx_max_cell_chars / 2 &&
            count_utf16_units(keyword_at(results, i)) > xlsx_max_cell_chars)
            return FileResult::failure(over_long_cell_text);

    AtomicFile file;
    if (FileResult opened = file.open(path); !opened.ok()) return opened;
    try {
        if (FileResult written = write_workbook(file, results, rows_per_sheet); !written.ok()) return written;
    } catch (const std::bad_alloc&) {
        return FileResult::from_errno(ENOMEM);
    }
    return file.commit();
}

}  // namespace tvl
