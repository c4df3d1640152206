// The placeholder filler QML calls, the program's own one (tvl::fill_placeholders): a text from
// the translation table fills the same in the window as in a message built in C++, with "{}",
// "{N}" and "{+N}" alike.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

namespace tvl {

class Placeholders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Each value is taken as its plain text (a number as its digits, a missing value as an empty
    // text).
    Q_INVOKABLE QString fill(const QString& text, const QVariant& value) const;
    Q_INVOKABLE QString fill(const QString& text, const QVariant& first, const QVariant& second) const;
};

}  // namespace tvl
