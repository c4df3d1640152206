#include "text_blocks.h"

#include <algorithm>
#include <array>

#include "core/waited_parallel.h"

namespace tvl {

namespace {

// A block is cut at the first line end past the target; below the least size it is joined to a
// neighbour, so that a run of deletions never leaves a trail of tiny blocks: every block but a
// text's only one holds at least the least size.
constexpr qsizetype block_target = 4096;
constexpr qsizetype block_least = 512;
// Blocks copied and scanned by one task: below two tasks' worth (a key, a line) it all stays on
// the calling thread.
constexpr std::size_t blocks_per_task = 16;

}  // namespace

TextBlocks::TextBlocks() { assign(QStringView()); }

// The text made of up to three parts joined (what stays before an edit, what it inserts, what stays
// after), read in place: a big paste is copied once, into its blocks.
struct TextBlocks::Joined {
    std::array<QStringView, 3> parts;
    qsizetype size = 0;

    Joined(QStringView a, QStringView b = {}, QStringView c = {}) : parts{a, b, c} {
        size = a.size() + b.size() + c.size();
    }
    // The first line feed at or after `from`, or -1.
    qsizetype find_line_feed(qsizetype from) const {
        qsizetype base = 0;
        for (const QStringView part : parts) {
            if (from < base + part.size()) {
                const qsizetype start = std::max<qsizetype>(0, from - base);
                // A keyword line is short: a plain look at the next characters finds its end
                // sooner than a vector search is set up, once per block of a million-line paste.
                const qsizetype near = std::min(part.size(), start + 64);
                for (qsizetype i = start; i < near; ++i)
                    if (part[i] == u'\n') return base + i;
                const qsizetype found = part.indexOf(u'\n', near);
                if (found >= 0) return base + found;
            }
            base += part.size();
        }
        return -1;
    }
    QString take(qsizetype from, qsizetype to) const {
        QString out;
        out.reserve(to - from);
        qsizetype base = 0;
        for (const QStringView part : parts) {
            const qsizetype a = std::max(from, base), b = std::min(to, base + part.size());
            if (a < b) out += part.mid(a - base, b - a);
            base += part.size();
        }
        return out;
    }
};

void TextBlocks::cut_into(QStringView text, std::vector<Block>& out) { cut_joined(Joined(text), out); }

// A block ends at the first line end past the target size, unless what would stay after it is
// below the least size: then that rest joins it. The cuts are found here (a few characters read
// per block); the copies and scans of a big text are shared out over the processors.
void TextBlocks::cut_joined(const Joined& text, std::vector<Block>& out) {
    std::vector<qsizetype> ends;
    qsizetype from = 0;
    while (text.size - from > block_target) {
        const qsizetype cut = text.find_line_feed(from + block_target - 1);
        if (cut < 0 || text.size - (cut + 1) < block_least) break;
        ends.push_back(cut + 1);
        from = cut + 1;
    }
    if (from < text.size || (out.empty() && ends.empty())) ends.push_back(text.size);
    const std::size_t base = out.size();
    out.resize(base + ends.size());
    for_ranges_waited(ends.size(), blocks_per_task, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            out[base + i] = make_piece(text.take(i == 0 ? 0 : ends[i - 1], ends[i]));
    });
}

void TextBlocks::assign(QStringView text) {
    blocks_.clear();
    blocks_.reserve(std::size_t(text.size() / block_target + 1));
    cut_into(text, blocks_);
    recount_from(0);
}

void TextBlocks::recount_from(std::size_t block) {
    char_base_.resize(blocks_.size());
    line_base_.resize(blocks_.size());
    utf8_base_.resize(blocks_.size());
    if (block == 0 && !blocks_.empty()) {
        char_base_[0] = 0;
        line_base_[0] = 0;
        utf8_base_[0] = 0;
        block = 1;
    }
    for (std::size_t b = block; b < blocks_.size(); ++b) {
        char_base_[b] = char_base_[b - 1] + blocks_[b - 1].text.size();
        line_base_[b] = line_base_[b - 1] + qsizetype(blocks_[b - 1].breaks.size());
        utf8_base_[b] = utf8_base_[b - 1] + blocks_[b - 1].utf8_size;
    }
    size_ = char_base_.back() + blocks_.back().text.size();
}

QString TextBlocks::text() const {
    if (blocks_.size() == 1) return blocks_.front().text;
    QString out;
    out.reserve(size_);
    for (const Block& b : blocks_) out += b.text;
    return out;
}

bool TextBlocks::equals(QStringView text) const {
    if (text.size() != size_) return false;
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        if (text.mid(char_base_[b], blocks_[b].text.size()) != QStringView(blocks_[b].text)) return false;
    return true;
}

std::vector<QString> TextBlocks::pieces() const {
    std::vector<QString> out;
    out.reserve(blocks_.size());
    for (const Block& b : blocks_) out.push_back(b.text);
    return out;
}

std::vector<QString> TextBlocks::pieces(qsizetype start, qsizetype end, qsizetype* skip) const {
    start = std::clamp<qsizetype>(start, 0, size_);
    end = std::clamp<qsizetype>(end, start, size_);
    const std::size_t first = block_at(start);
    *skip = start - char_base_[first];
    std::vector<QString> out;
    for (std::size_t b = first; b < blocks_.size() && (b == first || char_base_[b] < end); ++b)
        out.push_back(blocks_[b].text);
    return out;
}

std::size_t TextBlocks::block_at(qsizetype position) const {
    const auto it = std::upper_bound(char_base_.begin(), char_base_.end(), position);
    return it == char_base_.begin() ? 0 : std::size_t(it - char_base_.begin() - 1);
}

std::size_t TextBlocks::block_of_line(qsizetype line) const {
    const auto it = std::upper_bound(line_base_.begin(), line_base_.end(), line);
    return it == line_base_.begin() ? 0 : std::size_t(it - line_base_.begin() - 1);
}

qsizetype TextBlocks::line_of(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, size_);
    const std::size_t b = block_at(position);
    const QList<qsizetype>& breaks = blocks_[b].breaks;
    const qsizetype local = position - char_base_[b];
    return line_base_[b] + qsizetype(std::lower_bound(breaks.begin(), breaks.end(), local) - breaks.begin());
}

qsizetype TextBlocks::line_start(qsizetype line) const {
    line = std::clamp<qsizetype>(line, 0, line_count() - 1);
    const std::size_t b = block_of_line(line);
    const qsizetype k = line - line_base_[b];
    return char_base_[b] + (k == 0 ? 0 : blocks_[b].breaks[k - 1] + 1);
}

qsizetype TextBlocks::line_end(qsizetype line) const {
    line = std::clamp<qsizetype>(line, 0, line_count() - 1);
    const std::size_t b = block_of_line(line);
    const qsizetype k = line - line_base_[b];
    const Block& block = blocks_[b];
    return char_base_[b] + (k < block.breaks.size() ? block.breaks[k] : block.text.size());
}

QStringView TextBlocks::line_view(qsizetype line) const {
    line = std::clamp<qsizetype>(line, 0, line_count() - 1);
    const std::size_t b = block_of_line(line);
    const qsizetype k = line - line_base_[b];
    const Block& block = blocks_[b];
    const qsizetype start = k == 0 ? 0 : block.breaks[k - 1] + 1;
    const qsizetype end = k < block.breaks.size() ? block.breaks[k] : block.text.size();
    return QStringView(block.text).mid(start, end - start);
}

void TextBlocks::for_each_line_shared_out(qsizetype first, qsizetype count,
                                          const std::function<void(qsizetype, QStringView)>& f) const {
    first = std::clamp<qsizetype>(first, 0, line_count());
    count = std::clamp<qsizetype>(count, 0, line_count() - first);
    if (count == 0) return;
    const std::size_t from = block_of_line(first), to = block_of_line(first + count - 1) + 1;
    for_ranges_waited(to - from, blocks_per_task, [&](std::size_t begin, std::size_t end) {
        for (std::size_t b = from + begin; b < from + end; ++b) {
            const Block& block = blocks_[b];
            const qsizetype lines = qsizetype(block.breaks.size()) + (b + 1 == blocks_.size() ? 1 : 0);
            const qsizetype k0 = std::max<qsizetype>(0, first - line_base_[b]);
            const qsizetype k1 = std::min(lines, first + count - line_base_[b]);
            for (qsizetype k = k0; k < k1; ++k) {
                const qsizetype start = k == 0 ? 0 : block.breaks[k - 1] + 1;
                const qsizetype end_at = k < block.breaks.size() ? block.breaks[k] : block.text.size();
                f(line_base_[b] + k, QStringView(block.text).mid(start, end_at - start));
            }
        }
    });
}

QChar TextBlocks::at(qsizetype position) const {
    if (position < 0 || position >= size_) return QChar();
    const std::size_t b = block_at(position);
    return blocks_[b].text.at(position - char_base_[b]);
}

qsizetype TextBlocks::utf8_offset(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, size_);
    const std::size_t b = block_at(position);
    return utf8_base_[b] + QStringView(blocks_[b].text).left(position - char_base_[b]).toUtf8().size();
}

QString TextBlocks::mid(qsizetype position, qsizetype length) const {
    position = std::clamp<qsizetype>(position, 0, size_);
    length = std::clamp<qsizetype>(length, 0, size_ - position);
    QString out;
    if (length == 0) return out;
    out.reserve(length);
    for (std::size_t b = block_at(position); length > 0 && b < blocks_.size(); ++b) {
        const qsizetype local = position - char_base_[b];
        const qsizetype take = std::min(length, blocks_[b].text.size() - local);
        out += QStringView(blocks_[b].text).mid(local, take);
        position += take;
        length -= take;
    }
    return out;
}

TextBlocks::Block TextBlocks::part_of(const Block& block, qsizetype from, qsizetype to) {
    if (from == 0 && to == block.text.size()) return block;
    return make_piece(block.text.mid(from, to - from));
}

TextRun TextBlocks::run(qsizetype start, qsizetype end) const {
    start = std::clamp<qsizetype>(start, 0, size_);
    end = std::clamp<qsizetype>(end, start, size_);
    std::vector<Block> out;
    for (std::size_t b = block_at(start); b < blocks_.size() && char_base_[b] < end; ++b) {
        const qsizetype from = std::max<qsizetype>(start - char_base_[b], 0);
        const qsizetype to = std::min(end - char_base_[b], blocks_[b].text.size());
        if (from < to) out.push_back(part_of(blocks_[b], from, to));
    }
    return TextRun(std::move(out));
}

TextRun TextBlocks::take_out(qsizetype start, qsizetype end) {
    if (start == end) return {};
    const std::size_t first = block_at(start), last = block_at(end);
    const qsizetype from = start - char_base_[first], to = end - char_base_[last];
    std::vector<Block> gone;
    if (first == last) {
        gone.push_back(part_of(blocks_[first], from, to));
    } else {
        gone.reserve(last - first + 1);
        gone.push_back(part_of(blocks_[first], from, blocks_[first].text.size()));
        // The blocks between go whole: the edit drops them anyway.
        for (std::size_t b = first + 1; b < last; ++b) gone.push_back(std::move(blocks_[b]));
        if (to > 0) gone.push_back(part_of(blocks_[last], 0, to));
    }
    return TextRun(std::move(gone));
}

TextRun TextBlocks::exchange(qsizetype start, qsizetype end, QStringView inserted) {
    start = std::clamp<qsizetype>(start, 0, size_);
    end = std::clamp<qsizetype>(end, start, size_);
    if (start == end && inserted.isEmpty()) return {};
    TextRun removed = take_out(start, end);
    replace_text(start, end, inserted);
    return removed;
}

TextRun TextBlocks::exchange(qsizetype start, qsizetype end, const TextRun& inserted) {
    start = std::clamp<qsizetype>(start, 0, size_);
    end = std::clamp<qsizetype>(end, start, size_);
    if (start == end && inserted.isEmpty()) return {};
    TextRun removed = take_out(start, end);
    if (inserted.pieces().size() <= 1)
        replace_text(start, end, inserted.isEmpty() ? QStringView() : QStringView(inserted.pieces().front().text));
    else replace_with_pieces(start, end, inserted);
    return removed;
}

// Each piece of the run that holds whole lines and is no smaller than a block may be becomes a
// block as it is (its text shared, its line feeds known); the rest is joined and cut as any
// insertion is.
void TextBlocks::replace_with_pieces(qsizetype start, qsizetype end, const TextRun& inserted) {
    const std::size_t first = block_at(start), last = block_at(end);
    std::vector<Block> made;
    made.reserve(inserted.pieces().size() + 2);
    QString pending = QStringView(blocks_[first].text).left(start - char_base_[first]).toString();
    const auto whole_lines = [](const QString& text) { return text.size() >= block_least && text.endsWith(u'\n'); };
    for (const Block& piece : inserted.pieces()) {
        if (whole_lines(piece.text) && (pending.isEmpty() || whole_lines(pending))) {
            if (!pending.isEmpty()) cut_into(pending, made);
            pending.clear();
            made.push_back(piece);
        } else {
            pending += piece.text;
        }
    }
    pending += QStringView(blocks_[last].text).mid(end - char_base_[last]);
    if (pending.size() < block_least && !made.empty()) {
        pending.prepend(made.back().text);
        made.pop_back();
    }
    if (!pending.isEmpty() || made.empty()) cut_into(pending, made);
    const auto at = blocks_.erase(blocks_.begin() + std::ptrdiff_t(first), blocks_.begin() + std::ptrdiff_t(last) + 1);
    blocks_.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    recount_from(first);
}

void TextBlocks::replace_text(qsizetype start, qsizetype end, QStringView inserted) {
    // The blocks holding both ends; an end on a block's start takes that whole block, so the
    // rewritten run ends with a line feed or is the last block, as every block must.
    std::size_t first = block_at(start);
    std::size_t last = block_at(end);
    // The run is what stays of the first block, the insertion and what stays of the last, read
    // in place and copied once, into its new blocks.
    QStringView before = QStringView(blocks_[first].text).left(start - char_base_[first]);
    QStringView after = QStringView(blocks_[last].text).mid(end - char_base_[last]);
    // Below the least size the run takes in a neighbour, so that deletions leave no trail of
    // small blocks: the next block whole (the run then still ends as it must), else the one before.
    if (before.size() + inserted.size() + after.size() < block_least) {
        if (last + 1 < blocks_.size()) {
            const QString joined = after.toString() + blocks_[last + 1].text;
            ++last;
            return replace_run(first, last, Joined(before, inserted, joined));
        }
        if (first > 0) {
            const QString joined = blocks_[first - 1].text + before.toString();
            --first;
            return replace_run(first, last, Joined(joined, inserted, after));
        }
    }
    replace_run(first, last, Joined(before, inserted, after));
}

void TextBlocks::replace_run(std::size_t first, std::size_t last, const Joined& run) {
    std::vector<Block> made;
    if (run.size > 0 || (first == 0 && last + 1 == blocks_.size())) cut_joined(run, made);
    const auto at = blocks_.erase(blocks_.begin() + std::ptrdiff_t(first), blocks_.begin() + std::ptrdiff_t(last) + 1);
    blocks_.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    recount_from(first);
}

}  // namespace tvl
