/*
 * Builds the inputs and formats the values of the self-test's script. Keyword lists go into a
 * work, whose results are then counted by running the engine directly.
 */
#include "selftest/script_helpers.h"

#include <QChar>
#include <QString>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/qt_text.h"
#include "core/combine_request.h"
#include "core/engine.h"
#include "core/work_rules.h"

namespace tvl {

// Walks whole code points, so an emoji stays in one piece.
std::string self_test_quote(std::string_view text) {
    std::string out = "\"";
    for (const char32_t c : to_qt(text).toUcs4()) {
        switch (c) {
            case U'"': out += "\\\""; continue;
            case U'\\': out += "\\\\"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\t': out += "\\t"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (QChar::isPrint(c) && !QChar::isMark(c)) {
            out += to_utf8(QString::fromUcs4(&c, 1));
        } else {
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

// A count of 0 gives an empty string.
std::string numbered_lines(std::size_t count, std::string_view prefix) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.push_back('\n');
        out.append(prefix);
        out += std::to_string(i);
    }
    return out;
}

// Relies on new_work supplying at least three groups.
Work make_scale_work(std::size_t a, std::size_t b, std::size_t c) {
    Work work = new_work();
    work.groups[0].text = numbered_lines(a, "지역");
    work.groups[1].text = numbered_lines(b, "서비스");
    work.groups[2].text = numbered_lines(c, "수식어");
    return work;
}

std::size_t count_results(const Work& work, std::string_view search) {
    // Holds the same number, 1, as the request below, so the request counts as current throughout.
    const std::atomic<std::uint64_t> never_stale{1};
    const std::optional<CombineResult> result =
        generate_combinations(build_combine_request(work, 1, search), never_stale);
    return result ? result->rows.size() : 0;
}

// With the default rounding mode 2.5 gives "2" and 3.5 gives "4".
std::string whole(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::nearbyint(value));
    return buffer;
}

// Rounds before printing: 0.25 becomes 2.5, then 2, and prints as "0.2".
std::string one_decimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::nearbyint(value * 10.0) / 10.0);
    return buffer;
}

}  // namespace tvl
