#include "text_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/huge_pages.h"

namespace tvl {

namespace {

// Pieces shorter than this are joined when a run grows by keys.
constexpr qsizetype joined_below = 4096;

// Four UTF-16 units read as one word: any unit at or above 0x80, and any unit that is a line feed.
constexpr std::uint64_t ascii_mask = 0xFF80FF80FF80FF80u;
constexpr bool has_line_feed(std::uint64_t four) {
    const std::uint64_t x = four ^ 0x000A000A000A000Au;  // a line feed becomes a zero unit
    return ((x - 0x0001000100010001u) & ~x & 0x8000800080008000u) != 0;
}

const std::vector<TextPiece>& no_pieces() {
    static const std::vector<TextPiece> none;
    return none;
}

}  // namespace

TextPiece make_piece(QString text) {
    TextPiece piece;
    piece.text = std::move(text);
    // The line feeds and the UTF-8 size in one pass. A piece cut after a line feed never cuts a
    // surrogate pair, so its UTF-8 form is that part of the whole text's.
    const char16_t* data = QStringView(piece.text).utf16();
    const qsizetype n = piece.text.size();
    qsizetype utf8 = 0;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII four characters at a time: a list of a million lines is scanned at once.
        for (; i + 4 <= n; i += 4) {
            std::uint64_t four;
            std::memcpy(&four, data + i, sizeof four);
            if (four & ascii_mask) break;
            utf8 += 4;
            if (has_line_feed(four)) {
                for (qsizetype k = i; k < i + 4; ++k)
                    if (data[k] == u'\n') piece.breaks.push_back(k);
            }
        }
        if (i >= n) break;
        const char16_t c = data[i];
        if (c < 0x80) {
            ++utf8;
            if (c == u'\n') piece.breaks.push_back(i);
        } else if (c < 0x800) {
            utf8 += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(data[i + 1])) {
            utf8 += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            ++utf8;
        } else {
            utf8 += 3;
        }
        ++i;
    }
    piece.utf8_size = utf8;
    return piece;
}

TextRun::TextRun(QString text) {
    if (text.isEmpty()) return;
    pieces_ = std::make_shared<std::vector<TextPiece>>();
    pieces_->push_back(make_piece(std::move(text)));
    count(pieces_->back(), 1);
}

TextRun::TextRun(std::vector<TextPiece> pieces) {
    std::erase_if(pieces, [](const TextPiece& piece) { return piece.text.isEmpty(); });
    if (pieces.empty()) return;
    pieces_ = std::make_shared<std::vector<TextPiece>>(std::move(pieces));
    for (const TextPiece& piece : *pieces_) count(piece, 1);
}

void TextRun::count(const TextPiece& piece, int sign) {
    size_ += sign * piece.text.size();
    line_feeds_ += sign * qsizetype(piece.breaks.size());
    utf8_size_ += sign * piece.utf8_size;
}

const std::vector<TextPiece>& TextRun::pieces() const { return pieces_ ? *pieces_ : no_pieces(); }

std::vector<TextPiece>& TextRun::own_pieces() {
    if (!pieces_) pieces_ = std::make_shared<std::vector<TextPiece>>();
    else if (pieces_.use_count() > 1) pieces_ = std::make_shared<std::vector<TextPiece>>(*pieces_);
    return *pieces_;
}

QString TextRun::text() const {
    const std::vector<TextPiece>& all = pieces();
    if (all.size() == 1) return all.front().text;
    // A whole list joined is a fresh buffer of tens of megabytes: its page faults cost more than
    // the copy, unless the pages are huge.
    QString out(size_, Qt::Uninitialized);
    advise_huge_pages(out.constData(), std::size_t(size_) * sizeof(QChar));
    QChar* at = out.data();
    for (const TextPiece& piece : all) {
        std::copy_n(piece.text.constData(), piece.text.size(), at);
        at += piece.text.size();
    }
    return out;
}

QString TextRun::mid(qsizetype position, qsizetype length) const {
    position = std::clamp<qsizetype>(position, 0, size_);
    length = std::clamp<qsizetype>(length, 0, size_ - position);
    QString out;
    out.reserve(length);
    qsizetype base = 0;
    for (const TextPiece& piece : pieces()) {
        const qsizetype a = std::max(position, base), b = std::min(position + length, base + piece.text.size());
        if (a < b) out += QStringView(piece.text).mid(a - base, b - a);
        base += piece.text.size();
        if (base >= position + length) break;
    }
    return out;
}

std::string TextRun::utf8() const {
    std::string out;
    out.reserve(std::size_t(utf8_size_));
    for (const TextPiece& piece : pieces()) {
        const QByteArray bytes = piece.text.toUtf8();
        out.append(bytes.constData(), std::size_t(bytes.size()));
    }
    return out;
}

bool TextRun::equals(QStringView text) const {
    if (text.size() != size_) return false;
    qsizetype base = 0;
    for (const TextPiece& piece : pieces()) {
        if (text.mid(base, piece.text.size()) != QStringView(piece.text)) return false;
        base += piece.text.size();
    }
    return true;
}

void TextRun::append(const TextRun& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    std::vector<TextPiece>& mine = own_pieces();
    const std::vector<TextPiece>& theirs = other.pieces();
    auto from = theirs.begin();
    if (mine.back().text.size() < joined_below && from->text.size() < joined_below) {
        count(mine.back(), -1);
        mine.back() = make_piece(mine.back().text + from->text);
        count(mine.back(), 1);
        ++from;
    }
    for (; from != theirs.end(); ++from) {
        mine.push_back(*from);
        count(mine.back(), 1);
    }
}

void TextRun::prepend(const TextRun& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    std::vector<TextPiece>& mine = own_pieces();
    const std::vector<TextPiece>& theirs = other.pieces();
    auto to = theirs.end();
    if (mine.front().text.size() < joined_below && theirs.back().text.size() < joined_below) {
        --to;
        count(mine.front(), -1);
        mine.front() = make_piece(to->text + mine.front().text);
        count(mine.front(), 1);
    }
    mine.insert(mine.begin(), theirs.begin(), to);
    for (auto it = theirs.begin(); it != to; ++it) count(*it, 1);
}

}  // namespace tvl
