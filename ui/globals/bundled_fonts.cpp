/*
 * Loads the bundled fonts into Qt's font database and picks the family to draw with by asking that
 * same database what is known. The two halves share no other state, so a family resolved before
 * registration may come back empty, while the same call afterwards finds it.
 */
#include "ui/globals/bundled_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace tvl {
namespace {

// The application check comes first because the font database needs a QGuiApplication; without one
// every family counts as missing.
bool has_family(const QString& family) {
    return QGuiApplication::instance() != nullptr && QFontDatabase::hasFamily(family);
}

}  // namespace

bool register_font_files(const QStringList& paths) {
    if (QGuiApplication::instance() == nullptr) return false;
    bool all = true;
    for (const QString& path : paths) {
        // A negative id means failure; the loop goes on, so one bad file does not keep the others
        // out.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qWarning("Warning: the font %s could not be registered; the system font is used instead",
                     qUtf8Printable(path));
            all = false;
        }
    }
    return all;
}

QStringList bundled_font_files() {
    return {QStringLiteral(":/tavolin/fonts/Pretendard-Regular.otf"),
            QStringLiteral(":/tavolin/fonts/Pretendard-SemiBold.otf"),
            QStringLiteral(":/tavolin/fonts/Pretendard-Bold.otf")};
}

bool register_ui_fonts() {
    static int outcome = -1;  // -1 not tried, 0 some failed, 1 all registered
    if (outcome >= 0) return outcome == 1;
    // Leaves `outcome` at -1, so a call made too early can be repeated once the application
    // exists.
    if (QGuiApplication::instance() == nullptr) return false;
    if (has_family(QStringLiteral("Pretendard"))) {  // start-up registered them
        outcome = 1;
        return true;
    }
    // A failure is kept as 0 and not tried again.
    outcome = register_font_files(bundled_font_files()) ? 1 : 0;
    return outcome == 1;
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
    // Last in order: a missing "Yu Gothic UI" tries both Noto families before this one.
    fallbacks << bundled;
    for (const QString& family : fallbacks)
        if (has_family(family)) return family;
    return QString();  // the system font
}

}  // namespace tvl
