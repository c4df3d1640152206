// Text rules of the results column that QML asks for: reading a length limit and the kept count's
// font size.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace tvl {

// The kept count's font size by its number of user-perceived characters (grapheme clusters).
int kept_count_font_size(const QString& count_text);

class ResultsText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ResultsText(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE int parse_length_limit(const QString& text) const;
    Q_INVOKABLE QString length_limit_text(int limit) const;
    Q_INVOKABLE int count_font_size(const QString& count_text) const;
};

}  // namespace tvl
