// The 23 icon glyphs: one private-use code point of the icon font each. Where that font is
// missing the same glyph is drawn from the SVG icon of the same name (see icon_svg_path).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <span>

class QQmlEngine;
class QJSEngine;

namespace tvl {

struct IconGlyph {
    const char* name;  // the property name and the SVG file's base name
    char32_t code_point;
};

// Every glyph, in the order of the Icons properties.
std::span<const IconGlyph> icon_glyphs();

// The resource path of the SVG drawing a glyph (a one-code-point text), or empty when the text
// is no icon glyph.
QString icon_svg_path(const QString& glyph);

class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString add READ glyph_add CONSTANT)
    Q_PROPERTY(QString check READ glyph_check CONSTANT)
    Q_PROPERTY(QString close READ glyph_close CONSTANT)
    Q_PROPERTY(QString copy READ glyph_copy CONSTANT)
    Q_PROPERTY(QString delete READ glyph_delete CONSTANT)
    Q_PROPERTY(QString down READ glyph_down CONSTANT)
    Q_PROPERTY(QString filter READ glyph_filter CONSTANT)
    Q_PROPERTY(QString import READ glyph_import CONSTANT)
    Q_PROPERTY(QString info READ glyph_info CONSTANT)
    Q_PROPERTY(QString left READ glyph_left CONSTANT)
    Q_PROPERTY(QString link READ glyph_link CONSTANT)
    Q_PROPERTY(QString more READ glyph_more CONSTANT)
    Q_PROPERTY(QString new READ glyph_new CONSTANT)
    Q_PROPERTY(QString open READ glyph_open CONSTANT)
    Q_PROPERTY(QString paste READ glyph_paste CONSTANT)
    Q_PROPERTY(QString right READ glyph_right CONSTANT)
    Q_PROPERTY(QString save READ glyph_save CONSTANT)
    Q_PROPERTY(QString search READ glyph_search CONSTANT)
    Q_PROPERTY(QString settings READ glyph_settings CONSTANT)
    Q_PROPERTY(QString shuffle READ glyph_shuffle CONSTANT)
    Q_PROPERTY(QString examples READ glyph_examples CONSTANT)
    Q_PROPERTY(QString rename READ glyph_rename CONSTANT)
    Q_PROPERTY(QString warning READ glyph_warning CONSTANT)

public:
    static Icons* create(QQmlEngine*, QJSEngine*);
    QString glyph_add() const { return QString(QChar(0xE710)); }
    QString glyph_check() const { return QString(QChar(0xE73E)); }
    QString glyph_close() const { return QString(QChar(0xE711)); }
    QString glyph_copy() const { return QString(QChar(0xE8C8)); }
    QString glyph_delete() const { return QString(QChar(0xE74D)); }
    QString glyph_down() const { return QString(QChar(0xE70D)); }
    QString glyph_filter() const { return QString(QChar(0xE71C)); }
    QString glyph_import() const { return QString(QChar(0xE8B5)); }
    QString glyph_info() const { return QString(QChar(0xE946)); }
    QString glyph_left() const { return QString(QChar(0xE76B)); }
    QString glyph_link() const { return QString(QChar(0xE71B)); }
    QString glyph_more() const { return QString(QChar(0xE712)); }
    QString glyph_new() const { return QString(QChar(0xE8A5)); }
    QString glyph_open() const { return QString(QChar(0xE8E5)); }
    QString glyph_paste() const { return QString(QChar(0xE77F)); }
    QString glyph_right() const { return QString(QChar(0xE76C)); }
    QString glyph_save() const { return QString(QChar(0xE74E)); }
    QString glyph_search() const { return QString(QChar(0xE721)); }
    QString glyph_settings() const { return QString(QChar(0xE713)); }
    QString glyph_shuffle() const { return QString(QChar(0xE8B1)); }
    QString glyph_examples() const { return QString(QChar(0xF0E2)); }
    QString glyph_rename() const { return QString(QChar(0xE8D2)); }
    QString glyph_warning() const { return QString(QChar(0xE7BA)); }
};

}  // namespace tvl
