/*
 * Ties icon code points to SVG resource names. The table serves icon_glyphs() and icon_svg_path(),
 * while the Icons getters in the header repeat the same code points as literals, so a changed
 * glyph must be edited in both places.
 */
#include "ui/globals/icons.h"

#include <QJSEngine>
#include <array>

namespace tvl {
namespace {

constexpr std::array<IconGlyph, 23> kGlyphs = {{
    {"add", 0xE710},      {"check", 0xE73E},  {"close", 0xE711},   {"copy", 0xE8C8},     {"delete", 0xE74D},
    {"down", 0xE70D},     {"filter", 0xE71C}, {"import", 0xE8B5},  {"info", 0xE946},     {"left", 0xE76B},
    {"link", 0xE71B},     {"more", 0xE712},   {"new", 0xE8A5},     {"open", 0xE8E5},     {"paste", 0xE77F},
    {"right", 0xE76C},    {"save", 0xE74E},   {"search", 0xE721},  {"settings", 0xE713}, {"shuffle", 0xE8B1},
    {"examples", 0xF0E2}, {"rename", 0xE8D2}, {"warning", 0xE7BA},
}};

}  // namespace

std::span<const IconGlyph> icon_glyphs() { return kGlyphs; }

QString icon_svg_path(const QString& glyph) {
    // Each code point in the table fits one UTF-16 unit, so size() is 1 for a match; 0xE710 gives
    // ":/tavolin/icons/add.svg".
    if (glyph.size() != 1) return QString();
    const char32_t code = glyph.at(0).unicode();
    for (const IconGlyph& icon : kGlyphs)
        if (icon.code_point == code) return QStringLiteral(":/tavolin/icons/%1.svg").arg(QLatin1String(icon.name));
    return QString();
}

Icons* Icons::create(QQmlEngine*, QJSEngine*) { return new Icons; }  // the engine owns it

}  // namespace tvl
