// The combine thread on its own: what it delivers for a work just under the combination limit and
// over it, and the keyword counts it keeps for groups a key did not touch.
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/combine_worker.h"
#include "app/text_hash.h"
#include "core/engine.h"

using namespace tvl;

namespace {

// `count` distinct keywords with a repeat and a blank line among them.
std::string keywords(int count, const std::string& stem) {
    std::string text = stem + "0\n\n";
    for (int i = 0; i < count; ++i) text += stem + std::to_string(i) + "\n";
    return text;
}

// Runs a worker and holds what it delivered last, for each generation waited for.
class Delivered {
public:
    Delivered()
        : latest_(std::make_shared<std::atomic<std::uint64_t>>(0)),
          worker_(
              latest_,
              [this](std::shared_ptr<const CombineResult> result, ClipboardTextSizes, std::uint64_t generation) {
                  std::lock_guard lock(mutex_);
                  result_ = std::move(result);
                  result_generation_ = generation;
                  arrived_.notify_all();
              },
              [this](std::shared_ptr<const OrderWordCounts> counts, std::uint64_t generation) {
                  std::lock_guard lock(mutex_);
                  counts_ = std::move(counts);
                  counts_generation_ = generation;
              },
              [this](const CombineRequest& request, const std::atomic<std::uint64_t>& latest) {
                  ++engine_runs;
                  return generate_combinations(request, latest);
              }) {}

    // How often the engine was asked to combine.
    std::atomic<int> engine_runs{0};

    // Sends the order as the newest and waits for its result; its counts come before it.
    void run(CombineOrder order) {
        order.generation = ++generation_;
        latest_->store(generation_);
        worker_.send(std::move(order));
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return result_generation_ == generation_; });
    }
    void run_work(const Work& work) {
        CombineOrder order;
        order.work = std::make_shared<const Work>(work);
        run(std::move(order));
    }
    void run_edit(TypedEdit edit) {
        CombineOrder order;
        order.edits.push_back(std::move(edit));
        run(std::move(order));
    }
    const CombineResult& result() {
        std::lock_guard lock(mutex_);
        return *result_;
    }
    GroupWordCounts counts() {
        std::lock_guard lock(mutex_);
        if (counts_generation_ != generation_) return {};
        return counts_->words;
    }
    // Whether the text hashes given with the counts are those of `work`'s texts.
    bool hashes_match(const Work& work) {
        std::lock_guard lock(mutex_);
        if (counts_generation_ != generation_ || counts_->text_hashes.size() != work.groups.size()) return false;
        for (const Group& group : work.groups)
            if (counts_->text_hashes.at(group.id) != keyword_text_hash(group.text)) return false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::shared_ptr<const CombineResult> result_;
    std::uint64_t result_generation_ = 0;
    std::shared_ptr<const OrderWordCounts> counts_;
    std::uint64_t counts_generation_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<std::uint64_t>> latest_;
    CombineWorker worker_;
};

GroupWordCounts built_counts(const Work& work) {
    GroupWordCounts counts;
    build_combine_request(work, 1, "", counts);
    return counts;
}

// Groups of 100, `second` and `third` keywords, the third optional; one pattern over the first
// two, another over all three.
Work three_groups(int second, int third) {
    Work work;
    work.groups = {{1, "a", keywords(100, "a"), false, 0},
                   {2, "b", keywords(second, "b"), false, 1},
                   {3, "c", keywords(third, "c"), true, 2}};
    work.patterns = {{false, {Token::group(1), Token::group(2)}},
                     {false, {Token::group(1), Token::group(2), Token::group(3)}}};
    return work;
}

}  // namespace

class CombineWorkerTest : public QObject {
    Q_OBJECT

private slots:
    // 100 x 1000 + 100 x 1000 x (98 + 1) is 10,000,000 exactly: every combination is made. One
    // keyword more in the optional group is one over: refused, nothing made, the counts given.
    void the_limit_is_the_engines_data() {
        QTest::addColumn<int>("third");
        QTest::addColumn<bool>("refused");
        QTest::newRow("exactly the limit") << 98 << false;
        QTest::newRow("over the limit") << 99 << true;
    }
    void the_limit_is_the_engines() {
        QFETCH(int, third);
        QFETCH(bool, refused);
        const Work work = three_groups(1000, third);
        Delivered worker;
        worker.run_work(work);
        QCOMPARE(worker.engine_runs.load(), refused ? 0 : 1);
        const CombineResult& result = worker.result();
        QCOMPARE(result.too_many, refused);
        QCOMPARE(result.total, 100'000ull + 100'000ull * static_cast<std::uint64_t>(third + 1));
        QCOMPARE(result.rows.size(), refused ? 0u : static_cast<std::size_t>(result.total - result.duplicates));
        QVERIFY(result.total - result.duplicates > 9'000'000 || refused);
        QCOMPARE(worker.counts(), built_counts(work));
    }

    // Keys typed into one group change its count alone, over the limit as under it, in small
    // groups and in one big enough to be tallied edit by edit; a whole work given anew is counted
    // anew, also where a text keeps its size.
    void counts_follow_every_edit_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("third");
        QTest::addColumn<bool>("over");
        QTest::newRow("under the limit") << 10 << 10 << false;
        QTest::newRow("over the limit") << 1000 << 99 << true;
        QTest::newRow("over, a big group") << 20'000 << 99 << true;
    }
    void counts_follow_every_edit() {
        QFETCH(int, second);
        QFETCH(int, third);
        QFETCH(bool, over);
        {
            Work work = three_groups(second, third);
            Delivered worker;
            worker.run_work(work);
            QCOMPARE(worker.counts(), built_counts(work));
            QVERIFY(worker.hashes_match(work));

            const TypedEdit edits[] = {
                {0, 0, 0, "new\n"},                        // a keyword more in the first group
                {2, work.groups[2].text.size(), 0, "c0"},  // a repeat: no more keywords
                {1, 0, 3, "x"},                            // the first "b0" becomes "x", its repeat stays
                {2, 0, 2, ""},                             // the first "c0" goes, its repeat stays
                {1, 2, 1, ""},                             // two lines become one
                {1, 4, 0, "b1\r\n \n"},                    // a line split, a repeat, a blank line
                {1, 6, 9, " b7 "},                         // across line ends, white space around
                {1, 12, 1, "q"},                           // within a line
            };
            for (const TypedEdit& edit : edits) {
                apply_typed_edits(work, {edit});
                worker.run_edit(edit);
                QCOMPARE(worker.counts(), built_counts(work));
                QCOMPARE(worker.result().total, combination_total(work, built_counts(work)));
                QCOMPARE(worker.result().too_many, over);
                QVERIFY(worker.hashes_match(work));
            }
            // Same sizes, other keywords.
            std::string& first = work.groups[0].text;
            std::fill(first.begin(), first.end(), '\n');
            first.replace(0, 1, "z");
            worker.run_work(work);
            QCOMPARE(worker.counts(), built_counts(work));
            QCOMPARE(worker.result().total, combination_total(work, built_counts(work)));
            QVERIFY(worker.hashes_match(work));
        }
    }
};

QTEST_MAIN(CombineWorkerTest)
#include "combine_worker_test.moc"
