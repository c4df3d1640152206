// The rule of the program's one-line fields: text put into them (a paste, an assistive tool) that
// holds line breaks keeps one line, each break (CR LF, CR or LF) becoming the field's separator.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace tvl {

QString line_breaks_replaced(const QString& text, const QString& separator);

class OneLineText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OneLineText(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString line_breaks_replaced(const QString& text, const QString& separator) const {
        return tvl::line_breaks_replaced(text, separator);
    }
};

}  // namespace tvl
