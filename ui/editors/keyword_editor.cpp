#include "keyword_editor.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "keyword_text.h"

namespace tvl {

namespace {

// Room kept right of the widest line, so the caret at its end shows.
constexpr qreal caret_room = 16;

bool is_high(QChar c) { return c.isHighSurrogate(); }
bool is_low(QChar c) { return c.isLowSurrogate(); }

// Line feeds for CR LF and lone CR, as the rest of the program splits lines on LF only.
QString normalised_line_ends(QString text) {
    if (!text.contains(u'\r')) return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

}  // namespace

KeywordEditor::KeywordEditor(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setFlag(ItemAcceptsInputMethod, true);
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setAcceptHoverEvents(false);
    setCursor(Qt::IBeamCursor);
    setFillColor(Qt::transparent);
    setOpaquePainting(false);
    setAntialiasing(true);
    update_font_metrics();

    blink_.setTimerType(Qt::CoarseTimer);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caret_on_ = !caret_on_;
        emit cursorVisibleChanged();
        update();
    });
    moving_timer_.setSingleShot(true);
    moving_timer_.setInterval(600);
    connect(&moving_timer_, &QTimer::timeout, this, [this] {
        moving_ = false;
        emit movingChanged();
    });
    scroll_timer_.setInterval(40);
    connect(&scroll_timer_, &QTimer::timeout, this, &KeywordEditor::auto_scroll);
    if (QClipboard* board = clipboard()) connect(board, &QClipboard::dataChanged, this, &KeywordEditor::canPasteChanged);
}

KeywordEditor::~KeywordEditor() = default;

// ---- lines

void KeywordEditor::rebuild_lines() {
    lines_.clear();
    lines_.reserve(size_t(text_.size() / 16 + 1));
    lines_.push_back(0);
    const char16_t* data = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i)
        if (data[i] == u'\n') lines_.push_back(i + 1);
}

void KeywordEditor::update_lines(qsizetype start, qsizetype removed, const QString& inserted) {
    // Starts after the edit point move; those inside the removed part go; the inserted line feeds
    // add theirs.
    const auto first_after = std::upper_bound(lines_.begin(), lines_.end(), start);
    const auto past_removed = std::upper_bound(first_after, lines_.end(), start + removed);
    const qsizetype delta = inserted.size() - removed;
    std::vector<qsizetype> added;
    for (qsizetype i = inserted.indexOf(u'\n'); i >= 0; i = inserted.indexOf(u'\n', i + 1)) added.push_back(start + i + 1);
    const auto erase_at = lines_.erase(first_after, past_removed);
    const auto shift_from = lines_.insert(erase_at, added.begin(), added.end()) + std::ptrdiff_t(added.size());
    if (delta != 0)
        for (auto it = shift_from; it != lines_.end(); ++it) *it += delta;
}

qsizetype KeywordEditor::line_of(qsizetype position) const {
    return qsizetype(std::upper_bound(lines_.begin(), lines_.end(), position) - lines_.begin()) - 1;
}

qsizetype KeywordEditor::line_end(qsizetype line) const {
    return size_t(line + 1) < lines_.size() ? lines_[size_t(line + 1)] - 1 : text_.size();
}

QString KeywordEditor::line_text(qsizetype line) const {
    const qsizetype start = line_start(line);
    return text_.mid(start, line_end(line) - start);
}

// ---- text

void KeywordEditor::setText(const QString& text) {
    if (text == text_ && undo_.empty()) return;
    preedit_.clear();
    const QString old = text_;
    text_ = text;
    rebuild_lines();
    undo_.clear();
    redo_.clear();
    merge_open_ = false;
    widest_ = widest_line_width(text_, font_);
    cursor_ = anchor_ = 0;
    goal_x_ = -1;
    clamp_content();
    emit textChanged();
    emit undoStateChanged();
    emit contentWidthChanged();
    emit contentHeightChanged();
    emit cursorPositionChanged();
    emit selectionChanged();
    emit cursorRectangleChanged();
    if (QAccessible::isActive() && !(old.isEmpty() && text_.isEmpty())) {
        QAccessibleTextUpdateEvent reset(this, 0, old, text_);
        QAccessible::updateAccessibility(&reset);
    }
    update();
}

QString KeywordEditor::selectedText() const {
    const qsizetype a = selectionStart(), b = selectionEnd();
    return a == b ? QString() : text_.mid(a, b - a);
}

void KeywordEditor::setReadOnly(bool read_only) {
    if (read_only_ == read_only) return;
    read_only_ = read_only;
    emit readOnlyChanged();
    update_input_method();
}

bool KeywordEditor::canPaste() const {
    if (read_only_) return false;
    // Asks for the kinds of data only: the text itself can be the whole results list.
    const QClipboard* board = clipboard();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    return data != nullptr && data->hasText();
}

void KeywordEditor::splice(qsizetype start, qsizetype removed, const QString& inserted) {
    if (text_.isDetached()) {
        text_.replace(start, removed, inserted);
        return;
    }
    // The reported text is still held elsewhere (the group's row keeps it): build the new text in
    // one pass into a buffer of its exact size rather than copying the old one and then growing it.
    const qsizetype tail = text_.size() - start - removed;
    QString next(start + inserted.size() + tail, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(next.data());
    const char16_t* in = reinterpret_cast<const char16_t*>(text_.constData());
    std::copy_n(in, start, out);
    std::copy_n(reinterpret_cast<const char16_t*>(inserted.constData()), inserted.size(), out + start);
    std::copy_n(in + start + removed, tail, out + start + inserted.size());
    text_ = std::move(next);
}

void KeywordEditor::apply(qsizetype start, qsizetype end, const QString& inserted) {
    const qsizetype removed = end - start;
    const bool multi_line = inserted.contains(u'\n');
    splice(start, removed, inserted);
    update_lines(start, removed, inserted);
    // The edited lines can only have grown wider than what was measured.
    const qsizetype first = line_of(start);
    const qsizetype last = multi_line ? line_of(start + inserted.size()) : first;
    measure_lines(first, last);
}

void KeywordEditor::measure_lines(qsizetype first, qsizetype last) {
    if (first == last) {
        const qsizetype s = line_start(first);
        grow_width(QFontMetricsF(font_).horizontalAdvance(QStringView(text_).mid(s, line_end(first) - s).toString()));
        return;
    }
    const qsizetype s = line_start(first);
    grow_width(widest_line_width(text_.mid(s, line_end(last) - s), font_));
}

void KeywordEditor::grow_width(qreal line_width) {
    if (line_width <= widest_) return;
    widest_ = line_width;
    emit contentWidthChanged();
}

void KeywordEditor::replace(qsizetype start, qsizetype end, const QString& inserted, EditKind kind) {
    if (start == end && inserted.isEmpty()) return;
    const QString removed = text_.mid(start, end - start);
    Step step;
    step.position = start;
    step.removed = removed;
    step.inserted = inserted;
    step.cursor_before = cursor_;
    step.anchor_before = anchor_;
    step.kind = kind;
    // Typing runs and runs of deletions undo as one step, as in a text editor.
    bool merged = false;
    if (merge_open_ && !undo_.empty() && kind != EditKind::other && undo_.back().kind == kind) {
        Step& last = undo_.back();
        if (kind == EditKind::typing && step.removed.isEmpty() && !inserted.contains(u'\n')
            && last.position + last.inserted.size() == start && !last.inserted.contains(u'\n')) {
            last.inserted += inserted;
            merged = true;
        } else if (kind == EditKind::backspace && inserted.isEmpty() && end == last.position) {
            last.removed.prepend(step.removed);
            last.position = start;
            merged = true;
        } else if (kind == EditKind::forward_delete && inserted.isEmpty() && start == last.position) {
            last.removed += step.removed;
            merged = true;
        }
    }
    if (!merged) undo_.push_back(std::move(step));
    const bool had_redo = !redo_.empty();
    redo_.clear();
    merge_open_ = kind != EditKind::other;
    apply(start, end, inserted);
    cursor_ = anchor_ = start + inserted.size();
    goal_x_ = -1;
    if (!merged || had_redo || undo_.size() == 1) emit undoStateChanged();
    edited(start, removed, inserted);
}

void KeywordEditor::edited(qsizetype position, const QString& removed, const QString& inserted) {
    clamp_content();
    emit textChanged();
    emit contentHeightChanged();
    emit cursorPositionChanged();
    emit selectionChanged();
    if (QAccessible::isActive()) {
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent ev(this, int(position), inserted);
            QAccessible::updateAccessibility(&ev);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent ev(this, int(position), removed);
            QAccessible::updateAccessibility(&ev);
        } else {
            QAccessibleTextUpdateEvent ev(this, int(position), removed, inserted);
            QAccessible::updateAccessibility(&ev);
        }
    }
    caret_moved();
    emit textEdited(text_);
}

void KeywordEditor::insert_typed(const QString& text, EditKind kind) {
    if (read_only_) return;
    replace(selectionStart(), selectionEnd(), text, cursor_ != anchor_ ? EditKind::other : kind);
}

void KeywordEditor::remove_selection(EditKind kind) {
    if (read_only_ || cursor_ == anchor_) return;
    replace(selectionStart(), selectionEnd(), QString(), kind);
}

void KeywordEditor::undo() {
    if (read_only_ || undo_.empty()) return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    apply(step.position, step.position + step.inserted.size(), step.removed);
    cursor_ = step.cursor_before;
    anchor_ = step.anchor_before;
    cursor_ = bounded(cursor_);
    anchor_ = bounded(anchor_);
    goal_x_ = -1;
    merge_open_ = false;
    const qsizetype position = step.position;
    const QString removed = step.inserted, inserted = step.removed;
    redo_.push_back(std::move(step));
    emit undoStateChanged();
    edited(position, removed, inserted);
}

void KeywordEditor::redo() {
    if (read_only_ || redo_.empty()) return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    apply(step.position, step.position + step.removed.size(), step.inserted);
    cursor_ = anchor_ = step.position + step.inserted.size();
    goal_x_ = -1;
    merge_open_ = false;
    const qsizetype position = step.position;
    const QString removed = step.removed, inserted = step.inserted;
    undo_.push_back(std::move(step));
    emit undoStateChanged();
    edited(position, removed, inserted);
}

void KeywordEditor::cut() {
    if (read_only_ || cursor_ == anchor_) return;
    copy();
    remove_selection(EditKind::other);
}

void KeywordEditor::copy() {
    if (cursor_ == anchor_) return;
    if (QClipboard* board = clipboard()) board->setText(selectedText());
}

void KeywordEditor::paste() {
    if (read_only_) return;
    const QClipboard* board = clipboard();
    const QString text = board ? normalised_line_ends(board->text()) : QString();
    if (text.isEmpty()) return;
    close_merge();
    insert_typed(text, EditKind::other);
}

void KeywordEditor::replaceByAssistant(int start, int end, const QString& text) {
    if (read_only_) return;
    const auto boundary = [this](qsizetype p) {
        p = std::clamp<qsizetype>(p, 0, text_.size());
        if (p > 0 && p < text_.size() && is_low(text_.at(p)) && is_high(text_.at(p - 1))) ++p;
        return p;
    };
    qsizetype a = boundary(start), b = boundary(end);
    if (b < a) std::swap(a, b);
    close_merge();
    replace(a, b, text, EditKind::other);
    close_merge();
}

// ---- cursor and selection

qsizetype KeywordEditor::bounded(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    if (position > 0 && position < text_.size() && is_low(text_.at(position)) && is_high(text_.at(position - 1)))
        --position;
    return position;
}

void KeywordEditor::setCursorPosition(int position) { set_cursor_and_anchor(bounded(position), bounded(position)); }

void KeywordEditor::select(int start, int end) { set_cursor_and_anchor(bounded(end), bounded(start)); }

void KeywordEditor::moveCursorSelection(int position) { set_cursor_and_anchor(bounded(position), anchor_); }

void KeywordEditor::selectAll() { set_cursor_and_anchor(text_.size(), 0); }

void KeywordEditor::deselect() { set_cursor_and_anchor(cursor_, cursor_); }

void KeywordEditor::move_cursor(qsizetype position, bool keep_anchor) {
    set_cursor_and_anchor(position, keep_anchor ? anchor_ : position);
}

void KeywordEditor::set_cursor_and_anchor(qsizetype cursor, qsizetype anchor) {
    close_merge();
    goal_x_ = -1;  // an up/down move puts its own back
    const bool cursor_moved = cursor != cursor_;
    const bool selection_moved = std::min(cursor, anchor) != selectionStart() || std::max(cursor, anchor) != selectionEnd();
    cursor_ = cursor;
    anchor_ = anchor;
    if (cursor_moved) emit cursorPositionChanged();
    if (selection_moved) emit selectionChanged();
    if (cursor_moved || selection_moved) {
        caret_moved();
        update();
    }
}

void KeywordEditor::caret_moved() {
    if (cursor_ != anchor_ || told_start_ != told_end_) emit_selection_event();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent ev(this, int(cursor_));
        QAccessible::updateAccessibility(&ev);
    }
    // A line met outside the widths measured on load widens the content once the caret gets there.
    const qreal caret_right = x_in_line(cursor_) + 1;
    if (caret_right > widest_) grow_width(caret_right);
    emit cursorRectangleChanged();
    if (hasActiveFocus()) ensure_cursor_visible();
    restart_blink();
    update_input_method();
    update();
}

void KeywordEditor::emit_selection_event() {
    const qsizetype a = selectionStart(), b = selectionEnd();
    if (a == told_start_ && b == told_end_) return;
    told_start_ = a;
    told_end_ = b;
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent ev(this, int(a), int(b));
        QAccessible::updateAccessibility(&ev);
    }
}

void KeywordEditor::update_input_method() {
    if (hasActiveFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

// A press elsewhere ends the composition where it stands: the input method commits its text
// there; without one the unfinished text is given up, as in Qt's text items.
void KeywordEditor::commit_preedit() {
    if (preedit_.isEmpty()) return;
    QGuiApplication::inputMethod()->commit();
    if (preedit_.isEmpty()) return;
    QInputMethodEvent given_up;
    inputMethodEvent(&given_up);
}

qsizetype KeywordEditor::next_position(qsizetype position, bool words) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line), end = line_end(line);
    if (position >= end) return std::min(text_.size(), end + 1);
    QTextLayout layout(text_.mid(start, end - start), font_);
    return start + layout.nextCursorPosition(int(position - start), words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qsizetype KeywordEditor::previous_position(qsizetype position, bool words) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    if (position <= start) return std::max<qsizetype>(0, start - 1);
    QTextLayout layout(text_.mid(start, line_end(line) - start), font_);
    return start + layout.previousCursorPosition(int(position - start),
                                                 words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qsizetype KeywordEditor::vertical_position(qsizetype position, qsizetype lines) const {
    const qsizetype line = line_of(position);
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, qsizetype(lines_.size()) - 1);
    if (target == line) return position;
    const qreal x = goal_x_ >= 0 ? goal_x_ : x_in_line(position);
    return positionAt(left_ + x - content_x_, line_top(target) + line_height_ / 2 - content_y_);
}

void KeywordEditor::layout_line(QTextLayout& layout, qsizetype line, bool with_preedit) const {
    QString text = line_text(line);
    QList<QTextLayout::FormatRange> formats_pending;
    if (with_preedit && !preedit_.isEmpty() && line == line_of(cursor_)) {
        const int at = int(cursor_ - line_start(line));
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
    if (position == start && (preedit_.isEmpty() || position != cursor_)) return 0;
    QTextLayout layout;
    layout_line(layout, line, true);
    int at = int(position - start);
    if (!preedit_.isEmpty() && position == cursor_) at += preedit_cursor_;
    return layout.lineAt(0).cursorToX(at);
}

int KeywordEditor::positionAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorBetweenCharacters); }

int KeywordEditor::characterAt(qreal x, qreal y) const { return hit(x, y, QTextLine::CursorOnCharacter); }

int KeywordEditor::hit(qreal x, qreal y, int mode) const {
    const qsizetype line = std::clamp<qsizetype>(qsizetype(std::floor((y + content_y_ - top_) / line_height_)), 0,
                                                 qsizetype(lines_.size()) - 1);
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

QRectF KeywordEditor::cursorRectangle() const { return positionToRectangle(int(cursor_)); }

QRectF KeywordEditor::characterRectangle(int position) const {
    if (position < 0 || position >= text_.size()) return QRectF();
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
    return std::max(height(), top_ + qreal(lines_.size()) * line_height_ + bottom_);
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
    const qreal x = left_ + x_in_line(cursor_);
    const qreal y = line_top(line_of(cursor_));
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

// ---- look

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
    widest_ = widest_line_width(text_, font_);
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

void KeywordEditor::paint(QPainter* painter) {
    const qreal w = width(), h = height();
    painter->setClipRect(QRectF(0, 0, w, h));
    if (text_.isEmpty() && preedit_.isEmpty() && !placeholder_.isEmpty()) {
        painter->setFont(font_);
        painter->setPen(placeholder_color_);
        const QFontMetricsF metrics(font_);
        const QString shown = metrics.elidedText(placeholder_, Qt::ElideRight, std::max(0.0, w - left_ - right_));
        painter->drawText(QPointF(left_ - content_x_, top_ + ascent_ - content_y_), shown);
    }
    const qsizetype count = qsizetype(lines_.size());
    const qsizetype first = std::clamp<qsizetype>(qsizetype(std::floor((content_y_ - top_) / line_height_)), 0, count - 1);
    const qsizetype last = std::clamp<qsizetype>(qsizetype(std::ceil((content_y_ + h - top_) / line_height_)), 0, count - 1);
    const qsizetype sel_a = selectionStart(), sel_b = selectionEnd();
    const qsizetype cursor_line = line_of(cursor_);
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
            int at = int(cursor_ - start);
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

// ---- focus

void KeywordEditor::focusInEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusInEvent(event);
    restart_blink();
    emit cursorVisibleChanged();
    update_input_method();
}

void KeywordEditor::focusOutEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusOutEvent(event);
    blink_.stop();
    // The input method's unfinished text is given up with the focus.
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        emit preeditTextChanged();
    }
    // As a text area: the selection goes unless only the window or a popup took the focus.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason && cursor_ != anchor_)
        deselect();
    close_merge();
    emit cursorVisibleChanged();
    update();
}

// ---- keys

bool KeywordEditor::handles_shortcut(QKeyEvent* event) const {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        if (event->key() < Qt::Key_Escape) return true;
        switch (event->key()) {
            case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
            case Qt::Key_Backspace: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
            case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Tab: case Qt::Key_Backtab:
                return true;
            default: break;
        }
    }
    using K = QKeySequence;
    for (K::StandardKey key : {K::Copy, K::Paste, K::Cut, K::Redo, K::Undo, K::SelectAll, K::Delete,
                               K::DeleteStartOfWord, K::DeleteEndOfWord, K::DeleteEndOfLine, K::DeleteCompleteLine,
                               K::MoveToNextWord, K::MoveToPreviousWord, K::MoveToStartOfDocument,
                               K::MoveToEndOfDocument, K::SelectNextWord, K::SelectPreviousWord,
                               K::SelectStartOfLine, K::SelectEndOfLine, K::SelectStartOfBlock, K::SelectEndOfBlock,
                               K::SelectStartOfDocument, K::SelectEndOfDocument})
        if (event->matches(key)) return true;
    return false;
}

bool KeywordEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handles_shortcut(key)) {
            event->accept();
            return true;
        }
    }
    return QQuickPaintedItem::event(event);
}

bool KeywordEditor::move_key(QKeyEvent* event) {
    using K = QKeySequence;
    struct Move {
        K::StandardKey move, select;
        int kind;  // 0 char, 1 word, 2 line start/end, 3 document, 4 line up/down, 5 page
        int direction;
    };
    static const Move moves[] = {
        {K::MoveToNextChar, K::SelectNextChar, 0, 1},
        {K::MoveToPreviousChar, K::SelectPreviousChar, 0, -1},
        {K::MoveToNextWord, K::SelectNextWord, 1, 1},
        {K::MoveToPreviousWord, K::SelectPreviousWord, 1, -1},
        {K::MoveToStartOfLine, K::SelectStartOfLine, 2, -1},
        {K::MoveToEndOfLine, K::SelectEndOfLine, 2, 1},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, 2, -1},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, 2, 1},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, 3, -1},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, 3, 1},
        {K::MoveToNextLine, K::SelectNextLine, 4, 1},
        {K::MoveToPreviousLine, K::SelectPreviousLine, 4, -1},
        {K::MoveToNextPage, K::SelectNextPage, 5, 1},
        {K::MoveToPreviousPage, K::SelectPreviousPage, 5, -1},
    };
    for (const Move& m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move)) continue;
        qsizetype target = cursor_;
        switch (m.kind) {
            case 0:
                if (!select && cursor_ != anchor_) target = m.direction > 0 ? selectionEnd() : selectionStart();
                else target = m.direction > 0 ? next_position(cursor_, false) : previous_position(cursor_, false);
                break;
            case 1: target = m.direction > 0 ? next_position(cursor_, true) : previous_position(cursor_, true); break;
            case 2: {
                const qsizetype line = line_of(cursor_);
                target = m.direction > 0 ? line_end(line) : line_start(line);
                break;
            }
            case 3: target = m.direction > 0 ? text_.size() : 0; break;
            case 4:
            case 5: {
                if (goal_x_ < 0) goal_x_ = x_in_line(cursor_);
                const qsizetype step = m.kind == 4 ? 1 : std::max<qsizetype>(1, qsizetype((height() - top_ - bottom_) / line_height_) - 1);
                if (m.kind == 5) setContentY(content_y_ + qreal(m.direction * step) * line_height_);
                target = vertical_position(cursor_, m.direction * step);
                break;
            }
        }
        const qreal kept = goal_x_;
        move_cursor(target, select);
        goal_x_ = (m.kind == 4 || m.kind == 5) ? kept : -1;
        return true;
    }
    return false;
}

bool KeywordEditor::edit_key(QKeyEvent* event) {
    using K = QKeySequence;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(K::Undo)) { undo(); return true; }
    if (event->matches(K::Redo)) { redo(); return true; }
    if (event->matches(K::Cut)) { cut(); return true; }
    if (event->matches(K::Paste)) { paste(); return true; }
    if (read_only_) return false;
    if (event->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) {
        if (cursor_ != anchor_) {
            remove_selection(EditKind::other);
        } else if (cursor_ > 0) {
            // One code point back: a pair goes whole; a cluster can be taken apart letter by letter.
            qsizetype from = cursor_ - 1;
            if (from > 0 && is_low(text_.at(from)) && is_high(text_.at(from - 1))) --from;
            replace(from, cursor_, QString(), EditKind::backspace);
        }
        return true;
    }
    if (event->matches(K::Delete)) {
        if (cursor_ != anchor_) remove_selection(EditKind::other);
        else if (cursor_ < text_.size()) replace(cursor_, next_position(cursor_, false), QString(), EditKind::forward_delete);
        return true;
    }
    const auto delete_to = [this](qsizetype other) {
        if (cursor_ != anchor_) remove_selection(EditKind::other);
        else if (other != cursor_) replace(std::min(cursor_, other), std::max(cursor_, other), QString(), EditKind::other);
    };
    if (event->matches(K::DeleteStartOfWord)) { delete_to(previous_position(cursor_, true)); return true; }
    if (event->matches(K::DeleteEndOfWord)) { delete_to(next_position(cursor_, true)); return true; }
    if (event->matches(K::DeleteEndOfLine)) { delete_to(line_end(line_of(cursor_))); return true; }
    if (event->matches(K::DeleteCompleteLine)) {
        const qsizetype line = line_of(cursor_);
        set_cursor_and_anchor(line_end(line), line_start(line));
        remove_selection(EditKind::other);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (mods & ~Qt::ShiftModifier) return false;
        close_merge();
        insert_typed(QStringLiteral("\n"), EditKind::other);
        return true;
    }
    const QString text = event->text();
    const bool control = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    // What Qt's text inputs take as typing: printable letters, surrogate pairs and private-use
    // letters, and joiners and direction marks even with Control (some layouts put them there).
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    const bool format = first.category() == QChar::Other_Format;
    const bool letter = first.isPrint() || first.isSurrogate() || first.category() == QChar::Other_PrivateUse;
    if (!text.isEmpty() && (format || (!control && letter))) {
        insert_typed(text, EditKind::typing);
        return true;
    }
    return false;
}

void KeywordEditor::keyPressEvent(QKeyEvent* event) {
    // Tab moves on instead of typing a TAB: a TAB makes the controller split the group into
    // columns, which must only happen for a pasted table.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        event->accept();
        if (QQuickItem* next = nextItemInFocusChain(forward))
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (!move_key(event) && !edit_key(event)) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- input method

void KeywordEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (read_only_) {
        event->ignore();
        return;
    }
    const QString commit = normalised_line_ends(event->commitString());
    const bool had_preedit = !preedit_.isEmpty();
    const QString new_preedit = event->preeditString();
    preedit_.clear();  // laid out without it from here on
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        // The commit replaces the selection, or the range the input method names around the cursor.
        qsizetype a = selectionStart(), b = selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            a = bounded(cursor_ + event->replacementStart());
            b = bounded(a + event->replacementLength());
        }
        close_merge();
        replace(a, b, commit, EditKind::other);
        close_merge();
    } else if (!new_preedit.isEmpty() && cursor_ != anchor_) {
        remove_selection(EditKind::other);
    }
    preedit_cursor_ = int(new_preedit.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) preedit_cursor_ = std::clamp(a.start, 0, int(new_preedit.size()));
        if (a.type == QInputMethodEvent::Selection && new_preedit.isEmpty()) {
            const qsizetype line_begin = line_start(line_of(cursor_));
            set_cursor_and_anchor(bounded(line_begin + a.start + a.length), bounded(line_begin + a.start));
        }
    }
    preedit_ = new_preedit;
    if (had_preedit || !preedit_.isEmpty()) {
        emit preeditTextChanged();
        if (!preedit_.isEmpty()) grow_width(x_in_line(cursor_) + 1);
        emit cursorRectangleChanged();
        if (hasActiveFocus()) ensure_cursor_visible();
        update_input_method();
        update();
    }
    event->accept();
}

QVariant KeywordEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype line = line_of(cursor_);
    const qsizetype start = line_start(line);
    switch (query) {
        case Qt::ImEnabled: return !read_only_;
        case Qt::ImCursorRectangle: return cursorRectangle();
        case Qt::ImAnchorRectangle: return positionToRectangle(int(anchor_));
        case Qt::ImFont: return font_;
        case Qt::ImCursorPosition: return int(cursor_ - start);
        case Qt::ImAnchorPosition: return int(std::clamp(anchor_, start, line_end(line)) - start);
        case Qt::ImSurroundingText: return line_text(line);
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor: return text_.mid(start, cursor_ - start);
        case Qt::ImTextAfterCursor: return text_.mid(cursor_, line_end(line) - cursor_);
        case Qt::ImMaximumTextLength: return QVariant();
        case Qt::ImHints: return int(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
        case Qt::ImReadOnly: return read_only_;
        case Qt::ImEnterKeyType: return int(Qt::EnterKeyReturn);
        case Qt::ImInputItemClipRectangle: return QRectF(0, 0, width(), height());
        default: return QQuickPaintedItem::inputMethodQuery(query);
    }
}

// ---- mouse

void KeywordEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) commit_preedit();
    if (event->button() == Qt::MiddleButton) {
        // The X11 primary selection pastes where the middle button presses.
        QClipboard* board = clipboard();
        if (!board || !board->supportsSelection() || read_only_) {
            event->ignore();
            return;
        }
        forceActiveFocus(Qt::MouseFocusReason);
        const QString text = normalised_line_ends(board->text(QClipboard::Selection));
        setCursorPosition(positionAt(event->position().x(), event->position().y()));
        if (!text.isEmpty()) insert_typed(text, EditKind::other);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool triple = now - last_double_click_ < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                        && (event->position() - last_press_).manhattanLength() < 6;
    last_press_ = event->position();
    pointer_ = event->position();
    const qsizetype at = positionAt(event->position().x(), event->position().y());
    selecting_ = true;
    setKeepMouseGrab(true);
    if (triple) {
        click_count_ = 3;
        const qsizetype line = line_of(at);
        select_origin_start_ = line_start(line);
        select_origin_end_ = std::min(text_.size(), line_end(line) + 1);
        set_cursor_and_anchor(select_origin_end_, select_origin_start_);
        last_double_click_ = 0;
    } else if ((event->modifiers() & Qt::ShiftModifier) && click_count_ >= 2 && selectionStart() == mouse_start_
               && selectionEnd() == mouse_end_) {
        // Shift+press on the words or line a double or triple click chose: extends by the same unit.
        extend_by_unit(at);
    } else {
        click_count_ = 1;
        move_cursor(at, event->modifiers() & Qt::ShiftModifier);
        goal_x_ = -1;
    }
    event->accept();
}

void KeywordEditor::extend_by_unit(qsizetype at) {
    // Whole words or lines: the first chosen unit stays selected while the selection extends.
    qsizetype a = select_origin_start_, b = select_origin_end_;
    if (at < a) a = click_count_ == 3 ? line_start(line_of(at)) : previous_position(at + (at < text_.size() ? 1 : 0), true);
    if (at > b) b = click_count_ == 3 ? std::min(text_.size(), line_end(line_of(at)) + 1) : word_end(at);
    if (at < select_origin_start_) set_cursor_and_anchor(std::min(a, at), b);
    else set_cursor_and_anchor(b, a);
}

void KeywordEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    commit_preedit();
    last_double_click_ = QDateTime::currentMSecsSinceEpoch();
    last_press_ = event->position();
    pointer_ = event->position();
    const qsizetype at = positionAt(event->position().x(), event->position().y());
    // The word under the pointer: from the word start before it to the word end after it.
    const qsizetype line = line_of(at);
    const qsizetype start = line_start(line), end = line_end(line);
    const QString text = text_.mid(start, end - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    const int local = int(at - start);
    finder.setPosition(local);
    int a = local, b = local;
    const QTextBoundaryFinder::BoundaryReasons reasons = finder.isAtBoundary() ? finder.boundaryReasons() : QTextBoundaryFinder::BoundaryReasons();
    if (reasons & QTextBoundaryFinder::StartOfItem) {
        b = int(finder.toNextBoundary());
    } else if (reasons & QTextBoundaryFinder::EndOfItem) {
        // Pressed just after a word (its last letter's right half): that word, not the gap after it.
        a = int(finder.toPreviousBoundary());
    } else {
        a = int(finder.toPreviousBoundary());
        finder.setPosition(local);
        b = int(finder.toNextBoundary());
    }
    if (a < 0) a = 0;
    if (b < 0) b = int(text.size());
    select_origin_start_ = start + a;
    select_origin_end_ = start + b;
    click_count_ = 2;
    selecting_ = true;
    set_cursor_and_anchor(select_origin_end_, select_origin_start_);
    event->accept();
}

void KeywordEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_) {
        event->ignore();
        return;
    }
    pointer_ = event->position();
    const bool outside = pointer_.y() < 0 || pointer_.y() > height() || pointer_.x() < 0 || pointer_.x() > width();
    if (outside && !scroll_timer_.isActive()) scroll_timer_.start();
    if (!outside) scroll_timer_.stop();
    const qsizetype at = positionAt(pointer_.x(), pointer_.y());
    if (click_count_ >= 2) {
        extend_by_unit(at);
    } else {
        move_cursor(at, true);
    }
    event->accept();
}

// The end of the word `position` stands inside, else `position`: a drag after a double click
// takes whole words both ways.
qsizetype KeywordEditor::word_end(qsizetype position) const {
    if (position >= text_.size() || !text_.at(position).isLetterOrNumber()) return position;
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line_text(line));
    finder.setPosition(int(position - start));
    if (finder.isAtBoundary()) return position;
    const qsizetype end = finder.toNextBoundary();
    return end < 0 ? position : start + end;
}

void KeywordEditor::auto_scroll() {
    if (!selecting_) {
        scroll_timer_.stop();
        return;
    }
    const qreal dy = pointer_.y() < 0 ? pointer_.y() : pointer_.y() > height() ? pointer_.y() - height() : 0;
    const qreal dx = pointer_.x() < 0 ? pointer_.x() : pointer_.x() > width() ? pointer_.x() - width() : 0;
    // Faster the farther the pointer is past the edge.
    if (dy != 0) setContentY(content_y_ + std::clamp(dy, -4 * line_height_, 4 * line_height_));
    if (dx != 0) setContentX(content_x_ + std::clamp(dx, -40.0, 40.0));
    set_moving();
    move_cursor(positionAt(pointer_.x(), pointer_.y()), true);
}

void KeywordEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (!selecting_) {
        event->ignore();
        return;
    }
    selecting_ = false;
    scroll_timer_.stop();
    setKeepMouseGrab(false);
    mouse_start_ = selectionStart();
    mouse_end_ = selectionEnd();
    QClipboard* board = clipboard();
    if (board && board->supportsSelection() && cursor_ != anchor_) board->setText(selectedText(), QClipboard::Selection);
    event->accept();
}

void KeywordEditor::wheelEvent(QWheelEvent* event) {
    QPoint pixels = event->pixelDelta();
    QPointF delta;
    if (!pixels.isNull()) {
        delta = QPointF(pixels);
    } else {
        const int lines = QGuiApplication::styleHints()->wheelScrollLines();
        delta = QPointF(event->angleDelta()) / 120.0 * lines * line_height_;
    }
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0) delta = QPointF(delta.y(), 0);
    const qreal old_x = content_x_, old_y = content_y_;
    if (delta.x() != 0) setContentX(content_x_ - delta.x());
    if (delta.y() != 0) setContentY(content_y_ - delta.y());
    if (old_x == content_x_ && old_y == content_y_) {
        event->ignore();
        return;
    }
    set_moving();
    event->accept();
}

}  // namespace tvl
