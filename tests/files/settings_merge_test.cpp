#include "files/settings_merge.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Only what this copy changed since it last read or wrote the file goes over what is on disk:
// another copy's choices in other fields stay, and this copy's own choice wins in its field.
TEST(SettingsMerge, OnlyThisCopysChangesGoOverTheFile) {
    Settings base;  // as this copy read it
    base.theme = 1;
    base.accent = 2;
    base.recent = {"a"};
    Settings mine = base;
    mine.theme = 2;        // changed here
    mine.language = "ja";  // changed here
    Settings disk = base;  // another copy saved since
    disk.accent = 5;
    disk.crlf = false;
    disk.theme = 0;

    const Settings merged = merge_settings_changes(base, mine, disk);
    EXPECT_EQ(merged.theme, 2u);
    EXPECT_EQ(merged.language, "ja");
    EXPECT_EQ(merged.accent, 5u);
    EXPECT_FALSE(merged.crlf);
    EXPECT_EQ(merged.recent, std::vector<std::string>{"a"});
    EXPECT_EQ(merge_settings_changes(base, base, disk), disk);  // nothing changed here
}

// A settings file deleted or damaged since holds nothing of another copy's: this copy's settings
// are written whole, not the defaults with only its latest change.
TEST(SettingsMerge, NoReadableFileTakesThisCopysSettingsWhole) {
    Settings base;
    base.theme = 2;
    base.accent = 3;
    Settings mine = base;
    mine.crlf = false;
    EXPECT_EQ(merge_settings_changes(base, mine, std::nullopt), mine);
    EXPECT_EQ(merge_settings_changes(base, base, std::nullopt), base);
}

}  // namespace
}  // namespace tvl
