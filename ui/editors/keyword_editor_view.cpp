// The keywords editor's view: line layout, hit tests, scrolling, the look and painting.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "keyword_editor.h"

namespace tvl {

namespace {

// Room kept right of the widest line, so the caret at its end shows.
constexpr qreal caret_room = 16;

}  // namespace

// ---- layout and hit tests

ShapedLines::Shaped KeywordEditor::shaped(qsizetype line, bool with_preedit) const {
    const qsizetype start = line_start(line);
    const QStringView text = lines().line_view(line);
    if (with_preedit && !preedit_.isEmpty() && line == line_of(cursor()))
        return shaped_.with_insert(line, text, cursor() - start, preedit_);
    return shaped_.line(line, text);
}

qreal KeywordEditor::x_in_line(qsizetype position) const {
    const qsizetype line = line_of(position);
    qsizetype at = position - line_start(line);
    const bool with_preedit = !preedit_.isEmpty() && position == cursor();
    if (with_preedit) at += preedit_cursor_;
    const ShapedLines::Shaped s = shaped(line, with_preedit);
    return s.line.x_of(s.text, at);
}

int KeywordEditor::positionAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorBetweenCharacters); }

int KeywordEditor::characterAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorOnCharacter); }

int KeywordEditor::hit(qreal x, qreal y, int mode) const {
    const qsizetype line = std::clamp<qsizetype>(qsizetype(std::floor((y + content_y_ - top_) / line_height_)), 0,
                                                 lines().line_count() - 1);
    const ShapedLines::Shaped s = shaped(line, false);
    const qsizetype at = s.line.position_at(s.text, x + content_x_ - left_, QTextLine::CursorPosition(mode));
    return int(line_start(line) + at);
}

QRectF KeywordEditor::positionToRectangle(int position) const {
    const qsizetype p = bounded(position);
    return QRectF(left_ + x_in_line(p) - content_x_, line_top(line_of(p)) - content_y_, 1, line_height_);
}

QRectF KeywordEditor::cursorRectangle() const { return positionToRectangle(int(cursor())); }

// The caret as drawn, with a pixel either side for its rounding.
QRectF KeywordEditor::caret_box() const { return cursorRectangle().adjusted(-2, 0, 2, 0); }

QRectF KeywordEditor::characterRectangle(int position) const {
    if (position < 0 || position >= model_.size()) return QRectF();
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    const qreal y = line_top(line) - content_y_;
    const ShapedLines::Shaped s = shaped(line, false);
    if (position == line_end(line)) {  // the line feed, after the text the way the line reads
        const qreal x = s.line.right_to_left() ? -space_width_ : s.line.width();
        return QRectF(left_ + x - content_x_, y, space_width_, line_height_);
    }
    const qsizetype at = position - start;
    const auto spans = s.line.spans(s.text, at, next_position(position, false) - start, -1e9, 1e9);
    if (spans.empty()) return QRectF();
    return QRectF(left_ + spans.front().first - content_x_, y, spans.back().second - spans.front().first, line_height_);
}

// ---- widths

// The widths of `count` lines from `first` by their characters' advances. A big paste brings a
// million lines: they are summed on all processors from the advances known, and only the lines
// with a character not seen before are summed again here, learning its advance.
std::vector<float> KeywordEditor::estimated_widths(qsizetype first, qsizetype count) const {
    const CharAdvances& advances = shaped_.advances();
    std::vector<float> widths(std::size_t(std::max<qsizetype>(count, 0)));
    std::atomic<bool> all_known{true};
    lines().for_each_line_shared_out(first, count, [&](qsizetype line, QStringView text) {
        const float width = float(advances.width_if_known(text));
        widths[std::size_t(line - first)] = width;
        if (width < 0) all_known.store(false, std::memory_order_relaxed);
    });
    if (all_known.load()) return widths;
    std::size_t i = 0;
    lines().for_each_line(first, count, [&](QStringView text) {
        if (widths[i] < 0) widths[i] = float(advances.width(text));
        ++i;
    });
    return widths;
}

void KeywordEditor::measure_all_lines() {
    shaped_.clear();
    widths_.assign(estimated_widths(0, lines().line_count()));
    // The widest by their letters, shaped as drawn: kerning and joining make them narrower.
    for (const qsizetype line : widths_.widest_lines(32)) widths_.set(line, shaped(line, false).line.width());
    told_width_ = widths_.widest();
}

void KeywordEditor::relayout(const TextChange& change) {
    const qsizetype first = line_of(change.position);
    const qsizetype gone = change.removed_lines, added = change.inserted_lines;
    if (gone == 0 && added == 0) {
        shaped_.edited_in_line(first, lines().line_view(first), change.position - line_start(first),
                               change.removed.size(), change.inserted.size());
        widths_.set(first, shaped(first, false).line.width());
    } else {
        shaped_.lines_replaced(first, first + gone, added + 1);
        const std::vector<float> widths = estimated_widths(first, added + 1);
        widths_.replace(first, gone + 1, widths);
        // The first lines of a paste, where the caret or the view goes, shaped as drawn; the
        // rest keep their estimates until they show.
        for (qsizetype i = 0; i <= std::min<qsizetype>(added, 64); ++i)
            widths_.set(first + i, shaped(first + i, false).line.width());
    }
    sync_widths();
}

void KeywordEditor::sync_widths() const {
    shaped_.for_each([this](qsizetype line, const ShapedLine& s) {
        if (line < widths_.size() && float(s.width()) != float(widths_.at(line))) widths_.set(line, s.width());
    });
    const qreal widest = widths_.widest();
    if (widest == told_width_) return;
    told_width_ = widest;
    auto* self = const_cast<KeywordEditor*>(this);
    emit self->contentWidthChanged();
    self->clamp_content();
}

// ---- scrolling

qreal KeywordEditor::contentWidth() const {
    const qreal widest = std::max(told_width_, preedit_width_);
    return std::max(width(), std::ceil(widest) + left_ + right_ + caret_room);
}

qreal KeywordEditor::contentHeight() const {
    return std::max(height(), top_ + qreal(lines().line_count()) * line_height_ + bottom_);
}

void KeywordEditor::setContentX(qreal x) {
    x = std::clamp(x, 0.0, std::max(0.0, contentWidth() - width()));
    if (qFuzzyCompare(x + 1, content_x_ + 1)) return;
    content_x_ = x;
    emit contentXChanged();
    emit cursorRectangleChanged();
    update_input_method();
    update();
}

void KeywordEditor::setContentY(qreal y) {
    y = std::clamp(y, 0.0, std::max(0.0, contentHeight() - height()));
    if (qFuzzyCompare(y + 1, content_y_ + 1)) return;
    content_y_ = y;
    emit contentYChanged();
    emit cursorRectangleChanged();
    update_input_method();
    update();
}

void KeywordEditor::clamp_content() {
    setContentX(content_x_);
    setContentY(content_y_);
}

void KeywordEditor::set_moving() {
    if (!moving_) {
        moving_ = true;
        emit movingChanged();
    }
    moving_timer_.start();
}

// Keeps the caret in view with the paddings around it, as a text area in a scroll view does.
void KeywordEditor::ensure_cursor_visible() {
    const qreal x = left_ + x_in_line(cursor());
    const qreal y = line_top(line_of(cursor()));
    const qreal w = 1;
    if (content_x_ >= x) setContentX(std::max(0.0, x - left_));
    else if (content_x_ + width() <= x + w + right_) setContentX(x + w + right_ - width());
    if (content_y_ >= y) setContentY(std::max(0.0, y - top_));
    else if (content_y_ + height() <= y + line_height_ + bottom_) setContentY(y + line_height_ + bottom_ - height());
}

void KeywordEditor::scrollToRange(int start, int end) {
    const qsizetype a = bounded(start), b = bounded(end);
    const qreal y1 = line_top(line_of(a)), y2 = line_top(line_of(b)) + line_height_;
    if (y1 < content_y_ + top_ || y2 > content_y_ + height() - bottom_) setContentY(y1 - top_);
    const qreal x = left_ + x_in_line(a);
    if (x < content_x_ + left_ || x > content_x_ + width() - right_) setContentX(x - left_);
}

void KeywordEditor::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
    QQuickPaintedItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size()) return;
    emit contentWidthChanged();
    emit contentHeightChanged();
    clamp_content();
    update();
}

// ---- look and painting

void KeywordEditor::update_font_metrics() {
    // One line laid out as the lines are drawn, so that the height and baseline match.
    QTextLayout probe(QStringLiteral("Ag"), font_);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    probe.endLayout();
    line_height_ = std::max<qreal>(1, std::ceil(line.height()));
    ascent_ = line.ascent();
    space_width_ = QFontMetricsF(font_).horizontalAdvance(u' ');
}

void KeywordEditor::setFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    update_font_metrics();
    shaped_.set_font(font_);
    measure_all_lines();
    emit fontChanged();
    emit contentWidthChanged();
    emit contentHeightChanged();
    emit cursorRectangleChanged();
    clamp_content();
    update();
}

void KeywordEditor::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    emit colorsChanged();
    update();
}

void KeywordEditor::setSelectionColor(const QColor& c) {
    if (c == selection_color_) return;
    selection_color_ = c;
    emit colorsChanged();
    update();
}

void KeywordEditor::setSelectedTextColor(const QColor& c) {
    if (c == selected_text_color_) return;
    selected_text_color_ = c;
    emit colorsChanged();
    update();
}

void KeywordEditor::setPlaceholderText(const QString& t) {
    if (t == placeholder_) return;
    placeholder_ = t;
    emit placeholderChanged();
    update();
}

void KeywordEditor::setPlaceholderTextColor(const QColor& c) {
    if (c == placeholder_color_) return;
    placeholder_color_ = c;
    emit placeholderChanged();
    update();
}

#define TVL_PADDING_SETTER(name, member)              \
    void KeywordEditor::name(qreal v) {               \
        if (qFuzzyCompare(v + 1, member + 1)) return; \
        member = v;                                   \
        emit paddingChanged();                        \
        emit contentWidthChanged();                   \
        emit contentHeightChanged();                  \
        update();                                     \
    }
TVL_PADDING_SETTER(setLeftPadding, left_)
TVL_PADDING_SETTER(setRightPadding, right_)
TVL_PADDING_SETTER(setTopPadding, top_)
TVL_PADDING_SETTER(setBottomPadding, bottom_)
#undef TVL_PADDING_SETTER

void KeywordEditor::setCornerRadius(qreal v) {
    if (qFuzzyCompare(v + 1, corner_radius_ + 1)) return;
    corner_radius_ = v;
    emit paddingChanged();
    update();
}

void KeywordEditor::paint(QPainter* painter) {
    const qreal w = width(), h = height();
    // Only what was marked for repainting (a blink marks the caret alone), and never over the
    // frame's rounded corners.
    if (corner_radius_ > 0) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, w, h), corner_radius_, corner_radius_);
        painter->setClipPath(frame, Qt::IntersectClip);
    } else {
        painter->setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    }
    const QRectF dirty = painter->clipBoundingRect();
    if (lines().empty() && preedit_.isEmpty() && !placeholder_.isEmpty()) {
        painter->setFont(font_);
        painter->setPen(placeholder_color_);
        const QFontMetricsF metrics(font_);
        const QString shown = metrics.elidedText(placeholder_, Qt::ElideRight, std::max(0.0, w - left_ - right_));
        painter->drawText(QPointF(left_ - content_x_, top_ + ascent_ - content_y_), shown);
    }
    const qsizetype count = lines().line_count();
    const qsizetype first =
        std::clamp<qsizetype>(qsizetype(std::floor((content_y_ + dirty.top() - top_) / line_height_)), 0, count - 1);
    const qsizetype last =
        std::clamp<qsizetype>(qsizetype(std::ceil((content_y_ + dirty.bottom() - top_) / line_height_)), 0, count - 1);
    // The part of the lines to draw, in line coordinates.
    const qreal left = dirty.left() + content_x_ - left_, right = dirty.right() + content_x_ - left_;
    const qsizetype sel_a = selectionStart(), sel_b = selectionEnd();
    const qsizetype cursor_line = line_of(cursor());
    painter->setPen(color_);
    for (qsizetype line = first; line <= last; ++line) {
        const qsizetype start = line_start(line), end = line_end(line);
        const QPointF origin(left_ - content_x_, line_top(line) - content_y_);
        const ShapedLines::Shaped s = shaped(line, true);
        // Every line drawn in the same band: the first font's ascent sets the baseline, and the
        // selection fills the band (a fallback font's taller line would overlap the next).
        const qsizetype a = std::max(sel_a, start) - start, b = std::min(sel_b, end) - start;
        if (sel_a < sel_b && a < b)
            for (const auto& [x1, x2] : s.line.spans(s.text, a, b, left, right))
                painter->fillRect(QRectF(origin.x() + x1, origin.y(), x2 - x1, line_height_), selection_color_);
        s.line.draw(painter, s.text, origin, ascent_, left, right, a, b, selected_text_color_);
        if (line == cursor_line && cursorVisible()) {
            int at = int(cursor() - start);
            if (!preedit_.isEmpty()) at += preedit_cursor_;
            const qreal x = std::round(origin.x() + s.line.x_of(s.text, at));
            painter->fillRect(QRectF(x, origin.y(), 1, line_height_), color_);
        }
    }
    // Lines shaped for this paint can be narrower or wider than their estimate: the scrollable
    // width follows once the window thread runs again.
    if (!sync_pending_) {
        sync_pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                sync_pending_ = false;
                sync_widths();
            },
            Qt::QueuedConnection);
    }
}

void KeywordEditor::restart_blink() {
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    const bool was = cursorVisible();
    caret_on_ = true;
    if (hasActiveFocus() && flash > 0) blink_.start(flash / 2);
    else blink_.stop();
    if (was != cursorVisible()) emit cursorVisibleChanged();
    update();
}

}  // namespace tvl
