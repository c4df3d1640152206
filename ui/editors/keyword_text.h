// Measuring help for the keywords area of a group card: the width of its widest line without
// laying out the whole text, so that the area's width can be set once instead of following its
// content (which makes Qt lay out every line again on each key).
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvl {

class KeywordText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KeywordText(QObject* parent = nullptr) : QObject(parent) {}

    // The advance width of the widest line of `text` in `font`, measuring only the lines that can
    // be the widest: the longest ones and the ones with the most wide (CJK) characters.
    Q_INVOKABLE double widest_line(const QString& text, const QFont& font) const;
};

// The same for use without QML.
double widest_line_width(const QString& text, const QFont& font);

}  // namespace tvl
