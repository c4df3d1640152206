// The text of the keywords editor kept in blocks of whole lines, so that an edit rewrites one
// block of a few kilobytes and a few per-block sums instead of the whole text and the start of
// every later line. A group can hold a million lines; every key edits one of them.
//
// Every block but the last ends with a line feed, so a line never spans two blocks and can be
// read in place. Positions are UTF-16 offsets in the whole text, as everywhere in Qt.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

#include "text_run.h"

namespace tvl {

class TextBlocks {
public:
    TextBlocks();
    explicit TextBlocks(QStringView text) { assign(text); }

    void assign(QStringView text);
    // The whole text joined; costs a copy of it, so only for whoever really needs it all.
    QString text() const;
    qsizetype size() const { return size_; }
    bool equals(QStringView text) const;
    bool empty() const { return size_ == 0; }
    qsizetype line_count() const { return line_base_.back() + blocks_.back().breaks.size() + 1; }

    // The line holding `position` (a line feed belongs to the line it ends).
    qsizetype line_of(qsizetype position) const;
    qsizetype line_start(qsizetype line) const;
    // The end of `line` before its line feed.
    qsizetype line_end(qsizetype line) const;
    // The line's text without its line feed, valid until the next change.
    QStringView line_view(qsizetype line) const;
    QString line_text(qsizetype line) const { return line_view(line).toString(); }
    // Calls `f(line_view)` for `count` lines from `first` (within the text), walking the blocks
    // once instead of looking each line up.
    template <class F>
    void for_each_line(qsizetype first, qsizetype count, F&& f) const {
        if (count <= 0) return;
        std::size_t b = block_of_line(first);
        qsizetype k = first - line_base_[b];
        for (; count > 0 && b < blocks_.size(); ++b, k = 0) {
            const Block& block = blocks_[b];
            // Every block but the last ends with its last line's line feed.
            const qsizetype lines = qsizetype(block.breaks.size()) + (b + 1 == blocks_.size() ? 1 : 0);
            for (; k < lines && count > 0; ++k, --count) {
                const qsizetype start = k == 0 ? 0 : block.breaks[k - 1] + 1;
                const qsizetype end = k < block.breaks.size() ? block.breaks[k] : block.text.size();
                f(QStringView(block.text).mid(start, end - start));
            }
        }
    }
    // Calls `f(line, line_view)` once for each of `count` lines from `first`, shared out over the
    // processors when they are many: `f` must be safe to call from several threads at once.
    void for_each_line_shared_out(qsizetype first, qsizetype count,
                                  const std::function<void(qsizetype, QStringView)>& f) const;
    QChar at(qsizetype position) const;
    QString mid(qsizetype position, qsizetype length) const;

    // Replaces [start, end) with `inserted`; the range is clamped to the text.
    void replace(qsizetype start, qsizetype end, QStringView inserted) { exchange(start, end, inserted); }
    // The same, returning what went: the blocks wholly inside the range move into it, uncopied.
    TextRun exchange(qsizetype start, qsizetype end, QStringView inserted);
    // Inserts a run's pieces that hold whole lines as blocks of their own, as they are: a run
    // taken out by `exchange` goes back in without being copied or scanned again.
    TextRun exchange(qsizetype start, qsizetype end, const TextRun& inserted);
    // [start, end) as a run sharing the blocks' texts (the pieces at its ends are copied).
    TextRun run(qsizetype start, qsizetype end) const;

    // The offset of `position` in the text's UTF-8 form, as the program stores it.
    qsizetype utf8_offset(qsizetype position) const;

    // The blocks' texts in order (shared, not copied): their concatenation is the text.
    std::vector<QString> pieces() const;
    // The blocks' texts that hold [start, end), shared; `skip` is where the range starts in the first.
    std::vector<QString> pieces(qsizetype start, qsizetype end, qsizetype* skip) const;
    qsizetype block_count() const { return qsizetype(blocks_.size()); }

private:
    using Block = TextPiece;

    struct Joined;
    // Cuts `text` into blocks of about the target size at line ends.
    static void cut_into(QStringView text, std::vector<Block>& out);
    static void cut_joined(const Joined& text, std::vector<Block>& out);
    // Replaces blocks [first, last] with `run` cut into blocks.
    void replace_run(std::size_t first, std::size_t last, const Joined& run);
    // Takes [start, end) out as a run, the blocks between its ends moved (they go with the edit).
    TextRun take_out(qsizetype start, qsizetype end);
    void replace_text(qsizetype start, qsizetype end, QStringView inserted);
    void replace_with_pieces(qsizetype start, qsizetype end, const TextRun& inserted);
    static Block part_of(const Block& block, qsizetype from, qsizetype to);
    std::size_t block_at(qsizetype position) const;
    std::size_t block_of_line(qsizetype line) const;
    void recount_from(std::size_t block);

    std::vector<Block> blocks_;
    std::vector<qsizetype> char_base_;  // position of each block's first character
    std::vector<qsizetype> line_base_;  // line number of each block's first line
    std::vector<qsizetype> utf8_base_;  // UTF-8 offset of each block's first character
    qsizetype size_ = 0;
};

}  // namespace tvl
