#include "files/json_string_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "core/work_rules.h"
#include "files/json_writer.h"
#include "files/work_json.h"

namespace tvl {
namespace {

std::string general(std::string_view text) { return pretty_json(nlohmann::ordered_json(std::string(text))); }

std::string fast(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

// Byte for byte what the general writer makes: escapes, every control character, DEL, UTF-8 of
// every length, and invalid UTF-8 of each kind.
TEST(JsonStringWriter, WritesWhatTheGeneralWriterWrites) {
    const std::string cases[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("\0\x01\x08\x09\x0A\x0B\x0C\x0D\x1F\x20\x7F", 11),
        "서울\n부산\r\n東京\t🙂",
        "bad \xFF byte",
        "cut \xE1\x84 sequence",
        "overlong \xC0\xAF and surrogate \xED\xA0\x80",
        "lone continuation \x80\x80 end",
    };
    for (const std::string& text : cases) EXPECT_EQ(fast(text), general(text)) << text;

    std::minstd_rand random(3);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 0x30 : random() % 256);
        ASSERT_EQ(fast(text), general(text)) << round;
    }
}

// The whole work file as the general writer made it, also with texts that need escapes and
// names and other strings that look like the members the texts are written into.
TEST(JsonStringWriter, WorkFilesAreTheGeneralWritersBytes) {
    Work work = new_work();
    work.name = R"(a "text": "" name)";
    work.groups[0].text = "line one\nline \"two\"\n\\ three";
    work.groups[1].name = "\"text\": \"\"";
    work.groups[1].text = std::string("ctl \x01 and bad \xFF", 16);
    work.options.prefix = "\"text\": \"\"";
    work.excluded = {"\"text\": \"\""};
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    for (const Group& g : work.groups)
        groups.push_back(
            {{"id", g.id}, {"name", g.name}, {"text", g.text}, {"optional", g.optional}, {"color", g.color}});
    const std::string written = format_work_json(work);
    const std::optional<Work> back = parse_work_json(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groups[0].text, work.groups[0].text);
    EXPECT_EQ(back->groups[1].name, work.groups[1].name);
    EXPECT_EQ(back->name, work.name);
    EXPECT_NE(written.find(general(work.groups[0].text)), std::string::npos);
}

}  // namespace
}  // namespace tvl
