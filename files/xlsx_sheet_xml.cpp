/*
 * Appends worksheet XML to strings the caller owns. A sheet is the opening, then runs of data rows
 * in ascending order, then the closing; joined in that order the pieces form one document. A run
 * of rows depends only on its arguments, so runs can be built in separate strings at the same
 * time. Text and rows are written through raw pointers into a string first grown to an upper bound
 * and then cut to the length used, so those bounds must hold for whatever is written.
 */
#include "files/xlsx_sheet_xml.h"

#include <array>
#include <charconv>
#include <cstring>

namespace tvl {
namespace {

constexpr std::string_view sheet_start =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view sheet_view_selected =
    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
constexpr std::string_view sheet_view_other = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
constexpr std::string_view sheet_format = "<sheetFormatPr defaultRowHeight=\"15\"/>";
// 36 characters of the default font, with the padding spreadsheet programs add to a width.
constexpr std::string_view keyword_column =
    "<cols><col min=\"1\" max=\"1\" width=\"36.7109375\" customWidth=\"1\"/></cols>";
constexpr std::string_view page_margins =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
constexpr std::string_view sheet_end = "</worksheet>";

// Bytes that may need more than copying: XML's markup characters, control characters, the
// underscore that may start an escape-like run, and the lead byte of U+FFFE and U+FFFF.
constexpr std::array<bool, 256> special_bytes = [] {
    // Indexed by unsigned byte. Tab and line feed may stand in XML as they are, but a carriage
    // return is marked because an XML parser would turn it into a line feed. 0xEF also begins many
    // ordinary characters, so a mark means only that the byte is looked at more closely.
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n';
    table['&'] = table['<'] = table['>'] = table['_'] = true;
    table[0xEF] = true;
    return table;
}();

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_x" followed by four hex digits and "_": what spreadsheet programs read as an escaped character.
bool starts_escape_run(std::string_view text, std::size_t at) {
    // The length test comes first and guards the reads up to at + 6. "_x0041_" matches; "_x41_" is
    // too short, and an upper-case X does not count.
    return text.size() - at >= 7 && text[at + 1] == 'x' && is_hex_digit(text[at + 2]) && is_hex_digit(text[at + 3]) &&
           is_hex_digit(text[at + 4]) && is_hex_digit(text[at + 5]) && text[at + 6] == '_';
}

bool is_outer_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

char* put(char* p, std::string_view text) {
    // Does no bounds check: the caller must have reserved the room. The returned pointer is where
    // the next piece goes.
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The longest <t> element a text of n bytes can give: every byte may become a 7-byte escape.
constexpr std::size_t cell_text_bound(std::size_t n) { return 7 * n + 32; }
// The rest of a data row: the markup, four row numbers and two cell values.
constexpr std::size_t row_fixed_bound = 224;

char* write_control_escape(char* p, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Serves codes below 0x20, so the first two hex digits are fixed: 0x0D becomes "_x000D_". The
    // array has no terminating zero, so sizeof is exactly the seven bytes to copy.
    const char escape[] = {'_', 'x', '0', '0', hex[c >> 4], hex[c & 15], '_'};
    std::memcpy(p, escape, sizeof escape);
    return p + sizeof escape;
}

// Writes the <t> element of a text cell; room for cell_text_bound(text.size()) bytes is there.
char* write_cell_text(char* p, std::string_view text) {
    // Without the attribute a reader may drop white space at either end. A carriage return needs
    // no such care, as it is written as an escape.
    p = !text.empty() && (is_outer_space(text.front()) || is_outer_space(text.back()))
            ? put(p, "<t xml:space=\"preserve\">")
            : put(p, "<t>");
    // Start of the stretch not copied yet. Plain bytes are only passed over and copied together
    // when a replacement is due: for "a<b" the "a" is copied at index 1, "&lt;" follows, from
    // becomes 2, and the "b" goes out after the loop.
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (!special_bytes[c]) continue;
        std::string_view replacement;
        std::size_t consumed = 1;
        switch (c) {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '_':
                // This continue belongs to the for loop: the underscore stays in the pending
                // stretch and is copied as it is.
                if (!starts_escape_run(text, at)) continue;
                // Replaces the underscore alone; the rest is copied as text, so "_x0041_" becomes
                // "_x005F_x0041_". The closing underscore is examined in its turn, since it may
                // open another run, as in "_x0041_x0042_".
                replacement = "_x005F_";
                break;
            case 0xEF:
                // The size test keeps the two lookups inside the text when it ends in a cut-off
                // character. Other characters that begin with 0xEF stay in the pending stretch.
                if (text.size() - at < 3 || text[at + 1] != '\xBF' ||
                    (text[at + 2] != '\xBE' && text[at + 2] != '\xBF'))
                    continue;
                replacement = text[at + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
                consumed = 3;
                break;
            default:
                // Control characters land here. Their escape is built in place instead of taken
                // from a constant, so this branch does its own copying and skips the common steps
                // below.
                p = put(p, text.substr(from, at - from));
                p = write_control_escape(p, c);
                from = at + 1;
                continue;
        }
        p = put(p, text.substr(from, at - from));
        p = put(p, replacement);
        from = at + consumed;
        // The loop adds one itself, so this skips only the further bytes of a three-byte
        // character.
        at += consumed - 1;
    }
    p = put(p, text.substr(from));
    return put(p, "</t>");
}

void append_number(std::string& out, std::size_t value) {
    // A 64-bit value has at most 20 digits, so the conversion cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void append_header_cell(std::string& out, char column, std::string_view text) {
    out += "<c r=\"";
    out += column;
    out += "1\" s=\"1\" t=\"inlineStr\"><is>";
    append_cell_text(out, text);
    out += "</is></c>";
}

}  // namespace

void append_cell_text(std::string& out, std::string_view text) {
    const std::size_t old = out.size();
    // The 7 bytes per input byte cover the longest escape, and the 32 extra bytes cover the tags,
    // which take at most 28.
    out.resize(old + cell_text_bound(text.size()));
    char* end = write_cell_text(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_sheet_opening(std::string& out, bool first_sheet, std::size_t data_rows, const SheetHeader& header) {
    // The schema fixes the order of these elements: dimension, views, format, columns, cell data.
    // Spreadsheet programs may reject a sheet that has them in another order.
    out += sheet_start;
    out += "<dimension ref=\"A1:C";
    // One more than the data rows because of the header: 1000 data rows give A1:C1001.
    append_number(out, data_rows + 1);
    out += "\"/>";
    out += first_sheet ? sheet_view_selected : sheet_view_other;
    out += sheet_format;
    out += keyword_column;
    out += "<sheetData><row r=\"1\">";
    append_header_cell(out, 'A', header.keyword);
    append_header_cell(out, 'B', header.length);
    append_header_cell(out, 'C', header.pattern);
    out += "</row>";
}

void append_sheet_rows(std::string& out, const CombineResult& results, std::size_t first, std::size_t last,
                       std::size_t line) {
    // Each row is written straight into room reserved for its longest form, then trimmed.
    char digits[24];
    for (std::size_t i = first; i < last; ++i, ++line) {
        const std::string_view keyword = keyword_at(results, i);
        const ResultRow& row = results.rows[i];
        // Converted once per row and reused for the row and its cell references. The view points
        // into digits, so it holds only until the next iteration.
        const std::string_view number(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);

        const std::size_t old = out.size();
        // The fixed markup takes 92 bytes and the six numbers at most 20 digits each, 212 in all,
        // within row_fixed_bound. Growing may move the buffer, so the write pointer is taken only
        // afterwards.
        out.resize(old + row_fixed_bound + cell_text_bound(keyword.size()));
        char* p = out.data() + old;
        p = put(p, "<row r=\"");
        p = put(p, number);
        p = put(p, "\">");
        if (!keyword.empty()) {
            p = put(p, "<c r=\"A");
            p = put(p, number);
            p = put(p, "\" t=\"inlineStr\"><is>");
            p = write_cell_text(p, keyword);
            p = put(p, "</is></c>");
        }
        p = put(p, "<c r=\"B");
        p = put(p, number);
        p = put(p, "\"><v>");
        p = std::to_chars(p, p + 24, row.chars).ptr;
        p = put(p, "</v></c><c r=\"C");
        p = put(p, number);
        p = put(p, "\"><v>");
        // The index counts from 0, so index 0 is shown as 1. The braces make the compiler refuse a
        // pattern type that might not fit into 32 bits.
        p = std::to_chars(p, p + 24, std::uint32_t{row.pattern} + 1).ptr;
        p = put(p, "</v></c></row>");
        out.resize(static_cast<std::size_t>(p - out.data()));
    }
}

void append_sheet_closing(std::string& out) {
    // Ends the element that append_sheet_opening began, so it must follow the last run of rows.
    out += "</sheetData>";
    out += page_margins;
    out += sheet_end;
}

std::string empty_sheet_xml() {
    // Has no header row and refers to no cell style, so it also fits a stylesheet without the bold
    // format.
    std::string out(sheet_start);
    out += "<dimension ref=\"A1\"/>";
    out += sheet_view_selected;
    out += sheet_format;
    out += "<sheetData/>";
    out += page_margins;
    out += sheet_end;
    return out;
}

}  // namespace tvl
