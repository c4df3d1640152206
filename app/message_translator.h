// Qt's translator backed by the program's own message table, so qsTr("<Korean>") in QML and tvl::tr
// in C++ give the same text. The Korean text is the key in every context.
#pragma once

#include <QTranslator>

namespace tvl {

class MessageTranslator : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source_text, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace tvl
