// Conversions between Qt's UTF-16 texts and paths and the core's UTF-8 texts and paths.
#pragma once

#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <filesystem>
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

// Appends `text` in UTF-8 to `out` through a small buffer, as `to_utf8` would convert it: a big
// text goes straight into the room `out` has, with no whole converted copy on the way.
inline void append_utf8(std::string& out, QStringView text) {
    QStringEncoder encoder(QStringConverter::Utf8);
    constexpr qsizetype chunk = 16 * 1024;
    char buffer[chunk * 3];
    for (qsizetype from = 0; from < text.size(); from += chunk) {
        const char* end = encoder.appendToBuffer(buffer, text.mid(from, std::min(chunk, text.size() - from)));
        out.append(buffer, static_cast<std::size_t>(end - buffer));
    }
}

inline std::filesystem::path to_path(const QString& path) {
#if defined(_WIN32)
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

inline QString path_to_qt(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace tvl
