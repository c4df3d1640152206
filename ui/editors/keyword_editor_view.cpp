// The keywords editor's view: line layout, hit tests, scrolling, the look and painting.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "keyword_editor.h"
#include "keyword_text.h"

namespace tvl {

namespace {

// Room kept right of the widest line, so the caret at its end shows.
constexpr qreal caret_room = 16;

}  // namespace

// ---- width

void KeywordEditor::measure_lines(qsizetype first, qsizetype last) {
    if (first == last) {
        grow_width(QFontMetricsF(font_).horizontalAdvance(lines().line_view(first).toString()));
        return;
    }
    const qsizetype s = line_start(first);
    grow_width(widest_line_width(lines().mid(s, line_end(last) - s), font_));
}

void KeywordEditor::grow_width(qreal line_width) {
    if (line_width <= widest_) return;
    widest_ = line_width;
    emit contentWidthChanged();
}

// ---- layout and hit tests

void KeywordEditor::layout_line(QTextLayout& layout, qsizetype line, bool with_preedit) const {
    QString text = line_text(line);
    QList<QTextLayout::FormatRange> formats_pending;
    if (with_preedit && !preedit_.isEmpty() && line == line_of(cursor())) {
        const int at = int(cursor() - line_start(line));
        text.insert(at, preedit_);
        QTextLayout::FormatRange underline;
        underline.start = at;
        underline.length = int(preedit_.size());
        underline.format.setFontUnderline(true);
        formats_pending.append(underline);
    }
    layout.setText(text);
    layout.setFont(font_);
    if (!formats_pending.isEmpty()) layout.setFormats(formats_pending);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(false);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLineWidth(1e9);
    l.setPosition(QPointF(0, 0));
    layout.endLayout();
}

qreal KeywordEditor::x_in_line(qsizetype position) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    if (position == start && (preedit_.isEmpty() || position != cursor())) return 0;
    QTextLayout layout;
    layout_line(layout, line, true);
    int at = int(position - start);
    if (!preedit_.isEmpty() && position == cursor()) at += preedit_cursor_;
    return layout.lineAt(0).cursorToX(at);
}

int KeywordEditor::positionAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorBetweenCharacters); }

int KeywordEditor::characterAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorOnCharacter); }

int KeywordEditor::hit(qreal x, qreal y, int mode) const {
    const qsizetype line = std::clamp<qsizetype>(qsizetype(std::floor((y + content_y_ - top_) / line_height_)), 0,
                                                 qsizetype(lines().line_count()) - 1);
    const qsizetype start = line_start(line);
    const qreal in_line = x + content_x_ - left_;
    if (in_line <= 0) return int(start);
    QTextLayout layout;
    layout_line(layout, line, false);
    return int(start + layout.lineAt(0).xToCursor(in_line, QTextLine::CursorPosition(mode)));
}

QRectF KeywordEditor::positionToRectangle(int position) const {
    const qsizetype p = bounded(position);
    return QRectF(left_ + x_in_line(p) - content_x_, line_top(line_of(p)) - content_y_, 1, line_height_);
}

QRectF KeywordEditor::cursorRectangle() const { return positionToRectangle(int(cursor())); }

QRectF KeywordEditor::characterRectangle(int position) const {
    if (position < 0 || position >= model_.size()) return QRectF();
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    const qreal y = line_top(line) - content_y_;
    if (position == line_end(line)) {  // the line feed
        QTextLayout layout;
        layout_line(layout, line, false);
        return QRectF(left_ + layout.lineAt(0).naturalTextWidth() - content_x_, y, space_width_, line_height_);
    }
    QTextLayout layout;
    layout_line(layout, line, false);
    const int at = int(position - start);
    const int next = layout.nextCursorPosition(at);
    const qreal x1 = layout.lineAt(0).cursorToX(at), x2 = layout.lineAt(0).cursorToX(next);
    return QRectF(left_ + std::min(x1, x2) - content_x_, y, std::abs(x2 - x1), line_height_);
}

// ---- scrolling

qreal KeywordEditor::contentWidth() const { return std::max(width(), std::ceil(widest_) + left_ + right_ + caret_room); }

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
    widest_ = widest_line_width(text(), font_);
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

#define TVL_PADDING_SETTER(name, member)          \
    void KeywordEditor::name(qreal v) {           \
        if (qFuzzyCompare(v + 1, member + 1)) return; \
        member = v;                               \
        emit paddingChanged();                    \
        emit contentWidthChanged();               \
        emit contentHeightChanged();              \
        update();                                 \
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
    if (corner_radius_ > 0) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, w, h), corner_radius_, corner_radius_);
        painter->setClipPath(frame);
    } else {
        painter->setClipRect(QRectF(0, 0, w, h));
    }
    if (lines().empty() && preedit_.isEmpty() && !placeholder_.isEmpty()) {
        painter->setFont(font_);
        painter->setPen(placeholder_color_);
        const QFontMetricsF metrics(font_);
        const QString shown = metrics.elidedText(placeholder_, Qt::ElideRight, std::max(0.0, w - left_ - right_));
        painter->drawText(QPointF(left_ - content_x_, top_ + ascent_ - content_y_), shown);
    }
    const qsizetype count = qsizetype(lines().line_count());
    const qsizetype first = std::clamp<qsizetype>(qsizetype(std::floor((content_y_ - top_) / line_height_)), 0, count - 1);
    const qsizetype last = std::clamp<qsizetype>(qsizetype(std::ceil((content_y_ + h - top_) / line_height_)), 0, count - 1);
    const qsizetype sel_a = selectionStart(), sel_b = selectionEnd();
    const qsizetype cursor_line = line_of(cursor());
    painter->setPen(color_);
    for (qsizetype line = first; line <= last; ++line) {
        const qsizetype start = line_start(line), end = line_end(line);
        const QPointF origin(left_ - content_x_, line_top(line) - content_y_);
        QTextLayout layout;
        layout_line(layout, line, true);
        // Every line drawn in the same band: the first font's ascent sets the baseline, and the
        // selection fills the band (a fallback font's taller line would overlap the next).
        QTextLine tl = layout.lineAt(0);
        QList<QTextLayout::FormatRange> selections;
        if (sel_a < sel_b && sel_a < end && sel_b > start) {
            const qsizetype a = std::max(sel_a, start), b = std::min(sel_b, end);
            const qreal x1 = tl.cursorToX(int(a - start)), x2 = tl.cursorToX(int(b - start));
            painter->fillRect(QRectF(origin.x() + std::min(x1, x2), origin.y(), std::abs(x2 - x1), line_height_),
                              selection_color_);
            QTextLayout::FormatRange range;
            range.start = int(a - start);
            range.length = int(b - a);
            range.format.setForeground(selected_text_color_);
            selections.append(range);
        }
        const qreal shift = ascent_ - tl.ascent();
        layout.draw(painter, origin + QPointF(0, shift), selections);
        if (line == cursor_line && cursorVisible()) {
            int at = int(cursor() - start);
            if (!preedit_.isEmpty()) at += preedit_cursor_;
            const qreal x = std::round(origin.x() + tl.cursorToX(at));
            painter->fillRect(QRectF(x, origin.y(), 1, line_height_), color_);
        }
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
