#include "files/autosave_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/work_rules.h"
#include "files/autosave.h"
#include "files/work_json.h"
#include "tests/files/temp_folder.h"

namespace tvl {
namespace {

using test::TempFolder;

Work named(const std::string& name, std::size_t text_bytes = 1) {
    Work work = new_work();
    work.name = name;
    work.groups[0].text = std::string(text_bytes, 'k');
    return work;
}

// A write that holds until released, and records the names it wrote, in order.
struct GatedWrite {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
    std::vector<std::string> written;

    AutosaveWriter::Write function() {
        return [this](const std::filesystem::path& folder, const Work& work) {
            std::unique_lock lock(mutex);
            ++entered;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            written.push_back(work.name);
            lock.unlock();
            return write_autosave(folder, work);
        };
    }
    void wait_entered(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Saves asked for while one is being written: the one that waits is replaced by the newest, and
// the newest is what stays on disk, written after the one in progress, never before it.
TEST(AutosaveWriter, SavesInOrderAndTheNewestWaitingOneWins) {
    TempFolder dir;
    GatedWrite gate;
    std::mutex done_mutex;
    std::vector<std::uint64_t> done_tickets;
    AutosaveWriter writer(
        [&](std::uint64_t ticket, const FileResult& result) {
            EXPECT_TRUE(result.ok()) << result.message;
            std::lock_guard lock(done_mutex);
            done_tickets.push_back(ticket);
        },
        gate.function());
    EXPECT_EQ(writer.save(dir.path(), named("first")), 1u);
    gate.wait_entered(1);
    EXPECT_EQ(writer.save(dir.path(), named("second")), 2u);
    EXPECT_EQ(writer.save(dir.path(), named("third")), 3u);
    gate.release();
    writer.flush();
    EXPECT_EQ(gate.written, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(done_tickets, (std::vector<std::uint64_t>{1, 3}));
    const std::optional<Work> saved = read_autosave(dir.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "third");
}

// The program quits right after asking for a save (an open, say): ending the writer writes it
// whole before the process goes on, also when another save is still in progress.
TEST(AutosaveWriter, EndingWritesWhatWaits) {
    TempFolder dir;
    const Work big = named("big", 3'000'000);
    {
        AutosaveWriter writer;
        writer.save(dir.path(), named("older", 2'000'000));
        writer.save(dir.path(), big);
    }
    EXPECT_EQ(read_autosave(dir.path()), big);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"autosave.json"}));

    GatedWrite gate;
    std::thread releaser;
    {
        AutosaveWriter writer({}, gate.function());
        writer.save(dir.path(), named("in progress"));
        gate.wait_entered(1);
        writer.save(dir.path(), named("last"));
        // The write in progress ends only while the writer is being ended.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate.release();
        });
    }
    releaser.join();
    EXPECT_EQ(gate.written, (std::vector<std::string>{"in progress", "last"}));
    EXPECT_EQ(read_autosave(dir.path())->name, "last");
}

// Many quick saves of two alternating works while another thread reads the file: every read finds
// one whole work, and the file ends as the last save asked for.
TEST(AutosaveWriter, QuickSavesNeverTearAndTheLastStays) {
    TempFolder dir;
    const Work a = named("a", 400'000);
    const Work b = named("b", 250'000);
    AutosaveWriter writer;
    writer.save(dir.path(), a);
    writer.flush();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const std::optional<Work> read = read_work_json(dir / "autosave.json");
            if (!read || (*read != a && *read != b)) ++torn;
        }
    });
    for (int i = 0; i < 40; ++i) {
        writer.save(dir.path(), i % 2 ? a : b);
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    writer.flush();
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(read_autosave(dir.path()), a);  // the 40th save (i = 39)
    EXPECT_EQ(dir.names(), (std::set<std::string>{"autosave.json"}));
}

// Saves that bring only the keys typed since: the writer applies them to its own copy of the work
// it was last given. Edits alone that replace a waiting save build on it (its work and its edits
// first), and edits with no work ever given fail rather than write something else.
TEST(AutosaveWriter, EditsAloneBuildOnTheWritersCopyOfTheWork) {
    TempFolder dir;
    GatedWrite gate;
    std::mutex done_mutex;
    std::vector<bool> done_ok;
    AutosaveWriter writer(
        [&](std::uint64_t, const FileResult& result) {
            std::lock_guard lock(done_mutex);
            done_ok.push_back(result.ok());
        },
        gate.function());
    writer.save(dir.path(), std::shared_ptr<const Work>(), {{0, 0, 0, "lost"}});
    gate.release();
    writer.flush();
    EXPECT_TRUE(gate.written.empty());
    EXPECT_EQ(done_ok, std::vector<bool>{false});

    const auto given = std::make_shared<const Work>(named("given", 3));
    writer.save(dir.path(), given, {{0, 3, 0, "a"}});
    writer.flush();
    writer.save(dir.path(), nullptr, {{0, 0, 1, "B"}, {0, 99, 0, "c"}});
    writer.flush();
    Work expected = named("given", 3);
    expected.groups[0].text = "Bkkac";
    EXPECT_EQ(read_autosave(dir.path()), expected);
    EXPECT_EQ(given->groups[0].text, "kkk");

    // One save in progress, a whole work waiting, then edits alone twice: the waiting save
    // becomes the whole work with both edits.
    GatedWrite second_gate;
    AutosaveWriter queued({}, second_gate.function());
    queued.save(dir.path(), named("first"));
    second_gate.wait_entered(1);
    queued.save(dir.path(), std::make_shared<const Work>(named("second", 2)), {{0, 2, 0, "1"}});
    queued.save(dir.path(), nullptr, {{0, 3, 0, "2"}});
    queued.save(dir.path(), nullptr, {{0, 0, 0, "0"}});
    second_gate.release();
    queued.flush();
    EXPECT_EQ(second_gate.written, (std::vector<std::string>{"first", "second"}));
    const std::optional<Work> saved = read_autosave(dir.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->groups[0].text, "0kk12");
}

TEST(AutosaveWriter, AFailedSaveIsToldAndFlushStillReturns) {
    TempFolder dir;
    std::atomic<int> failures{0};
    AutosaveWriter writer(
        [&](std::uint64_t, const FileResult& result) { failures += result.ok() ? 0 : 1; },
        [](const std::filesystem::path&, const Work&) -> FileResult { return FileResult::from_os_error(28); });
    writer.save(dir.path(), named("lost"));
    writer.flush();
    EXPECT_EQ(failures, 1);
    writer.flush();  // nothing asked since: returns at once
    EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace tvl
