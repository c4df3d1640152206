// Measuring help for the keywords editor of a group card: the width of its widest line without
// laying out the whole text, so that the scrollable width is known without drawing every line.
#pragma once

#include <QFont>
#include <QString>

namespace tvl {

// The advance width of the widest line of `text` in `font`, measuring only the lines that can be
// the widest: the longest ones and the ones with the most wide (CJK) characters.
double widest_line_width(const QString& text, const QFont& font);

}  // namespace tvl
