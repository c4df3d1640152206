// The lane that takes reading big files and letting go of big results off the window thread: jobs
// run in order, and what a job holds is destroyed on the lane, never on the thread that posted it.
#include <QtTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/task_lane.h"

using namespace tvl;

namespace {

// Records the thread it is destroyed on.
struct Witness {
    std::atomic<std::thread::id>* destroyed_on;
    ~Witness() { destroyed_on->store(std::this_thread::get_id()); }
};

}  // namespace

class TaskLaneTest : public QObject {
    Q_OBJECT

private slots:
    void jobs_run_in_order_and_their_captures_die_on_the_lane() {
        std::mutex mutex;
        std::vector<int> ran;
        std::atomic<std::thread::id> destroyed_on{};
        std::atomic<bool> done{false};
        {
            TaskLane lane("test");
            for (int i = 0; i < 50; ++i)
                lane.post([&, i] {
                    std::lock_guard lock(mutex);
                    ran.push_back(i);
                });
            auto witness = std::make_shared<Witness>(Witness{&destroyed_on});
            lane.post([witness = std::move(witness)] {});
            lane.post([&] { done = true; });
            QTRY_VERIFY(done.load());
        }
        std::vector<int> expected(50);
        for (int i = 0; i < 50; ++i) expected[static_cast<std::size_t>(i)] = i;
        QCOMPARE(ran, expected);
        QVERIFY(destroyed_on.load() != std::thread::id{});
        QVERIFY(destroyed_on.load() != std::this_thread::get_id());
    }

    // Ending the lane waits for the running job and drops the waiting ones.
    void ending_waits_for_the_running_job_and_drops_the_rest() {
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
        std::atomic<int> later{0};
        {
            TaskLane lane("test");
            lane.post([&] {
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                finished = true;
            });
            for (int i = 0; i < 5; ++i) lane.post([&] { ++later; });
            while (!started) std::this_thread::yield();
        }
        QVERIFY(finished.load());
        QCOMPARE(later.load(), 0);
    }
};

QTEST_APPLESS_MAIN(TaskLaneTest)
#include "task_lane_test.moc"
