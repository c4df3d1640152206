// The keywords editor of a group card: a plain multi-line text editor over a text model that keeps
// its lines in blocks (keyword_text_model.h), laying out and painting only the lines in view. A
// group can hold a million lines; a general text document lays out and converts all of them on
// every key.
//
// The item's code is in three files: keyword_editor.cpp (the text, edits, cursor and what is
// reported), keyword_editor_input.cpp (keys, input method, mouse, wheel, focus) and
// keyword_editor_view.cpp (layout, hit tests, scrolling, painting).
//
// The item is the viewport itself (the size of the card's text frame) and scrolls its content
// through contentX/contentY. Lines never wrap; all lines share one height from the font. Edits
// by the user (keys, mouse, clipboard, input method, undo, an assistive tool) raise `textEdited`
// once each with the edit alone, never the whole text; setting `text` does not.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QTimer>
#include <utility>
#include <vector>

#include "keyword_text_model.h"
#include "line_widths.h"
#include "shaped_line.h"

namespace tvl {

class KeywordEditor : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Answers assistive tools through keyword_editor_accessible.cpp, not the general overrides.
    Q_CLASSINFO("tvlOwnAccessible", "")

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(QString preeditText READ preeditText NOTIFY preeditTextChanged)
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY canPasteChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QRectF cursorRectangle READ cursorRectangle NOTIFY cursorRectangleChanged)
    Q_PROPERTY(bool cursorVisible READ cursorVisible NOTIFY cursorVisibleChanged)

    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY colorsChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY placeholderChanged)
    Q_PROPERTY(
        QColor placeholderTextColor READ placeholderTextColor WRITE setPlaceholderTextColor NOTIFY placeholderChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    // The radius of the rounded frame the item fills: scrolled text is cut off at its corners.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY paddingChanged)

    // Scrolling, in content pixels; the content is the padded text, at least the item's size.
    Q_PROPERTY(qreal contentX READ contentX WRITE setContentX NOTIFY contentXChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY fontChanged)
    // True for a moment after the content scrolled (the scroll bars show while it is).
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    explicit KeywordEditor(QQuickItem* parent = nullptr);
    ~KeywordEditor() override;

    // The text, cursor, selection and undo steps, for reading without a copy.
    const KeywordTextModel& model() const { return model_; }

    // The whole text, joined from the lines only when asked (by an assistive tool, say) and then
    // kept until the next change.
    QString text() const;
    // Replaces the text without reporting it; the undo history starts afresh.
    void setText(const QString& text);
    int length() const { return int(model_.size()); }
    int lineCount() const { return int(model_.lines().line_count()); }
    int cursorPosition() const { return int(model_.cursor()); }
    void setCursorPosition(int position);
    int selectionStart() const { return int(model_.selection_start()); }
    int selectionEnd() const { return int(model_.selection_end()); }
    QString selectedText() const;
    QString preeditText() const { return preedit_; }
    bool canPaste() const;
    bool canUndo() const { return model_.can_undo(); }
    bool canRedo() const { return model_.can_redo(); }
    bool readOnly() const { return read_only_; }
    void setReadOnly(bool read_only);
    QRectF cursorRectangle() const;
    bool cursorVisible() const { return caret_on_ && hasActiveFocus(); }

    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QColor selectionColor() const { return selection_color_; }
    void setSelectionColor(const QColor& c);
    QColor selectedTextColor() const { return selected_text_color_; }
    void setSelectedTextColor(const QColor& c);
    QString placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString& t);
    QColor placeholderTextColor() const { return placeholder_color_; }
    void setPlaceholderTextColor(const QColor& c);
    qreal leftPadding() const { return left_; }
    void setLeftPadding(qreal v);
    qreal rightPadding() const { return right_; }
    void setRightPadding(qreal v);
    qreal topPadding() const { return top_; }
    void setTopPadding(qreal v);
    qreal bottomPadding() const { return bottom_; }
    void setBottomPadding(qreal v);
    qreal cornerRadius() const { return corner_radius_; }
    void setCornerRadius(qreal v);

    qreal contentX() const { return content_x_; }
    void setContentX(qreal x);
    qreal contentY() const { return content_y_; }
    void setContentY(qreal y);
    qreal contentWidth() const;
    qreal contentHeight() const;
    qreal lineHeight() const { return line_height_; }
    bool moving() const { return moving_; }

    Q_INVOKABLE void cut();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselect();
    Q_INVOKABLE void select(int start, int end);
    Q_INVOKABLE void moveCursorSelection(int position);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The text position nearest to a point of the item, and a position's caret rectangle in the item.
    Q_INVOKABLE int positionAt(qreal x, qreal y) const;
    Q_INVOKABLE QRectF positionToRectangle(int position) const;
    // The character under a point of the item (past a line's end: its end).
    int characterAt(qreal x, qreal y) const;
    // For assistive tools: the box of the character at `position` in the item, empty if none.
    QRectF characterRectangle(int position) const;
    // An edit by an assistive tool: replaces [start, end) and reports it like a user edit.
    void replaceByAssistant(int start, int end, const QString& text);
    // Scrolls so that the text from `start` to `end` shows, as far as it fits.
    void scrollToRange(int start, int end);

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged();
    // A change by the user or an assistive tool: `removed` characters at `position` replaced by
    // `inserted`; the same place and length in bytes of the text's UTF-8 form, which the program
    // keeps, so that the edit is applied there without reading the rest of the text.
    void textEdited(int position, int removed, const QString& inserted, int utf8Position, int utf8Removed);
    // Undo asked with no step of the editor's own left (the history starts with each `text` set):
    // whoever set the text may take back a change of its own (a pasted table split into groups).
    void undoBeyondHistory();
    void cursorPositionChanged();
    void selectionChanged();
    void preeditTextChanged();
    void canPasteChanged();
    void undoStateChanged();
    void readOnlyChanged();
    void cursorRectangleChanged();
    void cursorVisibleChanged();
    void fontChanged();
    void colorsChanged();
    void placeholderChanged();
    void paddingChanged();
    void contentXChanged();
    void contentYChanged();
    void contentWidthChanged();
    void contentHeightChanged();
    void movingChanged();
    // The Menu key or Shift+F10: the context menu opens at `position` in the item (below the caret).
    void contextMenuRequested(QPointF position);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;

private:
    // ---- the text, edits, cursor and selection (keyword_editor.cpp)
    const TextBlocks& lines() const { return model_.lines(); }
    qsizetype line_of(qsizetype position) const { return lines().line_of(position); }
    qsizetype line_start(qsizetype line) const { return lines().line_start(line); }
    qsizetype line_end(qsizetype line) const { return lines().line_end(line); }
    QString line_text(qsizetype line) const { return lines().line_text(line); }
    qsizetype cursor() const { return model_.cursor(); }
    qsizetype anchor() const { return model_.anchor(); }

    // The one place the user changes the text: replaces [start, end) with `inserted`, records
    // the undo step, moves the cursor after the insertion and reports the edit.
    void replace(qsizetype start, qsizetype end, const QString& inserted, EditKind kind);
    void edited(const TextChange& change);
    void tell_assistants(const TextChange& change);
    void insert_typed(const QString& text, EditKind kind);
    void remove_selection(EditKind kind);
    void close_merge() { model_.close_merge(); }
    qsizetype bounded(qsizetype position) const { return model_.bounded(position); }

    // Cursor moves; `keep_anchor` extends the selection.
    void move_cursor(qsizetype position, bool keep_anchor);
    void set_cursor_and_anchor(qsizetype cursor, qsizetype anchor);
    void caret_moved();
    void emit_selection_event();

    // ---- input (keyword_editor_input.cpp)
    qsizetype next_position(qsizetype position, bool words) const;
    qsizetype previous_position(qsizetype position, bool words) const;
    qsizetype vertical_position(qsizetype position, qsizetype count) const;
    qsizetype word_end(qsizetype position) const;
    void extend_by_unit(qsizetype position);
    bool move_key(QKeyEvent* event);
    bool edit_key(QKeyEvent* event);
    bool handles_shortcut(QKeyEvent* event) const;
    void update_input_method();
    void commit_preedit();
    // The user chose a selection: it becomes the X11 primary selection, as in Qt's text inputs.
    void offer_primary_selection();
    std::pair<qsizetype, qsizetype> double_click_unit(qreal x, qreal y) const;
    void auto_scroll();

    // ---- layout, scrolling and painting (keyword_editor_view.cpp)
    // The line shaped for drawing and measuring, kept between paints; with the input method's
    // unfinished text when it is the cursor's line and `with_preedit`.
    ShapedLines::Shaped shaped(qsizetype line, bool with_preedit) const;
    qreal x_in_line(qsizetype position) const;
    // The caret position next to `position` on screen, left (-1) or right (1), across lines.
    qsizetype visual_position(qsizetype position, int direction) const;
    int hit(qreal x, qreal y, int mode) const;
    qreal line_top(qsizetype line) const { return top_ + qreal(line) * line_height_; }
    QRectF caret_box() const;
    // Widths and shaped lines after an edit.
    void relayout(const TextChange& change);
    void measure_all_lines();
    std::vector<float> estimated_widths(qsizetype first, qsizetype count) const;
    // Takes the widths of the lines shaped since, and tells a changed scrollable width.
    void sync_widths() const;
    void ensure_cursor_visible();
    void restart_blink();
    void set_moving();
    void update_font_metrics();
    void clamp_content();

    KeywordTextModel model_;
    mutable QString joined_;
    mutable bool joined_current_ = false;
    qreal goal_x_ = -1;  // the x that up/down moves keep, -1 when none
    QString preedit_;
    int preedit_cursor_ = 0;
    // The composition the last input method event committed whole, until the event loop runs on:
    // committed just as the focus leaves, it was Qt's own commit, and the input method's copy follows.
    QString ended_composition_;
    bool read_only_ = false;

    QFont font_;
    qreal line_height_ = 16;
    qreal ascent_ = 12;
    qreal space_width_ = 4;
    mutable ShapedLines shaped_;
    mutable LineWidths widths_;
    mutable qreal told_width_ = 0;  // the widest line as last told through contentWidthChanged
    mutable bool sync_pending_ = false;
    qreal preedit_width_ = 0;  // the cursor's line with the input method's unfinished text
    QColor color_{Qt::black};
    QColor selection_color_{0, 120, 215, 80};
    QColor selected_text_color_{Qt::black};
    QString placeholder_;
    QColor placeholder_color_{Qt::gray};
    qreal left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    qreal corner_radius_ = 0;
    qreal content_x_ = 0;
    qreal content_y_ = 0;
    bool moving_ = false;
    QTimer moving_timer_;

    bool caret_on_ = true;
    QTimer blink_;

    // Mouse selection: the press position, what a double or triple press selected, the pointer.
    bool selecting_ = false;
    int click_count_ = 0;
    qsizetype select_origin_start_ = 0;
    qsizetype select_origin_end_ = 0;
    QPointF pointer_;
    QPointF last_press_;
    qint64 last_double_click_ = 0;
    qsizetype mouse_start_ = -1;  // the selection the mouse left at its last release, for Shift+press
    qsizetype mouse_end_ = -1;
    QTimer scroll_timer_;

    // The selection last told to assistive tools, to tell only real changes.
    qsizetype told_start_ = 0;
    qsizetype told_end_ = 0;
};

}  // namespace tvl
