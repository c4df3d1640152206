// What the keywords editor edits, without any drawing: the text in line blocks, the cursor and
// selection, and the undo steps. Every change of the text goes through `replace`, `undo` or
// `redo`, each of which returns the change as an edit (where, what went, what came) for the view
// to redraw and for the program to apply to its own copy.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <vector>

#include "text_blocks.h"

namespace tvl {

// Line feeds for CR LF and lone CR, as the rest of the program splits lines on LF only.
QString normalised_line_ends(QString text);

// How an edit came about: runs of typing and runs of deletions undo as one step.
enum class EditKind { typing, backspace, forward_delete, other };

// `removed` and `inserted` share the blocks of the text they came from or went into: a change of a
// million lines is handed on without being joined.
struct TextChange {
    qsizetype position = 0;
    TextRun removed;
    TextRun inserted;
    bool undo_state_changed = false;  // whether can_undo/can_redo may now answer otherwise
    // Counted from the blocks, so that no one scans a removed or inserted list of a million lines.
    qsizetype removed_lines = 0;   // line feeds removed
    qsizetype inserted_lines = 0;  // line feeds inserted
    qsizetype removed_utf8 = 0;    // bytes the removed text took in UTF-8
    // The insertion as the caller gave it, shared, when it came as one text (a key, a paste): the
    // program takes it as it is instead of a join of the blocks it was cut into. Not kept in the
    // undo step, which holds the blocks alone.
    QString inserted_text = {};

    // The inserted text whole: the text as it came, else the run joined.
    QString inserted_whole() const { return inserted_text.size() == inserted.size() ? inserted_text : inserted.text(); }
};

class KeywordTextModel {
public:
    const TextBlocks& lines() const { return text_; }
    qsizetype size() const { return text_.size(); }

    // Replaces the text; the cursor goes to its start and the undo history starts afresh.
    void set_text(QStringView text);

    qsizetype cursor() const { return cursor_; }
    qsizetype anchor() const { return anchor_; }
    qsizetype selection_start() const { return std::min(cursor_, anchor_); }
    qsizetype selection_end() const { return std::max(cursor_, anchor_); }
    bool has_selection() const { return cursor_ != anchor_; }
    QString selected_text() const { return text_.mid(selection_start(), selection_end() - selection_start()); }
    // Moves the cursor and the anchor; a move ends the typing run that undoes as one step.
    void set_cursor_and_anchor(qsizetype cursor, qsizetype anchor);
    // `position` inside the text and never between the halves of a surrogate pair (it moves back
    // to the pair's start).
    qsizetype bounded(qsizetype position) const;

    // Replaces [start, end) with `inserted` and records the undo step; the cursor lands after
    // the insertion.
    TextChange replace(qsizetype start, qsizetype end, const QString& inserted, EditKind kind);
    std::optional<TextChange> undo();
    std::optional<TextChange> redo();
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    // The next edit starts an undo step of its own.
    void close_merge() { merge_open_ = false; }

    // The undo and redo steps together keep at most this many bytes of text: the oldest steps
    // go first, the newest always stays (a paste of a whole list can still be undone).
    static constexpr qsizetype history_bytes = 64 * 1024 * 1024;
    void set_history_limit(qsizetype bytes) { history_limit_ = bytes; }
    qsizetype history_size() const { return held_; }

private:
    // The texts are the blocks taken out of the text or put in: undo and redo move them back.
    struct Step {
        qsizetype position = 0;
        TextRun removed;
        TextRun inserted;
        qsizetype cursor_before = 0;
        qsizetype anchor_before = 0;
        EditKind kind = EditKind::other;
    };
    bool merge_into_last(const Step& step);
    static qsizetype bytes_of(const Step& step) {
        return (step.removed.size() + step.inserted.size()) * qsizetype(sizeof(QChar));
    }
    void push(std::vector<Step>& stack, Step step);
    // Replaces [start, end) of the text with `inserted`, filling in the counts of `change`.
    void apply(qsizetype start, qsizetype end, const TextRun& inserted, TextChange& change);
    void trim();

    TextBlocks text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool merge_open_ = false;
    qsizetype held_ = 0;  // bytes of text in the undo and redo steps
    qsizetype history_limit_ = history_bytes;
};

}  // namespace tvl
