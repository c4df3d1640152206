#include "ui/globals/bundled_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

namespace tvl {
namespace {

constexpr const char* kFontFiles[] = {
    ":/tavolin/fonts/Pretendard-Regular.otf",
    ":/tavolin/fonts/Pretendard-SemiBold.otf",
    ":/tavolin/fonts/Pretendard-Bold.otf",
};

bool has_family(const QString& family) {
    return QGuiApplication::instance() != nullptr && QFontDatabase::hasFamily(family);
}

}  // namespace

bool register_ui_fonts() {
    static int outcome = -1;  // -1 not tried, 0 some failed, 1 all registered
    if (outcome >= 0) return outcome == 1;
    if (QGuiApplication::instance() == nullptr) return false;
    bool all = true;
    for (const char* path : kFontFiles) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0) {
            std::fprintf(stderr, "Warning: the font %s could not be registered; the system font is used\n",
                         path);
            all = false;
        }
    }
    outcome = all ? 1 : 0;
    return all;
}

QString resolve_ui_font_family(const QString& requested) {
    const QString bundled = QStringLiteral("Pretendard");
    if (requested.isEmpty() || requested == QLatin1String("Pretendard Std") || requested == bundled)
        return has_family(bundled) ? bundled : QString();
    if (has_family(requested)) return requested;
    QStringList fallbacks;
    if (requested == QLatin1String("Yu Gothic UI"))
        fallbacks = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
    else if (requested == QLatin1String("Microsoft YaHei UI"))
        fallbacks = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")};
    fallbacks << bundled;
    for (const QString& family : fallbacks)
        if (has_family(family)) return family;
    return QString();  // the system font
}

}  // namespace tvl
