// The kinds of result export the save menu offers, and what each one needs for its dialog.
#pragma once

#include <cstdint>
#include <string_view>

namespace tvl {

enum class ExportKind : std::uint8_t {
    txt = 0,
    csv = 1,
    xlsx = 2,
    txt_split_1000 = 3,
    txt_split_10000 = 4,
};

struct ExportKindInfo {
    std::string_view title;         // dialog title, Korean key for tr
    std::string_view filter_label;  // the one filter's label, Korean key for tr
    std::string_view extension;     // without the dot
    std::uint64_t per_file;         // keywords per file of a split series; 0 for one file
};

// The save menu's code; any unknown code is a plain TXT export.
ExportKindInfo export_kind_info(int kind);

}  // namespace tvl
