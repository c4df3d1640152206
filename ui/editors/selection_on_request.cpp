/*
 * Offers a stretch of text as plain text without building it. The first request joins the pieces
 * and lets them go; later ones get the kept result.
 */
#include "selection_on_request.h"

#include <algorithm>

namespace tvl {

namespace {

const QString plain_text = QStringLiteral("text/plain");
const QString plain_utf8 = QStringLiteral("text/plain;charset=utf-8");

}  // namespace

SelectionOnRequest::SelectionOnRequest(std::vector<QString> pieces, qsizetype skip, qsizetype length)
    : pieces_(std::move(pieces)), skip_(skip), length_(length) {}

QStringList SelectionOnRequest::formats() const { return {plain_text, plain_utf8}; }

bool SelectionOnRequest::hasFormat(const QString& mime_type) const {
    return mime_type == plain_text || mime_type == plain_utf8;
}

QVariant SelectionOnRequest::retrieveData(const QString& mime_type, QMetaType) const {
    if (!hasFormat(mime_type)) return QVariant();
    if (!joined_) {
        text_.reserve(length_);
        qsizetype skip = skip_, left = length_;
        for (const QString& piece : pieces_) {
            if (left <= 0) break;
            // With pieces of 10 and 8 characters, `skip` 4 and `length` 9, this takes 6, then 3.
            // In a piece that lies wholly before the start it is zero or negative: nothing is
            // added, and only `skip` goes down.
            const qsizetype take = std::min(left, piece.size() - skip);
            if (take > 0) text_ += QStringView(piece).mid(skip, take);
            left -= std::max<qsizetype>(take, 0);
            skip = std::max<qsizetype>(0, skip - piece.size());
        }
        pieces_.clear();
        joined_ = true;
    }
    // Qt turns the text into whatever the asker wants (UTF-8 bytes for the other programs).
    return text_;
}

}  // namespace tvl
