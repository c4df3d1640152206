// The keywords editor's input: keys, the input method, the mouse, the wheel and the focus.
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

#include "input_method_echo.h"
#include "keyword_editor.h"
#include "selection_on_request.h"

namespace tvl {

namespace {

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

}  // namespace

// ---- caret moves

// Looked up in a window around the position, widened until the answer lies inside it: a line
// can hold millions of characters, and their boundaries depend only on their neighbours.
qsizetype KeywordEditor::next_position(qsizetype position, bool words) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line), end = line_end(line);
    if (position >= end) return std::min(model_.size(), end + 1);
    const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    for (qsizetype reach = 256;; reach *= 4) {
        const qsizetype from = std::max(start, position - 32), to = std::min(end, position + reach);
        const QTextLayout layout(lines().mid(from, to - from), font_);
        const qsizetype next = from + layout.nextCursorPosition(int(position - from), mode);
        if (next < to || to == end) return next;
    }
}

qsizetype KeywordEditor::previous_position(qsizetype position, bool words) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line), end = line_end(line);
    if (position <= start) return std::max<qsizetype>(0, start - 1);
    const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    for (qsizetype reach = 256;; reach *= 4) {
        const qsizetype from = std::max(start, position - reach), to = std::min(end, position + 32);
        const QTextLayout layout(lines().mid(from, to - from), font_);
        const qsizetype previous = from + layout.previousCursorPosition(int(position - from), mode);
        if (previous > from || from == start) return previous;
    }
}

qsizetype KeywordEditor::visual_position(qsizetype position, int direction) const {
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    const ShapedLines::Shaped s = shaped(line, false);
    const qsizetype local = position - start;
    const qsizetype moved = s.line.beside(s.text, local, direction);
    if (moved != local) return start + moved;
    // Past the line's edge on screen: on to the line before or after, the way the line reads.
    return (direction > 0) != s.line.right_to_left() ? next_position(line_end(line), false)
                                                     : previous_position(start, false);
}

qsizetype KeywordEditor::vertical_position(qsizetype position, qsizetype count) const {
    const qsizetype line = line_of(position);
    const qsizetype target = std::clamp<qsizetype>(line + count, 0, qsizetype(lines().line_count()) - 1);
    if (target == line) return position;
    const qreal x = goal_x_ >= 0 ? goal_x_ : x_in_line(position);
    return positionAt(left_ + x - content_x_, line_top(target) + line_height_ / 2 - content_y_);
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
    // Qt committed the composition just before the focus left; the input method sends it again.
    if (!ended_composition_.isEmpty()) expect_input_method_echo(ended_composition_);
    ended_composition_.clear();
    // The input method's unfinished text is given up with the focus.
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        preedit_width_ = 0;
        emit preeditTextChanged();
    }
    // As a text area: the selection goes unless only the window or a popup took the focus.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
        model_.has_selection())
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
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Menu: return true;
            case Qt::Key_F10: return mods == Qt::ShiftModifier;
            default: break;
        }
    }
    using K = QKeySequence;
    for (K::StandardKey key : {K::Copy,
                               K::Paste,
                               K::Cut,
                               K::Redo,
                               K::Undo,
                               K::SelectAll,
                               K::Delete,
                               K::DeleteStartOfWord,
                               K::DeleteEndOfWord,
                               K::DeleteEndOfLine,
                               K::MoveToNextWord,
                               K::MoveToPreviousWord,
                               K::MoveToStartOfDocument,
                               K::MoveToEndOfDocument,
                               K::SelectNextWord,
                               K::SelectPreviousWord,
                               K::SelectStartOfLine,
                               K::SelectEndOfLine,
                               K::SelectStartOfBlock,
                               K::SelectEndOfBlock,
                               K::SelectStartOfDocument,
                               K::SelectEndOfDocument})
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
        qsizetype target = cursor();
        switch (m.kind) {
            case 0:
                if (!select && model_.has_selection()) {
                    // The selection's edge on the arrow's side; its start or end across lines.
                    qsizetype a = selectionStart(), b = selectionEnd();
                    if (line_of(a) == line_of(b) && x_in_line(a) > x_in_line(b)) std::swap(a, b);
                    target = m.direction > 0 ? b : a;
                } else {
                    target = visual_position(cursor(), m.direction);
                }
                break;
            case 1: {
                // Words the way the line reads: Ctrl+Left goes on to the next word in a right-to-left line.
                const ShapedLines::Shaped s = shaped(line_of(cursor()), false);
                const int forward = s.line.right_to_left() ? -m.direction : m.direction;
                target = forward > 0 ? next_position(cursor(), true) : previous_position(cursor(), true);
                break;
            }
            case 2: {
                const qsizetype line = line_of(cursor());
                target = m.direction > 0 ? line_end(line) : line_start(line);
                break;
            }
            case 3: target = m.direction > 0 ? model_.size() : 0; break;
            case 4:
                if (const qsizetype line = line_of(cursor());
                    m.direction < 0 ? line == 0 : line + 1 == lines().line_count()) {
                    // No line to go to: Shift selects to the text's start or end; without it
                    // nothing moves and the selection stays, as in Qt's text area.
                    if (select) {
                        move_cursor(m.direction < 0 ? 0 : model_.size(), true);
                        offer_primary_selection();
                    }
                    return true;
                }
                [[fallthrough]];
            case 5: {
                if (goal_x_ < 0) goal_x_ = x_in_line(cursor());
                const qsizetype step =
                    m.kind == 4 ? 1 : std::max<qsizetype>(1, qsizetype((height() - top_ - bottom_) / line_height_) - 1);
                if (m.kind == 5) setContentY(content_y_ + qreal(m.direction * step) * line_height_);
                target = vertical_position(cursor(), m.direction * step);
                break;
            }
        }
        const qreal kept = goal_x_;
        move_cursor(target, select);
        goal_x_ = (m.kind == 4 || m.kind == 5) ? kept : -1;
        if (select) offer_primary_selection();
        return true;
    }
    return false;
}

bool KeywordEditor::edit_key(QKeyEvent* event) {
    using K = QKeySequence;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(K::Undo)) {
        undo();
        return true;
    }
    if (event->matches(K::Redo)) {
        redo();
        return true;
    }
    if (event->matches(K::Cut)) {
        cut();
        return true;
    }
    if (event->matches(K::Paste)) {
        paste();
        return true;
    }
    if (read_only_) return false;
    if (event->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) {
        if (model_.has_selection()) {
            remove_selection(EditKind::other);
        } else if (cursor() > 0) {
            // One code point back: a pair goes whole; a cluster can be taken apart letter by letter.
            qsizetype from = cursor() - 1;
            if (from > 0 && lines().at(from).isLowSurrogate() && lines().at(from - 1).isHighSurrogate()) --from;
            replace(from, cursor(), QString(), EditKind::backspace);
        }
        return true;
    }
    if (event->matches(K::Delete)) {
        if (model_.has_selection()) remove_selection(EditKind::other);
        else if (cursor() < model_.size())
            replace(cursor(), next_position(cursor(), false), QString(), EditKind::forward_delete);
        return true;
    }
    const auto delete_to = [this](qsizetype other) {
        if (model_.has_selection()) remove_selection(EditKind::other);
        else if (other != cursor())
            replace(std::min(cursor(), other), std::max(cursor(), other), QString(), EditKind::other);
    };
    if (event->matches(K::DeleteStartOfWord)) {
        delete_to(previous_position(cursor(), true));
        return true;
    }
    if (event->matches(K::DeleteEndOfWord)) {
        delete_to(next_position(cursor(), true));
        return true;
    }
    if (event->matches(K::DeleteEndOfLine)) {
        delete_to(line_end(line_of(cursor())));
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
    ended_composition_.clear();
    // Tab moves on instead of typing a TAB: a TAB makes the controller split the group into
    // columns, which must only happen for a pasted table.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        event->accept();
        if (QQuickItem* next = nextItemInFocusChain(forward))
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        const QRectF caret = cursorRectangle();
        emit contextMenuRequested(
            QPointF(std::clamp(caret.x(), 0.0, width()), std::clamp(caret.bottom(), 0.0, height())));
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (move_key(event)) {
        // Also when the caret stays where it was (Ctrl+Home at the start): after the wheel took
        // the view away, a caret key brings the caret back into view, as in Qt's text area.
        if (hasActiveFocus()) ensure_cursor_visible();
    } else if (!edit_key(event)) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- input method

void KeywordEditor::offer_primary_selection() {
    QClipboard* board = clipboard();
    if (!board || !board->supportsSelection() || !model_.has_selection()) return;
    // Offered, not built: Ctrl+A in a million lines would otherwise join them all on every press.
    qsizetype skip = 0;
    std::vector<QString> pieces = lines().pieces(selectionStart(), selectionEnd(), &skip);
    board->setMimeData(new SelectionOnRequest(std::move(pieces), skip, selectionEnd() - selectionStart()),
                       QClipboard::Selection);
}

void KeywordEditor::update_input_method() {
    if (hasActiveFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

// A press elsewhere ends the composition where it stands: the input method commits its text
// there; without one the unfinished text is given up, as in Qt's text items.
void KeywordEditor::commit_preedit() {
    if (preedit_.isEmpty()) return;
    ended_composition_.clear();
    QGuiApplication::inputMethod()->commit();
    if (!ended_composition_.isEmpty()) {
        expect_input_method_echo(ended_composition_);
        ended_composition_.clear();
    }
    if (preedit_.isEmpty()) return;
    QInputMethodEvent given_up;
    inputMethodEvent(&given_up);
}

void KeywordEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (read_only_) {
        event->ignore();
        return;
    }
    const QString commit = normalised_line_ends(event->commitString());
    const bool had_preedit = !preedit_.isEmpty();
    const QString new_preedit = event->preeditString();
    const bool replacing = event->replacementLength() > 0 || event->replacementStart() != 0;
    ended_composition_ = had_preedit && new_preedit.isEmpty() && !replacing && commit == preedit_ ? commit : QString();
    // Qt's own commit is followed by the focus change in the same call; a commit the input method
    // sent by itself is past once the event loop runs again.
    if (!ended_composition_.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { ended_composition_.clear(); }, Qt::QueuedConnection);
    preedit_.clear();  // laid out without it from here on
    if (replacing) {
        // The commit replaces the range the input method names around the cursor.
        const qsizetype a = bounded(cursor() + event->replacementStart());
        const qsizetype b = bounded(a + event->replacementLength());
        close_merge();
        replace(a, b, commit, EditKind::other);
        close_merge();
    } else if (!commit.isEmpty()) {
        // Composed text joins the typing run, so that a run typed through an input method undoes
        // as one step as Latin typing does.
        insert_typed(commit, EditKind::typing);
    } else if (!new_preedit.isEmpty() && model_.has_selection()) {
        remove_selection(EditKind::other);
    }
    preedit_cursor_ = int(new_preedit.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) preedit_cursor_ = std::clamp(a.start, 0, int(new_preedit.size()));
        if (a.type == QInputMethodEvent::Selection && new_preedit.isEmpty()) {
            const qsizetype line_begin = line_start(line_of(cursor()));
            set_cursor_and_anchor(bounded(line_begin + a.start + a.length), bounded(line_begin + a.start));
        }
    }
    preedit_ = new_preedit;
    if (had_preedit || !preedit_.isEmpty()) {
        emit preeditTextChanged();
        const qreal before = contentWidth();
        preedit_width_ = preedit_.isEmpty() ? 0 : shaped(line_of(cursor()), true).line.width();
        if (contentWidth() != before) emit contentWidthChanged();
        emit cursorRectangleChanged();
        if (hasActiveFocus()) ensure_cursor_visible();
        update_input_method();
        update();
    }
    event->accept();
}

QVariant KeywordEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype line = line_of(cursor());
    const qsizetype start = line_start(line);
    switch (query) {
        case Qt::ImEnabled: return !read_only_;
        case Qt::ImCursorRectangle: return cursorRectangle();
        case Qt::ImAnchorRectangle: return positionToRectangle(int(anchor()));
        case Qt::ImFont: return font_;
        case Qt::ImCursorPosition: return int(cursor() - start);
        case Qt::ImAnchorPosition: return int(std::clamp(anchor(), start, line_end(line)) - start);
        case Qt::ImSurroundingText: return line_text(line);
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor: return lines().mid(start, cursor() - start);
        case Qt::ImTextAfterCursor: return lines().mid(cursor(), line_end(line) - cursor());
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
    const bool triple = now - last_double_click_ < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                        (event->position() - last_press_).manhattanLength() < 6;
    last_press_ = event->position();
    pointer_ = event->position();
    const qsizetype at = positionAt(event->position().x(), event->position().y());
    selecting_ = true;
    setKeepMouseGrab(true);
    if (triple) {
        click_count_ = 3;
        const qsizetype line = line_of(at);
        select_origin_start_ = line_start(line);
        select_origin_end_ = std::min(model_.size(), line_end(line) + 1);
        set_cursor_and_anchor(select_origin_end_, select_origin_start_);
        last_double_click_ = 0;
    } else if ((event->modifiers() & Qt::ShiftModifier) && click_count_ >= 2 && selectionStart() == mouse_start_ &&
               selectionEnd() == mouse_end_) {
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
    if (at < a)
        a = click_count_ == 3 ? line_start(line_of(at)) : previous_position(at + (at < model_.size() ? 1 : 0), true);
    if (at > b) b = click_count_ == 3 ? std::min(model_.size(), line_end(line_of(at)) + 1) : word_end(at);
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
    std::tie(select_origin_start_, select_origin_end_) =
        double_click_unit(event->position().x(), event->position().y());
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
    if (position >= model_.size() || !lines().at(position).isLetterOrNumber()) return position;
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line_text(line));
    finder.setPosition(int(position - start));
    if (finder.isAtBoundary()) return position;
    const qsizetype end = finder.toNextBoundary();
    return end < 0 ? position : start + end;
}

namespace {

// What a double click takes around a character of a line, by the kind of the pieces the
// platform's word boundaries cut the line into. A word is taken whole; ideographs and kana,
// which the boundaries cut letter by letter for want of a dictionary, are taken as the run of
// them; punctuation and symbols as their run ("." in "keyword.com" is taken alone). Whitespace
// is never taken: a word typed over a double click keeps the space beside it.
enum class Piece { word, letters, punctuation, space };

struct Cut {
    std::vector<int> bounds;  // piece i is [bounds[i], bounds[i + 1])
    std::vector<Piece> kinds;
};

Cut cut_into_pieces(const QString& text) {
    Cut cut;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    for (int at = 0; at >= 0 && at < text.size();) {
        const bool word = finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
        const QChar c = text.at(at);
        const uint code =
            c.isHighSurrogate() && at + 1 < text.size() ? QChar::surrogateToUcs4(c, text.at(at + 1)) : c.unicode();
        cut.bounds.push_back(at);
        cut.kinds.push_back(word                            ? Piece::word
                            : QChar::isSpace(code)          ? Piece::space
                            : QChar::isLetterOrNumber(code) ? Piece::letters
                                                            : Piece::punctuation);
        at = int(finder.toNextBoundary());
    }
    cut.bounds.push_back(int(text.size()));
    return cut;
}

// The piece or run of pieces around piece `i`.
std::pair<int, int> unit_of(const Cut& cut, int i) {
    int first = i, last = i;
    if (cut.kinds[size_t(i)] != Piece::word) {
        while (first > 0 && cut.kinds[size_t(first - 1)] == cut.kinds[size_t(i)]) --first;
        while (last + 1 < int(cut.kinds.size()) && cut.kinds[size_t(last + 1)] == cut.kinds[size_t(i)]) ++last;
    }
    return {cut.bounds[size_t(first)], cut.bounds[size_t(last + 1)]};
}

}  // namespace

std::pair<qsizetype, qsizetype> KeywordEditor::double_click_unit(qreal x, qreal y) const {
    const qsizetype position = positionAt(x, y);
    const qsizetype line = line_of(position);
    const qsizetype start = line_start(line), end = line_end(line);
    if (start == end) return {position, position};
    // The pieces near the pointer only: a word is never thousands of letters long, a line can be.
    constexpr qsizetype reach = 4096;
    qsizetype from = std::max(start, position - reach), to = std::min(end, position + reach);
    if (from > start && lines().at(from).isLowSurrogate()) ++from;
    if (to < end && lines().at(to).isLowSurrogate()) ++to;
    const Cut cut = cut_into_pieces(lines().mid(from, to - from));
    const int under = int(std::clamp<qsizetype>(characterAt(x, y), from, to - 1) - from);
    const int pieces = int(cut.kinds.size());
    int i = int(std::upper_bound(cut.bounds.begin(), cut.bounds.end() - 1, under) - cut.bounds.begin()) - 1;
    if (cut.kinds[size_t(i)] == Piece::space) {
        // On whitespace: the unit before it, or after it when the pointer is nearer the next
        // character (its last space's right half), as Qt's text area does.
        int first = i, last = i;
        while (first > 0 && cut.kinds[size_t(first - 1)] == Piece::space) --first;
        while (last + 1 < pieces && cut.kinds[size_t(last + 1)] == Piece::space) ++last;
        const bool after = position - from >= cut.bounds[size_t(last + 1)] && last + 1 < pieces;
        if (after) i = last + 1;
        else if (first > 0) i = first - 1;
        else if (last + 1 < pieces) i = last + 1;
        else return {position, position};
    }
    const auto [a, b] = unit_of(cut, i);
    return {from + a, from + b};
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
    offer_primary_selection();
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
