#include "keyword_text.h"

#include <QFontMetricsF>
#include <algorithm>
#include <vector>

namespace tvl {

namespace {

// Candidates measured per ranking; a line outside both rankings is narrower than some measured
// line unless its characters are unusually wide, and the area still grows when the cursor reaches it.
constexpr std::size_t measured_per_ranking = 48;

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype wide = 0;  // characters that take a full em in CJK fonts
};

bool is_wide(char16_t c) { return c >= 0x1100 && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

double widest_line_width(const QString& text, const QFont& font) {
    std::vector<Line> lines;
    Line line;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || data[i] == u'\n') {
            line.length = i - line.start;
            lines.push_back(line);
            line = Line{i + 1, 0, 0};
        } else if (is_wide(data[i])) {
            ++line.wide;
        }
    }
    std::vector<const Line*> picked;
    const auto take_top = [&](auto key) {
        std::vector<const Line*> order;
        order.reserve(lines.size());
        for (const Line& l : lines) order.push_back(&l);
        const std::size_t n = std::min(measured_per_ranking, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                          [&](const Line* a, const Line* b) { return key(*a) > key(*b); });
        picked.insert(picked.end(), order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
    };
    take_top([](const Line& l) { return l.length; });
    take_top([](const Line& l) { return l.length + l.wide; });
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const Line* l : picked) widest = std::max(widest, metrics.horizontalAdvance(text.mid(l->start, l->length)));
    return widest;
}

}  // namespace tvl
