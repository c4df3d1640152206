// One line of the keywords editor shaped for drawing, measuring and moving the caret, and the
// lines kept shaped between paints.
//
// A long line is shaped in pieces of about a thousand characters, cut only where the pieces side
// by side show what the whole line shaped at once would: between letters of the line's own
// direction, so that no right-to-left run spans two pieces. A piece is shaped when it is first
// drawn or measured, and an edit reshapes only the pieces it touches; until a piece is shaped its
// width is the sum of its characters' advances. Positions are offsets in the line.
#pragma once

#include <QFont>
#include <QList>
#include <QStringView>
#include <QTextLayout>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "line_widths.h"

class QPainter;

namespace tvl {

class ShapedLine {
public:
    // `formats` (offsets in `text`) are kept by every piece they touch: the input method's
    // unfinished text is underlined so.
    ShapedLine(QStringView text, const QFont& font, const CharAdvances& advances,
               QList<QTextLayout::FormatRange> formats = {});
    ShapedLine(const ShapedLine&) = delete;
    ShapedLine& operator=(const ShapedLine&) = delete;

    // `text` is the line after [at, at + removed) was replaced by `inserted` characters.
    void edit(QStringView text, qsizetype at, qsizetype removed, qsizetype inserted);

    qreal width() const { return width_; }
    bool right_to_left() const { return right_to_left_; }
    qsizetype piece_count() const { return qsizetype(pieces_.size()); }

    // Every query gets the line's current text: the line holds no copy of it.
    qreal x_of(QStringView text, qsizetype position) const;
    qsizetype position_at(QStringView text, qreal x, QTextLine::CursorPosition mode) const;
    // The caret position next to `position` on screen, left (-1) or right (1); `position` itself
    // at the line's edge.
    qsizetype beside(QStringView text, qsizetype position, int direction) const;
    // The spans [left, right) that the characters [from, to) cover on screen, as far as they lie
    // between `left` and `right`, left to right.
    std::vector<std::pair<qreal, qreal>> spans(QStringView text, qsizetype from, qsizetype to, qreal left,
                                               qreal right) const;
    // Draws what lies between `left` and `right` with the baseline at `origin.y() + ascent`,
    // the characters [from, to) in `selected`.
    void draw(QPainter* painter, QStringView text, QPointF origin, qreal ascent, qreal left, qreal right,
              qsizetype from, qsizetype to, const QColor& selected) const;

private:
    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal x = 0;  // left edge in the line
        qreal width = 0;
        std::unique_ptr<QTextLayout> layout;  // while shaped
        quint64 used = 0;
        qsizetype end() const { return start + length; }
    };

    void cut(QStringView text, qsizetype from, qsizetype to, std::vector<Piece>& out) const;
    void place() const;
    QTextLine shaped(QStringView text, std::size_t piece) const;
    std::size_t piece_of(qsizetype position) const;
    // Pieces in screen order, left to right.
    std::size_t on_screen(std::size_t index) const { return right_to_left_ ? pieces_.size() - 1 - index : index; }
    void reset(QStringView text);

    QFont font_;
    const CharAdvances* advances_;
    QList<QTextLayout::FormatRange> formats_;
    bool right_to_left_ = false;
    bool whole_ = false;  // explicit direction marks: shaped in one piece
    mutable std::vector<Piece> pieces_;
    mutable qreal width_ = 0;
    mutable quint64 clock_ = 0;
    mutable int held_ = 0;  // pieces holding a layout
};

// The shaped lines of one editor, by line index, kept between paints and dropped when their
// lines change.
class ShapedLines {
public:
    void set_font(const QFont& font);
    const QFont& font() const { return font_; }
    const CharAdvances& advances() const { return advances_; }
    void clear() {
        lines_.clear();
        extra_.reset();
    }

    // A shaped line with the text its queries take.
    struct Shaped {
        ShapedLine& line;
        QStringView text;
    };
    Shaped line(qsizetype line, QStringView text);
    // The line with `extra` shown at `at`, underlined: an input method's unfinished text.
    Shaped with_insert(qsizetype line, QStringView text, qsizetype at, const QString& extra);

    // After [at, at + removed) of `line` became `inserted` characters, with no line feed involved;
    // `text` is the line after.
    void edited_in_line(qsizetype line, QStringView text, qsizetype at, qsizetype removed, qsizetype inserted);
    // After lines [first, last] were replaced by `count` lines.
    void lines_replaced(qsizetype first, qsizetype last, qsizetype count);

    template <class F>
    void for_each(F&& f) const {
        for (const auto& [index, shaped] : lines_) f(index, *shaped);
    }

private:
    QFont font_;
    CharAdvances advances_;
    std::unordered_map<qsizetype, std::unique_ptr<ShapedLine>> lines_;
    struct Extra {
        qsizetype line = -1;
        qsizetype at = 0;
        QString extra;
        QString shown;  // the line with the extra text in it
        std::unique_ptr<ShapedLine> shaped;
    };
    std::unique_ptr<Extra> extra_;
};

}  // namespace tvl
