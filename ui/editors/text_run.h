// A stretch of the keywords editor's text (what an edit removed or inserted) kept as the blocks it
// was cut into, each with its line feeds and UTF-8 size. Taking a million lines out of the text
// moves their blocks into the stretch, and putting them back moves the same blocks in again, so
// that Delete of all and its undo cost the number of blocks, not the size of the text. Copies of a
// stretch share its blocks; the one that changes them copies them first.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>
#include <vector>

namespace tvl {

// A piece of text with the offsets of its line feeds and the bytes it takes in UTF-8 (a lone
// surrogate counts as the one byte its conversion writes). Both lists are shared by copies: a
// paste's blocks are handed to its undo step and its report without copying their line feeds.
struct TextPiece {
    QString text;
    QList<qsizetype> breaks;
    qsizetype utf8_size = 0;
};
TextPiece make_piece(QString text);

class TextRun {
public:
    TextRun() = default;
    // One piece: the text is shared, and scanned once for its line feeds.
    TextRun(QString text);  // NOLINT(google-explicit-constructor): a text is a run of one piece
    explicit TextRun(std::vector<TextPiece> pieces);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    qsizetype line_feeds() const { return line_feeds_; }
    qsizetype utf8_size() const { return utf8_size_; }
    const std::vector<TextPiece>& pieces() const;

    // The text joined: a run of one piece gives its text shared, a longer one costs a copy.
    QString text() const;
    QString mid(qsizetype position, qsizetype length) const;
    // The text in UTF-8, converted piece by piece into one string.
    std::string utf8() const;

    // Adds `other` at the end or the start: a short piece next to a short piece is joined into
    // one, so that a run of keys does not become a piece per key.
    void append(const TextRun& other);
    void prepend(const TextRun& other);

    friend bool operator==(const TextRun& run, QStringView text) { return run.equals(text); }

private:
    bool equals(QStringView text) const;
    std::vector<TextPiece>& own_pieces();
    void count(const TextPiece& piece, int sign);

    std::shared_ptr<std::vector<TextPiece>> pieces_;
    qsizetype size_ = 0;
    qsizetype line_feeds_ = 0;
    qsizetype utf8_size_ = 0;
};

}  // namespace tvl
