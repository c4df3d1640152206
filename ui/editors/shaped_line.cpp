/*
 * Shapes a line with one QTextLayout per piece and answers caret, hit and selection queries from
 * them. `cut` gives the pieces estimated widths, `place` sets them side by side, and `shaped`
 * makes a layout on demand, calling `place` again when the real width differs. A const query can
 * therefore move pieces, so positions are read, or checked again, after shaping. `ShapedLines`
 * keeps lines by index and has to be told of edits, since it does not compare a kept line with the
 * text it is given.
 */
#include "shaped_line.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace tvl {

namespace {

// A piece's size: small enough that shaping one costs well under a millisecond, large enough that
// a million-character line has few of them. A line up to twice this is shaped whole.
constexpr qsizetype piece_chars = 1024;
// Layouts kept per line: the pieces in view and around the caret.
constexpr int held_per_line = 24;
// Lines kept shaped: those in view, with room for a few pages of scrolling.
constexpr std::size_t kept_lines = 256;

// Half of a surrogate pair has no direction of its own, so it counts as not strong; this also
// keeps a cut from falling inside a pair.
bool is_strong(QChar c, bool right_to_left) {
    if (c.isSurrogate()) return false;
    const QChar::Direction d = c.direction();
    return right_to_left ? (d == QChar::DirR || d == QChar::DirAL) : d == QChar::DirL;
}

// Conjoining Hangul letters are left-to-right letters too, but several of them make up one
// syllable, which a cut between them would break.
bool is_jamo(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xD7B0 && u <= 0xD7FF);
}

// Embeddings, overrides and isolates act on the text up to their closing mark, so a piece shaped
// apart from its mark could come out in another order.
bool is_explicit_direction(QChar c) {
    switch (c.direction()) {
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI: return true;
        default: return false;
    }
}

bool has_explicit_direction(QStringView text) { return std::any_of(text.begin(), text.end(), is_explicit_direction); }

// A cut after a space that stands between two letters of the line's direction: both sides keep
// their order, nothing joins across a space, and the space stays with the letters before it,
// whose font it takes.
bool space_cut(QStringView text, qsizetype j, bool right_to_left) {
    // The test of `j` guards `text[j - 2]`; the caller keeps `j` below the text's size.
    return j >= 2 && text[j - 1] == u' ' && is_strong(text[j - 2], right_to_left) && is_strong(text[j], right_to_left);
}

// Between two left-to-right letters (a long run without spaces): no cluster, syllable or
// right-to-left run spans the cut. Right-to-left letters can join, so they are cut at spaces only.
bool letter_cut(QStringView text, qsizetype j, bool right_to_left) {
    const QChar a = text[j - 1], b = text[j];
    return !right_to_left && is_strong(a, false) && is_strong(b, false) && a.isLetter() && b.isLetter() &&
           !is_jamo(a) && !is_jamo(b);
}

// The first cut in [from, limit), a space cut preferred within a piece's length of `from`; -1 if none.
qsizetype find_cut(QStringView text, qsizetype from, qsizetype limit, bool right_to_left) {
    // From 1024, with a far limit, the window ends at 2048: a space cut in there wins even over an
    // earlier letter cut.
    const qsizetype window = std::min(limit, from + piece_chars);
    for (qsizetype j = from; j < window; ++j)
        if (space_cut(text, j, right_to_left)) return j;
    // Starts over at `from` for letter cuts; space cuts count only from `window` on, as the first
    // loop found none before it.
    for (qsizetype j = from; j < limit; ++j)
        if (letter_cut(text, j, right_to_left) || (j >= window && space_cut(text, j, right_to_left))) return j;
    return -1;
}

}  // namespace

// Only the address of `advances` is kept, so it has to outlive the line.
ShapedLine::ShapedLine(QStringView text, const QFont& font, const CharAdvances& advances,
                       QList<QTextLayout::FormatRange> formats)
    : font_(font), advances_(&advances), formats_(std::move(formats)) {
    reset(text);
}

void ShapedLine::reset(QStringView text) {
    right_to_left_ = text.isRightToLeft();
    whole_ = has_explicit_direction(text);
    pieces_.clear();
    held_ = 0;
    cut(text, 0, text.size(), pieces_);
    place();
    // A line in one piece is shaped at once, so its width is exact from the start.
    if (pieces_.size() == 1) shaped(text, 0);
}

void ShapedLine::cut(QStringView text, qsizetype from, qsizetype to, std::vector<Piece>& out) const {
    qsizetype start = from;
    // A line of 5000 characters that can be cut anywhere gives pieces at 0, 1024, 2048 and 3072;
    // the 1928 characters left from there are within twice the piece size and stay together. Where
    // no cut is found, the rest is one piece, however long.
    while (!whole_ && to - start > 2 * piece_chars) {
        const qsizetype at = find_cut(text, start + piece_chars, to - 1, right_to_left_);
        if (at < 0) break;
        out.emplace_back();
        out.back().start = start;
        out.back().length = at - start;
        start = at;
    }
    // Added even for an empty text, so `pieces_` always has an element for the queries to index.
    out.emplace_back();
    out.back().start = start;
    out.back().length = to - start;
    for (Piece& p : out) p.width = advances_->width(text.mid(p.start, p.length));
}

// Goes in screen order: in a right-to-left line the last piece gets x 0. A changed width moves
// only the pieces to the right of its own.
void ShapedLine::place() const {
    qreal x = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[on_screen(i)];
        p.x = x;
        x += p.width;
    }
    width_ = x;
}

QTextLine ShapedLine::shaped(QStringView text, std::size_t index) const {
    Piece& p = pieces_[index];
    p.used = ++clock_;
    if (p.layout) return p.layout->lineAt(0);
    // The piece asked for has no layout here, so it cannot be the one let go. The piece that loses
    // its layout keeps its measured width, so nothing moves.
    if (held_ >= held_per_line) {
        auto oldest = pieces_.end();
        for (auto it = pieces_.begin(); it != pieces_.end(); ++it)
            if (it->layout && (oldest == pieces_.end() || it->used < oldest->used)) oldest = it;
        oldest->layout.reset();
        --held_;
    }
    auto layout = std::make_unique<QTextLayout>(text.mid(p.start, p.length).toString(), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(right_to_left_ ? Qt::RightToLeft : Qt::LeftToRight);
    // Without the absolute flag, left would mean the leading side, and right-to-left text would
    // sit at the far end of the huge line width instead of at 0.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (QTextLayout::FormatRange f : formats_) {
        // Clips the format to the piece and makes it relative to it: characters 1000 to 1100 in a
        // piece starting at 1024 become start 0, length 76.
        const qsizetype a = std::max<qsizetype>(f.start, p.start), b = std::min<qsizetype>(f.start + f.length, p.end());
        if (a >= b) continue;
        f.start = int(a - p.start);
        f.length = int(b - a);
        formats.append(f);
    }
    if (!formats.isEmpty()) layout->setFormats(formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(1e9);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    ++held_;
    const qreal width = line.horizontalAdvance();
    p.layout = std::move(layout);
    // The estimate was off: the pieces to the right move, and so does the line's width.
    if (width != p.width) {
        p.width = width;
        place();
    }
    return line;
}

// A position on a cut belongs to the piece that starts there: with starts 0, 1024 and 2048,
// position 1024 gives piece 1 and 1023 gives piece 0. The end of the text gives the last piece.
std::size_t ShapedLine::piece_of(qsizetype position) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                                        [](qsizetype p, const Piece& piece) { return p < piece.start; });
    return after == pieces_.begin() ? 0 : std::size_t(after - pieces_.begin()) - 1;
}

void ShapedLine::edit(QStringView text, qsizetype at, qsizetype removed, qsizetype inserted) {
    // Kept pieces rely on the line's direction and on there being no direction marks, and
    // `formats_` holds offsets the edit would leave behind; in these cases the line starts afresh.
    if (whole_ || pieces_.size() == 1 || !formats_.isEmpty() || text.isRightToLeft() != right_to_left_ ||
        has_explicit_direction(text.mid(at, inserted))) {
        reset(text);
        return;
    }
    const qsizetype delta = inserted - removed;
    // The pieces the edit touches, with a neighbour whose cut it reaches: the letters beside
    // that cut changed.
    const auto first = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) { return p.end() >= at; });
    auto last = std::find_if(first, pieces_.end(), [&](const Piece& p) { return p.start > at + removed; });
    const qsizetype from = first->start, to = std::prev(last)->end() + delta;
    std::vector<Piece> fresh;
    cut(text, from, to, fresh);
    // Counted before the erase below destroys these layouts.
    for (auto it = first; it != last; ++it)
        if (it->layout) --held_;
    for (auto it = last; it != pieces_.end(); ++it) it->start += delta;
    const auto at_first = pieces_.erase(first, last);
    // An index, because the insertion can invalidate `at_first`.
    const std::size_t index = std::size_t(at_first - pieces_.begin());
    // Moves the elements only: `fresh` keeps its size, which the last loop counts with.
    pieces_.insert(at_first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    place();
    // Shaped now while small: they hold the caret and show next.
    if (to - from <= 4 * piece_chars)
        for (std::size_t i = index; i < index + fresh.size(); ++i) shaped(text, i);
}

// Pieces to the left may still have estimated widths, so the same position can get another x once
// they are shaped.
qreal ShapedLine::x_of(QStringView text, qsizetype position) const {
    const std::size_t k = piece_of(position);
    const QTextLine line = shaped(text, k);
    return pieces_[k].x + line.cursorToX(int(position - pieces_[k].start));
}

qsizetype ShapedLine::position_at(QStringView text, qreal x, QTextLine::CursorPosition mode) const {
    for (;;) {
        std::size_t k = 0;
        if (pieces_.size() > 1) {
            if (x < 0) return right_to_left_ ? text.size() : 0;
            if (x >= width_) return right_to_left_ ? 0 : text.size();
            // Piece `lo` starts at or before x throughout: the leftmost is at 0, and x is not
            // negative here.
            std::size_t lo = 0, hi = pieces_.size();  // the last piece on screen starting at or before x
            while (hi - lo > 1) {
                const std::size_t mid = (lo + hi) / 2;
                if (pieces_[on_screen(mid)].x <= x) lo = mid;
                else hi = mid;
            }
            k = on_screen(lo);
        }
        // Shaping leaves the piece's own left edge in place, so x can only fall out on the right.
        // If a piece at 7000 shrinks from 8000 to 7900 wide, x 14990 now lies past it, and the
        // next round looks further right.
        const bool was_shaped = pieces_[k].layout != nullptr;
        const QTextLine line = shaped(text, k);
        const Piece& p = pieces_[k];
        // Shaping it can move the pieces after it: look again unless x is still inside.
        if (was_shaped || pieces_.size() == 1 || (x >= p.x && x < p.x + p.width))
            return p.start + line.xToCursor(x - p.x, mode);
    }
}

qsizetype ShapedLine::beside(QStringView text, qsizetype position, int direction) const {
    // At a cut the position stands at the edge of both pieces: the one it can move in answers.
    const std::size_t k = piece_of(position);
    // For the first piece `k - 1` wraps to a huge number, which the size test skips. Going left
    // from a cut at 1024 in left-to-right text, piece 1 cannot move from its offset 0, so piece 0
    // answers.
    for (std::size_t c : {k, k - 1}) {
        if (c >= pieces_.size() || (c != k && position != pieces_[k].start)) continue;
        shaped(text, c);
        const QTextLayout& layout = *pieces_[c].layout;
        const int q = int(position - pieces_[c].start);
        const int moved = direction < 0 ? layout.leftCursorPosition(q) : layout.rightCursorPosition(q);
        if (moved != q) return pieces_[c].start + moved;
    }
    return position;
}

std::vector<std::pair<qreal, qreal>> ShapedLine::spans(QStringView text, qsizetype from, qsizetype to, qreal left,
                                                       qreal right) const {
    std::vector<std::pair<qreal, qreal>> out;
    if (from >= to) return out;
    // Only a piece holding an end of the range inside it needs its glyphs; a piece covered whole
    // gives its two edges, so selecting all of a long line shapes nothing here.
    const auto partly = [&](const Piece& p) {
        return p.start < to && p.end() > from && !(from <= p.start && p.end() <= to) && p.x < right &&
               p.x + p.width > left;
    };
    // Shaping a piece can move the others: shape first, then read where they stand.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (!pieces_[i].layout && partly(pieces_[i])) {
                shaped(text, i);
                again = true;
            }
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[on_screen(i)];
        if (p.start >= to || p.end() <= from || p.x >= right || p.x + p.width <= left) continue;
        if (from <= p.start && p.end() <= to) {
            out.emplace_back(p.x, p.x + p.width);
            continue;
        }
        const qsizetype a = std::max(from, p.start), b = std::min(to, p.end());
        std::vector<std::pair<qreal, qreal>> runs;
        // In mixed-direction text a stretch of characters can show as several separate runs, not
        // always listed left to right, hence the sort.
        for (const QGlyphRun& run : p.layout->lineAt(0).glyphRuns(int(a - p.start), int(b - a))) {
            const QRectF r = run.boundingRect();
            runs.emplace_back(p.x + r.left(), p.x + r.right());
        }
        std::sort(runs.begin(), runs.end());
        out.insert(out.end(), runs.begin(), runs.end());
    }
    // Touching spans as one.
    std::vector<std::pair<qreal, qreal>> merged;
    // Relies on `out` running left to right. The small tolerance lets rounding between neighbours
    // pass: (0, 50) and (50.005, 80) become (0, 80).
    for (const auto& s : out) {
        if (!merged.empty() && s.first <= merged.back().second + 0.01)
            merged.back().second = std::max(merged.back().second, s.second);
        else merged.push_back(s);
    }
    return merged;
}

void ShapedLine::draw(QPainter* painter, QStringView text, QPointF origin, qreal ascent, qreal left, qreal right,
                      qsizetype from, qsizetype to, const QColor& selected) const {
    const auto shown = [&](const Piece& p) { return p.x < right && p.x + p.width > left; };
    // A piece that turns out narrower can bring others into view, so this repeats until a pass
    // shapes nothing.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (!pieces_[i].layout && shown(pieces_[i])) {
                shaped(text, i);
                again = true;
            }
    }
    for (Piece& p : pieces_) {
        if (!shown(p)) continue;
        // Marks the piece as lately used, so pieces out of view lose their layouts first.
        p.used = ++clock_;
        QList<QTextLayout::FormatRange> selections;
        const qsizetype a = std::max(from, p.start), b = std::min(to, p.end());
        if (a < b) {
            QTextLayout::FormatRange range;
            range.start = int(a - p.start);
            range.length = int(b - a);
            range.format.setForeground(selected);
            selections.append(range);
        }
        // Every piece on the same baseline, whatever fallback font set its own ascent.
        const QTextLine line = p.layout->lineAt(0);
        // With `ascent` 12 and a line ascent of 15 the piece is drawn 3 higher, which puts its
        // baseline at 12.
        p.layout->draw(painter, origin + QPointF(p.x, ascent - line.ascent()), selections);
    }
}

// ---- lines kept shaped

void ShapedLines::set_font(const QFont& font) {
    // The kept lines were shaped in the old font and point to `advances_`, so they go before
    // either changes.
    clear();
    font_ = font;
    advances_ = CharAdvances(font);
}

ShapedLines::Shaped ShapedLines::line(qsizetype line, QStringView text) {
    auto found = lines_.find(line);
    if (found == lines_.end()) {
        // All lines go at once, not just the oldest, so a `Shaped` got earlier may refer to a
        // destroyed line after this call.
        if (lines_.size() >= kept_lines) lines_.clear();
        found = lines_.emplace(line, std::make_unique<ShapedLine>(text, font_, advances_)).first;
    }
    return {*found->second, text};
}

ShapedLines::Shaped ShapedLines::with_insert(qsizetype line, QStringView text, qsizetype at, const QString& extra) {
    // The line's own text is not compared: the edit methods drop `extra_` instead.
    if (!extra_ || extra_->line != line || extra_->at != at || extra_->extra != extra) {
        auto made = std::make_unique<Extra>();
        made->line = line;
        made->at = at;
        made->extra = extra;
        // "abcd" with "xy" at 2 shows as "abxycd", underlined from 2 for 2 characters. The
        // caller's positions are offsets in this text, which is kept because the returned view
        // points into it.
        made->shown = text.left(at).toString() + extra + text.mid(at).toString();
        QTextLayout::FormatRange underline;
        underline.start = int(at);
        underline.length = int(extra.size());
        underline.format.setFontUnderline(true);
        made->shaped = std::make_unique<ShapedLine>(made->shown, font_, advances_, QList{underline});
        extra_ = std::move(made);
    }
    return {*extra_->shaped, extra_->shown};
}

void ShapedLines::edited_in_line(qsizetype line, QStringView text, qsizetype at, qsizetype removed,
                                 qsizetype inserted) {
    extra_.reset();
    // A line not kept needs nothing: `line` shapes it from its new text when asked.
    if (const auto found = lines_.find(line); found != lines_.end()) found->second->edit(text, at, removed, inserted);
}

void ShapedLines::lines_replaced(qsizetype first, qsizetype last, qsizetype count) {
    extra_.reset();
    const qsizetype shift = count - (last - first + 1);
    // A second map, since renumbering in place could run into indexes not yet moved. The replaced
    // lines stay behind and are destroyed with the old map.
    std::unordered_map<qsizetype, std::unique_ptr<ShapedLine>> kept;
    for (auto& [index, shaped] : lines_) {
        if (index < first) kept.emplace(index, std::move(shaped));
        else if (index > last) kept.emplace(index + shift, std::move(shaped));
    }
    lines_ = std::move(kept);
}

}  // namespace tvl
