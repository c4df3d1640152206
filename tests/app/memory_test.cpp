// How much memory the steps that take input of any size need: a pasted or imported table, a file
// chosen as a work. Every allocation of this test program is counted.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/qt_text.h"
#include "app/table_import.h"
#include "app/work_opening.h"
#include "core/work_rules.h"

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocated_bytes{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocated_bytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tvl;

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void a_long_table_costs_its_columns_not_its_rows() {
        // 200,000 rows of two cells may take a few allocations per column, not one per row.
        std::string table;
        for (int i = 0; i < 200'000; ++i) table += "k" + std::to_string(i % 10) + "\tv\n";
        Work work = new_work();
        work.groups.resize(1);
        work.groups[0].text.clear();
        const std::size_t before = allocations.load();
        const TableSplit split = split_table_text(work, TableTarget{work.groups.front().id}, table);
        const std::size_t used = allocations.load() - before;
        QCOMPARE(split.columns, std::size_t{2});
        QCOMPARE(work.groups.size(), std::size_t{2});
        QCOMPARE(work.groups[1].text.size(), std::size_t{200'000 * 2 - 1});
        QVERIFY2(used < 1'000, qPrintable(QString::number(used)));
    }

    void a_work_file_beyond_the_read_limit_is_refused_unread() {
        QTemporaryDir dir;
        QFile huge(dir.filePath(QStringLiteral("huge.txt")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64{3} << 30));  // sparse: costs no disk
        huge.close();
        const std::size_t before = allocated_bytes.load();
        QVERIFY(!open_work_file_at(to_path(huge.fileName())));
        const std::size_t used = allocated_bytes.load() - before;
        QVERIFY2(used < (std::size_t{1} << 20), qPrintable(QString::number(used)));
    }
};

QTEST_GUILESS_MAIN(MemoryTest)
#include "memory_test.moc"
