// The script of the self-test: 36 steps, each one timer turn of the runner (selftest/self_test.cpp).
#include <QPointF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "core/engine.h"
#include "core/examples.h"
#include "core/unicode_text.h"
#include "core/work_rules.h"
#include "files/clipboard_texts.h"
#include "files/export_names.h"
#include "files/export_writers.h"
#include "platform/user_folders.h"
#include "selftest/script_helpers.h"
#include "selftest/self_test.h"

namespace tvl {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds the example afresh on each call, so the expected counts below come from an untouched work
// and not from the one the window has been editing.
Work first_example() { return work_from_example(examples_of(Language::korean)[0]); }

// The three sizes are handed to make_scale_work, and their product is the number of combinations
// that the label states in units of 만 (10,000).
struct Scenario {
    std::size_t a, b, c;
    const char* label;
};

// For example 100 × 100 × 100 = 1,000,000, which is 100만, and 800 × 250 × 100 = 20,000,000, which
// is 2000만. A changed size needs its label changed with it.
constexpr Scenario scenarios[] = {{100, 100, 100, "100만"},
                                  {200, 100, 100, "200만"},
                                  {200, 250, 100, "500만"},
                                  {400, 250, 100, "1000만"},
                                  {800, 250, 100, "2000만"}};

}  // namespace

// Steps that change the work and steps that read the recomputed result are queued separately,
// because the runner waits between steps until the recomputation is shown. The lambdas run after
// this method has returned, so they capture the points and scenarios by value.
void SelfTest::queue_steps() {
    // Fixed positions in the window: the clicks around this one are checked against group_text(2),
    // those around the next against the first group. A layout change that moves the groups has to
    // be followed here.
    const QPointF third(492, 188);
    const QPointF first(60, 188);
    auto& q = steps_;

    q.push_back([this] { host_.replace_work(first_example()); });
    q.push_back([this, third] {
        // A marker put in first: if Ctrl+C copies nothing, the report shows the marker instead of
        // older clipboard text that could pass for a copy.
        services_.clipboard->set_text(QStringLiteral("__EMPTY__"));
        drag(third, third + QPointF(30, 48), 10);
        send_ctrl_key('c');
        line("[입력] 드래그 선택 후 Ctrl+C: " + clipboard_value());
        send_click(third.x() + 40, third.y());
        send_ctrl_key('a');
        send_ctrl_key('c');
        line("[입력] Ctrl+A, Ctrl+C: " + clipboard_value());
        // Both undo checks below compare with this text, so it has to be taken before the first
        // paste changes the group.
        before_ = group_text(2);
        services_.clipboard->set_text(QStringLiteral("붙여넣기테스트"));
        send_click(third.x() + 60, third.y() + 64);
        send_ctrl_key('a');
        send_ctrl_key('v');
        // The group can be read in the same step because the synthetic input is delivered
        // synchronously; only recomputed results need a step of their own.
        line("[입력] Ctrl+A, Ctrl+V: " + self_test_quote(group_text(2)));
        send_ctrl_key('z');
        send_ctrl_key('z');
        line(std::string("[입력] Ctrl+Z 두 번 → 원래대로: ") + (group_text(2) == before_ ? "true" : "false"));
        send_ctrl_key('a');
        type_text(QStringLiteral("가나다"));
        line("[입력] 전체 선택 후 입력: " + self_test_quote(group_text(2)));
        send_ctrl_key('z');
        send_ctrl_key('z');
        line(std::string("[입력] Ctrl+Z 두 번 → 원래대로: ") + (group_text(2) == before_ ? "true" : "false"));
    });
    q.push_back([this, third] {
        // The work is read only while state_available() holds, here and in the later steps;
        // otherwise the report gets zeros or empty names and the script goes on.
        const std::size_t before = host_.state_available() ? host_.work().groups.size() : 0;
        send_click(third.x() + 40, third.y() + 80);
        send_key_text(QStringLiteral("\t"), Qt::Key_Tab);
        const std::size_t after = host_.state_available() ? host_.work().groups.size() : 0;
        // Group count and text are both looked at, which tells a Tab that was typed into the text
        // from one that added a group.
        const bool tab = group_text(2).find('\t') != std::string::npos;
        line("[입력] Tab 키: 그룹 수 " + std::to_string(before) + " → " + std::to_string(after) +
             ", 탭 문자 들어감: " + (tab ? "true" : "false"));
    });
    q.push_back([this] { host_.replace_work(new_work()); });
    q.push_back([this, first] {
        // Four rows of three columns, the first holding headings. The last row has two empty
        // cells, so the columns differ in how many keywords they hold.
        services_.clipboard->set_text(
            QStringLiteral("지역\t서비스\t수식어\n서울\t인테리어\t업체\n경기\t도배\t추천\n부산\t\t"));
        send_click(first.x(), first.y());
        send_ctrl_key('v');
        std::string groups;
        if (host_.state_available())
            for (const Group& group : host_.work().groups)
                groups += (groups.empty() ? "" : ", ") + group.name + "=" + self_test_quote(group.text);
        line("[붙여넣기] 엑셀 3열 표를 첫 그룹에 Ctrl+V → " + groups);
    });
    q.push_back([this] {
        // Runs the action the paste left pending. This has to be the very next step, since another
        // command in between could leave a different action pending.
        host_.run_pending_action_now();
        std::string names;
        if (host_.state_available())
            for (const Group& group : host_.work().groups) names += (names.empty() ? "" : ", ") + group.name;
        line("[붙여넣기] '첫 줄을 이름으로' → 그룹 이름: " + names);
    });
    q.push_back([this] { host_.replace_work(first_example()); });
    q.push_back([this] {
        app_.set_search_text(QStringLiteral("서울"));
        app_.search_changed(QStringLiteral("서울"));
    });
    q.push_back([this] {
        // The shown count stands beside one computed directly from a fresh example, so the two
        // numbers reach the report by different routes.
        line("[기능] 검색 '서울': " + std::to_string(shown_count()) + "개 (기대 " +
             std::to_string(count_results(first_example(), "서울")) + ")");
        // The search is cleared before the length limit is set, because the next step's expected
        // count assumes the limit alone.
        app_.set_search_text(QString());
        app_.search_changed(QString());
        app_.set_max_len(9);
        app_.options_changed();
    });
    q.push_back([this] {
        Work limited = first_example();
        limited.options.max_len = 9;
        line("[기능] 9자 이하: " + std::to_string(shown_count()) + "개 (기대 " +
             std::to_string(count_results(limited, "")) + ")");
        // Put back to 0 so that the limit of 9 does not carry over into the exclusion steps.
        app_.set_max_len(0);
        app_.options_changed();
    });
    q.push_back([this] { app_.exclude_keyword(0); });
    q.push_back([this] {
        std::string list = "[";
        if (host_.state_available())
            for (const std::string& keyword : host_.work().excluded)
                list += (list.size() > 1 ? ", " : "") + self_test_quote(keyword);
        list += "]";
        line("[기능] 첫 행 제외: " + list + ", 결과 " + std::to_string(shown_count()) + "개, 화면 표시 '제외 " +
             std::to_string(app_.excluded_count()) + "개'");
        host_.run_pending_action_now();
    });
    q.push_back([this] {
        const std::size_t excluded = host_.state_available() ? host_.work().excluded.size() : 0;
        line("[기능] 되돌리기 후 제외 " + std::to_string(excluded) + "개, 결과 " + std::to_string(shown_count()) +
             "개");
        int first_id = 0;
        if (host_.state_available() && !host_.work().groups.empty()) {
            Work work = host_.work();
            // Six lines with a blank one, a repeat of 서울 padded with spaces and an exact repeat of
            // 부산; the distinct keywords are 서울, 부산 and 가평.
            work.groups[0].text = "서울\n\n 서울 \n부산\n가평\n부산";
            // Taken before the work is moved away. Groups are addressed by id, not by position,
            // and 0 is passed on when there is no group.
            first_id = static_cast<int>(work.groups[0].id);
            host_.replace_work(std::move(work));
        }
        app_.tidy_group(first_id);
    });
    q.push_back([this] {
        line("[기능] 정리하기: " + self_test_quote(group_text(0)));
        const bool two = host_.state_available() && host_.work().groups.size() >= 2;
        app_.delete_group(two ? static_cast<int>(host_.work().groups[1].id) : 0);
    });
    q.push_back([this] {
        std::size_t groups = 0, chips = 0;
        if (host_.state_available()) {
            groups = host_.work().groups.size();
            // The chips of the first pattern are counted along with the groups, to show whether
            // deleting a group also changes the pattern that used it.
            if (!host_.work().patterns.empty()) chips = host_.work().patterns[0].tokens.size();
        }
        line("[기능] 그룹 삭제 후: 그룹 " + std::to_string(groups) + "개, 패턴 칩 " + std::to_string(chips) + "개");
        host_.run_pending_action_now();
    });
    q.push_back([this] {
        std::string names;
        std::size_t groups = 0;
        if (host_.state_available()) {
            groups = host_.work().groups.size();
            for (const Group& group : host_.work().groups) names += (names.empty() ? "" : ",") + group.name;
        }
        line("[기능] 되돌리기 후: 그룹 " + std::to_string(groups) + "개 (" + names + ")");
        app_.make_all_orders();
    });
    q.push_back([this] {
        const std::size_t patterns = host_.state_available() ? host_.work().patterns.size() : 0;
        line("[기능] 모든 순서: 패턴 " + std::to_string(patterns) + "개, 결과 " + std::to_string(shown_count()) + "개");
        app_.start_new_work();
    });
    q.push_back([this] {
        std::string name;
        bool empty = true;
        if (host_.state_available()) {
            name = host_.work().name;
            // White space alone counts as empty, and one group with other text is enough to make
            // the answer false.
            for (const Group& group : host_.work().groups) empty = empty && trim_white_space(group.text).empty();
        }
        line("[기능] 새 작업: 이름 '" + name + "', 비어 있음 " + (empty ? "true" : "false"));
        host_.run_pending_action_now();
    });
    q.push_back([this] {
        const std::string name = host_.state_available() ? host_.work().name : std::string();
        const std::size_t patterns = host_.state_available() ? host_.work().patterns.size() : 0;
        line("[기능] 새 작업 되돌리기: 이름 '" + name + "', 패턴 " + std::to_string(patterns) + "개");
    });

    // Three steps for each size: load the work, report it and type one letter, then report the
    // recomputation that letter caused.
    for (const Scenario& scenario : scenarios) {
        q.push_back([this, scenario] { host_.replace_work(make_scale_work(scenario.a, scenario.b, scenario.c)); });
        q.push_back([this, scenario, first] {
            // Read before the letter is typed, so these figures belong to the loading of the work;
            // without a result the engine time is 0.
            const double engine_ms = host_.current_result() ? host_.current_result()->elapsed_ms : 0;
            line(std::string("[속도] ") + scenario.label + " 조합: 엔진 " + whole(engine_ms) + "ms, 입력→화면 반영 " +
                 whole(host_.latency_ms()) + "ms, 결과 " + std::to_string(shown_count()) + "개, 메모리 " +
                 whole(memory_mb()) + "MB");
            // The click comes before the clock starts, so only the handling of the key is timed.
            send_click(first.x(), first.y() + 300);
            const Clock::time_point start = Clock::now();
            type_text(QStringLiteral("X"));
            line(std::string("[속도] ") + scenario.label +
                 " 상태에서 키 입력 처리(화면 멈춤 시간): " + one_decimal(ms_since(start)) + "ms");
        });
        q.push_back([this, scenario] {
            // latency_ms() is read again here, in a later step, because the result for the typed
            // letter is not yet shown when the previous step ends.
            line(std::string("[속도] ") + scenario.label + " 상태에서 한 글자 입력 → 결과 반영: " +
                 whole(host_.latency_ms()) + "ms, 메모리 " + whole(memory_mb()) + "MB");
        });
    }

    // Back to one million combinations, which the export lines below state as fixed text.
    q.push_back([this] { host_.replace_work(make_scale_work(100, 100, 100)); });
    q.push_back([this] {
        // Holding the shared pointer keeps this result alive through all the exports. Without a
        // result the step ends and writes no export lines.
        const std::shared_ptr<const CombineResult> result = host_.current_result();
        if (!result) return;
        Clock::time_point start = Clock::now();
        const std::string text = results_clipboard_text(*result, CopyFormat::lines, true);
        const double build_ms = ms_since(start);
        start = Clock::now();
        // set_text returns a value only on failure, so an empty return means the copy succeeded.
        // The build time was fixed before the clock was restarted, which keeps the two times
        // apart.
        const bool copied = !services_.clipboard->set_text(to_qt(text)).has_value();
        line("[내보내기] 100만 개 클립보드 복사: 만들기 " + whole(build_ms) + "ms + 복사 " + whole(ms_since(start)) +
             "ms (" + (copied ? "성공" : "실패") + ")");

        const std::filesystem::path folder = temporary_folder() / "tvl_selftest_export";
        std::error_code ignored;
        // With the error code overload a failure does not throw, and the saves are still tried and
        // reported.
        std::filesystem::create_directories(folder, ignored);
        for (const char* extension : {"txt", "csv", "xlsx"}) {
            const std::filesystem::path file = folder / path_from_utf8(std::string("결과.") + extension);
            start = Clock::now();
            const FileResult saved = save_results_file(*result, file, true, true);
            std::error_code size_error;
            const std::uintmax_t size = std::filesystem::file_size(file, size_error);
            // Bytes divided by 1024 × 1024, so 5,242,880 bytes are shown as 5.0MB; a size that
            // cannot be read is shown as 0.0MB.
            const double mib = size_error ? 0.0 : static_cast<double>(size) / 1048576.0;
            line(std::string("[내보내기] 100만 개 ") + extension + ": " + whole(ms_since(start)) + "ms, " +
                 one_decimal(mib) + "MB " + saved.message);
        }
        start = Clock::now();
        // At 10,000 rows a file, a full million rows would give 100 files, reported as Ok(100).
        const SplitSaveResult split = save_split_files(*result, folder / path_from_utf8("나눔.txt"), 10'000, true);
        const std::string outcome = split.status.ok() ? "Ok(" + std::to_string(split.files) + ")"
                                                      : "Err(" + self_test_quote(split.status.message) + ")";
        line("[내보내기] 100만 개 10,000개씩 나눠 저장: " + whole(ms_since(start)) + "ms, " + outcome + "개 파일");
    });
}

}  // namespace tvl
