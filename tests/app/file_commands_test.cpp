// The file commands' machinery without a window: reads of work files and keyword files (here or on
// the opening thread), copies built here or on the copy thread, and exports on their own thread.
// What a newer command overtook never lands, and what lands is what was asked for.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <system_error>

#include "app/file_commands.h"
#include "app/keyword_import.h"
#include "app/work_opening.h"
#include "core/combine_request.h"
#include "core/work_rules.h"
#include "files/work_io.h"

using namespace tvl;

namespace {

// Appends whole lines until the text has at least text_bytes, so it can run over by less than a
// line. For 100 bytes, ten lines of 10 bytes ("keyword 0" to "keyword 9" with their line ends) fit
// exactly; for 0 the text stays empty.
Work work_named(const std::string& name, std::size_t text_bytes) {
    Work work = new_work();
    work.name = name;
    std::string text;
    for (std::size_t i = 0; text.size() < text_bytes; ++i) text += "keyword " + std::to_string(i) + "\n";
    work.groups[0].text = text;
    return work;
}

// One group of distinct keywords is left, so the result has exactly as many rows as asked for, and
// the copy tests can tell results apart by their row count.
std::shared_ptr<const CombineResult> result_of(std::size_t rows) {
    Work work = work_named("", 0);
    work.groups.resize(1);  // the empty ones would leave no combination
    // Comes after the resize, so that the patterns are brought in line with the single group that
    // remains.
    sync_auto_patterns(work);
    for (std::size_t i = 0; i < rows; ++i) work.groups[0].text += "keyword number " + std::to_string(i) + "\n";
    // Equals the generation 1 given to the request below, so the computation never counts as
    // overtaken and the optional that is dereferenced holds a result.
    const std::atomic<std::uint64_t> never_stale{1};
    return std::make_shared<const CombineResult>(
        *generate_combinations(build_combine_request(work, 1, ""), never_stale));
}

// The member files is declared last and so is destroyed first, while the folder, the lists and the
// shown result that its hooks and jobs use still exist.
struct Rig {
    QString path(const QString& name) const { return folder.filePath(name); }
    // A work file of about `bytes` (a big one is read on the opening thread).
    std::filesystem::path work_file(const std::string& name, std::size_t bytes) const {
        const std::filesystem::path file = path(QString::fromStdString(name + ".json")).toStdString();
        // QVERIFY returns without a value and cannot be used in a function that returns a path, so
        // a failed write aborts the run instead.
        if (!save_work(file, work_named(name, bytes), Language::english).ok()) qFatal("not written");
        return file;
    }
    // Opens `file` and notes what landed (a work's name, or "-" for no work).
    void open(const std::filesystem::path& file) {
        files.open_work(file, [this](OpenedWork* opened, const std::string&) {
            landed << (opened ? QString::fromStdString(opened->work.name) : "-");
        });
    }
    // Everything posted to the opening thread so far has landed (or was dropped) once a read
    // posted after it lands: the thread takes its jobs in turn.
    void drain() {
        // What the autosave read finds does not matter; its callback only marks the point in the
        // queue. A timeout fails the test but returns from this helper alone, so the caller still
        // goes on to its own comparisons.
        bool done = false;
        files.read_autosave(
            folder.path().toStdString(),
            [&done](const std::shared_ptr<OpenedWork>&, const std::optional<std::filesystem::path>&) { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    }

    QTemporaryDir folder;
    QStringList landed;
    std::shared_ptr<const CombineResult> shown;
    std::vector<std::pair<std::size_t, QString>> copies;
    std::vector<ExportOutcome> exports;
    // Left empty, exports get a plain std::thread. The hook looks at it on each call, so a test
    // can set it after files has been built.
    std::function<std::thread(std::function<void()>)> start_thread;
    FileCommands files{FileCommands::Hooks{[](std::function<void()> action) { action(); }, [this] { return shown; },
                                           [this](std::size_t rows, QString text) { copies.emplace_back(rows, text); },
                                           [this](ExportOutcome outcome) { exports.push_back(std::move(outcome)); },
                                           [this](std::function<void()> body) {
                                               return start_thread ? start_thread(std::move(body))
                                                                   : std::thread(std::move(body));
                                           }}};
};

// The two sizes lie on either side of the point where reading moves to the opening thread: 100
// bytes are read within the call, 204,800 bytes are not.
constexpr std::size_t small = 100;
constexpr std::size_t big = 200 * 1024;

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Commands are "kind:name" and run in order without waiting in between. The last two rows are
    // a pair: superseding drops an open already under way but leaves one that starts later alone.
    void the_newest_open_lands_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("landed");
        QTest::newRow("small") << QStringList{"small:S"} << QStringList{"S"};
        QTest::newRow("big") << QStringList{"big:B"} << QStringList{"B"};
        QTest::newRow("no work") << QStringList{"missing"} << QStringList{"-"};
        QTest::newRow("big, then small") << QStringList{"big:B", "small:S"} << QStringList{"S"};
        QTest::newRow("big, then big") << QStringList{"big:B", "big:C"} << QStringList{"C"};
        QTest::newRow("big, then replaced") << QStringList{"big:B", "replace"} << QStringList{};
        QTest::newRow("replaced, then big") << QStringList{"replace", "big:B"} << QStringList{"B"};
    }
    void the_newest_open_lands() {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, landed);
        Rig rig;
        for (const QString& command : commands) {
            // The part after the colon, "B" for "big:B"; it is empty for commands without a name.
            const std::string name = command.section(u':', 1).toStdString();
            if (command.startsWith(u"small")) rig.open(rig.work_file(name, small));
            else if (command.startsWith(u"big")) rig.open(rig.work_file(name, big));
            else if (command == u"missing") rig.open(rig.path("missing.json").toStdString());
            else if (command == u"replace") rig.files.supersede_open();
        }
        // An overtaken open gives no sign of its own, so the list is compared only once the thread
        // has passed every earlier job.
        rig.drain();
        QCOMPARE(rig.landed, landed);
    }

    void keyword_files_are_read_where_their_size_says_data() {
        QTest::addColumn<qint64>("bytes");
        // The enum travels as int, a type QTest already knows as a column and can print on a
        // mismatch.
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("small") << qint64{100} << int(FileCommands::ImportStart::read_here) << false;
        QTest::newRow("big") << qint64{200 * 1024} << int(FileCommands::ImportStart::reading) << true;
        // 300 MiB is over the 256 MiB at which the test stops writing real text, so this file is
        // only stretched to its size.
        QTest::newRow("too large") << (qint64{300} << 20) << int(FileCommands::ImportStart::too_large) << false;
    }
    void keyword_files_are_read_where_their_size_says() {
        QFETCH(qint64, bytes);
        QFETCH(int, start);
        QFETCH(bool, prepared);
        Rig rig;
        const QString name = rig.path("words.txt");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (bytes > (qint64{256} << 20)) {
            QVERIFY(file.resize(bytes));  // sparse: costs no disk
        } else {
            QByteArray text;
            for (int i = 0; text.size() < bytes; ++i) text += "word " + QByteArray::number(i) + "\n";
            file.write(text);
        }
        file.close();
        std::vector<std::pair<std::size_t, bool>> applied;  // columns, prepared
        // The callback's second table is null when the file was read within the call and set when
        // the opening thread did the reading; the test records just that difference.
        const auto started = rig.files.import_keyword_file(
            name.toStdString(), Language::english, [&](ImportedTable& table, const ImportedTable* made) {
                applied.emplace_back(table.columns.size(), made != nullptr);
            });
        QCOMPARE(int(started), start);
        // Done for the refused file as well, so that a callback arriving late would show up before
        // the list is checked to be empty.
        rig.drain();
        if (started == FileCommands::ImportStart::too_large) {
            QVERIFY(applied.empty());
            return;
        }
        QCOMPARE(applied.size(), std::size_t{1});
        // One word per line without separators makes a single column.
        QCOMPARE(applied[0].first, std::size_t{1});
        QCOMPARE(applied[0].second, prepared);
    }

    void the_newest_copy_reaches_the_clipboard_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<int>>("copied");  // rows of the copies that landed, in order
        QTest::newRow("small") << QStringList{"copy:small"} << QList<int>{3};
        QTest::newRow("big") << QStringList{"copy:big"} << QList<int>{150'000};
        QTest::newRow("big, overtaken by small") << QStringList{"copy:big", "copy:small"} << QList<int>{3};
        QTest::newRow("too big for the clipboard") << QStringList{"copy:huge"} << QList<int>{};
        QTest::newRow("big, then too big") << QStringList{"copy:big", "copy:huge"} << QList<int>{};
    }
    void the_newest_copy_reaches_the_clipboard() {
        QFETCH(QStringList, commands);
        QFETCH(QList<int>, copied);
        Rig rig;
        const std::shared_ptr<const CombineResult> small_result = result_of(3);
        const std::shared_ptr<const CombineResult> big_result = result_of(150'000);
        std::shared_ptr<const CombineResult> last;
        for (const QString& command : commands) {
            const QString what = command.section(u':', 1);
            const std::shared_ptr<const CombineResult> result = what == u"small" ? small_result : big_result;
            // Set before the copy starts, so the hook that hands out the shown result gives the
            // very one being copied.
            rig.shown = result;
            ClipboardTextSizes sizes = clipboard_text_sizes(*result);
            // Only the stated size grows, to 1,073,741,824 bytes, while the result remains the one
            // of 150,000 rows. The refusal therefore has to come from the sizes passed in, and no
            // such text need ever be built.
            if (what == u"huge") sizes.keyword_bytes = std::uint64_t{1} << 30;
            QCOMPARE(rig.files.copy_results(result, sizes, CopyFormat::lines, true), what != u"huge");
            last = result;
        }
        // A refused copy drops the one being built, and a newer copy overtakes an older one: what
        // did not land by the time the expected ones did never will.
        QVERIFY(QTest::qWaitFor([&] { return rig.copies.size() >= static_cast<std::size_t>(copied.size()); }, 20000));
        QList<int> rows;
        for (const auto& [count, text] : rig.copies) rows << int(count);
        QCOMPARE(rows, copied);
        // Where a copy is expected, the last command is the one that lands, so its text is built
        // afresh from that result. With none expected, back() would have no element to return.
        if (!copied.isEmpty())
            QCOMPARE(rig.copies.back().second,
                     QString::fromStdString(results_clipboard_text(*last, CopyFormat::lines, true)));
    }

    // An export runs on its own thread and reports its outcome once; one whose thread cannot start
    // fails at once and leaves no export running.
    void exports_report_once_data() {
        QTest::addColumn<bool>("thread_starts");
        QTest::newRow("written") << true;
        QTest::newRow("no thread") << false;
    }
    void exports_report_once() {
        QFETCH(bool, thread_starts);
        Rig rig;
        // The return type is spelled out because a body that only throws would be deduced as void
        // and not fit the hook.
        if (!thread_starts)
            rig.start_thread = [](std::function<void()>) -> std::thread {
                // The same exception type std::thread throws when the system cannot give it a
                // thread.
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            };
        ExportJob job;
        job.path = rig.path("out.txt").toStdString();
        job.results = result_of(3);
        job.total = job.results->rows.size();
        // A start that fails is reported through this return value; the outcome hook is for
        // exports that did start.
        const std::optional<FileResult> failure = rig.files.start_export(job);
        QCOMPARE(failure.has_value(), !thread_starts);
        // Asked before the event loop runs again, so a started export still counts as running even
        // if its three rows are already written.
        QCOMPARE(rig.files.export_running(), thread_starts);
        // With no thread there is no outcome to wait for.
        if (!thread_starts) return;
        QVERIFY(QTest::qWaitFor([&] { return !rig.exports.empty(); }, 20000));
        QVERIFY(!rig.files.export_running());
        QCOMPARE(rig.exports.size(), std::size_t{1});
        QVERIFY(!rig.exports[0].failed);
        QVERIFY(QFile::exists(rig.path("out.txt")));
    }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
