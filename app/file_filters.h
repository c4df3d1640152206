// File-dialog filters from the translated labels. The labels carry their extensions in
// parentheses for the user ("Tavolin work (*.txt, *.json)"); Qt wants them space-separated in one
// trailing pair, so the label's own list is replaced by Qt's form of the given extensions.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string_view>

#include "app/qt_text.h"
#include "app/services.h"

namespace tvl {

inline FileFilter file_filter(std::string_view translated_label, std::initializer_list<const char*> extensions) {
    QString label = to_qt(translated_label).trimmed();
    if (label.endsWith(u')')) {
        const qsizetype open = label.lastIndexOf(u'(');
        if (open > 0) label = label.left(open).trimmed();
    }
    QStringList patterns;
    for (const char* extension : extensions) patterns.append(QStringLiteral("*.") + QLatin1String(extension));
    return FileFilter{label, patterns};
}

}  // namespace tvl
