// Conversions between Qt's UTF-16 texts and the core's UTF-8 texts.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tvl {

inline QString to_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tvl
