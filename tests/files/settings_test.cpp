/*
 * Checks how settings are written as JSON, read back, loaded and saved on disk, and how the
 * settings folder and the desktop's dark preference are found. The text tests work on strings
 * alone, while the disk tests use a TempFolder. Tests of environment lookups change variables of
 * the whole process through ScopedEnv, which puts them back when the test ends.
 */
#include "files/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop_theme.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    // A null value removes the variable, while "" sets it to empty; the folder test needs both.
    // Returns itself so that calls can be chained.
    ScopedEnv& set(const char* name, const char* value) {
        // Only the first call for a name records the old value. A later one would record the
        // test's own value and restore that.
        if (!saved_.count(name)) {
            // The text is copied at once, since a later setenv or unsetenv may invalidate the
            // pointer getenv returned.
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
        return *this;
    }
    // Runs also when an ASSERT leaves the test early. A variable that did not exist before is
    // removed again, not left empty.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    // The value before the first set() of each name; nullopt means it was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Also what the save test expects on disk, so a new field or default must be entered here. There
// is no line end after the closing brace.
const char* const kDefaultSettings =
    "{\n"
    "  \"theme\": 0,\n"
    "  \"accent\": 0,\n"
    "  \"autosave\": true,\n"
    "  \"crlf\": true,\n"
    "  \"csv_bom\": true,\n"
    "  \"recent\": [],\n"
    "  \"language\": \"auto\"\n"
    "}";

TEST(Settings, DefaultFileByteForByte) { EXPECT_EQ(format_settings(Settings{}), kDefaultSettings); }

// Theme 7 and accent 9 must come back unchanged, so parsing does not clamp them.
TEST(Settings, RecentListLayoutAndRoundTrip) {
    Settings s;
    s.theme = 7;
    s.accent = 9;
    s.autosave = false;
    s.recent = {"C:\\work\\a.txt", "한글 \"q\""};
    s.language = "fr";
    const std::string text = format_settings(s);
    // Each entry stands on its own line, with backslashes and quotes escaped and Korean kept as
    // plain UTF-8.
    EXPECT_NE(text.find("  \"recent\": [\n    \"C:\\\\work\\\\a.txt\",\n    \"한글 \\\"q\\\"\"\n  ],\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(parse_settings(text), s);
}

// A fault anywhere refuses the whole text with nullopt; no field read before it is kept.
TEST(Settings, ReadingRules) {
    struct Case {
        std::string text;
        std::optional<Settings> expected;
    };
    Settings theme2;
    theme2.theme = 2;
    // Expected from the array form, which fills fields by position: [1,3,false] sets theme, accent
    // and autosave and leaves the rest at their defaults.
    Settings array3;
    array3.theme = 1;
    array3.accent = 3;
    array3.autosave = false;
    Settings french;
    french.language = "fr";
    // Unknown keys are skipped, but a repeated key is refused even with the same value. Numbers
    // must be whole and fit 32 unsigned bits: 4294967296 is one too many. An array may stop early,
    // but an eighth element after the seven fields is refused.
    const Case cases[] = {
        {R"({"theme":2,"other":[1,{"x":null}]})", theme2},
        {R"({"theme":2,"theme":2})", std::nullopt},
        {R"({"theme":-1})", std::nullopt},
        {R"({"theme":1.0})", std::nullopt},
        {R"({"accent":4294967296})", std::nullopt},
        {R"({"theme":null})", std::nullopt},
        {R"([1,3,false])", array3},
        {R"([0,0,true,true,true,[],"auto",1])", std::nullopt},
        {R"([])", Settings{}},
        {R"({})", Settings{}},
        {"\xEF\xBB\xBF{\"theme\":2}", theme2},
        {R"({"theme":2} x)", std::nullopt},
        {R"({"theme":2}{})", std::nullopt},
        {"", std::nullopt},
        {"2", std::nullopt},
        {R"({"recent":[1]})", std::nullopt},
        {R"({"recent":"a"})", std::nullopt},
        {R"({"crlf":"yes"})", std::nullopt},
        {R"({"language":"fr"})", french},
        {" \r\n\t{\"theme\" : 2}\n\n", theme2},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_settings(c.text), c.expected) << c.text;
}

TEST(Settings, LoadFallsBackToDefaultsAndLeavesADamagedFileAlone) {
    TempFolder dir;
    EXPECT_EQ(load_settings_from(dir.path()), Settings{});
    // Theme 2 could be read before the damage, yet the load must give plain defaults.
    write_file(dir / "settings.json", R"({"theme":2,"accent":9 broken)");
    EXPECT_EQ(load_settings_from(dir.path()), Settings{});
    EXPECT_EQ(read_file(dir / "settings.json"), R"({"theme":2,"accent":9 broken)");
    write_file(dir / "settings.json", R"({"accent":4})");
    EXPECT_EQ(load_settings_from(dir.path()).accent, 4u);
}

TEST(Settings, SaveCreatesTheFolderAndReplacesTheFileWhole) {
    TempFolder dir;
    const fs::path folder = dir.path() / "Tavolin" / "v4";
    Settings s;
    s.theme = 2;
    ASSERT_TRUE(save_settings_to(folder, s).ok());
    EXPECT_EQ(load_settings_from(folder), s);
    // A leftover temporary file must neither block the next save nor remain after it.
    write_file(folder / "settings.tmp", "left over from a crash");
    ASSERT_TRUE(save_settings_to(folder, Settings{}).ok());
    EXPECT_EQ(read_file(folder / "settings.json"), kDefaultSettings);
    EXPECT_EQ(TempFolder::names_in(folder), std::set<std::string>{"settings.json"});

    // A plain file where a parent folder is needed makes creating the folder fail, which must come
    // back as an error result.
    write_file(dir / "plain", "x");
    EXPECT_FALSE(save_settings_to(dir.path() / "plain" / "v4", s).ok());
}

// The order is APPDATA, XDG_CONFIG_HOME, then .config under HOME. Empty, unset and relative values
// are passed over, and with none usable the result must still be absolute.
TEST(SettingsFolder, FollowsTheEnvironmentButNeverTheCurrentFolder) {
    ScopedEnv env;
    env.set("APPDATA", "/data/roaming").set("XDG_CONFIG_HOME", "/xdg").set("HOME", "/home/u");
    EXPECT_EQ(settings_dir(), fs::path("/data/roaming/Tavolin/v4"));
    env.set("APPDATA", "");
    EXPECT_EQ(settings_dir(), fs::path("/xdg/Tavolin/v4"));
    env.set("APPDATA", nullptr);
    EXPECT_EQ(settings_dir(), fs::path("/xdg/Tavolin/v4"));
    env.set("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(settings_dir(), fs::path("/home/u/.config/Tavolin/v4"));
    env.set("APPDATA", "relative");
    EXPECT_EQ(settings_dir(), fs::path("/home/u/.config/Tavolin/v4"));
    env.set("HOME", nullptr);
    EXPECT_TRUE(settings_dir().is_absolute()) << settings_dir();
}

TEST(Theme, TheDesktopSetting) {
    TempFolder dir;
    // Declared after the folder, so the variables are restored before the folder they point to is
    // removed.
    ScopedEnv env;
    // Keeps the developer's own GTK theme and settings out of the result.
    env.set("GTK_THEME", nullptr).set("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_FALSE(system_prefers_dark_theme());  // nothing to read: light
    fs::create_directories(dir / "gtk-3.0");
    write_file(dir.path() / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    EXPECT_TRUE(system_prefers_dark_theme());
    // GTK_THEME outranks the file: a light name wins although settings.ini still asks for dark.
    env.set("GTK_THEME", "Adwaita");
    EXPECT_FALSE(system_prefers_dark_theme());
    env.set("GTK_THEME", "Adwaita:dark");
    EXPECT_TRUE(system_prefers_dark_theme());
}

// Only keys under [Settings] count, and a theme name needs a separate dark ending: Adwaita-dark is
// dark, Darkly is not.
TEST(Theme, GtkSettingsFile) {
    const std::pair<const char*, bool> cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"[Settings]\r\ngtk-application-prefer-dark-theme = true\r\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme=0\n", false},
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", true},
        {"[Settings]\ngtk-theme-name=Darkly\n", false},
        {"[Other]\ngtk-application-prefer-dark-theme=1\n", false},
        {"# gtk-application-prefer-dark-theme=1\n", false},
        {"", false},
        {"\xff\xfe garbage = = [", false},
    };
    for (const auto& [ini, dark] : cases) EXPECT_EQ(gtk_settings_prefer_dark(ini), dark) << ini;
    EXPECT_TRUE(gtk_theme_name_is_dark("Adwaita:dark"));
    EXPECT_TRUE(gtk_theme_name_is_dark("Yaru-Dark"));
    EXPECT_FALSE(gtk_theme_name_is_dark("Adwaita"));
    EXPECT_FALSE(gtk_theme_name_is_dark(""));
}

}  // namespace
}  // namespace tvl
