/*
 * Estimates a line's width by adding up the advances of its characters, and keeps one width per
 * line with the widest of them cached. Advances are looked up in tables where a negative value
 * means not measured yet; `width` fills such gaps, while `width_if_known` gives up and writes
 * nothing, which lets several threads run it at once. The cached widest is recomputed only when a
 * line that may have held it shrinks or goes.
 */
#include "line_widths.h"

#include <QChar>
#include <algorithm>
#include <numeric>

namespace tvl {

namespace {

// A TAB stops at the layout's default tab distance; a line seldom holds one (it splits a group).
constexpr float tab_advance = 80;

}  // namespace

// ASCII is measured up front because the fast loop in `sum` reads `ascii_` without checking for
// unknown entries.
CharAdvances::CharAdvances(const QFont& font) : metrics_(font), basic_(0x10000, -1.0f) {
    for (char16_t c = 0; c < 0x80; ++c) ascii_[c] = basic_[c] = advance_of(c);
}

float CharAdvances::advance_of(char32_t c) const {
    if (c == u'\t') return tab_advance;
    // These add no width of their own; 0 still counts as known, unlike -1.
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format)
        return 0;
    if (c < 0x10000) return float(metrics_.horizontalAdvance(QChar(char16_t(c))));
    const char16_t pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    return float(metrics_.horizontalAdvance(QString(reinterpret_cast<const QChar*>(pair), 2)));
}

qreal CharAdvances::width(QStringView text) const { return sum<true>(text); }

qreal CharAdvances::width_if_known(QStringView text) const { return sum<false>(text); }

template <bool learn>
qreal CharAdvances::sum(QStringView text) const {
    // A million lines are measured at once after a paste or an undo: runs of ASCII go four at a
    // time into four sums, so that the additions do not wait on each other.
    double sums[4] = {0, 0, 0, 0};
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // The OR stays below 0x80 only if all four units do. In "abcdé" the first four go together
        // and "é" falls through to the single step below, as do the last one to three characters.
        for (; i + 4 <= n && (p[i] | p[i + 1] | p[i + 2] | p[i + 3]) < 0x80; i += 4) {
            sums[0] += ascii_[p[i]];
            sums[1] += ascii_[p[i + 1]];
            sums[2] += ascii_[p[i + 2]];
            sums[3] += ascii_[p[i + 3]];
        }
        if (i >= n) break;
        const char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(u, p[i + 1]);
            i += 2;
            auto found = other_.constFind(c);
            if (found == other_.constEnd()) {
                // Any unknown character makes the whole result -1, never a partial sum.
                if constexpr (!learn) return -1;
                else found = other_.insert(c, advance_of(c));
            }
            sums[0] += *found;
            continue;
        }
        if constexpr (learn) {
            // A reference, so that a learned advance lands in the table.
            float& a = basic_[u];
            if (a < 0) a = advance_of(u);
            sums[0] += a;
        } else {
            const float a = basic_[u];
            if (a < 0) return -1;
            sums[0] += a;
        }
        ++i;
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

void LineWidths::assign(std::vector<float> widths) {
    widths_ = std::move(widths);
    stale_ = true;
}

void LineWidths::replace(qsizetype first, qsizetype removed, const std::vector<float>& widths) {
    const auto at = widths_.begin() + first;
    // Checked before the old widths are overwritten: if one of them was the widest, the new
    // maximum is unknown.
    for (auto it = at; it != at + removed; ++it)
        if (*it >= widest_) stale_ = true;
    // Overwrites what both sides share and shifts the tail once: 1 line replaced by 3 writes one
    // width and inserts two.
    const qsizetype common = std::min<qsizetype>(removed, qsizetype(widths.size()));
    std::copy_n(widths.begin(), common, at);
    if (removed > common) widths_.erase(at + common, at + removed);
    else widths_.insert(at + common, widths.begin() + common, widths.end());
    for (const float w : widths) widest_ = std::max(widest_, w);
}

void LineWidths::set(qsizetype line, qreal width) {
    float& w = widths_[std::size_t(line)];
    // Another line may be as wide, or the next widest may be anywhere, so only a full scan can
    // tell; growth needs none.
    if (w >= widest_ && float(width) < w) stale_ = true;
    w = float(width);
    widest_ = std::max(widest_, w);
}

qreal LineWidths::widest() const {
    if (stale_) {
        widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
        stale_ = false;
    }
    return widest_;
}

// Widest first; fewer than `count` come back when there are fewer lines.
std::vector<qsizetype> LineWidths::widest_lines(qsizetype count) const {
    std::vector<qsizetype> order(widths_.size());
    std::iota(order.begin(), order.end(), 0);
    count = std::min<qsizetype>(count, qsizetype(order.size()));
    std::partial_sort(order.begin(), order.begin() + count, order.end(),
                      [this](qsizetype a, qsizetype b) { return widths_[std::size_t(a)] > widths_[std::size_t(b)]; });
    order.resize(std::size_t(count));
    return order;
}

}  // namespace tvl
