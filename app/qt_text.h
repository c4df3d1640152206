// Conversions between Qt's UTF-16 texts and paths and the core's UTF-8 texts and paths.
#pragma once

#include <QFile>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstring>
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

// The same bytes as to_utf8, written into `out` in place of what it held. Its storage is reused:
// a big text reported again after every key is converted without taking fresh memory (and
// touching it page by page) each time, piece by piece through a small buffer that stays in cache.
// Returns whether the text holds the ASCII character `wanted`, looked for in each piece while it
// is at hand.
inline bool to_utf8_into(QStringView text, std::string& out, char wanted) {
    out.clear();
    // Never more bytes than UTF-16 units, so nothing is reserved that is not used.
    out.reserve(static_cast<std::size_t>(text.size()));
    constexpr qsizetype piece = 16 * 1024;
    const qsizetype size = text.size();
    bool found = false;
    for (qsizetype at = 0; at < size;) {
        qsizetype end = std::min(size, at + piece);
        // A surrogate pair is never cut in two, so every piece converts as it does in the whole.
        if (end < size && text[end - 1].isHighSurrogate()) --end;
        const QByteArray bytes = text.sliced(at, end - at).toUtf8();
        // An ASCII byte in UTF-8 is that character and nothing else.
        if (!found) found = std::memchr(bytes.constData(), wanted, static_cast<std::size_t>(bytes.size())) != nullptr;
        out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        at = end;
    }
    return found;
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
