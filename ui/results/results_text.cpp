/*
 * Picks a font size that shrinks as the count text gets longer, and passes length limits between
 * Qt strings and the plain C++ functions.
 */
#include "ui/results/results_text.h"

#include <QTextBoundaryFinder>

#include "ui/results/length_limit.h"

namespace tvl {

int kept_count_font_size(const QString& count_text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, count_text);
    int characters = 0;
    while (finder.toNextBoundary() > 0) ++characters;
    // Grouping marks count too: "12,345" has six characters and gets 28, while empty text gets 32.
    if (characters <= 5) return 32;
    if (characters <= 7) return 28;
    if (characters <= 9) return 24;
    return 22;
}

int ResultsText::parse_length_limit(const QString& text) const { return tvl::parse_length_limit(text.toStdString()); }

QString ResultsText::length_limit_text(int limit) const {
    return QString::fromStdString(tvl::length_limit_text(limit));
}

int ResultsText::count_font_size(const QString& count_text) const { return kept_count_font_size(count_text); }

}  // namespace tvl
