// The requests to the combine worker without a window: what each order carries (a copy of the
// work, the typed edit alone, or nothing but the search), and that what is shown at the end is
// what a fresh computation of the work as it is gives.
#include <QtTest>
#include <future>

#include "app/combine_requests.h"
#include "core/combine_request.h"
#include "core/work_rules.h"

using namespace tvl;

namespace {

std::vector<std::string> keywords_of(const CombineResult& result) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < result.rows.size(); ++i) out.emplace_back(keyword_at(result, i));
    return out;
}

struct Rig {
    Rig() {
        work.groups[0].text = "seoul\nbusan";
        work.groups[1].text = "cafe";
        requests.start();
    }

    Work work = new_work();
    std::string search;
    QStringList carried;  // per order: W a copy of the work, E edits, S neither
    int shown = 0;
    CombineRequests requests{
        CombineRequests::Hooks{[](std::function<void()> action) { action(); },
                               [this](const CombineOrder& order) {
                                   carried << (order.work            ? QStringLiteral("W")
                                               : order.edits.empty() ? QStringLiteral("S")
                                                                     : QStringLiteral("E"));
                               },
                               [](const OrderWordCounts&, std::uint64_t) {},
                               [this](std::shared_ptr<const CombineResult> replaced, std::uint64_t generation) {
                                   QVERIFY(replaced != nullptr);
                                   QCOMPARE(generation, requests.generation());
                                   ++shown;
                               },
                               [] {}}};
};

}  // namespace

class CombineRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void each_order_carries_what_the_worker_lacks_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("carried");
        // The worker has no work of its own yet: the first order carries a copy, whatever it is for.
        QTest::newRow("a key first") << QStringList{"type:x"} << QStringList{"W"};
        QTest::newRow("a search first") << QStringList{"search:seoul"} << QStringList{"W"};
        QTest::newRow("keys") << QStringList{"whole", "type:x", "type:y"} << QStringList{"W", "E", "E"};
        QTest::newRow("a search") << QStringList{"whole", "search:seoul", "type:x"} << QStringList{"W", "S", "E"};
        QTest::newRow("a command") << QStringList{"whole", "type:x", "whole", "type:y"}
                                   << QStringList{"W", "E", "W", "E"};
        QTest::newRow("a copy at hand") << QStringList{"type:x", "snapshot"} << QStringList{"W", "W"};
    }
    void each_order_carries_what_the_worker_lacks() {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, carried);
        Rig rig;
        for (const QString& command : commands) {
            if (command == u"whole") {
                rig.work.groups[1].text += "\nbakery";
                rig.requests.request(rig.work, rig.search);
            } else if (command.startsWith(u"type:")) {
                TypedEdit typed{0, rig.work.groups[0].text.size(), 0, "\n" + command.mid(5).toStdString()};
                apply_typed_edits(rig.work, {typed});
                rig.requests.request(rig.work, rig.search, nullptr, &typed);
            } else if (command.startsWith(u"search:")) {
                rig.search = command.mid(7).toStdString();
                rig.requests.request(rig.work, rig.search, nullptr, nullptr, true);
            } else if (command == u"snapshot") {
                rig.work.name = "renamed";
                rig.requests.request(rig.work, rig.search, std::make_shared<const Work>(rig.work));
            } else {
                QFAIL("unknown command");
            }
        }
        QCOMPARE(rig.carried, carried);
        QVERIFY(QTest::qWaitFor([&] { return rig.requests.settled(); }, 20000));
        QVERIFY(rig.shown >= 1);
        const std::atomic<std::uint64_t> never_stale{1};
        const std::optional<CombineResult> fresh =
            generate_combinations(build_combine_request(rig.work, 1, rig.search), never_stale);
        QVERIFY(fresh.has_value());
        QCOMPARE(keywords_of(*rig.requests.result()), keywords_of(*fresh));
        QVERIFY(rig.requests.latency_ms() >= 0);
    }

    // Results and counts of an older request never land; the busy hook runs only while the newest
    // result is missing.
    void only_the_newest_request_lands() {
        std::atomic<int> computing{0};
        std::promise<void> open;
        const std::shared_future<void> opened = open.get_future().share();
        int busy = 0;
        std::vector<std::uint64_t> counted;
        std::vector<std::uint64_t> shown;
        Work work = new_work();
        work.groups[0].text = "a\nb";
        CombineRequests requests{
            CombineRequests::Hooks{
                [](std::function<void()> action) { action(); }, [](const CombineOrder&) {},
                [&](const OrderWordCounts&, std::uint64_t generation) { counted.push_back(generation); },
                [&](std::shared_ptr<const CombineResult>, std::uint64_t generation) { shown.push_back(generation); },
                [&] { ++busy; }},
            [&](const CombineRequest& request, const std::atomic<std::uint64_t>&) {
                ++computing;
                opened.wait();
                // Every request gets a result, also those overtaken meanwhile.
                const std::atomic<std::uint64_t> own{request.generation};
                return generate_combinations(request, own);
            }};
        requests.start();
        requests.request(work, "");
        // The first request's counts are in and its computation is held: the window is told it waits.
        QVERIFY(QTest::qWaitFor([&] { return computing == 1 && counted.size() == 1; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return busy == 1; }, 20000));
        QCOMPARE(counted, std::vector<std::uint64_t>{1});
        counted.clear();
        work.groups[0].text += "\nc";
        requests.request(work, "");
        open.set_value();
        QVERIFY(QTest::qWaitFor([&] { return requests.settled(); }, 20000));
        QCOMPARE(shown, std::vector<std::uint64_t>{2});
        QCOMPARE(counted, std::vector<std::uint64_t>{2});
        const std::atomic<std::uint64_t> never_stale{1};
        QCOMPARE(keywords_of(*requests.result()),
                 keywords_of(*generate_combinations(build_combine_request(work, 1, ""), never_stale)));
    }
};

QTEST_MAIN(CombineRequestsTest)
#include "combine_requests_test.moc"
