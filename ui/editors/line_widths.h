// The widths of the keywords editor's lines, which set how far the view scrolls sideways. A
// group can hold a million lines: each line's width is first the sum of its characters' advances
// (no shaping), and becomes the width as drawn once the line is shaped for drawing or editing.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <array>
#include <vector>

namespace tvl {

// Advance widths of single characters in one font, looked up once each.
class CharAdvances {
public:
    explicit CharAdvances(const QFont& font = QFont());
    // The sum of the advances of the characters of `text`: its width without kerning, ligatures
    // or joining, close to the shaped width for the scripts a keyword list holds.
    qreal width(QStringView text) const;
    // The same from the advances already known, or -1 when a character's is not yet: it learns
    // nothing, so it may be called from several threads at once while `width` is not.
    qreal width_if_known(QStringView text) const;

private:
    float advance_of(char32_t c) const;
    template <bool learn>
    qreal sum(QStringView text) const;

    QFontMetricsF metrics_;
    std::array<float, 0x80> ascii_{};   // known from the start
    mutable std::vector<float> basic_;  // the Basic Multilingual Plane, negative while unknown
    mutable QHash<char32_t, float> other_;
};

class LineWidths {
public:
    qsizetype size() const { return qsizetype(widths_.size()); }
    void assign(std::vector<float> widths);
    // Lines [first, first + removed) become `widths`.
    void replace(qsizetype first, qsizetype removed, const std::vector<float>& widths);
    void set(qsizetype line, qreal width);
    qreal at(qsizetype line) const { return widths_[std::size_t(line)]; }
    // The widest line; shrinks when the widest line shrinks or goes.
    qreal widest() const;
    // The `count` widest lines, widest first.
    std::vector<qsizetype> widest_lines(qsizetype count) const;

private:
    std::vector<float> widths_;
    mutable float widest_ = 0;
    mutable bool stale_ = false;  // the widest line may have narrowed: look again when asked
};

}  // namespace tvl
