#include "ui/editors/keyword_editor_accessible.h"

#include "platform/window_backend/access_rules.h"
#include "platform/window_backend/wrapped_interface.h"
#include "ui/editors/keyword_editor.h"

#include <QAccessible>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace tvl {

namespace {

// The piece of one kind that holds `offset`, as [start, end). Words and characters are looked for
// within the offset's line only: a line is read in place from its block.
void unit_at(const TextBlocks& text, qsizetype offset, QAccessible::TextBoundaryType type, qsizetype* start,
             qsizetype* end) {
    const qsizetype size = text.size();
    offset = std::clamp<qsizetype>(offset, 0, size);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = size;
        return;
    }
    const qsizetype line = text.line_of(offset);
    const qsizetype line_start = text.line_start(line);
    const qsizetype line_end = text.line_end(line);
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::SentenceBoundary) {
        // The line with its line feed, as a line of a text document reads.
        *start = line_start;
        *end = std::min(size, line_end + 1);
        return;
    }
    if (offset >= line_end) {  // on the line feed or at the very end
        *start = offset;
        *end = std::min(size, offset + 1);
        return;
    }
    const QStringView view = text.line_view(line);
    QTextBoundaryFinder finder(
        type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme, view);
    const qsizetype local = offset - line_start;
    finder.setPosition(local);
    qsizetype a = local;
    if (!finder.isAtBoundary()) a = finder.toPreviousBoundary();
    finder.setPosition(a);
    qsizetype b = finder.toNextBoundary();
    if (a < 0) a = 0;
    if (b < 0) b = view.size();
    *start = line_start + a;
    *end = line_start + b;
}

class KeywordEditorAccessible final : public WrappedInterface,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
public:
    KeywordEditorAccessible(QAccessibleInterface* qt, KeywordEditor* editor)
        : WrappedInterface(qt, editor), editor_(editor) {}

    // The whole text only when the whole text is asked for: the editor keeps it joined until
    // the next change, so asking again costs nothing.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return editor_ ? editor_->text() : QString();
        return qt_->text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            replaceText(0, characterCount(), text);
            return;
        }
        qt_->setText(t, text);
    }
    // Inside the editor, Qt's own hit test of the item (it has no accessible children of ours).
    QAccessibleInterface* childAt(int x, int y) const override { return qt_->childAt(x, y); }
    QAccessible::State state() const override {
        QAccessible::State s = WrappedInterface::state();
        if (editor_) {
            s.editable = !editor_->readOnly();
            s.readOnly = editor_->readOnly();
            s.multiLine = true;
            s.selectableText = true;
            s.focusable = !s.disabled;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
            case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
            case QAccessible::EditableTextInterface:
                return editor_ && !editor_->readOnly() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
            default: return qt_->interface_cast(type);
        }
    }

    // ---- text ----
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || selectionCount() == 0) return;
        *start = editor_->selectionStart();
        *end = editor_->selectionEnd();
    }
    int selectionCount() const override {
        return editor_ && editor_->selectionStart() != editor_->selectionEnd() ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        if (editor_) editor_->deselect();
    }
    // Anchor at `start`, cursor at `end`.
    void setSelection(int, int start, int end) override {
        if (editor_) editor_->select(boundary(start), boundary(end));
    }
    int cursorPosition() const override { return editor_ ? editor_->cursorPosition() : 0; }
    void setCursorPosition(int position) override {
        if (editor_) editor_->setCursorPosition(boundary(position));
    }
    QString text(int start, int end) const override {
        if (!editor_) return QString();
        const qsizetype size = lines().size();
        const qsizetype a = std::clamp<qsizetype>(start, 0, size);
        const qsizetype b = end < 0 ? size : std::clamp<qsizetype>(end, a, size);
        return lines().mid(a, b - a);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        *start = *end = -1;
        if (!editor_ || type == QAccessible::NoBoundary) return QString();
        qsizetype a = 0, b = 0;
        unit_at(lines(), offset, type, &a, &b);
        if (a <= 0) return QString();
        return piece(a - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        *start = *end = -1;
        if (!editor_ || type == QAccessible::NoBoundary) return QString();
        qsizetype a = 0, b = 0;
        unit_at(lines(), offset, type, &a, &b);
        if (b >= lines().size()) return QString();
        return piece(b, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        *start = *end = -1;
        if (!editor_) return QString();
        return piece(offset, type, start, end);
    }
    int characterCount() const override { return editor_ ? editor_->length() : 0; }
    QRect characterRect(int offset) const override {
        if (!editor_) return QRect();
        return item_box_on_screen(editor_, editor_->characterRectangle(offset), window());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const auto local = point_in_item(editor_, point, window());
        return local ? editor_->characterAt(local->x(), local->y()) : -1;
    }
    void scrollToSubstring(int start, int end) override {
        if (editor_) editor_->scrollToRange(start, end);
    }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // ---- editable text: each one edit of the editor's own, reported as a user's ----
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (editor_) editor_->replaceByAssistant(start, end, text);
    }

private:
    const TextBlocks& lines() const { return editor_->model().lines(); }
    // A position inside the text on the edge of a character as the user sees it: one set inside
    // a surrogate pair or a cluster (an emoji and its modifier, a letter and its accent) goes on
    // to the cluster's end, where the arrow keys leave the caret.
    int boundary(int position) const {
        const TextBlocks& text = lines();
        const qsizetype p = std::clamp<qsizetype>(position, 0, text.size());
        const qsizetype line = text.line_of(p);
        const qsizetype start = text.line_start(line), end = text.line_end(line);
        if (p <= start || p >= end) return int(p);
        // Clusters are short, lines can be millions of characters: a window around the position
        // holds the cluster it falls in.
        const qsizetype from = std::max(start, p - 64), to = std::min(end, p + 64);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.line_view(line).mid(from - start, to - from));
        finder.setPosition(p - from);
        if (finder.isAtBoundary()) return int(p);
        const qsizetype next = finder.toNextBoundary();
        return int(next < 0 ? to : from + next);
    }
    QString piece(qsizetype offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        qsizetype a = 0, b = 0;
        unit_at(lines(), offset, type, &a, &b);
        *start = int(a);
        *end = int(b);
        return lines().mid(a, b - a);
    }

    QPointer<KeywordEditor> editor_;
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    auto* editor = qobject_cast<KeywordEditor*>(object);
    if (!editor || !first_question(class_name, object)) return nullptr;
    QAccessibleInterface* qt = qt_interface_of(object);
    return qt ? new KeywordEditorAccessible(qt, editor) : nullptr;
}

}  // namespace

QString told_to_assistants(const QString& text, qsizetype change_size) {
    constexpr qsizetype half = told_text_limit / 2;
    if (change_size <= told_text_limit || text.size() <= half) return text;
    qsizetype cut = text.lastIndexOf(u'\n', half - 1) + 1;
    if (cut <= 0) cut = text.at(half - 1).isHighSurrogate() ? half - 1 : half;
    return text.left(cut);
}

void install_keyword_editor_access() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

}  // namespace tvl
