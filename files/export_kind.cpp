/*
 * Maps a menu code through one switch to dialog texts and a split size; the views refer to string
 * literals, so they outlive the call, and plain TXT has no case of its own but takes the default
 * branch.
 */
#include "files/export_kind.h"

namespace tvl {

ExportKindInfo export_kind_info(int kind) {
    static constexpr std::string_view export_title = "결과 내보내기";
    static constexpr std::string_view split_title = "나눠서 저장 - 첫 파일 이름";
    static constexpr std::string_view text_filter = "텍스트 (*.txt)";
    switch (kind) {
        case static_cast<int>(ExportKind::csv): return {export_title, "CSV 파일 (*.csv)", "csv", 0};
        case static_cast<int>(ExportKind::xlsx): return {export_title, "엑셀 통합 문서 (*.xlsx)", "xlsx", 0};
        case static_cast<int>(ExportKind::txt_split_1000): return {split_title, text_filter, "txt", 1000};
        case static_cast<int>(ExportKind::txt_split_10000): return {split_title, text_filter, "txt", 10000};
        default: return {export_title, text_filter, "txt", 0};
    }
}

}  // namespace tvl
