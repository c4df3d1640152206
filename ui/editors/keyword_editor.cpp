#include "keyword_editor.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

#include "keyword_editor_accessible.h"

namespace tvl {

namespace {

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

}  // namespace

KeywordEditor::KeywordEditor(QQuickItem* parent) : QQuickPaintedItem(parent) {
    install_keyword_editor_access();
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
    shaped_.set_font(font_);
    measure_all_lines();

    blink_.setTimerType(Qt::CoarseTimer);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caret_on_ = !caret_on_;
        emit cursorVisibleChanged();
        // Only the caret changes: the rest of the view is neither laid out nor drawn again.
        update(caret_box().toAlignedRect());
    });
    moving_timer_.setSingleShot(true);
    moving_timer_.setInterval(600);
    connect(&moving_timer_, &QTimer::timeout, this, [this] {
        moving_ = false;
        emit movingChanged();
    });
    scroll_timer_.setInterval(40);
    connect(&scroll_timer_, &QTimer::timeout, this, &KeywordEditor::auto_scroll);
    if (QClipboard* board = clipboard())
        connect(board, &QClipboard::dataChanged, this, &KeywordEditor::canPasteChanged);
}

KeywordEditor::~KeywordEditor() = default;

// ---- text

QString KeywordEditor::text() const {
    if (!joined_current_) {
        joined_ = lines().text();
        joined_current_ = true;
    }
    return joined_;
}

void KeywordEditor::setText(const QString& text) {
    if (!model_.can_undo() && lines().equals(text)) return;
    preedit_.clear();
    const bool tell = QAccessible::isActive() && !(model_.size() == 0 && text.isEmpty());
    // What went is told by its first lines at most (see tell_assistants): no need to join it all.
    const QString old = !tell                             ? QString()
                        : model_.size() > told_text_limit ? lines().mid(0, told_text_limit)
                                                          : lines().text();
    model_.set_text(text);
    joined_ = text;
    joined_current_ = true;
    measure_all_lines();
    goal_x_ = -1;
    clamp_content();
    emit textChanged();
    emit undoStateChanged();
    emit contentWidthChanged();
    emit contentHeightChanged();
    emit cursorPositionChanged();
    emit selectionChanged();
    emit cursorRectangleChanged();
    if (tell) {
        // Told by their first lines too: a head of the limit tells the same.
        TextChange reset;
        reset.removed = old;
        reset.inserted = text.size() > told_text_limit ? text.left(told_text_limit) : text;
        tell_assistants(reset);
    }
    update();
}

QString KeywordEditor::selectedText() const {
    const qsizetype a = selectionStart(), b = selectionEnd();
    return a == b ? QString() : model_.selected_text();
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

void KeywordEditor::replace(qsizetype start, qsizetype end, const QString& inserted, EditKind kind) {
    if (start == end && inserted.isEmpty()) return;
    edited(model_.replace(start, end, inserted, kind));
}

void KeywordEditor::edited(const TextChange& change) {
    joined_ = QString();
    joined_current_ = false;
    relayout(change);
    goal_x_ = -1;
    if (change.undo_state_changed) emit undoStateChanged();
    clamp_content();
    emit textChanged();
    emit contentHeightChanged();
    // The change first, then the caret (Qt Quick's Accessible attached to the item tells
    // assistive tools of the caret on cursorPositionChanged), as Qt's text items order them.
    if (QAccessible::isActive()) tell_assistants(change);
    emit cursorPositionChanged();
    emit selectionChanged();
    caret_moved();
    emit textEdited(int(change.position), int(change.removed.size()), change.inserted_whole(),
                    int(lines().utf8_offset(change.position)), int(change.removed_utf8));
}

void KeywordEditor::tell_assistants(const TextChange& change) {
    const int position = int(change.position);
    // A change of a whole list is told by its first lines (see told_to_assistants).
    const qsizetype size = change.removed.size() + change.inserted.size();
    // Only the head of a big run can be told: it is all that is joined.
    const auto told = [size](const TextRun& run) {
        return told_to_assistants(run.size() > told_text_limit ? run.mid(0, told_text_limit) : run.text(), size);
    };
    if (change.removed.isEmpty()) {
        QAccessibleTextInsertEvent ev(this, position, told(change.inserted));
        QAccessible::updateAccessibility(&ev);
    } else if (change.inserted.isEmpty()) {
        QAccessibleTextRemoveEvent ev(this, position, told(change.removed));
        QAccessible::updateAccessibility(&ev);
    } else {
        QAccessibleTextUpdateEvent ev(this, position, told(change.removed), told(change.inserted));
        QAccessible::updateAccessibility(&ev);
    }
}

void KeywordEditor::insert_typed(const QString& text, EditKind kind) {
    if (read_only_) return;
    replace(selectionStart(), selectionEnd(), text, model_.has_selection() ? EditKind::other : kind);
}

void KeywordEditor::remove_selection(EditKind kind) {
    if (read_only_ || !model_.has_selection()) return;
    replace(selectionStart(), selectionEnd(), QString(), kind);
}

void KeywordEditor::undo() {
    if (read_only_) return;
    if (const std::optional<TextChange> change = model_.undo()) edited(*change);
    else emit undoBeyondHistory();
}

void KeywordEditor::redo() {
    if (read_only_) return;
    if (const std::optional<TextChange> change = model_.redo()) edited(*change);
}

void KeywordEditor::cut() {
    if (read_only_ || !model_.has_selection()) return;
    copy();
    remove_selection(EditKind::other);
}

void KeywordEditor::copy() {
    if (!model_.has_selection()) return;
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
        p = std::clamp<qsizetype>(p, 0, model_.size());
        if (p > 0 && p < model_.size() && lines().at(p).isLowSurrogate() && lines().at(p - 1).isHighSurrogate()) ++p;
        return p;
    };
    qsizetype a = boundary(start), b = boundary(end);
    if (b < a) std::swap(a, b);
    close_merge();
    // As a paste: CR LF and lone CR become line breaks.
    replace(a, b, normalised_line_ends(text), EditKind::other);
    close_merge();
}

// ---- cursor and selection

void KeywordEditor::setCursorPosition(int position) { set_cursor_and_anchor(bounded(position), bounded(position)); }

void KeywordEditor::select(int start, int end) { set_cursor_and_anchor(bounded(end), bounded(start)); }

void KeywordEditor::moveCursorSelection(int position) { set_cursor_and_anchor(bounded(position), anchor()); }

void KeywordEditor::selectAll() {
    set_cursor_and_anchor(model_.size(), 0);
    offer_primary_selection();
}

void KeywordEditor::deselect() { set_cursor_and_anchor(cursor(), cursor()); }

void KeywordEditor::move_cursor(qsizetype position, bool keep_anchor) {
    set_cursor_and_anchor(position, keep_anchor ? anchor() : position);
}

void KeywordEditor::set_cursor_and_anchor(qsizetype cursor, qsizetype anchor) {
    goal_x_ = -1;  // an up/down move puts its own back
    const bool cursor_moved = cursor != model_.cursor();
    const bool selection_moved =
        std::min(cursor, anchor) != selectionStart() || std::max(cursor, anchor) != selectionEnd();
    model_.set_cursor_and_anchor(cursor, anchor);
    if (cursor_moved) emit cursorPositionChanged();
    if (selection_moved) emit selectionChanged();
    if (cursor_moved || selection_moved) {
        caret_moved();
        update();
    }
}

void KeywordEditor::caret_moved() {
    if (model_.has_selection() || told_start_ != told_end_) emit_selection_event();
    // No caret event of its own: the Accessible attached to the item in QML sends one on every
    // cursorPositionChanged, and a second made a screen reader hear each key twice.
    // The caret's line shaped as drawn: its width counts before the view follows the caret.
    x_in_line(cursor());
    sync_widths();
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

}  // namespace tvl
