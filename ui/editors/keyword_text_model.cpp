/*
 * Applies edits to a text held in line blocks and keeps each as a step with the runs taken out and
 * put in. A new edit joins the newest undo step or is pushed as its own, and it empties the redo
 * stack; undo and redo exchange a step's runs in the text and move it to the other stack. One byte
 * count covers both stacks, so whatever adds, merges or drops a step must adjust it.
 */
#include "keyword_text_model.h"

#include "big_text.h"

namespace tvl {

namespace {

// Insertions up to this size are kept as they came; longer ones as the text's blocks.
constexpr qsizetype shared_from = 16 * 1024;

}  // namespace

QString normalised_line_ends(QString text) {
    // A pasted list of a million lines is looked through on all processors.
    if (!contains_shared_out(text, u'\r')) return text;
    // CR LF goes first: with lone CRs replaced before it, "a\r\nb" would end up with two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void KeywordTextModel::set_text(QStringView text) {
    text_.assign(text);
    undo_.clear();
    redo_.clear();
    held_ = 0;
    merge_open_ = false;
    cursor_ = anchor_ = 0;
}

void KeywordTextModel::push(std::vector<Step>& stack, Step step) {
    // Counted before the move, which may leave the step's runs empty.
    held_ += bytes_of(step);
    stack.push_back(std::move(step));
}

void KeywordTextModel::trim() {
    // The redo steps go before the undo steps, the oldest of each first.
    std::size_t drop_redo = 0, drop_undo = 0;
    while (held_ > history_limit_ && drop_redo < redo_.size()) held_ -= bytes_of(redo_[drop_redo++]);
    while (held_ > history_limit_ && drop_undo + 1 < undo_.size()) held_ -= bytes_of(undo_[drop_undo++]);
    // The front of each stack is the step undo or redo would reach last, so those left still apply
    // in order. With a limit of 100 bytes and undo steps of 60, 60 and 200, both 60s go and the
    // 200 stays, over the limit.
    redo_.erase(redo_.begin(), redo_.begin() + std::ptrdiff_t(drop_redo));
    undo_.erase(undo_.begin(), undo_.begin() + std::ptrdiff_t(drop_undo));
}

void KeywordTextModel::set_cursor_and_anchor(qsizetype cursor, qsizetype anchor) {
    merge_open_ = false;
    cursor_ = cursor;
    anchor_ = anchor;
}

qsizetype KeywordTextModel::bounded(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    if (position > 0 && position < text_.size() && text_.at(position).isLowSurrogate() &&
        text_.at(position - 1).isHighSurrogate())
        --position;
    return position;
}

void KeywordTextModel::apply(qsizetype start, qsizetype end, const TextRun& inserted, TextChange& change) {
    change.removed_lines = text_.line_of(end) - text_.line_of(start);
    change.removed_utf8 = text_.utf8_offset(end) - text_.utf8_offset(start);
    // What goes is already in the step: the run taken out is the same text.
    (void)text_.exchange(start, end, inserted);
    // Counted in the new text, while the removed counts above need the old one.
    change.inserted_lines = text_.line_of(start + inserted.size()) - text_.line_of(start);
}

// Joins only while no cursor move, undo or redo has closed the run. The last step keeps its own
// cursor and anchor, so one undo returns to where the run began.
bool KeywordTextModel::merge_into_last(const Step& step) {
    if (!merge_open_ || undo_.empty() || step.kind == EditKind::other || undo_.back().kind != step.kind) return false;
    Step& last = undo_.back();
    switch (step.kind) {
        case EditKind::typing:
            // Typing "c" at 7 joins "ab" put in at 5, since 5 + 2 is 7. A line feed on either side
            // keeps the steps apart.
            if (!step.removed.isEmpty() || step.inserted.line_feeds() > 0 ||
                last.position + last.inserted.size() != step.position || last.inserted.line_feeds() > 0)
                return false;
            last.inserted.append(step.inserted);
            held_ += bytes_of(step);
            return true;
        case EditKind::backspace:
            // Backspace runs leftwards: after a removal at 7, one of [6, 7) ends where that began,
            // so its text goes in front and the step moves to 6.
            if (!step.inserted.isEmpty() || step.position + step.removed.size() != last.position) return false;
            last.removed.prepend(step.removed);
            last.position = step.position;
            held_ += bytes_of(step);
            return true;
        case EditKind::forward_delete:
            // The text closes up after a forward delete, so the next one has the same position and
            // its text follows.
            if (!step.inserted.isEmpty() || step.position != last.position) return false;
            last.removed.append(step.removed);
            held_ += bytes_of(step);
            return true;
        case EditKind::other: break;
    }
    return false;
}

TextChange KeywordTextModel::replace(qsizetype start, qsizetype end, const QString& inserted, EditKind kind) {
    TextChange change;
    change.position = start;
    if (start == end && inserted.isEmpty()) return change;
    change.removed_lines = text_.line_of(end) - text_.line_of(start);
    change.removed_utf8 = text_.utf8_offset(end) - text_.utf8_offset(start);
    // The blocks that go move into the step; a big insertion is kept as the blocks it was cut
    // into (shared), so that neither is copied again by undo, redo or whoever takes the change.
    change.removed = text_.exchange(start, end, QStringView(inserted));
    change.inserted = inserted.size() <= shared_from ? TextRun(inserted) : text_.run(start, start + inserted.size());
    change.inserted_lines = change.inserted.line_feeds();
    change.inserted_text = inserted;
    // Must read the cursor and anchor before they are overwritten below.
    Step step{start, change.removed, change.inserted, cursor_, anchor_, kind};
    const bool merged = merge_into_last(step);
    if (!merged) push(undo_, std::move(step));
    const bool had_redo = !redo_.empty();
    // The undone steps hold positions in a text that this edit has changed, so they cannot be
    // redone.
    for (const Step& dropped : redo_) held_ -= bytes_of(dropped);
    redo_.clear();
    trim();
    merge_open_ = kind != EditKind::other;
    cursor_ = anchor_ = start + inserted.size();
    change.undo_state_changed = !merged || had_redo || undo_.size() == 1;
    return change;
}

std::optional<TextChange> KeywordTextModel::undo() {
    if (undo_.empty()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    TextChange change{step.position, step.inserted, step.removed, true};
    apply(step.position, step.position + step.inserted.size(), step.removed, change);
    cursor_ = bounded(step.cursor_before);
    anchor_ = bounded(step.anchor_before);
    merge_open_ = false;
    // Taken off while the step still has its runs; `push` adds the same bytes back, so the total
    // stays.
    held_ -= bytes_of(step);
    push(redo_, std::move(step));
    return change;
}

std::optional<TextChange> KeywordTextModel::redo() {
    if (redo_.empty()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    TextChange change{step.position, step.removed, step.inserted, true};
    apply(step.position, step.position + step.removed.size(), step.inserted, change);
    cursor_ = anchor_ = step.position + step.inserted.size();
    merge_open_ = false;
    held_ -= bytes_of(step);
    push(undo_, std::move(step));
    return change;
}

}  // namespace tvl
