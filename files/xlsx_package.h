// The fixed parts of the results workbook around its worksheets: content types, relationships,
// the workbook with its sheet list, styles,
// theme and document properties. Sheet n lives at xl/worksheets/sheet<n>.xml.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

std::string sheet_part_name(std::size_t number);  // "xl/worksheets/sheet3.xml"

std::string content_types_xml(std::size_t sheets);
std::string_view package_relationships_xml();
std::string workbook_relationships_xml(std::size_t sheets);
std::string workbook_xml(const std::vector<std::string>& sheet_names);
// Cell style 1 is the bold header; a workbook without a header has only the default style.
std::string styles_xml(bool bold_style);
std::string_view theme_xml();
std::string app_properties_xml(const std::vector<std::string>& sheet_names);
// Created and modified at the given time (seconds since 1970, UTC).
std::string core_properties_xml(std::int64_t unix_seconds);

}  // namespace tvl
