/*
 * Decides from text alone whether a GTK configuration asks for dark, with no file or environment
 * access. The settings reader walks the ini text line by line and passes a theme name on to the
 * same suffix test that serves GTK_THEME. Letter case and surrounding blanks are ignored, for
 * ASCII only.
 */
#include "platform/desktop_theme.h"

#include <string>

namespace tvl {

namespace {

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim_ascii(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

bool gtk_theme_name_is_dark(std::string_view theme) {
    const std::string t = lower_ascii(trim_ascii(theme));
    // "Adwaita:dark" has 12 characters, so the last five, from index 7, match. The size test keeps
    // the subtraction from wrapping on shorter names such as "dark".
    if (t.size() >= 5 && t.compare(t.size() - 5, 5, ":dark") == 0) return true;
    if (t.size() >= 5 && t.compare(t.size() - 5, 5, "-dark") == 0) return true;
    return t.size() >= 5 && t.compare(t.size() - 5, 5, "_dark") == 0;
}

bool gtk_settings_prefer_dark(std::string_view ini) {
    bool dark = false;
    bool in_settings = false;
    std::size_t pos = 0;
    while (pos < ini.size()) {
        std::size_t end = ini.find('\n', pos);
        if (end == std::string_view::npos) end = ini.size();
        // Trimming also drops the carriage return of a CRLF line.
        const std::string_view line = trim_ascii(ini.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            in_settings = lower_ascii(line) == "[settings]";
            continue;
        }
        if (!in_settings) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = lower_ascii(trim_ascii(line.substr(0, eq)));
        const std::string value = lower_ascii(trim_ascii(line.substr(eq + 1)));
        if (key == "gtk-application-prefer-dark-theme") {
            // The two keys are combined as an or: either one is enough for dark.
            if (value == "1" || value == "true" || value == "yes") dark = true;
        } else if (key == "gtk-theme-name") {
            if (gtk_theme_name_is_dark(value)) dark = true;
        }
    }
    return dark;
}

}  // namespace tvl
