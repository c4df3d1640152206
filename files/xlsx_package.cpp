/*
 * Builds the small XML parts as strings, appending fixed markup and a few variable values to a
 * copy of the XML declaration. The parts refer to one another by number: sheet n has the part name
 * sheet<n>.xml, the relationship id rId<n> and the sheetId n. The sheet count given to the content
 * types and the workbook relationships must therefore equal the number of names given to the
 * workbook and the application properties, with the names in the same order. The functions change
 * no shared state, so they can be called in any order.
 */
#include "files/xlsx_package.h"

namespace tvl {
namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Common start of the relationship types that append_relationship writes. The core properties type
// has another base and is therefore spelled out in full where it is used.
constexpr std::string_view relationship_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Text for an XML attribute or element: the markup characters and the quote become entities.
std::string escaped(std::string_view text) {
    // One pass over the input, so the '&' of an entity just written is not escaped again: "A&B"
    // becomes "A&amp;B". Bytes of multi-byte UTF-8 characters match no case and pass unchanged,
    // and so do control characters, which a name must not contain if the XML is to stay
    // well-formed.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Neither type nor target is escaped, so both must be free of markup characters. The id has to be
// unique within one relationships part.
void append_relationship(std::string& out, std::size_t id, std::string_view type, std::string_view target) {
    out += "<Relationship Id=\"rId";
    out += std::to_string(id);
    out += "\" Type=\"";
    out += relationship_base;
    out += type;
    out += "\" Target=\"";
    out += target;
    out += "\"/>";
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), without the C library's time zone state.
void civil_from_days(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Moves day 0 from 1970-01-01 to 0000-03-01. With years that start in March the leap day is
    // the last day of a year, so it shifts no month. Traced for days = 0: 719468 gives era 4, day
    // of era 135080, year of era 369, day of year 306 and month index 10, which is 1970-01-01.
    days += 719468;
    // An era is 400 years, or 146097 days. Integer division truncates toward zero, so a negative
    // count is first lowered by 146096 to round down; the day of the era then lies in 0 to 146096
    // and fits the unsigned arithmetic below.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365: one per 1460 days, less the one each century
    // skips, and the era's very last day. Without the last term that day would give year 400
    // instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0. Five months from March on have 153 days together (31, 30,
    // 31, 30, 31), and the same pattern repeats from August, so a linear formula finds the month
    // and, reversed, its first day.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil year.
    year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
}

// Keeps the last two decimal digits: 7 gives "07", and a value of 100 or more would lose its
// front.
std::string two_digits(unsigned v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

}  // namespace

// The name has no leading slash, as archive member names have none; content_types_xml puts one in
// front because part names there are absolute.
std::string sheet_part_name(std::size_t number) { return "xl/worksheets/sheet" + std::to_string(number) + ".xml"; }

std::string content_types_xml(std::size_t sheets) {
    std::string out(declaration);
    out +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/theme/theme1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // The default for the xml extension says only application/xml, so each worksheet needs an
    // override to be known as one. Numbering starts at 1, and a count of 0 adds nothing.
    for (std::size_t n = 1; n <= sheets; ++n) {
        out += "<Override PartName=\"/";
        out += sheet_part_name(n);
        out += "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    out += "</Types>";
    return out;
}

std::string_view package_relationships_xml() {
    // Built on the first call and kept until the program ends, so the returned view stays valid.
    // The language makes this initialization safe when several threads make the first call
    // together.
    static const std::string xml = [] {
        std::string out(declaration);
        out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        append_relationship(out, 1, "officeDocument", "xl/workbook.xml");
        out +=
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/>";
        append_relationship(out, 3, "extended-properties", "docProps/app.xml");
        out += "</Relationships>";
        return out;
    }();
    return xml;
}

std::string workbook_relationships_xml(std::size_t sheets) {
    std::string out(declaration);
    out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheets take the ids 1 to sheets because workbook_xml refers to sheet n as rId<n>. Theme and
    // styles follow: with three sheets they are rId4 and rId5. Targets are relative to the xl
    // folder, hence no "xl/" in front, unlike sheet_part_name.
    for (std::size_t n = 1; n <= sheets; ++n)
        append_relationship(out, n, "worksheet", "worksheets/sheet" + std::to_string(n) + ".xml");
    append_relationship(out, sheets + 1, "theme", "theme/theme1.xml");
    append_relationship(out, sheets + 2, "styles", "styles.xml");
    out += "</Relationships>";
    return out;
}

std::string workbook_xml(const std::vector<std::string>& sheet_names) {
    std::string out(declaration);
    out +=
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
        "<workbookPr defaultThemeVersion=\"124226\"/>"
        "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/>"
        "</bookViews><sheets>";
    // The position in the vector decides both numbers: the first name gets sheetId 1 and rId1,
    // which workbook_relationships_xml points at sheet1.xml. Names are escaped but not checked
    // against Excel's rules for sheet names.
    for (std::size_t i = 0; i < sheet_names.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        out += "<sheet name=\"" + escaped(sheet_names[i]) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    out += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return out;
}

std::string styles_xml(bool bold_style) {
    std::string out(declaration);
    out += "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The count attributes here and at cellXfs must agree with the elements that follow, so both
    // depend on bold_style together with the optional font and cell format.
    out += bold_style ? "<fonts count=\"2\">" : "<fonts count=\"1\">";
    out +=
        "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme "
        "val=\"minor\"/></font>";
    if (bold_style)
        out +=
            "<font><b/><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
            "<scheme val=\"minor\"/></font>";
    // The first two fills are reserved by Excel for "none" and "gray125", so both are present
    // although the cell formats use only fill 0.
    out +=
        "</fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += bold_style ? "<cellXfs count=\"2\">" : "<cellXfs count=\"1\">";
    out += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    // Second entry of cellXfs, hence index 1, the value header cells give as s="1". Its fontId 1
    // is the bold font, which exists only under the same condition.
    if (bold_style) out += "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    out +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/>"
        "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
        "</styleSheet>";
    return out;
}

std::string app_properties_xml(const std::vector<std::string>& sheet_names) {
    // Used twice: as the number of worksheets in the heading pair and as the length of the title
    // list. The latter must match the lpstr elements written by the loop. The size 2 of the first
    // vector counts its label and its number, not sheets.
    const std::string count = std::to_string(sheet_names.size());
    std::string out(declaration);
    out +=
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
        "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
        "</vt:variant><vt:variant><vt:i4>" +
        count +
        "</vt:i4></vt:variant></vt:vector></HeadingPairs>"
        "<TitlesOfParts><vt:vector size=\"" +
        count + "\" baseType=\"lpstr\">";
    for (const std::string& name : sheet_names) out += "<vt:lpstr>" + escaped(name) + "</vt:lpstr>";
    out +=
        "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
        "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>"
        "<AppVersion>12.0000</AppVersion></Properties>";
    return out;
}

std::string core_properties_xml(std::int64_t unix_seconds) {
    // Rounds down for times before 1970 as well, so that the second of the day stays in 0 to
    // 86399. For -1 the day is -1 and the second 86399, giving 1969-12-31T23:59:59Z.
    const std::int64_t days = (unix_seconds >= 0 ? unix_seconds : unix_seconds - 86399) / 86400;
    const auto in_day = static_cast<unsigned>(unix_seconds - days * 86400);
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    civil_from_days(days, year, month, day);
    // The second of the day splits into hours, minutes and seconds: 3661 gives 01:01:01. The
    // trailing Z marks UTC, so no local time zone enters.
    const std::string stamp = std::to_string(year) + "-" + two_digits(month) + "-" + two_digits(day) + "T" +
                              two_digits(in_day / 3600) + ":" + two_digits(in_day / 60 % 60) + ":" +
                              two_digits(in_day % 60) + "Z";
    std::string out(declaration);
    out +=
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
        stamp +
        "</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" +
        stamp + "</dcterms:modified></cp:coreProperties>";
    return out;
}

}  // namespace tvl
