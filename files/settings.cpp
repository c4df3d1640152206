/*
 * Converts settings to and from JSON text, and loads and saves that text as settings.json. The
 * object and array layouts both lead to read_field with a position in kKeys, so one switch checks
 * and stores the values of either. Reading starts from default settings: a field the text lacks
 * keeps its default, while one bad value in a known field rejects the whole text.
 */
#include "files/settings.h"

#include "files/atomic_file.h"
#include "files/json_document.h"
#include "files/json_writer.h"
#include "platform/user_folders.h"

namespace tvl {

namespace {

using Index = JsonDocument::Index;
using Kind = JsonDocument::Kind;

// A key's position here is its case number in read_field and its place in the array layout, so
// reordering or inserting keys changes what both mean.
constexpr std::string_view kKeys[] = {"theme", "accent", "autosave", "crlf", "csv_bom", "recent", "language"};

bool read_field(const JsonDocument& d, Index i, std::size_t field, Settings& s) {
    const Kind kind = d.node(i).kind;
    switch (field) {
        case 0:
        case 1: {
            const auto v = d.u32(i);
            if (!v) return false;
            (field == 0 ? s.theme : s.accent) = *v;
            return true;
        }
        case 2:
        case 3:
        case 4:
            if (kind != Kind::boolean) return false;
            (field == 2 ? s.autosave : field == 3 ? s.crlf : s.csv_bom) = d.node(i).flag;
            return true;
        case 5:
            if (kind != Kind::array) return false;
            s.recent.clear();
            for (Index c = d.node(i).first_child; c != JsonDocument::none; c = d.node(c).next_sibling) {
                // One entry that is not a string fails the field. recent may then be partly
                // filled, but parse_settings gives up the whole Settings.
                if (d.node(c).kind != Kind::string) return false;
                s.recent.emplace_back(d.string(c));
            }
            return true;
        case 6:
            if (kind != Kind::string) return false;
            s.language = d.string(i);
            return true;
    }
    return false;
}

}  // namespace

std::filesystem::path settings_dir() { return user_config_folder() / "Tavolin" / "v4"; }

std::string format_settings(const Settings& s) {
    // ordered_json keeps the order of insertion, so the order of these assignments is the order in
    // the file.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["theme"] = s.theme;
    root["accent"] = s.accent;
    root["autosave"] = s.autosave;
    root["crlf"] = s.crlf;
    root["csv_bom"] = s.csv_bom;
    root["recent"] = s.recent;
    root["language"] = s.language;
    return pretty_json(root);
}

std::optional<Settings> parse_settings(std::string_view bytes) {
    // JsonDocument::parse refuses a leading mark, so one is taken off first; a second would still
    // be refused.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const auto doc = JsonDocument::parse(bytes);
    if (!doc) return std::nullopt;
    Settings s;
    const auto& root = doc->node(0);
    if (root.kind == Kind::object) {
        // This covers unknown keys too: {"x":1,"x":2} is rejected, although a single x would be
        // skipped.
        if (doc->has_repeated_key(0)) return std::nullopt;
        for (Index c = root.first_child; c != JsonDocument::none; c = doc->node(c).next_sibling) {
            const std::string_view key = doc->key(c);
            for (std::size_t f = 0; f < std::size(kKeys); ++f) {
                if (kKeys[f] != key) continue;
                if (!read_field(*doc, c, f, s)) return std::nullopt;
                break;
            }
        }
        return s;
    }
    if (root.kind == Kind::array) {
        // The limit keeps f within the positions read_field knows. A shorter array is accepted:
        // [2, 1] sets theme and accent and leaves the rest at their defaults.
        if (root.child_count > std::size(kKeys)) return std::nullopt;
        std::size_t f = 0;
        for (Index c = root.first_child; c != JsonDocument::none; c = doc->node(c).next_sibling, ++f)
            if (!read_field(*doc, c, f, s)) return std::nullopt;
        return s;
    }
    return std::nullopt;
}

std::optional<Settings> read_settings_from(const std::filesystem::path& folder) {
    std::string bytes;
    if (!read_whole_file(folder / "settings.json", bytes)) return std::nullopt;
    return parse_settings(bytes);
}

Settings load_settings_from(const std::filesystem::path& folder) {
    return read_settings_from(folder).value_or(Settings{});
}

FileResult save_settings_to(const std::filesystem::path& folder, const Settings& settings) {
    AtomicOptions options;
    options.create_folder = true;
    // A temporary name of its own, never a fixed one: two running copies may save at once.
    FileResult written = write_file_atomically(folder / "settings.json", format_settings(settings), options);
    if (written.ok()) {
        // The fixed name of earlier versions, left behind by a crash.
        std::error_code ignored;
        std::filesystem::remove(folder / "settings.tmp", ignored);
    }
    // The result is that of the write alone; failing to remove the old temporary file does not
    // change it.
    return written;
}

}  // namespace tvl
